// The rows of the engine by kind of attribute, reached through the entity's own accessors and
// mutators (member pointers), and the log form of each value type (Codec).
//
//   static Hardware::AttrLog::ValueRow<FlashRate, &FlashRate::rate, &FlashRate::rateIs> const rate(259);
//
// A row never copies a value into the log state: a deferred attribute is sent later with the
// entity's value of that moment.
#pragma once

#include <cstring>
#include <tuple>
#include <type_traits>

#include "model/ValueTypes.h"
#include "platform/kiv/Pattern.h"
#include "platform/fru/Gpo.h"
#include "platform/neighbours/Inventory.h"
#include "platform/neighbours/Mdio.h"
#include "platform/neighbours/ReloadCause.h"
#include "platform/neighbours/Units.h"
#include "serialization/AttrLogAdapter.h"

namespace Hardware::AttrLog {

// ---- the log form of values -----------------------------------------------------------------

// Codec<T>: how a T travels: write(out, v), read(in), and the record form of a T alone.
template <class T, class = void>
struct Codec;

template <>
struct Codec<bool> {
  static constexpr Form form{false, 1};
  static void write(Out& out, bool v) { out.bigEndianIs(v ? 1 : 0, 1); }
  static bool read(In& in) { return in.nextbool(); }
};
template <>
struct Codec<uint8_t> {
  static constexpr Form form{false, 1};
  static void write(Out& out, uint8_t v) { out.bigEndianIs(v, 1); }
  static uint8_t read(In& in) { return in.nextU8(); }
};
template <>
struct Codec<uint16_t> {
  static constexpr Form form{false, 2};
  static void write(Out& out, uint16_t v) { out.bigEndianIs(v, 2); }
  static uint16_t read(In& in) { return in.nextU16(); }
};
template <>
struct Codec<uint32_t> {
  static constexpr Form form{false, 4};
  static void write(Out& out, uint32_t v) { out.bigEndianIs(v, 4); }
  static uint32_t read(In& in) { return in.nextU32(); }
};
// Floating-point seconds: variable length, the IEEE bits.
template <>
struct Codec<double> {
  static constexpr Form form{true, 0};
  static void write(Out& out, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    out.bigEndianIs(bits, 8);
  }
  static double read(In& in) { return in.nextSeconds(); }
};
template <>
struct Codec<Kiv::String8> {
  static constexpr Form form{true, 0};
  static void write(Out& out, Kiv::String8 const& v) {
    out.bigEndianIs(v.size(), 4);
    out.bytesIs(v.data(), v.size());
  }
  static Kiv::String8 read(In& in) { return in.nextString(); }
};
template <>
struct Codec<Kiv::Name> {
  static constexpr Form form{true, 0};
  static void write(Out& out, Kiv::Name const& v) { Codec<Kiv::String8>::write(out, v); }
  static Kiv::Name read(In& in) { return Kiv::Name(in.nextString()); }
};
template <>
struct Codec<Units::Celsius> {
  static constexpr Form form{true, 0};
  static void write(Out& out, Units::Celsius v) { Codec<double>::write(out, v.value()); }
  static Units::Celsius read(In& in) { return Units::Celsius(in.nextdouble()); }
};
// An enum as its number in 32 bits. A number the enum does not know is kept and counted.
template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static constexpr Form form{false, 4};
  static void write(Out& out, E v) { out.bigEndianIs(static_cast<uint32_t>(v), 4); }
  static E read(In& in) {
    uint32_t const raw = in.nextU32();
    if constexpr (requires { Kiv::ValueTraits<E>::enums; }) {
      if (!Kiv::ValueTraits<E>::enums->contains(raw)) {
        in.unknownEnumsInc(1);
        if (Kiv::NboAttrLog::Demuxer* d = Kiv::demuxFor(Ptr<In>(&in))) d->unknownEnumsInc(1);
      }
    }
    return static_cast<E>(raw);
  }
};
// An output's active type: a number the type does not know is counted on the log's
// demultiplexer and kept as it is, so that a newer peer's value passes through unchanged.
template <>
struct Codec<Fru::ActiveType> {
  static constexpr Form form{false, 4};
  static void write(Out& out, Fru::ActiveType v) { out.bigEndianIs(static_cast<uint32_t>(v), 4); }
  static Fru::ActiveType read(In& in) {
    uint32_t const raw = in.nextU32();
    Kiv::Expect scope(12);
    try {
      return Fru::ActiveTypeInstance(raw);
    } catch (Kiv::RangeException const&) {
      if (Kiv::NboAttrLog::Demuxer* d = Kiv::demuxFor(Ptr<In>(&in))) {
        d->unknownEnumsInc(1);
      } else {
        in.unknownEnumsInc(1);
      }
      return static_cast<Fru::ActiveType>(raw);
    }
  }
};
template <>
struct Codec<ReloadCause::ExtResetReason> {
  static constexpr Form form{true, 0};
  static void write(Out& out, ReloadCause::ExtResetReason const& v) {
    Codec<uint8_t>::write(out, v.causeId);
    Codec<Kiv::String8>::write(out, v.description);
  }
  static ReloadCause::ExtResetReason read(In& in) {
    ReloadCause::ExtResetReason r;
    r.causeId = in.nextU8();
    r.description = in.nextString();
    return r;
  }
};
template <>
struct Codec<Hardware::TolbusAccelId> {
  static constexpr Form form{false, 1};
  static void write(Out& out, Hardware::TolbusAccelId v) { out.bigEndianIs(v.value(), 1); }
  static Hardware::TolbusAccelId read(In& in) { return Hardware::TolbusAccelId::checked(in.nextU8()); }
};
template <>
struct Codec<Hardware::Mdio::BusId> {
  static constexpr Form form{false, 1};
  static void write(Out& out, Hardware::Mdio::BusId v) { out.bigEndianIs(v.value(), 1); }
  static Hardware::Mdio::BusId read(In& in) { return Hardware::Mdio::BusId(in.nextU8()); }
};
template <>
struct Codec<Hardware::Mdio::PortAddr> {
  static constexpr Form form{false, 1};
  static void write(Out& out, Hardware::Mdio::PortAddr v) { out.bigEndianIs(v.value(), 1); }
  static Hardware::Mdio::PortAddr read(In& in) { return Hardware::Mdio::PortAddr(in.nextU8()); }
};

