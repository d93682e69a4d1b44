// The type objects and lazy getters of the HwFpga source.
#include "hardware/RegisterGpo.h"
#include "hardware/SetClearGpo.h"
#include "hardware/UserFpgaBlocks.h"
#include "serialization/ChildAdapters.h"
#include "registration/Creation.h"
#include "registration/Registration.h"

namespace Hardware {

using Mox::creation::LoggedType;
using Mox::creation::Ref;
using Mox::creation::U32;
using Mox::creation::U8;

class SetClearGpo::_Type : public LoggedType<SetClearGpo, Ref<Fru::Ham>, U32, U8> {
 public:
  _Type() : LoggedType(Kiv::Name("Hardware::SetClearGpo"), nullptr, Fru::Gpo::_fwkType()) {}
};

class SetClearGpoImpl::_Type : public Kiv::KivType {
 public:
  _Type() : KivType(Kiv::Name("Hardware::SetClearGpoImpl"), nullptr, Fru::GpoImpl::_fwkType()) {}
};

class RegisterGpo::_Type : public LoggedType<RegisterGpo, Ref<Fru::Ham>, U32, U8> {
 public:
  _Type() : LoggedType(Kiv::Name("Hardware::RegisterGpo"), nullptr, Fru::Gpo::_fwkType()) {}
};

class RegisterGpoImpl::_Type : public Kiv::KivType {
 public:
  _Type() : KivType(Kiv::Name("Hardware::RegisterGpoImpl"), nullptr, Fru::GpoImpl::_fwkType()) {}
};

class UserFpgaStatusBlock::_Type : public LoggedType<UserFpgaStatusBlock, U32> {
 public:
  _Type() : LoggedType(Kiv::Name("Hardware::UserFpgaStatusBlock"), nullptr, Kiv::Entity::_fwkType()) {}
};

class UserFpgaProgrammingBlock::_Type : public LoggedType<UserFpgaProgrammingBlock, U32> {
 public:
  _Type() : LoggedType(Kiv::Name("Hardware::UserFpgaProgrammingBlock"), nullptr, Kiv::Entity::_fwkType()) {}
};

class HwFpgaBogon::_Type : public LoggedType<HwFpgaBogon> {
 public:
  _Type() : LoggedType(Kiv::Name("Hardware::HwFpgaBogon"), nullptr, Kiv::Entity::_fwkType()) {}
  void childAttrLogIs(Kiv::Ptr<Kiv::KivAttr const> const& attr, Kiv::Ptr<Kiv::PtrInterface> const& child,
                      Kiv::Ptr<Kiv::NboAttrLog::Out> const& out) const override {
    Hardware::AttrLog::childAttrLogIs(*this, attr, child, out);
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
