// Rows of the stream-adapter engine (AttrLogAdapter.h) for the attributes of an entity that are
// reached through its accessors and mutators: a settable value, a single child and a keyed child
// collection. A child's record carries its name, its constructor arguments and the entity id of
// the child's own stream adapter on the log; the peer instantiates the child through the same
// mutator and binds its adapter to that id.
//
// A row is declared with a small access class that names the attribute and the child type and
// reaches the entity's accessors; the child's constructor arguments are those its type declares
// (kivCtorParams), each with the codec of its C++ type:
//
//   struct FlashRateAccess {
//     using Parent = MoxConfig;
//     using Child = FlashRate;
//     static constexpr Kiv::AttributeId kId = MoxConfig::kFlashRate;
//     static Kiv::Ptr<FlashRate> find(MoxConfig const& p, Kiv::Name const& n) { return p.flashRate(n); }
//     static Kiv::Ptr<FlashRate> make(MoxConfig& p, Kiv::Name const& n, uint32_t offset) { return p.flashRateIs(n, offset); }
//     static void del(MoxConfig& p, Kiv::Name const& n) { p.flashRateDel(n); }
//     static auto iter(MoxConfig const& p) { return p.flashRateIter(); }
//   };
//   static CollectionRow<FlashRateAccess> const flashRateRow;   // arguments from FlashRate::kivCtorParams()
//
// Records from the peer are read whole and checked before anything is applied: every argument,
// the entity id that ends the record (a second one for a child with an announced child of its
// own), no byte left over, and an entity id that the peer may give and that names no other
// entity. A member that exists with other arguments is deleted and made again with the received
// ones; a collection that matches by name alone keeps its member.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/kiv/Pattern.h"
#include "platform/kiv/Text.h"
#include "platform/neighbours/Inventory.h"
#include "serialization/AttrLogAdapter.h"