template <>
struct Codec<Inventory::PciAddress> {
  static constexpr Form form{false, 7};
  static void write(Out& out, Inventory::PciAddress const& v) {
    out.bigEndianIs(v.domain, 4);
    out.bigEndianIs(v.bus, 1);
    out.bigEndianIs(v.device, 1);
    out.bigEndianIs(v.function, 1);
  }
  static Inventory::PciAddress read(In& in) {
    if (in.remaining() < 7) Kiv::throwRangeException("attribute log record ends early in a PCI address");
    Inventory::PciAddress a;
    a.domain = in.nextU32();
    a.bus = in.nextU8();
    a.device = in.nextU8();
    a.function = in.nextU8();
    return a;
  }
};
template <>
struct Codec<Inventory::PciId> {
  static constexpr Form form{false, 4};
  static void write(Out& out, Inventory::PciId const& v) {
    out.bigEndianIs(v.vendor, 2);
    out.bigEndianIs(v.device, 2);
  }
  static Inventory::PciId read(In& in) {
    uint32_t const word = in.nextU32();  // both halves at once, so a short record moves nothing
    return Inventory::PciId{static_cast<uint16_t>(word >> 16), static_cast<uint16_t>(word & 0xffff)};
  }
};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ptr<T>> : std::true_type {
  using Target = std::remove_const_t<T>;
};

// Writes one value of a constructor argument list (references as the entity's id, announced on
// the log when it has none).
template <class T>
void writeArgument(Adapter& sa, T const& v) {
  if constexpr (IsRef<T>::value) {
    sa.nboAttrLogOut()->bigEndianIs(sa.idOf(v.ptr(), true), 8);
  } else {
    Codec<T>::write(*sa.nboAttrLogOut(), v);
  }
}
template <class T>
T readArgument(In& in) {
  if constexpr (IsRef<T>::value) {
    return in.nextEntity<typename IsRef<T>::Target>();
  } else {
    return Codec<T>::read(in);
  }
}

