// The output bases.
#include <hwmox/platform/fru/Gpo.h>

#include <hwmox/platform/kiv/Handle.h>

#include <hwmox/platform/kiv/Text.h>

namespace Fru {

ActiveType ActiveTypeInstance(uint32_t v) {
  if (v > 1) Kiv::throwRangeException("Fru::ActiveType");
  return static_cast<ActiveType>(v);
}

Kiv::String8 stringValue(ActiveType v) {
  switch (v) {
    case ActiveType::activeHigh:
      return "activeHigh";
    case ActiveType::activeLow:
      return "activeLow";
  }
  return Kiv::format("Fru::ActiveType(%d)", static_cast<int>(v));
}

Kiv::String8 valueToStrep(ActiveType const& v) { return "'" + stringValue(v) + "'"; }

Kiv::KivType const* _fwkType_ActiveType() {
  static Kiv::KivType const* const type = Kiv::typeFromTable<ActiveType>();
  return type;
}

Kiv::Ptr<GpoImpl> Gpo::impl() const { return kivAccessCountInc(), impl_; }

void Gpo::assertedIs(bool asserted) {
  if (!impl_) Kiv::throwRangeException(kivName() + ": no implementation");
  if (asserted) {
    impl_->doSet();
  } else {
    impl_->doClear();
  }
}

void Gpo::implIs(Kiv::Ptr<GpoImpl> const& impl) const {
  if (impl_ == impl) return;
  impl_ = impl;
  const_cast<Gpo*>(this)->kivChangeCountInc();
}

Gpo::~Gpo() = default;

Kiv::KivType const* Gpo::_fwkType() {
  static Kiv::KivType const* const type = Kiv::typeFromTable<Gpo, Kiv::Reflect::ReflectiveType<Gpo>>();
  return type;
}

Kiv::KivType const* GpoImpl::_fwkType() {
  static Kiv::KivType const* const type = Kiv::typeFromTable<GpoImpl, Kiv::Reflect::ReflectiveType<GpoImpl>>();
  return type;
}

}  // namespace Fru