namespace Hardware::AttrLog {

// ---- codecs of values and constructor arguments ----------------------------------------------
// Each has the C++ type it holds, a bounded reader (raising, before anything is applied, on a
// short or malformed record) and a writer onto the adapter's log.

struct U32Arg {
  using type = uint32_t;
  static constexpr Form form{false, 4};
  static type read(Adapter&, In& in) { return in.nextU32(); }
  static void write(Adapter& sa, type v) { sa.nboAttrLogOut() << static_cast<unsigned int>(v); }
};
struct U8Arg {
  using type = uint8_t;
  static constexpr Form form{false, 1};
  static type read(Adapter&, In& in) { return in.nextU8(); }
  static void write(Adapter& sa, type v) { sa.nboAttrLogOut() << static_cast<unsigned char>(v); }
};
struct BoolArg {
  using type = bool;
  static constexpr Form form{false, 1};
  static type read(Adapter&, In& in) { return in.nextbool(); }
  static void write(Adapter& sa, type v) { sa.nboAttrLogOut() << v; }
};
struct SecondsArg {
  using type = double;
  static constexpr Form form{false, 8};
  static type read(Adapter&, In& in) { return in.nextSeconds(); }
  static void write(Adapter& sa, type v) { sa.nboAttrLogOut() << v; }
};
struct TextArg {
  using type = Kiv::String8;
  static type read(Adapter&, In& in) { return in.nextString(); }
  static void write(Adapter& sa, type const& v) { sa.nboAttrLogOut() << v; }
};
struct NameArg {
  using type = Kiv::Name;
  static type read(Adapter&, In& in) { return Kiv::Name(in.nextString()); }
  static void write(Adapter& sa, type const& v) { sa.nboAttrLogOut() << Kiv::String8(v); }
};
// An enum travels as a signed 32-bit number. A number the enum does not know is kept as it is and
// counted on the demultiplexer, so that a newer peer's values pass through.
template <class E, E (*kInstance)(unsigned int)>
struct EnumArg {
  using type = E;
  static type read(Adapter& sa, In& in) {
    uint32_t const raw = in.nextU32();
    Kiv::Expect scope(12);
    try {
      return kInstance(raw);
    } catch (Kiv::RangeException const&) {
      if (Kiv::NboAttrLog::Demuxer* d = sa.streamDemuxer()) d->unknownEnumsInc(1);
      return static_cast<E>(raw);
    }
  }
  static void write(Adapter& sa, type v) { sa.nboAttrLogOut() << static_cast<int>(v); }
};
// A reference travels as the referenced entity's id on the log (0: none). One the log does not
// know reads as none; an entity of another class is refused ("Entity is the wrong type").
template <class T>
struct RefArg {
  using type = Kiv::Ptr<T>;
  static type read(Adapter&, In& in) { return in.nextEntity<T>(); }
  static void write(Adapter& sa, type const& v) {
    sa.nboAttrLogOut() << static_cast<unsigned long long>(sa.idOf(v.ptr(), true));
  }
};
struct PciAddressArg {
  using type = Inventory::PciAddress;
  static type read(Adapter&, In& in) {
    if (in.remaining() < 7) Kiv::throwRangeException("attribute log record ends early in a PCI address");
    type a;
    a.domain = in.nextU32();
    a.bus = in.nextU8();
    a.device = in.nextU8();
    a.function = in.nextU8();
    return a;
  }
  static void write(Adapter& sa, type const& v) {
    sa.nboAttrLogOut() << static_cast<unsigned int>(v.domain) << static_cast<unsigned char>(v.bus)
                       << static_cast<unsigned char>(v.device) << static_cast<unsigned char>(v.function);
  }
};
struct PciIdArg {
  using type = Inventory::PciId;
  static type read(Adapter&, In& in) {
    uint32_t const word = in.nextU32();
    return type{static_cast<uint16_t>(word >> 16), static_cast<uint16_t>(word & 0xffff)};
  }
  static void write(Adapter& sa, type const& v) {
    sa.nboAttrLogOut() << static_cast<unsigned short>(v.vendor) << static_cast<unsigned short>(v.device);
  }
};

// One constructor argument of a child: its codec and where its value is read from (an accessor of
// the child, or a function of the child).
template <class Codec, auto kGet>
struct Arg {
  using C = Codec;
  template <class Child>
  static void write(Adapter& sa, Child const& c) {
    Codec::write(sa, std::invoke(kGet, c));
  }
};

// The codec of a constructor argument of C++ type T. The library's enums add theirs beside the
// adapters that use them (EnumArg with the enum's validating conversion).
template <class T>
struct CodecFor;
template <>
struct CodecFor<uint32_t> : U32Arg {};
template <>
struct CodecFor<uint8_t> : U8Arg {};
template <>
struct CodecFor<bool> : BoolArg {};
template <>
struct CodecFor<double> : SecondsArg {};
template <>
struct CodecFor<Kiv::String8> : TextArg {};
template <>
struct CodecFor<Kiv::Name> : NameArg {};
template <>
struct CodecFor<Inventory::PciAddress> : PciAddressArg {};
template <>
struct CodecFor<Inventory::PciId> : PciIdArg {};
template <class T>
struct CodecFor<Kiv::Ptr<T>> {
  using type = Kiv::Ptr<T>;
  static type read(Adapter& sa, In& in) { return type(RefArg<std::remove_const_t<T>>::read(sa, in).ptr()); }
  static void write(Adapter& sa, type const& v) {
    sa.nboAttrLogOut() << static_cast<unsigned long long>(sa.idOf(v.ptr(), true));
  }
};

template <class... A>
struct ArgList {};

namespace detail {
template <class Child, class Params>
struct ArgsFromParams;
template <class Child, auto... kAcc>
struct ArgsFromParams<Child, std::tuple<Kiv::CtorParam<kAcc>...>> {
  using type = ArgList<
      Arg<CodecFor<std::remove_cvref_t<std::invoke_result_t<decltype(kAcc), Child const&>>>, kAcc>...>;
};
}  // namespace detail

// A child's constructor arguments as its type declares them (kivCtorParams), in declaration order.
template <class Child>
struct ArgsOf {
  using type = ArgList<>;
};
template <class Child>
  requires requires { Child::kivCtorParams(); }
struct ArgsOf<Child> {
  using type = typename detail::ArgsFromParams<Child, std::remove_cvref_t<decltype(Child::kivCtorParams())>>::type;
};

// The bytes of a record a reader did not take are an error: nothing is applied.
void requireRecordEnd(In& in, AttributeId id);
// The skip to the end of the constructor arguments a wrapper names (0: none): never backwards,
// never past the record.
void skipToArgumentsEnd(In& in, std::size_t skipTo, AttributeId id);
// The entity id that ends a child's record: one the peer may give, naming no entity or the very
// child the record is for.
Kiv::EntityId checkedChildId(Adapter& sa, Kiv::EntityId id, Entity const* existing, AttributeId attr);

// ---- a settable value ---------------------------------------------------------------------------

template <class E, class Codec, auto kGet, auto kSet>
class ValueRow : public Row {
 public:
  explicit ValueRow(AttributeId id) : Row(id, Kind::kValue) {}
  Form form() const override { return Codec::form; }
  void write(Adapter& sa, Entity const& e) const override {
    Codec::write(sa, std::invoke(kGet, static_cast<E const&>(e)));
  }
  void read(Adapter& sa, In& in, Entity& e, bool apply) const override {
    typename Codec::type const v = Codec::read(sa, in);
    requireRecordEnd(in, id());
    if (apply) std::invoke(kSet, static_cast<E&>(e), v);
  }
};

// ---- the reactor adapter, and the adapter of a type that logs nothing of its own ---------------

// The reactor a type's stream adapter registers on its entity: an E::Notifiee linked at the head
// of the entity's list (it answers its owner, a stream adapter, as its reactor), weak, so that it
// never keeps the entity alive. The type's own class overrides the handlers and forwards them to
// the owner's onChange; the owner clears the pointer before it goes.
template <class E>
class ReactorAdapterOf : public E::Notifiee {
 public:
  explicit ReactorAdapterOf(Adapter* owner) : owner_(owner) { this->kiv_bitSetIs(Kiv::StreamAdapter::kWantsNotifications); }
  // Links the reactor on the entity.
  void bind(Ptr<E> const& entity) {
    this->isRegisteredNotifieeIs(true);
    this->notifierIs(entity);
    this->isWeakReferenceIs(true);
  }
  // Unlinks it and forgets the owner (the owner's destructor).
  void unbind() {
    owner_ = nullptr;
    this->isRegisteredNotifieeIs(false);
    this->notifierIs(nullptr);
  }
  Adapter* owner() const { return owner_; }
  void onNotificationException(AttributeId id) override {
    if (owner_) owner_->onNotificationException(id);
  }
  void onZeroReferences() override {
    if (owner_) owner_->onZeroReferences();
  }