template <class E, auto kAcc>
void writeArgumentOf(Adapter& sa, E const& e, Kiv::CtorParam<kAcc> const&) {
  writeArgument(sa, (e.*kAcc)());
}
// The constructor arguments after the name, in declaration order, from the type's kivCtorParams().
template <class E>
void writeArguments(Adapter& sa, Entity const& e) {
  // A type that declares no constructor parameters is made from its name alone.
  if constexpr (requires { E::kivCtorParams(); }) {
    auto const& entity = static_cast<E const&>(e);
    std::apply([&](auto const&... p) { (writeArgumentOf(sa, entity, p), ...); }, E::kivCtorParams());
  }
}

template <class E, auto kAcc>
auto readArgumentFor(In& in, Kiv::CtorParam<kAcc> const&) {
  using T = std::decay_t<std::invoke_result_t<decltype(kAcc), E const&>>;
  return readArgument<T>(in);
}
// The arguments as a tuple of their types, read in order (a braced list reads left to right).
template <class E>
auto readArguments(In& in) {
  return std::apply([&](auto const&... p) { return std::tuple{readArgumentFor<E>(in, p)...}; }, E::kivCtorParams());
}

// ---- values and references ------------------------------------------------------------------

template <class E, auto kGet, auto kSet>
class ValueRow : public Row {
 public:
  using T = std::decay_t<std::invoke_result_t<decltype(kGet), E const&>>;
  explicit ValueRow(AttributeId id) : Row(id, IsRef<T>::value ? Kind::kReference : Kind::kValue) {}
  Form form() const override {
    if constexpr (IsRef<T>::value) {
      return Form{true, 0};
    } else {
      return Codec<T>::form;
    }
  }
  void write(Adapter& sa, Entity const& e) const override {
    T const v = (static_cast<E const&>(e).*kGet)();
    if constexpr (IsRef<T>::value) {
      sa.nboAttrLogOut()->bigEndianIs(sa.idOf(v.ptr(), false), 8);
    } else {
      Codec<T>::write(*sa.nboAttrLogOut(), v);
    }
  }
  void read(Adapter& sa, In& in, Entity& e, bool apply) const override {
    T const v = readArgument<T>(in);
    sa.requireEnd(in, *this);
    if (apply) (static_cast<E&>(e).*kSet)(v);
  }
};

// A settable attribute that is not on the log: a record for it is skipped by its length and
// changes nothing.
class IgnoredRow : public Row {
 public:
  explicit IgnoredRow(AttributeId id) : Row(id, Kind::kIgnored) {}
  void read(Adapter&, In& in, Entity&, bool) const override { in.nextBytes(in.remaining()); }
};

template <class E, auto kGet, auto kSet>
class TextRow : public Row {
 public:
  explicit TextRow(AttributeId id) : Row(id, Kind::kText) {}
  Kiv::String8 text(Entity const& e) const override { return (static_cast<E const&>(e).*kGet)(); }
  void textIs(Entity& e, Kiv::String8 const& t) const override { (static_cast<E&>(e).*kSet)(t); }
};

// ---- value maps and reference maps ----------------------------------------------------------

// A map reached through the entity's iterator (kIter), setter (kSet) and remover (kDel). V is the
// member's value; a reference map (V a Ptr) sends a null value as a deletion.
template <class E, class K, class V, auto kIter, auto kSet, auto kDel>
class MapRow : public Row {
 public:
  explicit MapRow(AttributeId id) : Row(id, IsRef<V>::value ? Kind::kReferenceMap : Kind::kValueMap) {}

  static Key keyOf(K const& k) {
    if constexpr (std::is_base_of_v<Kiv::String8, K>) {
      return Key::of(Kiv::String8(k));
    } else {
      return Key::of(static_cast<uint64_t>(k));
    }
  }
  static K keyFrom(Key const& k) {
    if constexpr (std::is_base_of_v<Kiv::String8, K>) {
      return K(k.text);
    } else {
      return static_cast<K>(k.number);
    }
  }
  template <class F>
  static bool find(E const& e, Key const& key, F&& f) {
    for (auto it = (e.*kIter)(); it; ++it) {
      if (keyOf(it->key) == key) {
        f(*it);
        return true;
      }
    }
    return false;
  }

