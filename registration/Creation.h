// Entity creation by type, written once: the type objects of the entity types read a new entity's
// name and constructor arguments from an attribute-log input, or take a name alone, and build the
// entity through its own constructor. A type object lists its constructor arguments by how each is
// read:
//
//   class FlashRate::_Type : public creation::LoggedType<FlashRate, creation::U32> { ... };
//   class MoxConfig::_Type : public creation::LoggedType<MoxConfig, creation::Ref<MoxStatus>> { ... };
//
// Every read is bounded by the input. A reference to an entity that is not of the parameter's class
// raises Kiv::AttrLogEntityException "Entity is the wrong type" before anything further is read. An
// enum number the enum does not know is kept as it is and counted on the input, as the stream
// adapters' reader does, so the two reading paths build the same entity. On any failure nothing is
// created.
#pragma once

#include <cstdint>

#include "platform/kiv/AttrLog.h"
#include "platform/kiv/Type.h"

namespace Hardware::Mox::creation {

using In = Kiv::NboAttrLog::In;

struct U32 {
  using type = uint32_t;
  static type read(In& in) { return in.nextU32(); }
};
struct U8 {
  using type = uint8_t;
  static type read(In& in) { return in.nextU8(); }
};
struct Bool {
  using type = bool;
  static type read(In& in) { return in.nextbool(); }
};
struct Seconds {
  using type = double;
  static type read(In& in) { return in.nextSeconds(); }
};

// An enum held in a u32, checked by its validating conversion kInstance.
template <class E, E (*kInstance)(unsigned int)>
struct Enum {
  using type = E;
  static type read(In& in) {
    uint32_t const raw = in.nextU32();
    Kiv::Expect scope(12);
    try {
      return kInstance(raw);
    } catch (Kiv::RangeException const&) {
      in.unknownEnumsInc(1);
      return static_cast<E>(raw);
    }
  }
};

// A reference to an entity of class T (or of a class derived from it); null stays null.
template <class T>
struct Ref {
  using type = Kiv::Ptr<T>;
  static type read(In& in) {
    Kiv::Ptr<Kiv::Entity> const e = in.nextEntity();
    if (!e) return nullptr;
    T* const t = dynamic_cast<T*>(e.ptr());
    if (!t) throw Kiv::AttrLogEntityException("Entity is the wrong type");
    return type(t);
  }
};

namespace detail {
// Reads the arguments A one after another into named locals (so each is released if a later read
// raises), then builds the entity from the name and all of them.
template <class E, class... A>
struct Reader;
template <class E>
struct Reader<E> {
  template <class... V>
  static Kiv::Ptr<Kiv::Entity> make(In&, Kiv::Name const& name, V const&... values) {
    return Kiv::Ptr<Kiv::Entity>(new E(name, values...));
  }
};
template <class E, class A0, class... A>
struct Reader<E, A0, A...> {
  template <class... V>
  static Kiv::Ptr<Kiv::Entity> make(In& in, Kiv::Name const& name, V const&... values) {
    typename A0::type const value = A0::read(in);
    return Reader<E, A...>::make(in, name, values..., value);
  }
};
}  // namespace detail

// Reads the name and then the arguments in declaration order, and builds the entity.
template <class E, class... A>
Kiv::Ptr<Kiv::Entity> fromLog(In& in) {
  Kiv::Name const name(in.nextString());
  return detail::Reader<E, A...>::make(in, name);
}

// The type object of an entity type that the runtime creates from an attribute-log input.
template <class E, class... A>
class LoggedType : public Kiv::KivType {
 public:
  using KivType::KivType;
  using KivType::newEntity;
  Kiv::Ptr<Kiv::Entity> newEntity(Kiv::Ptr<In> const& in, Kiv::PtrInterface::NotifieeConst::Kiv_BitSet, unsigned int,
                                  Kiv::PtrInterface*) const override {
    if (!in) Kiv::throwInternalException(name() + " created from no attribute log input");
    return fromLog<E, A...>(*in);
  }
};

// The same for a type that the runtime also creates from a name alone.
template <class E>
class NamedLoggedType : public LoggedType<E> {
 public:
  using LoggedType<E>::LoggedType;
  using LoggedType<E>::newEntity;
  Kiv::Ptr<Kiv::Entity> newEntity(Kiv::Name const& name, Kiv::Dir*) const override {
    return Kiv::Ptr<Kiv::Entity>(new E(name));
  }
};

}  // namespace Hardware::Mox::creation
