// Type objects made from the per-type tables, and entity creation by type, written once: a type
// object takes its full name, its base and its codec from its type's table (platform/kiv/Table.h),
// and the type objects of the entity types read a new entity's name and constructor arguments
// from an attribute-log input, or take a name alone, and build the entity through its own
// constructor. What is read, and how, follows from the types of the constructor parameters that
// the table gives:
//
//   class FlashRate::_Type : public creation::LoggedType<FlashRate> {};        // name, then a u32
//   class MoxConfig::_Type : public creation::LoggedType<MoxConfig> {};        // name, then a MoxStatus
//   class InterruptBlockBitImpl::_Type : public creation::DescribedType<InterruptBlockBitImpl> {};
//
// Every read is bounded by the input. A reference to an entity that is not of the parameter's class
// raises Kiv::AttrLogEntityException "Entity is the wrong type" before anything further is read. An
// enum number the enum does not know is kept as it is and counted on the input, as the stream
// adapters' reader does, so the two reading paths build the same entity. On any failure nothing is
// created.
#pragma once

#include <cstdint>

#include <hwmox/platform/kiv/attrlog/AttrLog.h>
#include <hwmox/platform/kiv/Handle.h>
#include <hwmox/platform/kiv/Table.h>
#include <hwmox/platform/kiv/Type.h>

namespace Hardware::Mox::creation {

using In = Kiv::NboAttrLog::In;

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

// How a constructor argument of C++ type T is read: a reference by Ref, any value by its codec's
// traits (an enum keeps and counts a number its table does not know).
template <class T>
struct ArgReader {
  static T read(In& in) { return Kiv::ValueTraits<T>::decode(in); }
};
template <class T>
struct ArgReader<Kiv::Ptr<T>> {
  static Kiv::Ptr<T> read(In& in) { return Ref<T>::read(in); }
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
    A0 const value = ArgReader<A0>::read(in);
    return Reader<E, A...>::make(in, name, values..., value);
  }
};
template <class E, class... A>
Reader<E, A...> readerFor(Kiv::CtorSignature<A...> const*);
}  // namespace detail

// Reads the name and then the arguments in declaration order, and builds the entity.
template <class E>
Kiv::Ptr<Kiv::Entity> fromLog(In& in) {
  Kiv::Name const name(in.nextString());
  using Sig = decltype(Kiv::detail::signatureOf<E>());
  using R = decltype(detail::readerFor<E>(static_cast<Sig const*>(nullptr)));
  return R::make(in, name);
}

// The type object of a described type: name, base and codec from its table.
template <class E>
class DescribedType : public Kiv::KivType {
 public:
  DescribedType() : KivType(Kiv::Name(Kiv::tableOf<E>().name), nullptr, baseType()) {
    codecIs(Kiv::tableOf<E>().codec);
    tableIs(&Kiv::tableOf<E>());
  }

 private:
  static Kiv::KivType const* baseType() { return typeOf(Kiv::tableOf<E>().base); }
  static Kiv::KivType const* typeOf(Kiv::TypeGetter getter) { return getter ? getter() : nullptr; }
};

// The type object of an entity type that the runtime creates from an attribute-log input.
template <class E>
class LoggedType : public DescribedType<E> {
 public:
  using Kiv::KivType::newEntity;
  Kiv::Ptr<Kiv::Entity> newEntity(Kiv::Ptr<In> const& in, Kiv::PtrInterface::NotifieeConst::Kiv_BitSet, unsigned int,
                                  Kiv::PtrInterface*) const override {
    if (!in) Kiv::throwInternalException(this->name() + " created from no attribute log input");
    return fromLog<E>(*in);
  }
};

// The same for a type that the runtime also creates from a name alone.
template <class E>
class NamedLoggedType : public LoggedType<E> {
 public:
  using LoggedType<E>::newEntity;
  Kiv::Ptr<Kiv::Entity> newEntity(Kiv::Name const& name, Kiv::Dir*) const override {
    return Kiv::Ptr<Kiv::Entity>(new E(name));
  }
};

// A type object that also hands out its type's reflective handles (E::GenericIf_) and, with
// kList, builds the type's entities from argument lists.
template <class E, template <class> class T, bool kList = false>
using Reflected = Kiv::Reflect::Reflective<E, typename E::GenericIf_, T<E>, kList>;

}  // namespace Hardware::Mox::creation