  std::vector<Key> keys(Entity const& e) const override {
    std::vector<Key> v;
    for (auto it = (static_cast<E const&>(e).*kIter)(); it; ++it) v.push_back(keyOf(it->key));
    return v;
  }
  bool present(Entity const& e, Key const& k) const override {
    return find(static_cast<E const&>(e), k, [](auto const&) {});
  }
  Form memberForm() const override {
    if constexpr (!IsRef<V>::value && !std::is_base_of_v<Kiv::String8, K>) {
      if constexpr (Codec<K>::form.variable == false && Codec<V>::form.variable == false) {
        return Form{false, Codec<K>::form.fixed + Codec<V>::form.fixed};
      }
    }
    return Form{true, 0};
  }
  Form deletionForm() const override {
    if constexpr (!IsRef<V>::value && !std::is_base_of_v<Kiv::String8, K>) {
      if constexpr (Codec<V>::form.variable == false) return Codec<K>::form;
    }
    return Form{true, 0};
  }
  void writeMember(Adapter& sa, Entity const& e, Key const& key) const override {
    Out& out = *sa.nboAttrLogOut();
    find(static_cast<E const&>(e), key, [&](auto const& m) {
      if constexpr (!kKeyInValue) Codec<K>::write(out, m.key);
      if constexpr (IsRef<V>::value) {
        out.bigEndianIs(sa.idOf(m.value.ptr(), false), 8);
      } else {
        Codec<V>::write(out, m.value);
      }
    });
  }
  void writeDeletion(Adapter& sa, Key const& key) const override { Codec<K>::write(*sa.nboAttrLogOut(), keyFrom(key)); }
  Key readMember(Adapter& sa, In& in, Entity& e, bool apply, std::size_t) const override {
    K key{};
    if constexpr (!kKeyInValue) key = Codec<K>::read(in);
    V const value = readArgument<V>(in);
    if constexpr (kKeyInValue) key = value.causeId;
    sa.requireEnd(in, *this);
    if (apply) {
      if constexpr (kKeyInValue) {
        (static_cast<E&>(e).*kSet)(value);
      } else {
        (static_cast<E&>(e).*kSet)(key, value);
      }
    }
    return keyOf(key);
  }
  Key readDeletion(Adapter& sa, In& in, Entity& e, bool apply) const override {
    K const key = Codec<K>::read(in);
    sa.requireEnd(in, *this);
    if (apply) (static_cast<E&>(e).*kDel)(key);
    return keyOf(key);
  }
  void del(Adapter&, Entity& e, Key const& key) const override { (static_cast<E&>(e).*kDel)(keyFrom(key)); }

 private:
  // A map whose key is a field of its value (the reasons, by causeId) sends the value alone.
  static constexpr bool kKeyInValue = std::is_same_v<V, ReloadCause::ExtResetReason>;
};

// ---- children -------------------------------------------------------------------------------

// Reads a child's instantiation record up to the child adapter's id: name, then the child's
// constructor arguments; with a wrapper, skips what the reader does not know up to its end.
template <class C>
auto readInstantiation(In& in, std::size_t skipTo) {
  Kiv::Name const name(in.nextString());
  auto args = readArguments<C>(in);
  if (skipTo != 0) {
    if (in.position() > skipTo) Kiv::throwRangeException("instantiation record's arguments run past the wrapper's end");
    in.nextBytes(skipTo - in.position());
  }
  return std::pair{name, args};
}

// The id a child instantiation record ends with: a peer's id, or the one the child's adapter has.
Kiv::EntityId readChildId(Adapter& sa, In& in, Row const& row, Entity const* existing);

