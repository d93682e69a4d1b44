// The engine's rows over the types' descriptions.
#include <hwmox/platform/kiv/attrlog/Rows.h>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>
#include <span>
#include <typeinfo>
#include <unordered_map>

#include <hwmox/platform/kiv/Text.h>

namespace Kiv::AttrLog {

using Kiv::ValueCodec;
using Kiv::ValueSlot;

// ---- descriptions by type -------------------------------------------------------------------

Kiv::TypeTable const* tableOfType(Kiv::KivType const* t) { return t ? t->table() : nullptr; }

bool isA(Entity const& e, Kiv::KivType const* t) {
  for (Kiv::KivType const* x = e.fwkType(); x; x = x->base()) {
    if (x == t) return true;
  }
  return false;
}

namespace {

// A value slot in place for values up to 64 bytes (every scalar), on the heap beyond: a record
// costs no allocation for its value.
class Slot {
 public:
  explicit Slot(ValueCodec const& c) : codec_(c) {
    if (c.scalar && c.size <= 16) {
      // A number or an enum: zeroed in place, as constructing it would, without the call.
      p_ = inline_;
      std::memset(inline_, 0, 16);
    } else {
      make();
    }
  }
  ~Slot() {
    if (!codec_.scalar) unmake();
  }
  Slot(Slot const&) = delete;
  Slot& operator=(Slot const&) = delete;
  void* get() { return p_; }
  void const* get() const { return p_; }

 private:
  // Every other value, constructed in place or on the heap, and destroyed: kept out of line.
  __attribute__((noinline)) void make() {
    if (codec_.size <= sizeof(inline_) && codec_.align <= alignof(std::max_align_t)) {
      p_ = inline_;
      codec_.construct(p_);
    } else {
      heap_ = std::make_unique<ValueSlot>(codec_);
      p_ = heap_->get();
    }
  }
  __attribute__((noinline)) void unmake() noexcept {
    if (!heap_) codec_.destroy(p_);
  }

  ValueCodec const& codec_;
  alignas(std::max_align_t) unsigned char inline_[64];
  std::unique_ptr<ValueSlot> heap_;
  void* p_;
};

// The record form of a value, as its codec gives it: booleans, integers and enums fixed-length.
Form formOf(ValueCodec const* c) {
  if (!c || c->fixedLength == 0) return Form{true, 0};
  return Form{false, c->fixedLength};
}

// The attribute row of type t (or a base type) named name.
Kiv::AttrRow const* rowNamed(Kiv::KivType const* t, char const* name) {
  for (; t; t = t->base()) {
    if (Kiv::TypeTable const* table = tableOfType(t)) {
      if (Kiv::AttrRow const* r = table->row(std::string_view(name))) return r;
    }
  }
  return nullptr;
}

// The constructor arguments of one instantiation record (after the name), read into slots on the
// stack: a value into its slot, a reference checked for its type. No type takes more than
// kMost arguments. Only the slots the record fills are made, and only those are destroyed.
class Arguments {
 public:
  static constexpr std::size_t kMost = 24;
  Arguments() = default;
  Arguments(Arguments const&) = delete;
  Arguments& operator=(Arguments const&) = delete;
  ~Arguments() {
    for (std::size_t i = 0; i < n_; ++i) {
      if (values_[i]) {
        values_[i]->~Slot();
      } else {
        entity(i).~Ptr();
      }
    }
  }
  void read(In& in, std::span<Kiv::CtorArg const> args) {
    if (args.size() > kMost + 1) Kiv::throwInternalException("a constructor with more arguments than a record reads");
    for (std::size_t i = 1; i < args.size(); ++i) {
      Kiv::CtorArg const& arg = args[i];
      std::size_t const k = n_;
      if (arg.codec) {
        values_[k] = new (storage_[k]) Slot(*arg.codec);
        ++n_;
        arg.codec->decode(in, values_[k]->get());
        slots_[k] = values_[k]->get();
      } else {
        values_[k] = nullptr;
        Ptr<Entity>& ref = *new (storage_[k]) Ptr<Entity>();
        ++n_;
        ref = in.nextEntity();
        if (ref && arg.type && !isA(*ref, arg.type())) throw Kiv::AttrLogEntityException("Entity is the wrong type");
        slots_[k] = &ref;
      }
    }
  }
  void const* const* data() const { return slots_; }

 private:
  Ptr<Entity>& entity(std::size_t i) { return *std::launder(reinterpret_cast<Ptr<Entity>*>(storage_[i])); }

