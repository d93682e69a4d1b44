// The type objects and lazy getters of the HwFpga source.
#include "hardware/RegisterGpo.h"
#include "hardware/SetClearGpo.h"
#include "hardware/UserFpgaBlocks.h"
#include "serialization/ChildAdapters.h"
#include "registration/Creation.h"
#include "reflection/Handles.h"
#include "registration/Registration.h"

namespace Hardware {

using Mox::creation::LoggedType;
using Mox::creation::Ref;
using Mox::creation::U32;
using Mox::creation::U8;

class SetClearGpo::_Type : public Kiv::Reflect::Reflective<SetClearGpo, SetClearGpo::GenericIf_, LoggedType<SetClearGpo, Ref<Fru::Ham>, U32, U8>, false> {
 public:
  _Type() : Reflective(Kiv::Name("Hardware::SetClearGpo"), nullptr, Fru::Gpo::_fwkType()) {}
};

class SetClearGpoImpl::_Type : public Kiv::Reflect::Reflective<SetClearGpoImpl, SetClearGpoImpl::GenericIf_, Kiv::KivType, false> {
 public:
  _Type() : Reflective(Kiv::Name("Hardware::SetClearGpoImpl"), nullptr, Fru::GpoImpl::_fwkType()) {}
};

class RegisterGpo::_Type : public Kiv::Reflect::Reflective<RegisterGpo, RegisterGpo::GenericIf_, LoggedType<RegisterGpo, Ref<Fru::Ham>, U32, U8>, false> {
 public:
  _Type() : Reflective(Kiv::Name("Hardware::RegisterGpo"), nullptr, Fru::Gpo::_fwkType()) {}
};

class RegisterGpoImpl::_Type : public Kiv::Reflect::Reflective<RegisterGpoImpl, RegisterGpoImpl::GenericIf_, Kiv::KivType, false> {
 public:
  _Type() : Reflective(Kiv::Name("Hardware::RegisterGpoImpl"), nullptr, Fru::GpoImpl::_fwkType()) {}
};

class UserFpgaStatusBlock::_Type : public Kiv::Reflect::Reflective<UserFpgaStatusBlock, UserFpgaStatusBlock::GenericIf_, LoggedType<UserFpgaStatusBlock, U32>, false> {
 public:
  _Type() : Reflective(Kiv::Name("Hardware::UserFpgaStatusBlock"), nullptr, Kiv::Entity::_fwkType()) {}
};

class UserFpgaProgrammingBlock::_Type : public Kiv::Reflect::Reflective<UserFpgaProgrammingBlock, UserFpgaProgrammingBlock::GenericIf_, LoggedType<UserFpgaProgrammingBlock, U32>, false> {
 public:
  _Type() : Reflective(Kiv::Name("Hardware::UserFpgaProgrammingBlock"), nullptr, Kiv::Entity::_fwkType()) {}
};

class HwFpgaBogon::_Type : public Kiv::Reflect::Reflective<HwFpgaBogon, HwFpgaBogon::GenericIf_, LoggedType<HwFpgaBogon>, false> {
 public:
  _Type() : Reflective(Kiv::Name("Hardware::HwFpgaBogon"), nullptr, Kiv::Entity::_fwkType()) {}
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
