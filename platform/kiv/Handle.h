// The typed faces of the engine: the adapter a handle plants on its entity, and the handle class
// template every entity handle is an instance of.
//
//   class FlashRate::GenericIf_ : public Reflection::Handle<FlashRate, FlashRate::GenericIf_> {
//     using Handle::Handle;
//   };
//
// The handle holds its entity counted and its adapter counted; the adapter holds the entity weakly
// (a weak reference at the tail of the entity's reactor list) and the handle by a plain back
// pointer, so neither keeps the handle alive. Destroying the handle takes the adapter off the
// entity first; an adapter that outlives its handle forwards nothing.
#pragma once

#include <hwmox/platform/kiv/HandleEngine.h>

namespace Kiv::Reflect {

// The adapter of a handle on an E: a reactor of E's own reactor base, so it is linked and told as
// any reactor of E is.
template <class E, class Reactor = typename E::Notifiee>
class HandleAdapter final : public Reactor, public HandleAdapterBase {
 public:
  static Ptr<HandleAdapter> GenericIf_Adapter_Is(Ptr<E> const& entity, EntityHandle* handle) {
    Ptr<HandleAdapter> a(new HandleAdapter(entity, handle));
    a->activeIs(true);
    return a;
  }

  PtrInterface::NotifieeConst& reactor() override { return *this; }
  // Every change of the entity, through the generic change hook.
  void onKivChange(AttributeId id, void const* key) override { kivAttributeChanged(id, key); }
  void hasNotificationActiveIs(bool active) override { activeIs(active); }
  void onNotificationException(AttributeId id) override {
    if (handle()) handle()->NotifieeConst::onNotificationException(id);
  }
  void onZeroReferences() override {
    if (handle()) handle()->NotifieeConst::onZeroReferences();
    activeIs(false);
  }
  void kivDoZombieReactors(bool marked) { zombieIs(marked); }

  // The handle, counted; null once the handle has let go.
  Ptr<EntityHandle> kivReactorAdapter() const { return Ptr<EntityHandle>(handle()); }
  void kivReactorAdapterIs(Ptr<EntityHandle> const& h) {
    if (h.ptr() != handle()) handleIs(h.ptr());
  }

 protected:
  PtrInterface const* kivReactorObject() const override { return handle(); }

 private:
  HandleAdapter(Ptr<E> const& entity, EntityHandle* handle) {
    handleIs(handle);
    this->kivHearsEveryChangeIs(true);
    this->isRegisteredNotifieeIs(true);
    this->notifierIs(entity);
    this->isWeakReferenceIs(true);
  }
};

// The description of E's handles, made once from E's table and the tables of Bases (the base types
// whose changes the handle follows although their attributes are served by the base's handle).
template <class E, class... Bases>
TypeDesc const& descOf() {
  static TypeDesc const d = [] {
    TypeDesc x(tableOf<E>(), {&tableOf<Bases>()...}, {});
    x.accepted = acceptedTypesOf(tableOf<E>().type());
    return x;
  }();
  return d;
}

// The handle of an E. Self is the most derived class (what clone makes).
template <class E, class Self, class... Bases>
class Handle : public EntityHandle {
 public:
  Handle(Ptr<E> const& entity, bool isConst) : Handle(descOf<E, Bases...>(), entity, isConst) {}
  Handle(TypeDesc const& desc, Ptr<E> const& entity, bool isConst) : EntityHandle(desc, entity, isConst) {
    Ptr<HandleAdapter<E>> const a = HandleAdapter<E>::GenericIf_Adapter_Is(entity, this);
    adapterIs(a, a.ptr());
    notifierIs(entity);
  }
  E* obj() const { return static_cast<E*>(kivEntity()); }
  Ptr<GenericIf> clone() override {
    Ptr<GenericIf> h(new Self(Ptr<E>(obj()), isConst()));
    h->hasNotificationActiveIs(true);
    return h;
  }
  using GenericIf::clone;
  // What a type object's genericIf_ makes: a new handle on object as an E (none for another type).
  static Ptr<GenericIf> make(PtrInterface* object, bool isConst) {
    Ptr<E> e(dynamic_cast<E*>(object));
    Ptr<GenericIf> h(new Self(e, isConst));
    h->hasNotificationActiveIs(true);
    return h;
  }

 protected:
  bool holdsType(PtrInterface const* object) const override { return dynamic_cast<E const*>(object) != nullptr; }
};

// A new parentless E from the name and constructor-argument slots a list gave (the list
// constructors), through E's own constructor, as its factory does.
template <class E>
Ptr<Entity> makeFromSignature(Name const& name, void const* const* args) {
  using Sig = decltype(detail::signatureOf<E>());
  return []<class... T>(Name const& n, void const* const* a, CtorSignature<T...> const*) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      return Ptr<Entity>(new E(n, detail::argFrom<T>(a[I])...));
    }
    (std::index_sequence_for<T...>{});
  }(name, args, static_cast<Sig const*>(nullptr));
}
template <class E>
Ptr<Entity> makeFromSlots(Name const& name, void const* const* args) {
  if constexpr (
      !requires { E::kivCtorParams(); } && !requires { E::kivCtorSignature(); }) {
    return Ptr<Entity>(new E(name));  // made from its name alone
  } else {
    return makeFromSignature<E>(name, args);
  }
}

// The type-object side of reflection for an entity type E with handle class H, mixed into E's type
// object: a handle on an existing object, on the object a text names, and (kList) a new E from an
// argument list, whose extra argument raises UnknownArgException with E's short name.
template <class E, class H, class Base, bool kList = false>
class Reflective : public Base {
 public:
  using Base::Base;
  Ptr<GenericIf> genericIf_(PtrInterface* object, bool isConst) const override { return H::make(object, isConst); }
  // Only entities are found by their text; a reactor's text reads as none when it is the null
  // reference, and is never read as an address.
  Ptr<GenericIf> genericIf(String8 const& text, bool isConst) const override {
    return genericIfFromText<E>(text, isConst, &H::make);
  }
  Ptr<GenericIf> genericIf(GenericIf const* args, bool isConst) const override {
    if constexpr (kList) {
      Ptr<GenericIf const> held(args);
      Ptr<Entity> const e = constructFrom(tableOf<E>(), args, this->shortName().data(), &makeFromSlots<E>);
      return KivType::genericIf(e.ptr(), false);
    } else {
      return Base::genericIf(args, isConst);
    }
  }
  using Base::genericIf;
};

// The handle of a described type that names no handle class of its own (the
// hardware-access bases, the neighbouring entity types), and the type object that hands it out.
template <class E, class... Bases>
class TableHandle final : public Handle<E, TableHandle<E, Bases...>, Bases...> {
  using Base = Handle<E, TableHandle<E, Bases...>, Bases...>;

 public:
  using Base::Base;
};
template <class E, class... Bases>
class ReflectiveType : public Reflective<E, TableHandle<E, Bases...>, KivType> {
  using Base = Reflective<E, TableHandle<E, Bases...>, KivType>;

 public:
  // The type object points at the table it is described by.
  ReflectiveType(String8 const& name, std::initializer_list<AttributeDef> attributes, KivType const* base = nullptr)
      : Base(name, attributes, base) {
    this->tableIs(&tableOf<E>());
  }
  ReflectiveType(String8 const& name, std::span<AttributeDef const> attributes, KivType const* base = nullptr)
      : Base(name, attributes, base) {
    this->tableIs(&tableOf<E>());
  }
};

}  // namespace Kiv::Reflect
