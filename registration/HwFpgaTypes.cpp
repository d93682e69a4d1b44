// The type objects and lazy getters of the HwFpga source.
#include <hwmox/hardware/RegisterGpo.h>
#include <hwmox/hardware/SetClearGpo.h>
#include <hwmox/hardware/UserFpgaBlocks.h>
#include <hwmox/reflection/Handles.h>
#include <hwmox/registration/Creation.h>
#include <hwmox/registration/Registration.h>
#include <hwmox/platform/kiv/attrlog/ChildAdapters.h>

namespace Hardware {

using Mox::creation::DescribedType;
using Mox::creation::LoggedType;
using Mox::creation::Reflected;

class SetClearGpo::_Type : public Reflected<SetClearGpo, LoggedType> {};
class SetClearGpoImpl::_Type : public Reflected<SetClearGpoImpl, DescribedType> {};
class RegisterGpo::_Type : public Reflected<RegisterGpo, LoggedType> {};
class RegisterGpoImpl::_Type : public Reflected<RegisterGpoImpl, DescribedType> {};
class UserFpgaStatusBlock::_Type : public Reflected<UserFpgaStatusBlock, LoggedType> {};
class UserFpgaProgrammingBlock::_Type : public Reflected<UserFpgaProgrammingBlock, LoggedType> {};
class HwFpgaBogon::_Type : public Reflected<HwFpgaBogon, LoggedType> {
 public:
  void childAttrLogIs(Kiv::Ptr<Kiv::KivAttr const> const& attr, Kiv::Ptr<Kiv::PtrInterface> const& child,
                      Kiv::Ptr<Kiv::NboAttrLog::Out> const& out) const override {
    Kiv::AttrLog::childAttrLogIs(*this, attr, child, out);
  }
};

namespace {
template <class T>
Kiv::KivType const* hwFpgaType() {
  static constinit Kiv::LazyType slot;
  return Kiv::lazyType<T>(slot, Mox::hwFpgaSource);
}
}  // namespace

Kiv::KivType const* SetClearGpo::_fwkType() { return hwFpgaType<_Type>(); }
Kiv::KivType const* SetClearGpoImpl::_fwkType() { return hwFpgaType<_Type>(); }
Kiv::KivType const* RegisterGpo::_fwkType() { return hwFpgaType<_Type>(); }
Kiv::KivType const* RegisterGpoImpl::_fwkType() { return hwFpgaType<_Type>(); }
Kiv::KivType const* UserFpgaStatusBlock::_fwkType() { return hwFpgaType<_Type>(); }
Kiv::KivType const* UserFpgaProgrammingBlock::_fwkType() { return hwFpgaType<_Type>(); }
Kiv::KivType const* HwFpgaBogon::_fwkType() { return hwFpgaType<_Type>(); }

}  // namespace Hardware
