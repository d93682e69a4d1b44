// What the configured entities of the hardware-access layer share (Fru::Gpo, Fru::IntCtrl): the
// layer asks one for its implementation (doMakeImpl), which the entity hands back through implIs;
// the layer then drives and reads the hardware through it.
#pragma once

#include <hwmox/platform/kiv/Pattern.h>
#include <hwmox/platform/kiv/Table.h>

namespace Fru {

// Whether a new implementation is told to the configured entity's reactors (onImpl) or only
// counted as a change.
enum class ImplChange { kCounted, kTold };

// The base of a configured entity Self whose implementation is an Impl: what every described
// entity has (Kiv::EntityOf: its type object, its reactors' zero-references notification, its key
// by name) and the implementation it holds. Self's table names impl and implIs (its "impl" row) and
// doMakeImpl.
template <class Self, class Impl, ImplChange kChange>
class ConfiguredOf : public Kiv::EntityOf<Self>, public Kiv::HashLink {
 public:
  explicit ConfiguredOf(Kiv::Name const& name) : Kiv::EntityOf<Self>(name) {}

  Kiv::Ptr<Impl> impl() const { return this->kivAccessCountInc(), impl_; }
  // Holds impl: one change when it is another than the one held, nothing otherwise.
  virtual void implIs(Kiv::Ptr<Impl> const& impl) const {
    if (impl_ == impl) return;
    impl_ = impl;
    Self& self = const_cast<Self&>(static_cast<Self const&>(*this));
    self.kivChangeCountInc();
    if constexpr (kChange == ImplChange::kTold) {
      using R = typename Self::NotifieeConst;
      Kiv::notifyChange<R>(self, Self::kImpl, nullptr, [](R& r) { r.onImpl(); });
    }
  }
  // Builds the implementation and hands it over through implIs.
  virtual void doMakeImpl() {}

 protected:
  ~ConfiguredOf() override = default;
  // The implementation, or a Kiv::RangeException when none was made yet.
  Impl& requireImpl() const {
    if (!impl_) Kiv::throwRangeException(this->kivName() + ": no implementation");
    return *impl_;
  }

 private:
  mutable Kiv::Ptr<Impl> impl_;
};

}  // namespace Fru