 protected:
  Kiv::PtrInterface const* kivReactorObject() const override {
    return owner_ ? static_cast<Kiv::PtrInterface const*>(owner_) : this;
  }
  void forward(AttributeId id) {
    if (owner_) owner_->onChange(id, nullptr);
  }
  void forward(AttributeId id, Kiv::Name const& name) {
    if (!owner_) return;
    Key const k = Key::of(Kiv::String8(name));
    owner_->onChange(id, &k);
  }

 private:
  Adapter* owner_;
};

// The plan of a type that logs no attribute of its own.
Plan const& idOnlyPlan();

// The stream adapter of a child whose type has none of its own (a hardware-access method, an FPGA
// programmer): it logs nothing, but gives the child an entity id on the log, so that the child's
// record can name its adapter and other records can refer to the child.
template <class E>
class IdOnlyAdapter : public Adapter {
 public:
  IdOnlyAdapter(Kiv_BitSet bits, Ptr<E> const& entity, uint32_t n, Ptr<Out> const& out, Kiv::PtrInterface* context)
      : Adapter(bits, entity.ptr(), n, out, context, idOnlyPlan()), reactor_(new ReactorAdapterOf<E>(this)) {
    reactor_->bind(entity);
    kivReactorAdapterIs(reactor_);
  }

 protected:
  ~IdOnlyAdapter() override { reactor_->unbind(); }