// A single child: kGet reads it, kIs (name, arguments...) makes or keeps it, kDel removes it.
template <class E, class C, auto kGet, auto kIs, auto kDel>
class SingleChildRow : public Row {
 public:
  explicit SingleChildRow(AttributeId id) : Row(id, Kind::kSingleChild) {}
  bool present(Entity const& e, Key const&) const override { return bool((static_cast<E const&>(e).*kGet)()); }
  Ptr<Entity> member(Entity const& e, Key const&) const override {
    return Ptr<Entity>((static_cast<E const&>(e).*kGet)().ptr());
  }
  Form deletionForm() const override { return Form{false, 0}; }
  void writeMember(Adapter& sa, Entity const& e, Key const&) const override {
    Ptr<C> const child = (static_cast<E const&>(e).*kGet)();
    if (!child) return;
    Out& out = *sa.nboAttrLogOut();
    Codec<Kiv::String8>::write(out, child->name());
    writeArguments<C>(sa, *child);
    Ptr<Kiv::Entity::KivNboAttrLogSa> const ca = sa.childAdapter(*child);
    out.bigEndianIs(ca->entityId(), 8);
  }
  Key readMember(Adapter& sa, In& in, Entity& e, bool apply, std::size_t skipTo) const override {
    auto [name, args] = readInstantiation<C>(in, skipTo);
    Ptr<C> const existing = (static_cast<E const&>(e).*kGet)();
    Kiv::EntityId const childId = readChildId(sa, in, *this, existing.ptr());
    if (!apply) return Key();
    Ptr<C> const child = std::apply([&](auto const&... a) { return (static_cast<E&>(e).*kIs)(name, a...); }, args);
    if (child) sa.childAdapter(*child, childId);
    return Key();
  }
  Key readDeletion(Adapter& sa, In& in, Entity& e, bool apply) const override {
    sa.requireEnd(in, *this);
    if (apply) (static_cast<E&>(e).*kDel)();
    return Key();
  }
  void del(Adapter&, Entity& e, Key const&) const override { (static_cast<E&>(e).*kDel)(); }
};

// A keyed child collection: kIter walks it, kLookup finds a member by name, kIs makes or keeps one,
// kDel removes one.
template <class E, class C, auto kIter, auto kLookup, auto kIs, auto kDel>
class ChildCollectionRow : public Row {
 public:
  explicit ChildCollectionRow(AttributeId id) : Row(id, Kind::kChildCollection) {}
  std::vector<Key> keys(Entity const& e) const override {
    std::vector<Key> v;
    for (auto it = (static_cast<E const&>(e).*kIter)(); it; ++it) v.push_back(Key::of(Kiv::String8(it->kivName())));
    return v;
  }
  bool present(Entity const& e, Key const& k) const override {
    return bool((static_cast<E const&>(e).*kLookup)(Kiv::Name(k.text)));
  }
  Ptr<Entity> member(Entity const& e, Key const& k) const override {
    return Ptr<Entity>((static_cast<E const&>(e).*kLookup)(Kiv::Name(k.text)).ptr());
  }
  void writeMember(Adapter& sa, Entity const& e, Key const& k) const override {
    Ptr<C> const child = (static_cast<E const&>(e).*kLookup)(Kiv::Name(k.text));
    if (!child) return;
    Out& out = *sa.nboAttrLogOut();
    Codec<Kiv::String8>::write(out, child->name());
    writeArguments<C>(sa, *child);
    Ptr<Kiv::Entity::KivNboAttrLogSa> const ca = sa.childAdapter(*child);
    out.bigEndianIs(ca->entityId(), 8);
  }
  void writeDeletion(Adapter& sa, Key const& k) const override { Codec<Kiv::String8>::write(*sa.nboAttrLogOut(), k.text); }
  Key readMember(Adapter& sa, In& in, Entity& e, bool apply, std::size_t skipTo) const override {
    auto [name, args] = readInstantiation<C>(in, skipTo);
    Ptr<C> const existing = (static_cast<E const&>(e).*kLookup)(name);
    Kiv::EntityId const childId = readChildId(sa, in, *this, existing.ptr());
    if (!apply) return Key::of(Kiv::String8(name));
    auto make = [&] { return std::apply([&](auto const&... a) { return (static_cast<E&>(e).*kIs)(name, a...); }, args); };
    Ptr<C> child;
    try {
      child = make();
    } catch (Kiv::NameInUseException const&) {
      // The member exists with other arguments: made again with the received ones.
      (static_cast<E&>(e).*kDel)(name);
      child = make();
    }
    if (child) sa.childAdapter(*child, childId);
    return Key::of(Kiv::String8(name));
  }
  Key readDeletion(Adapter& sa, In& in, Entity& e, bool apply) const override {
    Kiv::Name const name(in.nextString());
    sa.requireEnd(in, *this);
    if (apply) (static_cast<E&>(e).*kDel)(name);
    return Key::of(Kiv::String8(name));
  }
  void del(Adapter&, Entity& e, Key const& k) const override { (static_cast<E&>(e).*kDel)(Kiv::Name(k.text)); }
};

}  // namespace Hardware::AttrLog
