// Neighbours::NamedEntity<E>: the entity pattern for an outside type that the model only holds,
// refers to and tells apart by type: a name, reactor bases and a type object based on the runtime's
// entity type, no attribute of its own yet.
//
//   class LedConfig : public Neighbours::NamedEntity<LedConfig> {
//    public:
//     using NamedEntity::NamedEntity;
//     static Kiv::KivType const* _fwkType();   // new _Type("Hardware::Led::LedConfig"), once
//   };
#pragma once

#include <initializer_list>
#include <tuple>

#include <hwmox/platform/kiv/attrlog/AttrLog.h>
#include <hwmox/platform/kiv/Handle.h>
#include <hwmox/platform/kiv/Pattern.h>
#include <hwmox/platform/kiv/Table.h>
#include <hwmox/platform/kiv/Type.h>

namespace Neighbours {

template <class E>
class NamedEntity : public Kiv::Entity {
 public:
  class NotifieeConst : public Kiv::NotifieeConstOf<E> {};
  class Notifiee : public Kiv::NotifieeOf<E, NotifieeConst> {};
  // An entity type found by its full name, so that a log reader makes one from its name alone.
  class _Type : public Kiv::Reflect::ReflectiveType<E> {
   public:
    explicit _Type(char const* name) : Kiv::Reflect::ReflectiveType<E>(name, {}, Kiv::Entity::_fwkType()) {
      this->isEntityIs(true);
      Kiv::KivType::typeNodeIs(this, Kiv::Name(name));
    }
    using Kiv::KivType::newEntity;
    Kiv::Ptr<Kiv::Entity> newEntity(Kiv::Ptr<Kiv::NboAttrLog::In> const& in, uint32_t, unsigned int,
                                    Kiv::PtrInterface*) const override {
      return new E(Kiv::Name(in->nextString()));
    }
  };

  explicit NamedEntity(Kiv::Name const& name) : Entity(name) {}

  // Made from the name alone, so a member is matched by name alone.
  static constexpr auto kivCtorParams() { return std::tuple<>(); }
  // No attribute of its own (platform/kiv/Table.h); E gives its full name as kivTypeName.
  static constexpr auto kivDescription() { return Kiv::describe<E>(E::kivTypeName, &Kiv::Entity::_fwkType); }
  Kiv::KivType const* fwkType() const override { return E::_fwkType(); }
  void zeroReferencesIs(bool) override { Kiv::notifyZeroReferences<NotifieeConst>(*this); }
};

}  // namespace Neighbours