 private:
  Ptr<ReactorAdapterOf<E>> reactor_;
};

// Whether E has a stream adapter class of its own (one nested in E, not the runtime's base).
template <class E>
inline constexpr bool kHasOwnAdapter =
    !std::is_same_v<typename E::KivNboAttrLogSa, Kiv::Entity::KivNboAttrLogSa>;

// The child's adapter on sa's log, found or made, bound to the peer's id when peerId is not 0:
// through the child's own hook when its type has an adapter class, else an id-only adapter.
template <class E>
Ptr<Kiv::Entity::KivNboAttrLogSa> childAdapterOf(Adapter& sa, E& child, Kiv::EntityId peerId = 0) {
  if constexpr (kHasOwnAdapter<E>) {
    return sa.childAdapter(child, peerId);
  } else {
    Ptr<Out> const& out = sa.nboAttrLogOut();
    Kiv::NboAttrLog::Demuxer* d = sa.streamDemuxer();
    if (!out || !d) Kiv::throwInternalException("stream adapter without a log");
    if (Ptr<Kiv::Entity::KivNboAttrLogSa> found = child.kivNboAttrLogSa(out)) {
      if (peerId != 0 && found->entityId() != peerId) {
        Ptr<Kiv::StreamAdapter> held = d->reactorDel(found->entityId());
        d->adapterIs(found, peerId);
      }
      return found;
    }
    return Kiv::kivAttrLogAdapterNew<IdOnlyAdapter<E>>(sa.childBits(), Ptr<E>(&child), 1, out, sa.context(), peerId);
  }
}

// ---- children -----------------------------------------------------------------------------------

// A child of the child that the child's record announces too, with the id of its adapter after the
// child's own: none here; a type with one gives a class of this form, whose of() returns the inner
// child (a typed pointer) or null.
struct NoInnerChild {
  static constexpr bool kPresent = false;
  template <class Child>
  static Entity* of(Child const&) {
    return nullptr;
  }
};

// Shared by single children and collection members. Access reaches the parent's accessors;
// Args are the child's constructor arguments.
template <class Access, class Inner, class Args>
class ChildRowBase;
template <class Access, class Inner, class... A>
class ChildRowBase<Access, Inner, ArgList<A...>> : public Row {
 public:
  using Parent = typename Access::Parent;
  using Child = typename Access::Child;

  ChildRowBase(AttributeId id, Kind kind) : Row(id, kind) {}

  Form memberForm() const override { return Form{}; }

 protected:
  // Name, arguments, the child adapter's id (made on the log when there is none) and, with an
  // inner child, that one's adapter id (0 when there is none or it has no stream adapter).
  void writeChild(Adapter& sa, Child const& c) const {
    sa.nboAttrLogOut() << Kiv::String8(c.name());
    (A::write(sa, c), ...);
    Ptr<Kiv::Entity::KivNboAttrLogSa> const ca = childAdapterOf(sa, const_cast<Child&>(c));
    sa.nboAttrLogOut() << static_cast<unsigned long long>(ca->entityId());
    if constexpr (Inner::kPresent) {
      auto* inner = Inner::of(c);
      uint64_t id = 0;
      if (inner) id = childAdapterOf(sa, *inner)->entityId();
      sa.nboAttrLogOut() << static_cast<unsigned long long>(id);
    }
  }

  // Reads a child's record whole and checks it; applying instantiates the child through make (a
  // child of that name with other arguments is deleted and made again) and binds its adapter to
  // the record's id.
  template <class Lookup, class Make, class Del>
  Key readChild(Adapter& sa, In& in, Entity& e, bool apply, std::size_t skipTo, Lookup&& lookup, Make&& make,
                Del&& del) const {
    Kiv::Name const name(in.nextString());
    std::tuple<typename A::C::type...> const args{A::C::read(sa, in)...};
    skipToArgumentsEnd(in, skipTo, id());
    Kiv::EntityId const cid = in.nextEntityId();
    Kiv::EntityId innerId = 0;
    if constexpr (Inner::kPresent) innerId = in.nextEntityId();
    requireRecordEnd(in, id());
    Key const key = Key::of(Kiv::String8(name));
    if (!apply) return key;
    Parent& p = static_cast<Parent&>(e);
    Ptr<Child> const existing = lookup(p, name);
    checkedChildId(sa, cid, existing.ptr(), id());
    auto instantiate = [&] { return std::apply([&](auto const&... v) { return make(p, name, v...); }, args); };
    Ptr<Child> c;
    try {
      c = instantiate();
    } catch (Kiv::NameInUseException const&) {
      del(p, name);
      c = instantiate();
    }
    if (!c) Kiv::throwInternalException("child not made from its record: " + Kiv::String8(name));
    c->kivMarkedForDeletionIs(false);
    childAdapterOf(sa, *c, cid);
    if constexpr (Inner::kPresent) {
      auto* inner = Inner::of(*c);
      if (inner && innerId != 0) {
        checkedChildId(sa, innerId, inner, id());
        childAdapterOf(sa, *inner, innerId);
      }
    }
    return key;
  }
};

// A single child: present or not; its deletion record has no payload.
template <class Access, class Args = typename ArgsOf<typename Access::Child>::type>
class SingleChildRow : public ChildRowBase<Access, NoInnerChild, Args> {
  using Base = ChildRowBase<Access, NoInnerChild, Args>;
  using typename Base::Child;
  using typename Base::Parent;