  // Each place holds a value's slot (values_ names it) or a reference (values_ is null).
  static constexpr std::size_t kPlace = sizeof(Slot) > sizeof(Ptr<Entity>) ? sizeof(Slot) : sizeof(Ptr<Entity>);
  std::size_t n_ = 0;
  alignas(Slot) alignas(Ptr<Entity>) unsigned char storage_[kMost][kPlace];
  Slot* values_[kMost];
  void const* slots_[kMost];
};

}  // namespace

// The constructor arguments of a type after the name, each with the row of the accessor that
// reads it back (null when the type has none), found once per type.
struct ArgumentRows {
  Kiv::TypeTable const* table = nullptr;
  std::vector<Kiv::AttrRow const*> rows;
  // What writing each argument takes, decided once: the accessor's own encoder, when it writes
  // what the argument's codec would of the value it gets; else, for a reference with an accessor,
  // that accessor (the argument goes as its target's id on the log); else both null (the argument
  // goes through its codec's slot, and its accessor is asked for then).
  using Write = ArgumentWrite;
  std::vector<Write> writes;
  // The type's plan's writer of them all at once, where it writes each as writes would.
  void (*atOnce)(Adapter&, Entity const&, Kiv::NboAttrLog::Encoder&) = nullptr;
};

namespace {

// Whether the writer of all the arguments at once writes one (w) as its row's hooks would (x):
// by the same functions, or by those of the same hooks where the writer and the row's table were
// built in different libraries, each of which has its own copy of a hook function. (The same
// hooks are the same accessor and encoder: the same code, copied.)
bool writesAlike(ArgumentWrite const& w, ArgumentWrite const& x) {
  if (w.encode == x.encode && w.reference == x.reference) return true;
  return w.hooks && w.hooks == x.hooks && !w.encode == !x.encode && !w.reference == !x.reference;
}

// The last classes asked, asked again for every member of a collection (and its children): in the
// static TLS block, reached without a call. Kept by the entity's class, which its vtable gives
// with a load, where its type object takes a virtual call (each class has one type object).
[[gnu::tls_model("initial-exec")]] constinit thread_local RecentAnswers<std::type_info, ArgumentRows const*, 4>
    lastArguments;

}  // namespace

ArgumentRows const& argumentRowsOfClass(Entity const& e) {
  std::type_info const* const c = &typeid(e);
  thread_local std::unordered_map<std::type_info const*, ArgumentRows> byClass;
  auto [it, made] = byClass.try_emplace(c);
  if (made) {
    ArgumentRows& a = it->second;
    Kiv::KivType const* const t = e.fwkType();
    a.table = tableOfType(t);
    if (a.table) {
      for (std::size_t i = 1; i < a.table->ctorArgs.size(); ++i) {
        Kiv::CtorArg const& arg = a.table->ctorArgs[i];
        Kiv::AttrRow const* const r = rowNamed(t, arg.name);
        a.rows.push_back(r);
        bool const got = r && r->hooks && r->hooks->get;
        bool const direct = got && arg.codec && r->hooks->encode && r->valueCodec == arg.codec;
        a.writes.push_back(
            {direct ? r->hooks->encode : nullptr, got && !arg.codec ? r->hooks->get : nullptr, r ? r->hooks : nullptr});
      }
    }
    // The class's own plan writes them all in one call where it writes each by the same hooks.
    Kiv::AttrLogAdapterFactory const* const f = Kiv::kivAttrLogFactory(*c);
    Plan const* const plan = f ? static_cast<Plan const*>(f->plan) : nullptr;
    if (plan && plan->argumentsAtOnce && !a.writes.empty() &&
        std::ranges::equal(plan->argumentsAtOnceWrites, a.writes, writesAlike)) {
      a.atOnce = plan->argumentsAtOnce;
    }
  }
  return it->second;
}

namespace {

// Another class than the last ones: its type's rows found in the thread's table, made there on
// their first use.
[[gnu::noinline]] ArgumentRows const& argumentRowsFound(Entity const& e) {
  ArgumentRows const& a = argumentRowsOfClass(e);
  lastArguments.enter(&typeid(e), &a);
  return a;
}

[[gnu::always_inline]] inline ArgumentRows const& argumentRows(Entity const& e) {
  // (A place never entered holds no answer.)
  if (ArgumentRows const* const* const a = lastArguments.find(&typeid(e)); a && *a) return **a;
  return argumentRowsFound(e);
}

}  // namespace

namespace {

// The constructor arguments of e after its name, onto enc (the record's payload): finding an
// argument's id writes nothing (it announces, if anything, by discarding the record and raising),
// so that one encoder serves them all.
// Argument i (from 1) of e through its accessor: a value through its codec's slot, a reference as
// the entity's id on the log.
[[gnu::noinline]] void writeArgumentThroughSlot(Adapter& sa, Entity const& e, Kiv::NboAttrLog::Encoder& enc,
                                                ArgumentRows const& a, std::size_t i) {
  Kiv::CtorArg const& arg = a.table->ctorArgs[i];
  Kiv::AttrRow const* r = a.rows[i - 1];
  if (!r || !r->hooks || !r->hooks->get) {
    Kiv::throwInternalException(Kiv::String8("no accessor of constructor argument ") + arg.name);
  }
  if (arg.codec) {
    Slot slot(*arg.codec);
    r->hooks->get(e, slot.get());
    arg.codec->encode(enc, slot.get());
  } else {
    Ptr<Entity> ref;
    r->hooks->get(e, &ref);
    enc.entityId(sa.idOf(ref.ptr(), true));
  }
}

// Each argument of a (not none).
[[gnu::noinline]] void writeEachArgument(Adapter& sa, Entity const& e, Kiv::NboAttrLog::Encoder& enc,
                                         ArgumentRows const& a) {
  // (The log is the same for every reference of the record.)
  Kiv::NboAttrLog::Out const* const out = sa.nboAttrLogOut().ptr();
  std::size_t const n = a.writes.size();
  for (std::size_t i = 0; i < n; ++i) {
    ArgumentRows::Write const& w = a.writes[i];
    if (w.encode) {
      // The accessor's own encoder writes what the codec would of the value it gets.
      w.encode(e, enc);
    } else if (w.reference) {
      // A reference as the id the log knows its target by, 0 for none (announcing it first, or
      // raising, as Adapter::idOf does).
      Ptr<Entity> ref;
      w.reference(e, &ref);
      enc.entityId(ref ? Kiv::kivEntityIdOn(*ref, out, true) : 0);
    } else {
      writeArgumentThroughSlot(sa, e, enc, a, i + 1);
    }
  }
}

// (A type made from its name alone, as most members are, writes nothing here: asked inline.)
[[gnu::always_inline]] inline void writeArgumentsTo(Adapter& sa, Entity const& e, Kiv::NboAttrLog::Encoder& enc,
                                                    ArgumentRows const& a) {
  if (a.writes.empty()) return;
  if (a.atOnce) {
    a.atOnce(sa, e, enc);
  } else {
    writeEachArgument(sa, e, enc, a);
  }
}

}  // namespace

void writeArguments(Adapter& sa, Entity const& e) {
  ArgumentRows const& a = argumentRows(e);
  if (!a.table || a.table->ctorArgs.size() < 2) return;
  Kiv::NboAttrLog::Encoder enc = sa.nboAttrLogOut()->payload();
  writeArgumentsTo(sa, e, enc, a);
}

// ---- the row ----------------------------------------------------------------------------------

Kind logKindOf(Kiv::RowView const& view) {
  assert(view.logged && "a row the log carries");
  switch (view.kind) {
    case Kiv::RowKind::kValue:
      return view.text ? Kind::kText : Kind::kValue;
    case Kiv::RowKind::kReference:
      return Kind::kReference;
    case Kiv::RowKind::kSingleChild:
      return Kind::kSingleChild;
    case Kiv::RowKind::kCollection:
      return Kind::kChildCollection;
    case Kiv::RowKind::kValueMap:
      return Kind::kValueMap;
    case Kiv::RowKind::kReferenceMap:
      return Kind::kReferenceMap;
    default:
      break;
  }
  Kiv::throwInternalException(Kiv::String8("attribute ") + view.attr->name + " is logged and of no kind the log takes");
}

TableRow::TableRow(Kiv::RowView const& view, Kind kind) : Row(view.attr->id, kind), view_(view), row_(*view.attr) {
  assert(view.keyed() == keyed() && (!keyed() || view.key.hold != Kiv::KeyHold::kNone) &&
         "a keyed row of the log is keyed in its view, with its key slot");
  // The forms are the same for every record of the row: found once.
  form_ = kind == Kind::kReference ? Form{true, 0} : formOf(row_.valueCodec);
  if (kind == Kind::kValue && row_.valueCodec) 
    directIs(form_, row_.hooks->encode, row_.hooks->decodeSet, row_.hooks->decodeSetUntold, row_.hooks->encodeAt,
             row_.hooks->encodedSize);
  if (kind == Kind::kReference) headIs(form_);
  memberForm_ = Form{true, 0};
  deletionForm_ = kind == Kind::kSingleChild ? Form{false, 0} : Form{true, 0};
  if (kind == Kind::kValueMap && !view_.keyInValue) {
    Form const k = formOf(row_.keyCodec), v = formOf(row_.valueCodec);
    if (!k.variable && !v.variable) {
      memberForm_ = Form{false, k.fixed + v.fixed};
      deletionForm_ = k;
    }
  }
}

bool TableRow::keyIs(void const* slot, Key const& k) const {
  switch (view_.key.hold) {
    case Kiv::KeyHold::kText:
      return k.isText && k.text == *static_cast<Kiv::String8 const*>(slot);
    case Kiv::KeyHold::kU8:
      return !k.isText && k.number == *static_cast<uint8_t const*>(slot);
    case Kiv::KeyHold::kU16:
      return !k.isText && k.number == *static_cast<uint16_t const*>(slot);
    case Kiv::KeyHold::kNone:
      return false;
    case Kiv::KeyHold::kU32:
      break;
  }
  return !k.isText && k.number == *static_cast<uint32_t const*>(slot);
}

Key TableRow::keyOf(void const* slot) const {
  switch (view_.key.hold) {
    case Kiv::KeyHold::kText:
      return Key::of(*static_cast<Kiv::String8 const*>(slot));
    case Kiv::KeyHold::kU8:
      return Key::of(*static_cast<uint8_t const*>(slot));
    case Kiv::KeyHold::kU16:
      return Key::of(*static_cast<uint16_t const*>(slot));
    case Kiv::KeyHold::kNone:
      assert(false && "the key of a row without keys");
      break;
    case Kiv::KeyHold::kU32:
      break;
  }
  return Key::of(*static_cast<uint32_t const*>(slot));
}

void TableRow::keyInto(Key const& k, void* slot) const {
  switch (view_.key.hold) {
    case Kiv::KeyHold::kText:
      *static_cast<Kiv::String8*>(slot) = k.text;
      return;
    case Kiv::KeyHold::kU8:
      *static_cast<uint8_t*>(slot) = static_cast<uint8_t>(k.number);
      return;
    case Kiv::KeyHold::kU16:
      *static_cast<uint16_t*>(slot) = static_cast<uint16_t>(k.number);
      return;
    case Kiv::KeyHold::kNone:
      assert(false && "a key into a row without keys");
      break;
    case Kiv::KeyHold::kU32:
      break;
  }
  *static_cast<uint32_t*>(slot) = static_cast<uint32_t>(k.number);
}

Form TableRow::form() const { return form_; }

void TableRow::write(Adapter& sa, Entity const& e) const {
  Kiv::NboAttrLog::Encoder enc = sa.nboAttrLogOut()->payload();
  if (!encodeReference(sa, e, enc)) encodeValue(e, enc);
}

bool TableRow::encodeReference(Adapter const& sa, Entity const& e, Kiv::NboAttrLog::Encoder& enc) const {
  if (kind() != Kind::kReference) return false;
  Ptr<Entity> ref;
  row_.hooks->get(e, &ref);
  enc.entityId(sa.idOf(ref.ptr(), false));
  return true;
}

bool TableRow::encodeValue(Entity const& e, Kiv::NboAttrLog::Encoder& enc) const {
  if (kind() == Kind::kReference) return false;
  if (row_.hooks->encode) {
    row_.hooks->encode(e, enc);
    return true;
  }
  Slot slot(*row_.valueCodec);
  row_.hooks->get(e, slot.get());
  row_.valueCodec->encode(enc, slot.get());
  return true;
}

namespace {
// The key of a record that has none (a value, a reference, a single child), made once.
Key const kNoKey;
}  // namespace

void TableRow::read(Adapter& sa, In& in, Entity& e, bool apply) const {
  if (apply) {
    // Read and set under the record's echo.
    sa.asPeer(*this, kNoKey, [&] { readQuietly(in, e); });
    return;
  }
  if (kind() == Kind::kReference) {
    Ptr<Entity> ref = in.nextEntity();
    sa.requireEnd(in, *this);
    if (ref && !isA(*ref, row_.valueType())) throw Kiv::AttrLogEntityException("Entity is the wrong type");
    return;
  }
  Slot slot(*row_.valueCodec);
  row_.valueCodec->decode(in, slot.get());
  sa.requireEnd(in, *this);
}

bool TableRow::readQuietly(In& in, Entity& e) const {
  switch (kind()) {
    case Kind::kReference: {
      Ptr<Entity> ref = in.nextEntity();
      if (in.remaining() != 0) Adapter::refuseRest(in, *this);
      if (ref && !isA(*ref, row_.valueType())) throw Kiv::AttrLogEntityException("Entity is the wrong type");
      if (!row_.hooks->set(e, &ref)) throw Kiv::AttrLogEntityException("Entity is the wrong type");
      return true;
    }
    case Kind::kValue: {
      Slot slot(*row_.valueCodec);
      row_.valueCodec->decode(in, slot.get());
      if (in.remaining() != 0) Adapter::refuseRest(in, *this);
      row_.hooks->set(e, slot.get());
      return true;
    }
    case Kind::kText: {
      // A text the record holds whole; its first piece of several is collected by the adapter.
      std::size_t const start = in.position();
      if (in.remaining() == 0) return false;
      Kiv::TextCollector c;
      Ptr<In> self(&in);
      self >> c;
      if (c.position != 0) {
        in.kivPositionIs(start);
        return false;
      }
      textIs(e, Kiv::String8(c.text));
      return true;
    }
    default:
      return false;
  }
}

Kiv::String8 TableRow::text(Entity const& e) const {
  Kiv::String8 t;
  row_.hooks->get(e, &t);
  return t;
}

void TableRow::textIs(Entity& e, Kiv::String8 const& t) const { row_.hooks->set(e, &t); }

std::vector<Key> TableRow::keys(Entity const& e) const {
  std::vector<Key> v;
  if (walksLinks()) {
    linkKeys(e, v, nullptr);
    return v;
  }
  if (row_.hooks->count) v.reserve(row_.hooks->count(e));
  Slot key(*row_.keyCodec);
  Kiv::Bookmark at;
  while (row_.hooks->next(e, at, key.get())) v.push_back(keyOf(key.get()));
  return v;
}

bool TableRow::walksLinks() const {
  Kiv::AttrHooks const& h = *row_.hooks;
  return h.hashMap && h.linkKey;
}

bool TableRow::linkKeys(Entity const& e, std::vector<Key>& keys, std::vector<Entity*>* children) const {
  // The map's own chains, in the order its next hook walks them: each member's key from its link
  // (and a child from it too), where the next hook would search the map for each member's successor
  // and a lookup of each child would search it again.
  Kiv::AttrHooks const& h = *row_.hooks;
  Kiv::HashMapGeneric const* const map = h.hashMap(e);
  keys.reserve(map->size());
  if (children) children->reserve(map->size());
  Slot key(*row_.keyCodec);
  // A text key moves from the slot into the engine's key (the next link's key replaces it there).
  bool const text = view_.key.hold == Kiv::KeyHold::kText;
  // A link's hash is its key's (Key::hash); the chains hold them in ascending order.
  bool distinct = true;
  Kiv::HashLink const* before = nullptr;
  for (Kiv::HashLink const* l = map->first(); l; before = l, l = map->next(l)) {
    if (before && before->kivHash == l->kivHash) distinct = false;
    h.linkKey(l, key.get());
    keys.push_back(text ? Key::of(std::move(*static_cast<Kiv::String8*>(key.get()))) : keyOf(key.get()));
    // A member of a collection of children is an entity.
    if (children) children->push_back(const_cast<Entity*>(static_cast<Entity const*>(h.linkObject(l))));
  }
  return distinct;
}

bool TableRow::linkKeysAndTargets(Entity const& e, std::vector<Key>& keys, std::vector<Entity*>& targets) const {
  Kiv::AttrHooks const& h = *row_.hooks;
  Kiv::HashMapGeneric const* const map = h.hashMap(e);
  keys.reserve(map->size());
  targets.reserve(map->size());
  bool distinct = true;
  Kiv::HashLink const* before = nullptr;
  Ptr<Entity> target;
  for (Kiv::HashLink const* l = map->first(); l; before = l, l = map->next(l)) {
    if (before && before->kivHash == l->kivHash) distinct = false;
    h.linkValue(l, &target);
    if (!target) [[unlikely]] {
      // (A member without a target has no name to go by: the keys alone, from the links.)
      keys.clear();
      targets.clear();
      return linkKeys(e, keys, nullptr);
    }
    // (The key is the target's name.)
    keys.push_back(keyOfChild(*target));
    targets.push_back(target.ptr());
  }
  return distinct;
}

std::vector<Key> TableRow::keysInOrder(Entity const& e, std::vector<Entity*>& children) const {
  if (!walksLinks()) return Row::keysInOrder(e, children);
  children.clear();
  std::vector<Key> v;
  // Distinct hashes stand in key order already; equal ones are asked of the keys themselves.
  bool const distinct = walksTargets() ? linkKeysAndTargets(e, v, children)
                                       : linkKeys(e, v, walksChildren() ? &children : nullptr);
  if (!distinct) toKeyOrder(v, children);
  return v;
}

bool TableRow::walksTargets() const {
  return kind() == Kind::kReferenceMap && view_.keyIsTargetName && row_.hooks->linkValue && row_.hooks->version;
}

bool TableRow::holdsMembers(Entity const& e) const {
  if (row_.hooks->count) return row_.hooks->count(e) != 0;
  Slot key(*row_.keyCodec);
  Kiv::Bookmark at;
  return row_.hooks->next(e, at, key.get());
}

bool TableRow::walksChildren() const {
  Kiv::AttrHooks const& h = *row_.hooks;
  return kind() == Kind::kChildCollection && h.hashMap && h.linkKey && h.linkObject && h.version;
}

std::vector<Key> TableRow::keysAndChildren(Entity const& e, std::vector<Entity*>& children) const {
  children.clear();
  if (!walksChildren()) return keys(e);
  std::vector<Key> v;
  linkKeys(e, v, &children);
  return v;
}

bool TableRow::children(Entity const& e, std::vector<Entity*>& children) const {
  // The same walk as keysAndChildren's, without the keys.
  return childrenWalked(e, children, false);
}

bool TableRow::childrenInKeyOrder(Entity const& e, std::vector<Entity*>& children) const {
  if (view_.nameKey) return childrenWalked(e, children, true);
  children.clear();
  return false;
}

namespace {

// The members from which a walk of a collection's chains fetches ahead.
constexpr uint32_t kFetchedFrom = 256;

// The members of map in its chains' order into children (false, with none, when distinct and two
// hashes are equal). Each link lies in its member, whose memory is in no order: in a collection
// larger than the cache following the links takes a miss a member, one after the other. The heads
// of the chains stand in the map's bucket array, in order, read here one after the other: with
// fetch, the one a few buckets ahead is fetched while this one is read, so that the misses
// overlap.
template <bool fetch, bool distinct>
bool chainsWalked(Kiv::HashMapGeneric const& map, Kiv::AttrHooks const& h, std::vector<Entity*>& children) {
  std::span<Kiv::HashLink* const> const heads = map.bucketHeads();
  std::size_t const buckets = heads.size();
  // One place a member, filled in turn (the map counts its members).
  children.resize(map.size());
  Entity** const at = children.data();
  std::size_t n = 0;
  // The chains hold their hashes (Key::hash) in ascending order: key order while no two are equal.
  int64_t last = -1;
  for (std::size_t b = 0; b < buckets; ++b) {
    for (Kiv::HashLink const* l = heads[b]; l; l = l->kivNextInBucket) {
      if constexpr (distinct) {
        if (int64_t(l->kivHash) == last) {
          children.clear();
          return false;
        }
        last = l->kivHash;
      }
      if constexpr (fetch) {
        if (b + Kiv::kivFetchAhead < buckets) __builtin_prefetch(heads[b + Kiv::kivFetchAhead]);
      }
      assert(n < children.size() && "no more members in the chains than the map counts");
      at[n++] = const_cast<Entity*>(static_cast<Entity const*>(h.linkObject(l)));
    }
  }
  assert(n == children.size() && "as many members in the chains as the map counts");
  return true;
}

}  // namespace

bool TableRow::childrenWalked(Entity const& e, std::vector<Entity*>& children, bool distinct) const {
  children.clear();
  if (!walksChildren()) return false;
  Kiv::AttrHooks const& h = *row_.hooks;
  Kiv::HashMapGeneric const* const map = h.hashMap(e);
  // A collection of a few hundred members stays in the near caches between walks: there the
  // fetches would only cost their instructions, and none is made.
  uint32_t const buckets = map->bucketCount();
  if (buckets > 1 && map->size() >= kFetchedFrom) {
    return distinct ? chainsWalked<true, true>(*map, h, children) : chainsWalked<true, false>(*map, h, children);
  }
  return distinct ? chainsWalked<false, true>(*map, h, children) : chainsWalked<false, false>(*map, h, children);
}

uint32_t TableRow::membersVersion(Entity const& e) const {
  return row_.hooks->version ? row_.hooks->version(e) : 0;
}

Kiv::HashMapGeneric const* TableRow::membersMap(Entity const& e) const {
  // (The version hook answers the map's own version.)
  Kiv::AttrHooks const& h = *row_.hooks;
  return h.hashMap && h.version ? h.hashMap(e) : nullptr;
}

bool TableRow::present(Entity const& e, Key const& k) const {
  if (kind() == Kind::kSingleChild || view_.nameKey) return bool(child(e, k));
  Slot key(*row_.keyCodec);
  keyInto(k, key.get());
  if (kind() == Kind::kChildCollection || kind() == Kind::kReferenceMap) {
    Ptr<Entity> out;
    return row_.hooks->find(e, key.get(), &out);
  }
  Slot value(*row_.valueCodec);
  return row_.hooks->find(e, key.get(), value.get());
}

Ptr<Entity> TableRow::child(Entity const& e, Key const& k) const {
  Ptr<Entity> c;
  if (kind() == Kind::kSingleChild) {
    row_.hooks->get(e, &c);
    return c;
  }
  if (view_.nameKey) {
    // A collection keyed by name: the key's text is the name, without a slot made and gone.
    Kiv::Name const name(k.text);
    if (!row_.hooks->find(e, &name, &c)) return nullptr;
    return c;
  }
  Slot key(*row_.keyCodec);
  keyInto(k, key.get());
  if (!row_.hooks->find(e, key.get(), &c)) return nullptr;
  return c;
}

Ptr<Entity> TableRow::childNamed(Entity const& e, Kiv::Name const& name, Key const& key) const {
  if (kind() == Kind::kSingleChild || !view_.nameKey) return child(e, key);
  // The record's own name is the key, looked up as it is.
  Ptr<Entity> c;
  if (!row_.hooks->find(e, &name, &c)) return nullptr;
  return c;
}

Form TableRow::memberForm() const { return memberForm_; }

Form TableRow::deletionForm() const { return deletionForm_; }

int TableRow::writeChildHead(Adapter& sa, Entity const& c, Kiv::NboAttrLog::Encoder& enc, Entity*& second,
                             ArgumentRows const& arguments) const {
  // The name its parent files it under (read in place, not copied as name() copies it).
  enc.string(c.kivName().view());
  writeArgumentsTo(sa, c, enc, arguments);
  (void)second;  // one child: left as the caller set it
  return 1;
}

void TableRow::writeChild(Adapter& sa, Entity const& c) const {
  Out& out = *sa.nboAttrLogOut();
  {
    Kiv::NboAttrLog::Encoder enc = out.payload();
    Entity* none = nullptr;
    writeChildHead(sa, c, enc, none, argumentRows(c));
  }
  // The peer knows the child's id once this record has gone out.
  out.payload().entityId(sa.childAnnouncedBy(const_cast<Entity&>(c)));
}

void TableRow::writeMember(Adapter& sa, Entity const& e, Key const& k) const {
  if (Row::child()) {
    if (Ptr<Entity> c = child(e, k)) writeChild(sa, *c);
    return;
  }
  Out& out = *sa.nboAttrLogOut();
  Slot key(*row_.keyCodec);
  keyInto(k, key.get());
  if (kind() == Kind::kReferenceMap) {
    Ptr<Entity> ref;
    if (!row_.hooks->find(e, key.get(), &ref)) return;
    if (!view_.keyIsTargetName) {
      Kiv::NboAttrLog::Encoder enc = out.payload();
      row_.keyCodec->encode(enc, key.get());
    }
    out.payload().entityId(sa.idOf(ref.ptr(), false));
    return;
  }
  Slot value(*row_.valueCodec);
  if (!row_.hooks->find(e, key.get(), value.get())) return;
  Kiv::NboAttrLog::Encoder enc = out.payload();
  if (!view_.keyInValue) row_.keyCodec->encode(enc, key.get());
  row_.valueCodec->encode(enc, value.get());
}

bool TableRow::targetUnder(Entity const& e, Key const& k, Ptr<Entity>& target) const {
  if (kind() != Kind::kReferenceMap || !view_.keyIsTargetName) return false;
  Slot key(*row_.keyCodec);
  keyInto(k, key.get());
  if (!row_.hooks->find(e, key.get(), &target)) target = nullptr;
  return true;
}

void TableRow::writeDeletion(Adapter& sa, Key const& k) const {
  if (kind() == Kind::kSingleChild) return;
  Slot key(*row_.keyCodec);
  keyInto(k, key.get());
  Kiv::NboAttrLog::Encoder enc = sa.nboAttrLogOut()->payload();
  row_.keyCodec->encode(enc, key.get());
}

Key TableRow::readMember(Adapter& sa, In& in, Entity& e, bool apply, std::size_t skipTo) const {
  // (The map's key slot is made on the map's path alone: a child's record goes straight on.)
  if (Row::child()) return readChild(sa, in, e, apply, skipTo);
  return readMapMember(sa, in, e, apply);
}

Key TableRow::readMapMember(Adapter& sa, In& in, Entity& e, bool apply) const {
  Slot key(*row_.keyCodec);
  if (!view_.filedUnderOwnKey()) row_.keyCodec->decode(in, key.get());
  if (kind() == Kind::kReferenceMap) return readReferenceMember(sa, in, e, apply, key.get());
  return readValueMember(sa, in, e, apply, key.get());
}

namespace {
// readChildId with sa's demultiplexer d (null off a connection) found already.
[[gnu::always_inline]] inline Kiv::EntityId childIdRead(Adapter const& sa, Kiv::NboAttrLog::Demuxer const* d, In& in,
                                                        Row const& row, Entity const* existing) {
  Kiv::EntityId const id = in.nextEntityId();
  sa.requireEnd(in, row);
  if (d) checkChildId(*d, id, row, existing);
  return id;
}
}  // namespace

bool TableRow::echoHeardAlone(Adapter const& sa, Entity const& e) const {
  // A member made under asPeer tells the parent's reactors of its name once. When sa, applying,
  // is the one reactor and hears that through the generic hook alone, it drops it as the record's
  // echo (Adapter::memberEcho): the telling can be left out.
  return kind() == Kind::kChildCollection && view_.nameKey && sa.applying() &&
         e.kivNotifyForm() == Entity::kOneGeneric && e.kivNotifiees().head == &sa;
}

Key TableRow::readChild(Adapter& sa, In& in, Entity& e, bool apply, std::size_t skipTo) const {
  // The name, the child's constructor arguments, what a wrapper says to skip, the child's id.
  Kiv::Name const name = view_.nameKey ? sa.memberName(*this, in) : Kiv::Name(in.nextString());
  Arguments args;
  args.read(in, row_.ctorArgs);
  if (skipTo != 0) {
    if (in.position() > skipTo) Kiv::throwRangeException("instantiation record's arguments run past the wrapper's end");
    in.nextBytes(skipTo - in.position());
  }
  Key const key = kind() == Kind::kSingleChild ? Key() : Key::of(name);
  Ptr<Entity> const existing = childNamed(e, name, key);
  std::size_t const idAt = in.position();
  // (The demultiplexer found once for the record.)
  Kiv::NboAttrLog::Demuxer const* const d = sa.streamDemuxer();
  Kiv::EntityId const childId = childIdRead(sa, d, in, *this, existing.ptr());
  if (!apply) return key;
  auto const remove = [&] { sa.asPeer(*this, key, [&] { del(sa, e, key); }); };
  auto const instantiateWith = [&](auto const hook) {
    return sa.asPeer(*this, key, [&] {
      if (echoHeardAlone(sa, e)) {
        Entity::KivUntoldRefound const untold(e);
        return hook(e, name, args.data());
      }
      return hook(e, name, args.data());
    });
  };
  Ptr<Entity> made;
  if (auto const absent = !existing && view_.nameKey ? row_.hooks->instantiateAbsent : nullptr) {
    // A member the collection was just found not to hold (nothing runs between that lookup and
    // this): made without its name looked up again. It is made once (none was kept to make again).
    made = sa.applyChild(
        *this, e, childId, existing, [&] { return instantiateWith(absent); }, remove);
  } else {
    auto const make = [&]() -> Ptr<Entity> {
      try {
        return instantiateWith(row_.hooks->instantiate);
      } catch (Kiv::NameInUseException const&) {
        // The member exists with other arguments: made again with the received ones. Not one
        // named by an id this end gave: the peer has that very entity, whose arguments cannot
        // have changed, so the record is refused and the member kept.
        if (d && !d->isPeerEntityId(childId)) throw;
        remove();
        return instantiateWith(row_.hooks->instantiate);
      }
    };
    made = sa.applyChild(*this, e, childId, existing, make, remove);
  }
  if (made) sa.childAdapter(*made, childId);
  sa.childIdTaken(in, idAt);
  return key;
}

bool TableRow::makeChildQuietly(In& in, Entity& e, Kiv::NboAttrLog::Demuxer& d, Ptr<Entity>& made,
                                Kiv::EntityId& childId) const {
  // A child held already is kept, replaced or made again as the adapter decides (readChild).
  if (kind() != Kind::kSingleChild || child(e, Key())) return false;
  // As readChild reads it: the name, the constructor arguments, the child's id, which ends the
  // record; all of it checked before anything is applied.
  Kiv::Name const name(in.nextString());
  Arguments args;
  args.read(in, row_.ctorArgs);
  childId = in.nextEntityId();
  if (in.remaining() != 0) Adapter::refuseRest(in, *this);
  checkChildId(d, childId, *this, nullptr);
  Kiv::MsgChannel::DeserializingEidAnchor const anchor(childId, &e);
  made = row_.hooks->instantiate(e, name, args.data());
  return true;
}

Key TableRow::readReferenceMember(Adapter& sa, In& in, Entity& e, bool apply, void* key) const {
  Ptr<Entity> ref = in.nextEntity();
  sa.requireEnd(in, *this);
  if (ref && !isA(*ref, row_.valueType())) throw Kiv::AttrLogEntityException("Entity is the wrong type");
  if (view_.keyIsTargetName) {
    // Filed under the target's own name: a record that names no entity files nothing.
    if (!ref) {
      Kiv::throwRangeException(Kiv::format("reference record %d names no entity to file under its name", id()));
    }
    keyInto(Key::of(Kiv::String8(ref->name())), key);
  }
  if (apply) {
    Key const k = keyOf(key);
    sa.asPeer(*this, k, [&] {
      if (ref) {
        row_.hooks->setAt(e, key, &ref);
      } else {
        row_.hooks->del(e, key);  // a reference the log does not know removes the key
      }
    });
  }
  return keyOf(key);
}

Key TableRow::readValueMember(Adapter& sa, In& in, Entity& e, bool apply, void* key) const {
  Slot value(*row_.valueCodec);
  row_.valueCodec->decode(in, value.get());
  sa.requireEnd(in, *this);
  if (view_.keyInValue) {
    // The key is the value's own field: the map's hook files it under that key.
    Kiv::AttrRow const& r = row_;
    std::vector<uint8_t> bytes;
    Kiv::NboAttrLog::Encoder enc(bytes);
    r.valueCodec->encode(enc, value.get());
    Ptr<In> probe = new In(bytes);
    r.keyCodec->decode(*probe, key);
  }
  if (apply && !sa.asPeer(*this, keyOf(key), [&] { return row_.hooks->setAt(e, key, value.get()); })) {
    Kiv::throwRangeException(Kiv::format("map record %d: the value does not belong under its key", id()));
  }
  return keyOf(key);
}

Key TableRow::readDeletion(Adapter& sa, In& in, Entity& e, bool apply) const {
  if (kind() == Kind::kSingleChild) {
    sa.requireEnd(in, *this);
    if (apply) sa.asPeer(*this, kNoKey, [&] { row_.hooks->del(e, nullptr); });
    return Key();
  }
  Slot key(*row_.keyCodec);
  row_.keyCodec->decode(in, key.get());
  sa.requireEnd(in, *this);
  if (apply) sa.asPeer(*this, keyOf(key.get()), [&] { row_.hooks->del(e, key.get()); });
  return keyOf(key.get());
}

void TableRow::del(Adapter&, Entity& e, Key const& k) const {
  if (kind() == Kind::kSingleChild) {
    row_.hooks->del(e, nullptr);
    return;
  }
  Slot key(*row_.keyCodec);
  keyInto(k, key.get());
  row_.hooks->del(e, key.get());
}

bool TableRow::namesBelow(Entity const& e, Key const& k, Kiv::EntitySet const& roots) const {
  if (kind() == Kind::kReference) {
    Ptr<Entity> ref;
    row_.hooks->get(e, &ref);
    return Kiv::kivAtOrBelow(ref.ptr(), roots);
  }
  if (kind() == Kind::kReferenceMap) return Kiv::kivAtOrBelow(child(e, k).ptr(), roots);
  if (!Row::child()) return false;
  Ptr<Entity> const c = child(e, k);
  return c && argumentsNameBelow(*c, roots);
}

bool TableRow::namesOnlyKnown(Adapter const& sa, Entity const& e) const {
  Kiv::EntityId id;
  return namesOnlyKnown(sa, e, id);
}

bool TableRow::namesOnlyKnown(Adapter const& sa, Entity const& e, Kiv::EntityId& id) const {
  if (kind() != Kind::kReference) return false;
  Ptr<Entity> ref;
  row_.hooks->get(e, &ref);
  id = 0;
  if (!ref) return true;
  // Known as Entity::entityId finds it: on the log under an id the peer has (an entity held quiet
  // there included, which stays so).
  return Kiv::kivKnownIdOn(*ref, sa.nboAttrLogOut().ptr(), id);
}

bool argumentsNameBelow(Entity const& e, Kiv::EntitySet const& roots) {
  // The record that last announced e again carried these arguments: what it names that was
  // announced again before it, the peer resolved against its new copy. Only the references with
  // an accessor can name one, as writing them decided (a type without a table has no writes).
  for (ArgumentWrite const& w : argumentRows(e).writes) {
    if (!w.reference) continue;
    Ptr<Entity> ref;
    w.reference(e, &ref);
    if (Kiv::kivAtOrBelowAfter(ref.ptr(), roots, e)) return true;
  }
  return false;
}

bool argumentsNameBelow(Entity const& e, Kiv::EntitySet const& roots, ArgumentTarget& last) {
  // As kivAtOrBelowAfter asks it: a root at or above the target counts unless it was announced
  // again before e's record went out, so one of them counts exactly when the latest of them does.
  for (ArgumentWrite const& w : argumentRows(e).writes) {
    if (!w.reference) continue;
    Ptr<Entity> ref;
    w.reference(e, &ref);
    if (!ref) continue;
    if (ref.ptr() != last.target) {
      last = ArgumentTarget{ref.ptr()};
      for (Entity const* a = ref.ptr(); a; a = a->kivParent()) {
        uint64_t at = 0;
        if (!roots.rootAt(a, at)) continue;
        last.root = true;
        if (at == 0) last.unknown = true;
        last.latest = std::max(last.latest, at);
      }
    }
    if (!last.root) continue;
    if (last.unknown) return true;
    uint64_t const sent = roots.announcedAt(&e);
    if (sent == 0 || last.latest >= sent) return true;
  }
  return false;
}

Kiv::EntityId readChildId(Adapter& sa, In& in, Row const& row, Entity const* existing) {
  return childIdRead(sa, sa.streamDemuxer(), in, row, existing);
}

void checkChildIdLookedUp(Kiv::NboAttrLog::Demuxer const& d, Kiv::EntityId id, Row const& row, Entity const* existing) {
  // Checked before anything is applied: an id the peer cannot give, or one that names another
  // entity on this log, would leave the child without its adapter. An id this end gave names a
  // child made here that the peer heard of: the peer names it back so when it sends the
  // collection again, and it is taken only as the child the record's name finds.
  bool const peers = (id & 1) != 0 && d.isPeerEntityId(id);
  Kiv::Entity const* const quiet = (id & 1) != 0 ? d.quietAt(id) : nullptr;
  Kiv::StreamAdapter const* const other = quiet || (id & 1) == 0 ? nullptr : d.kivAdapterMade(id);
  bool const named = existing && (quiet == existing || (other && other->kivNotifierEntity() == existing));
  if (!peers && !named) {
    Kiv::throwRangeException(
        Kiv::format("instantiation record %d names child entity id %llu, which the peer cannot give", row.id(),
                    static_cast<unsigned long long>(id)));
  }
  if ((quiet && quiet != existing) || (other && other->kivNotifierEntity() != existing)) {
    Kiv::throwRangeException(Kiv::format("instantiation record %d names child entity id %llu, which is in use",
                                         row.id(), static_cast<unsigned long long>(id)));
  }
}

// ---- which rows go on the log -----------------------------------------------------------------

std::vector<std::unique_ptr<Row const>> logRows(Kiv::KivType const* t, std::vector<AttributeId> const& skip,
                                                std::vector<AttributeId> const& ignore) {
  std::vector<std::unique_ptr<Row const>> rows;
  for (Kiv::KivType const* x = t; x; x = x->base()) {
    Kiv::TypeTable const* table = tableOfType(x);
    if (!table) continue;
    for (Kiv::AttrRow const& r : table->attrs) {
      if (std::find(skip.begin(), skip.end(), r.id) != skip.end()) continue;
      if (std::find_if(rows.begin(), rows.end(), [&](auto const& o) { return o->id() == r.id; }) != rows.end())
        continue;
      if (std::find(ignore.begin(), ignore.end(), r.id) != ignore.end()) {
        rows.push_back(std::make_unique<IgnoredRow>(r.id));
        continue;
      }
      Kiv::RowView const& v = table->view(r);
      if (!v.logged) continue;
      rows.push_back(std::make_unique<TableRow>(v, logKindOf(v)));
    }
  }
  std::sort(rows.begin(), rows.end(), [](auto const& a, auto const& b) { return a->id() < b->id(); });
  return rows;
}

}  // namespace Kiv::AttrLog