 public:
  SingleChildRow() : Base(Access::kId, Kind::kSingleChild) {}

  bool present(Entity const& e, Key const&) const override {
    return Access::get(static_cast<Parent const&>(e)) != nullptr;
  }
  Ptr<Entity> member(Entity const& e, Key const&) const override {
    return Ptr<Entity>(Access::get(static_cast<Parent const&>(e)).ptr());
  }
  Form deletionForm() const override { return Form{false, 0}; }
  void writeMember(Adapter& sa, Entity const& e, Key const&) const override {
    if (Ptr<Child> const c = Access::get(static_cast<Parent const&>(e))) this->writeChild(sa, *c);
  }
  Key readMember(Adapter& sa, In& in, Entity& e, bool apply, std::size_t skipTo) const override {
    return this->readChild(
        sa, in, e, apply, skipTo,
        [](Parent& p, Kiv::Name const& n) -> Ptr<Child> {
          Ptr<Child> c = Access::get(p);
          return c && c->name() == n ? c : nullptr;
        },
        [](Parent& p, Kiv::Name const& n, auto const&... v) { return Access::make(p, n, v...); },
        [](Parent& p, Kiv::Name const&) { Access::del(p); });
  }
  Key readDeletion(Adapter&, In& in, Entity& e, bool apply) const override {
    requireRecordEnd(in, -this->id());
    if (apply) Access::del(static_cast<Parent&>(e));
    return Key();
  }
  void del(Adapter&, Entity& e, Key const&) const override { Access::del(static_cast<Parent&>(e)); }
};

// A keyed child collection, its members keyed by name; its deletion record carries the name.
template <class Access, class Inner = NoInnerChild, class Args = typename ArgsOf<typename Access::Child>::type>
class CollectionRow : public ChildRowBase<Access, Inner, Args> {
  using Base = ChildRowBase<Access, Inner, Args>;
  using typename Base::Child;
  using typename Base::Parent;

 public:
  CollectionRow() : Base(Access::kId, Kind::kChildCollection) {}

  // In the collection's order (the engine resumes a walk by key order).
  std::vector<Key> keys(Entity const& e) const override {
    std::vector<Key> ks;
    for (auto it = Access::iter(static_cast<Parent const&>(e)); it; ++it) {
      ks.push_back(Key::of(Kiv::String8(it->kivName())));
    }
    std::sort(ks.begin(), ks.end());
    return ks;
  }
  bool present(Entity const& e, Key const& k) const override {
    return Access::find(static_cast<Parent const&>(e), Kiv::Name(k.text)) != nullptr;
  }
  Ptr<Entity> member(Entity const& e, Key const& k) const override {
    return Ptr<Entity>(Access::find(static_cast<Parent const&>(e), Kiv::Name(k.text)).ptr());
  }
  Form deletionForm() const override { return Form{}; }
  void writeMember(Adapter& sa, Entity const& e, Key const& k) const override {
    if (Ptr<Child> const c = Access::find(static_cast<Parent const&>(e), Kiv::Name(k.text))) this->writeChild(sa, *c);
  }
  void writeDeletion(Adapter& sa, Key const& k) const override { sa.nboAttrLogOut() << k.text; }
  Key readMember(Adapter& sa, In& in, Entity& e, bool apply, std::size_t skipTo) const override {
    return this->readChild(
        sa, in, e, apply, skipTo, [](Parent& p, Kiv::Name const& n) { return Access::find(p, n); },
        [](Parent& p, Kiv::Name const& n, auto const&... v) { return Access::make(p, n, v...); },
        [](Parent& p, Kiv::Name const& n) { Access::del(p, n); });
  }
  Key readDeletion(Adapter&, In& in, Entity& e, bool apply) const override {
    Kiv::String8 const name = in.nextString();
    requireRecordEnd(in, -this->id());
    if (apply) Access::del(static_cast<Parent&>(e), Kiv::Name(name));
    return Key::of(name);
  }
  void del(Adapter&, Entity& e, Key const& k) const override { Access::del(static_cast<Parent&>(e), Kiv::Name(k.text)); }
};

}  // namespace Hardware::AttrLog
