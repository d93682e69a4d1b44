// The stream-adapter engine: one implementation of everything a stream adapter does, for every
// described entity type, driven by the type's list of logged attributes (its Plan).
//
// A type's adapter is a thin class named as the type's own (FlashRate::KivNboAttrLogSa) that derives
// from Adapter and hands it the type's plan; the engine then
//   - hears every change of the entity (one generic hook, the attribute and the key) and writes the
//     attribute's record, or keeps it as flow-out state when the log cannot take it now;
//   - drains that state in attribute order when the runtime asks (handleAttrFlowOut), resumable at
//     any attribute, collection member or text piece;
//   - announces the entity (its orphan record) and its children (instantiation records, with the
//     children's own adapters on the same log);
//   - applies the records the peer writes, through the entity's own mutators, with the adapter
//     active so that nothing is written back, or answers a re-send request with the local value.
//
// Records, by kind of attribute (header: entity id, attribute, variable length, fixed length, word):
//   value          {id, +a, fixed?, size, 0}            the value
//   reference      {id, +a, true, 0, 0}                 the referenced entity's id (0: null)
//   text           {id, +a, true, 0, 0}                 one piece per record (platform/kiv/attrlog/ATTRLOG.md)
//   map member     {id, +a, row's form, 0}              key, value
//   map deletion   {id, -a, row's form, 0}              key
//   reference filed under its target's name (a reference map whose key is "name"):
//                  {id, +a, true, 0, 0}                 the target's id alone; deletion: the name
//   child          {id, +a, true, 0, 151}               name, constructor arguments, child's id
//   child deletion {id, -a, single: false 0 / keyed: true 0, 0}   (keyed: the name)
// and, around a whole collection, the transaction markers begin (0) and end (2).
//
// Remount (doRemountSelf): the adapter moves onto another log or onto none; the adapters of its
// children on the log it leaves go onto none, and are made again when the children are next sent.
#pragma once

#include <array>
#include <atomic>
#include <cassert>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include <hwmox/platform/kiv/attrlog/AttrLogConnection.h>
#include <hwmox/platform/kiv/HashMap.h>
#include <hwmox/platform/kiv/attrlog/MsgChannel.h>

namespace Kiv {
struct AttrHooks;  // platform/kiv/Table.h
}  // namespace Kiv

namespace Kiv::AttrLog {

using Kiv::AttributeId;
using Kiv::Entity;
using Kiv::Ptr;
using Kiv::NboAttrLog::In;
using Kiv::NboAttrLog::Out;

// The answers about the last N keys asked (types), each found again by a compare: a walk asks about
// a member's type and its children's in turn, a few types at a time, and mostly the one it asked
// last again (the records of one member), which is compared first. A key not among them takes
// the place of the one entered longest ago. Kept per thread, in the static TLS block.
template <class K, class V, unsigned N>
struct RecentAnswers {
  K const* keys[N] = {};
  V values[N] = {};
  unsigned next = 0;
  unsigned last = 0;

  // The answer kept for k (not null), or null.
  [[gnu::always_inline]] V* find(K const* k) {
    if (keys[last] == k) return &values[last];
    for (unsigned i = 0; i < N; ++i) {
      if (keys[i] == k) {
        last = i;
        return &values[i];
      }
    }
    return nullptr;
  }
  V& enter(K const* k, V const& v) {
    unsigned const i = next;
    next = (next + 1) % N;
    keys[i] = k;
    values[i] = v;
    last = i;
    return values[i];
  }
};

// The key of a member of a keyed attribute: a number (integer keys) or a text (names, texts), with
// the hash its collection orders it by.
struct Key {
  uint64_t number = 0;
  Kiv::String8 text;
  bool isText = false;

  static Key of(uint64_t n) { return Key{n, {}, false}; }
  static Key of(Kiv::String8 const& t) { return Key{0, t, true}; }
  static Key of(Kiv::String8&& t) { return Key{0, std::move(t), true}; }
  uint32_t hash() const {
    return isText ? Kiv::bitReverse(text.hash()) : Kiv::bitReverse(static_cast<uint32_t>(number));
  }
  friend bool operator==(Key const& a, Key const& b) {
    return a.isText == b.isText && (a.isText ? a.text == b.text : a.number == b.number);
  }
  // Hash order, then the key itself, so that equal hashes still order the same way every time.
  friend bool operator<(Key const& a, Key const& b) {
    uint32_t const ha = a.hash(), hb = b.hash();
    if (ha != hb) return ha < hb;
    return a.isText ? a.text.view() < b.text.view() : a.number < b.number;
  }
};

enum class Kind : uint8_t {
  kValue,
  kReference,
  kText,
  kValueMap,
  kReferenceMap,
  kSingleChild,
  kChildCollection,
  kIgnored
};

// The header form of a record: variable length, else its fixed length.
struct Form {
  bool variable = true;
  uint32_t fixed = 0;
};

class Adapter;
// The constructor arguments of a class after the name and how each is written (Rows.cpp).
struct ArgumentRows;

// One logged attribute of a type, as the engine reaches it. A row reads and writes the entity only
// through the entity's own accessors and mutators.
class Row {
 public:
  Row(AttributeId id, Kind kind) : id_(id), kind_(kind) {
    if (child()) instantiationHeadIs();
  }
  virtual ~Row() = default;
  AttributeId id() const { return id_; }
  Kind kind() const { return kind_; }
  bool keyed() const {
    return kind_ == Kind::kValueMap || kind_ == Kind::kReferenceMap || kind_ == Kind::kChildCollection;
  }
  bool child() const { return kind_ == Kind::kSingleChild || kind_ == Kind::kChildCollection; }
  // Where the row stood in the plan that last looked it up (Plan::index keeps it, and checks it).
  std::size_t kivPlanIndex() const { return planIndex_; }
  void kivPlanIndexIs(std::size_t i) const { planIndex_ = i; }

  // ---- values, references: the attribute record ------------------------------------------
  virtual Form form() const { return Form{}; }
  // Writes the payload (may raise EntityIdUnavailableException, AttrLogRecordException).
  virtual void write(Adapter&, Entity const&) const {}
  // Writes the payload of a value that needs nothing of the log (not a reference) to enc; false,
  // writing nothing, for a row whose payload does.
  virtual bool encodeValue(Entity const&, Kiv::NboAttrLog::Encoder&) const { return false; }
  // A reference's payload to enc: the id sa's log knows its target by, 0 for none (raises
  // EntityIdUnavailableException for a target without one, having written nothing); false,
  // writing nothing, for any other row.
  virtual bool encodeReference(Adapter const&, Entity const&, Kiv::NboAttrLog::Encoder&) const { return false; }
  // Reads the whole payload; applies it through the mutator when apply is true.
  virtual void read(Adapter&, In&, Entity&, bool /*apply*/) const {}
  // Reads the whole payload and applies it through the mutator, asking nothing of an adapter (the
  // caller sees to the echo), as an entity without an adapter on the record's log takes it: a
  // value, a reference, a text in one piece. False, with nothing read, for a record only an
  // adapter takes (a text in pieces, a keyed row, a child).
  virtual bool readQuietly(In&, Entity&) const { return false; }
  // The same for a single child's instantiation record to e, which holds no child there and is held
  // quiet on d: reads the record, checks the child's id (readChildId) and makes the child under it
  // through the mutator (the caller sees to the echo); made is the child, childId its id. False,
  // with nothing read, for any other record or entity.
  virtual bool makeChildQuietly(In&, Entity&, Kiv::NboAttrLog::Demuxer&, Ptr<Entity>& /*made*/,
                                Kiv::EntityId& /*childId*/) const {
    return false;
  }

  // ---- a plain value's steady path ------------------------------------------------------------
  // A value whose payload needs nothing of the log may carry hooks that write its payload from the
  // entity and read one into the entity's setter (false, setting nothing, when bytes are left
  // over), with the record's form: the same bytes and the same setter as form(), encodeValue() and
  // read() above, without the row's calls between. Null for every other row.
  using DirectEncode = void (*)(Entity const&, Kiv::NboAttrLog::Encoder&);
  using DirectApply = bool (*)(Entity&, In&);
  DirectEncode directEncode() const { return directEncode_; }
  // For a value whose every payload takes directSize() bytes (at most 8): directEncode()'s bytes
  // written in place, into room for 8, with the frame's length already in directHead(). Else null.
  using DirectEncodeAt = void (*)(Entity const&, uint8_t*);
  DirectEncodeAt directEncodeAt() const { return directEncodeAt_; }
  std::size_t directSize() const { return directSize_; }
  DirectApply directApply() const { return directApply_; }
  // directApply() for a setter that is Kiv::setAttribute alone, telling no reactor of its change
  // (for the adapter that is the entity's only reactor, which would hear only the echo); else null.
  DirectApply directApplyUntold() const { return directApplyUntold_; }
  Form directForm() const { return directForm_; }
  // The record of such a value (and of a reference; of a child row, its instantiation record) as it
  // starts on the wire, the frame's length and the header, with the entity id and the length 0 (the
  // writer's id goes in its place, the length once the payload is there; a payload of one size has
  // its length there already): copied whole in front of each of its records.
  static constexpr std::size_t kDirectHeadSize = Kiv::NboAttrLog::kFrameLengthSize + Kiv::NboAttrLog::kRecordHeaderSize;
  uint8_t const* directHead() const { return directHead_; }
  std::size_t directFrameSize() const { return directFrameSize_; }
  // The size of the whole frame of a record of form f, its length included; 0 for a variable form.
  static std::size_t frameSizeOf(Form f) { return f.variable ? 0 : kDirectHeadSize + std::size_t(f.fixed); }

  // ---- texts ---------------------------------------------------------------------------------
  virtual Kiv::String8 text(Entity const&) const { return {}; }
  virtual void textIs(Entity&, Kiv::String8 const&) const {}

  // ---- keyed attributes and single children -----------------------------------------------
  // The keys in hash order.
  virtual std::vector<Key> keys(Entity const&) const { return {}; }
  // Whether there is any key, without the keys made.
  virtual bool holdsMembers(Entity const& e) const { return !keys(e).empty(); }
  // The same keys, and for a collection of children the child under each, in the same walk (one
  // per key, or none when the row cannot walk them so).
  virtual std::vector<Key> keysAndChildren(Entity const& e, std::vector<Entity*>& children) const {
    children.clear();
    return keys(e);
  }
  // The same keys in key order (Key's operator<, the order a walk's bookmark resumes by), and the
  // child under each as keysAndChildren gives them while they stand in that order already (none
  // when they had to be sorted); for a reference map filed under its targets' names, the target
  // under each, so.
  virtual std::vector<Key> keysInOrder(Entity const& e, std::vector<Entity*>& children) const;
  // The keys alone in key order, with no child found beside them: what a peer's begin marker
  // keeps to tell at its end which members were not named since.
  virtual std::vector<Key> keysInKeyOrder(Entity const& e) const;
  // The children alone, in the order keysAndChildren gives them, where a caller needs the key of
  // few of them; false, giving none, for a row that cannot walk them so.
  virtual bool children(Entity const&, std::vector<Entity*>& children) const {
    children.clear();
    return false;
  }
  // The children alone in key order, for a collection whose keys are its children's names (a
  // member's key is then keyOfChild(child)), with no key made: false, giving none, for a row that
  // cannot walk them so, or when two of them share a hash (the walk's order may then not be key
  // order).
  virtual bool childrenInKeyOrder(Entity const&, std::vector<Entity*>& children) const {
    children.clear();
    return false;
  }
  static Key keyOfChild(Entity const& child) { return Key::of(child.kivName()); }
  // A word that every insertion and removal of a member changes: while it stays the same, each
  // child keysAndChildren gave is still the one under its key. 0 always for a row without one.
  virtual uint32_t membersVersion(Entity const&) const { return 0; }
  // The map that holds the members, when the row reaches it and membersVersion is its version():
  // what a walk asks between members without a call. Null otherwise.
  virtual Kiv::HashMapGeneric const* membersMap(Entity const&) const { return nullptr; }
  // Puts keys, which stand in hash order, into key order (only equal hashes can stand out of it):
  // the children under them are kept when they stood so already, and dropped when they had to move.
  static void toKeyOrder(std::vector<Key>& keys, std::vector<Entity*>& children);
  virtual bool present(Entity const&, Key const&) const { return false; }
  virtual Form memberForm() const { return Form{}; }
  virtual Form deletionForm() const { return Form{}; }
  // The body of a member record (key and value) or of a child's instantiation record (name,
  // constructor arguments, the child adapter's id, made on the log when there is none).
  virtual void writeMember(Adapter&, Entity const&, Key const&) const {}
  // The same body for a child the engine has at hand already (it looked the member up to decide
  // the record): the same bytes, without looking it up again.
  virtual void writeChildMember(Adapter& sa, Entity const& e, Key const& k, Entity const& /*child*/) const {
    writeMember(sa, e, k);
  }
  // For a row whose instantiation record is a body (the child's name and constructor arguments),
  // then the ids of the children it announces: that body onto enc (a reference argument the peer
  // does not know raises as writeMember's), and how many ids follow it: 1, child's (second is left
  // as it was); 2, child's, then second's (0 when second is set null: a programmer without a
  // method). 0, writing nothing, for a row whose record is laid out otherwise. arguments: the
  // child's class's (argumentRowsOfClass), which the caller has found already.
  virtual int writeChildHead(Adapter&, Entity const& /*child*/, Kiv::NboAttrLog::Encoder&, Entity*& /*second*/,
                             ArgumentRows const& /*arguments*/) const {
    return 0;
  }
  virtual void writeDeletion(Adapter&, Key const&) const {}
  // Reads a member record; apply: sets the member (a child: instantiates it and binds its adapter
  // to the id the record ends with). Returns the key the record was for.
  virtual Key readMember(Adapter&, In&, Entity&, bool /*apply*/, std::size_t /*skipTo*/) const { return {}; }
  virtual Key readDeletion(Adapter&, In&, Entity&, bool /*apply*/) const { return {}; }
  virtual void del(Adapter&, Entity&, Key const&) const {}
  // The engine's key of a key as the entity's notification passes it (a slot of the key's type).
  virtual Key keyOf(void const*) const { return {}; }
  // Whether such a key is k, asked without making the engine's key.
  virtual bool keyIs(void const* slot, Key const& k) const { return keyOf(slot) == k; }
  // The child held under key (a single child: the empty key), or null.
  virtual Ptr<Entity> childOf(Entity const&, Key const&) const { return nullptr; }
  // Whether what the row holds under key (a reference, a map entry's target, a child's
  // constructor arguments) names an entity at or below root.
  virtual bool namesBelow(Entity const&, Key const&, Kiv::EntitySet const&) const { return false; }
  // A reference's: whether its record can go on sa's log now without waiting or announcing
  // anything, because it names no entity or one the peer knows. Asked before a whole state is
  // written at once, so that such a write never meets a target the peer does not know (which
  // costs an exception and leaves the record to the drain). False when the row cannot tell.
  virtual bool namesOnlyKnown(Adapter const&, Entity const&) const { return false; }
  // The same, and where it holds the id the record names its target by (0 for none) in id: the
  // record written right after, with nothing announced between, names that id.
  virtual bool namesOnlyKnown(Adapter const&, Entity const&, Kiv::EntityId& id) const { return (void)id, false; }
  // A reference map whose member record carries its target's id alone (the key is the target's
  // name): the target under k (null when k has none) in target, looked up as writeMember looks it
  // up (counting the access), and true. False, looking nothing up, for any other row.
  virtual bool targetUnder(Entity const&, Key const&, Ptr<Entity>& /*target*/) const { return false; }

 protected:
  // Only for a row of kind kValue.
  void directIs(Form form, DirectEncode encode, DirectApply apply, DirectApply applyUntold,
                DirectEncodeAt encodeAt = nullptr, std::size_t size = 0) {
    assert(kind_ == Kind::kValue && "a plain value's hooks on a value row alone");
    // A record under the id of the sync-mode message or the wrapper is never a row's value: such a
    // row reads none directly, so that a record a row applies directly is known to be its value.
    if (id_ == Kiv::StreamAdapter::kSyncModeRecord || id_ == Kiv::StreamAdapter::kWrapperRecord) apply = nullptr;
    directForm_ = form;
    directEncode_ = encode;
    directApply_ = apply;
    directApplyUntold_ = apply ? applyUntold : nullptr;
    headIs(form);
    // A payload of one size that agrees with the form: the frame's length is known now.
    if (encode && encodeAt && size != 0 && size <= sizeof(uint64_t) && (form.variable || form.fixed == size)) {
      directEncodeAt_ = encodeAt;
      directSize_ = size;
      BigEndian::store<uint32_t>(directHead_, static_cast<uint32_t>(Kiv::NboAttrLog::kRecordHeaderSize + size));
    }
  }
  // The head of the row's records of form (directHead()): a value's with hooks, a reference's.
  void headIs(Form form) {
    using namespace Kiv::NboAttrLog;
    encodeRecordHeader(directHead_ + kFrameLengthSize,
                       MsgHeader{0, id_, form.variable, form.variable ? 0 : form.fixed, 0, false});
    directFrameSize_ = frameSizeOf(form);
  }

 private:
  void instantiationHeadIs() {
    using namespace Kiv::NboAttrLog;
    encodeRecordHeader(directHead_ + kFrameLengthSize,
                       MsgHeader{0, id_, true, 0, Kiv::StreamAdapter::kInstantiationWord, false});
  }

 private:
  AttributeId id_;
  Kind kind_;
  Form directForm_;
  DirectEncode directEncode_ = nullptr;
  DirectApply directApply_ = nullptr;
  DirectApply directApplyUntold_ = nullptr;
  DirectEncodeAt directEncodeAt_ = nullptr;
  std::size_t directSize_ = 0;
  mutable std::size_t planIndex_ = 0;
  std::size_t directFrameSize_ = 0;
  uint8_t directHead_[kDirectHeadSize] = {};
};

// How the writer of a type's constructor arguments (Rows.cpp) writes one: through its row's encode
// hook, or for a reference through its row's get hook (the target's id); both null for one that
// goes through its codec's slot. hooks: the hooks those come from (a read-only row's of the
// accessor, for the writer of them all at once), which have one address in the whole process
// where a hook function has one in each library that uses it.
struct ArgumentWrite {
  void (*encode)(Entity const&, Kiv::NboAttrLog::Encoder&) = nullptr;
  void (*reference)(Entity const&, void*) = nullptr;
  Kiv::AttrHooks const* hooks = nullptr;
};

// What the engine knows of a type: its type names for the orphan record (most derived first),
// how its constructor arguments are written, and its logged rows in ascending attribute order.
struct Plan {
  std::vector<Kiv::String8> typeNames;
  std::function<void(Adapter&, Entity const&)> writeArguments;
  // The constructor arguments after the name written in one call, straight from the accessors the
  // type's constructor parameters name (Register.h), and the writes of each argument it stands
  // for: it serves an entity of the type whose arguments would go by exactly those (Rows.cpp).
  // Null where the type has no such parameters.
  void (*argumentsAtOnce)(Adapter&, Entity const&, Kiv::NboAttrLog::Encoder&) = nullptr;
  std::span<ArgumentWrite const> argumentsAtOnceWrites;
  std::vector<Row const*> rows;
  // The rows the plan made (for types whose rows it made itself).
  std::vector<std::unique_ptr<Row const>> owned;
  // Wrapper ids that end the scan of a wrapper record: the child attributes and their negations.
  bool hasChildren() const;
  // Whether every row logged is a value (ignored rows aside): no text, reference, collection or
  // child. The whole state is then a record a row, each written as a change of it would be, none
  // naming an entity the peer may not know yet.
  bool valuesOnly() const;
  // Whether every row logged is a value, a reference or a text (ignored rows aside): no
  // collection or child, so that the whole state is a record a row (a text's first piece), none
  // announcing anything.
  bool flat() const;
  // The row of attribute id, or null. The one found last is asked first (a run of changes or
  // records is mostly of one attribute), checked against the rows as they stand.
  [[gnu::always_inline]] Row const* row(AttributeId id) const {
    if (Row const* const r = rowFoundLast(id)) [[likely]]
      return r;
    return rowSearched(id);
  }
  // The row of id when it is the one found last, else null.
  [[gnu::always_inline]] Row const* rowFoundLast(AttributeId id) const {
    std::size_t const i = lastRow_.value.load(std::memory_order_relaxed);
    return i < rows.size() && rows[i]->id() == id ? rows[i] : nullptr;
  }
  std::size_t index(Row const* r) const;
  // The rows by kind as bit words, bit i for rows[i]: the keyed rows, and the values, references,
  // texts and single children (what a dirty bit stands for). Found at their first use, as
  // valuesOnly is; a plan of more than 64 rows has none (fits is false).
  struct Masks {
    uint64_t keyed = 0;
    uint64_t dirtied = 0;
    bool fits = false;
  };
  Masks masks() const;
  // The rows whose part in a member's whole state written at once (quietPlanOf, writeQuietState)
  // depends on the member: the references (the peer must know the target) and the keyed rows (they
  // must hold nothing), bit i for rows[i]. Every other row goes whatever the member holds. Found at
  // first use, as masks(); a plan of more than 64 rows has none (fits is false).
  struct QuietChecks {
    uint64_t references = 0;
    uint64_t keyed = 0;
    bool fits = false;
  };
  [[gnu::always_inline]] QuietChecks quietChecks() const {
    if (quietChecksFound_.value.load(std::memory_order_acquire) > 0) [[likely]]
      return QuietChecks{quietReferences_.value.load(std::memory_order_relaxed),
                         keyedMask_.value.load(std::memory_order_relaxed), true};
    return quietChecksFound();
  }
  // The rows that can name an entity (references, reference maps, single children and
  // collections, whose members' constructor arguments may name one), bit i for rows[i]: what a
  // walk for the references owed asks of an entity held quiet. Found at first use, as masks(); a
  // plan of more than 64 rows has none (fits is false).
  struct Naming {
    uint64_t rows = 0;
    bool fits = false;
  };
  [[gnu::always_inline]] Naming naming() const {
    if (namingFound_.value.load(std::memory_order_acquire) > 0) [[likely]]
      return Naming{namingRows_.value.load(std::memory_order_relaxed), true};
    return namingFound();
  }

 private:
  Row const* rowSearched(AttributeId id) const;
  // What a plan finds for itself at first use (the rows are complete by then) and keeps; a plan
  // made from another finds it anew (it starts at kFresh).
  template <class T, T kFresh>
  struct Kept {
    mutable std::atomic<T> value{kFresh};
    Kept() = default;
    Kept(Kept const&) {}
    Kept& operator=(Kept const&) {
      value.store(kFresh, std::memory_order_relaxed);
      return *this;
    }
  };
  // Where row() found a row last.
  Kept<std::size_t, 0> lastRow_;
  // Where rowSearched found each attribute, by the low bits of its id (the place plus one, 0 for
  // none), checked against the rows as they stand: the records of a whole state go through a few
  // rows in turn, entity after entity, and the ids of one type's rows lie close together.
  static constexpr std::size_t kFoundSlots = 32;
  struct Found {
    mutable std::atomic<uint16_t> at[kFoundSlots] = {};
    Found() = default;
    Found(Found const&) {}
    Found& operator=(Found const&) {
      for (auto& a : at) a.store(0, std::memory_order_relaxed);
      return *this;
    }
  };
  Found found_;
  std::size_t search(Row const* r) const;
  std::vector<Row const*>::const_iterator lowerBound(AttributeId id) const;
  // valuesOnly, flat: -1 not yet, else 0 or 1.
  Kept<int8_t, -1> valuesOnly_;
  Kept<int8_t, -1> flat_;
  // masks(): masksFound_ is 1 once the words are stored, -1 for a plan they do not fit.
  Kept<uint64_t, 0> keyedMask_;
  Kept<uint64_t, 0> dirtiedMask_;
  Kept<int8_t, 0> masksFound_;
  // quietChecks(): quietChecksFound_ is 1 once the references' word is stored (the keyed rows are
  // masks()' own word, stored before it), -1 for a plan they do not fit.
  QuietChecks quietChecksFound() const;
  Kept<uint64_t, 0> quietReferences_;
  Kept<int8_t, 0> quietChecksFound_;
  // naming(): namingFound_ is 1 once the word is stored, -1 for a plan it does not fit.
  Naming namingFound() const;
  Kept<uint64_t, 0> namingRows_;
  Kept<int8_t, 0> namingFound_;
};

// The flow-out state of an adapter: a dirty bit per value, reference, text and single child, a
// synced bit and a set of changed keys per keyed attribute, and per attribute the place a stopped
// drain goes on from: the bookmark of a collection walk, the position of a half-sent text.
class FlowOut : public Kiv::NboAttrLog::FlowOut {
 public:
  // What a changed key carries: the named setters' flag, and whether the peer cannot hold the key
  // (it was made while the log was backed up and nothing of it went out: its removal owes nothing).
  static constexpr uint8_t kKeyFlag = 0x1;
  static constexpr uint8_t kKeyFresh = 0x2;
  using DirtyKeys = std::map<Key, uint8_t>;

  FlowOut(Ptr<Out> const& out, Ptr<Kiv::StreamAdapter> const& sa, Kiv::ConnectDesc const& d, bool b, AttributeId start,
          Plan const& plan);
  bool hasDirtyAttributes() const override;
  // Everything is to be sent again, from the first attribute on and from the start of each text
  // and collection walk (the peer may have made the entity anew).
  void allDue();

  bool dirty(std::size_t i) const {
    assert(i < 64 && "a plan logs at most 64 attributes");
    return (dirty_ >> i) & 1;
  }
  void dirtyIs(std::size_t i, bool b) {
    assert(i < 64 && "a plan logs at most 64 attributes");
    dirty_ = b ? (dirty_ | (uint64_t(1) << i)) : (dirty_ & ~(uint64_t(1) << i));
  }
  bool synced(std::size_t i) const {
    assert(i < 64 && "a plan logs at most 64 attributes");
    return (synced_ >> i) & 1;
  }
  void syncedIs(std::size_t i, bool b) {
    assert(i < 64 && "a plan logs at most 64 attributes");
    synced_ = b ? (synced_ | (uint64_t(1) << i)) : (synced_ & ~(uint64_t(1) << i));
  }
  // Made on first use: most adapters (members without collections of their own) never need them.
  DirtyKeys& dirtyKeys(std::size_t i) {
    if (dirtyKeys_.size() <= i) dirtyKeys_.resize(plan_.rows.size() > i ? plan_.rows.size() : i + 1);
    return dirtyKeys_[i];
  }
  DirtyKeys const& dirtyKeys(std::size_t i) const {
    static DirtyKeys const none;
    return i < dirtyKeys_.size() ? dirtyKeys_[i] : none;
  }
  uint64_t dirtyWord() const { return dirty_; }
  // How often every row was made due from the first attribute on (the state made so, allDue): a
  // writer that finds it grown while its record went out knows that the row is owed again.
  uint32_t dueFromStart() const { return dueFromStart_; }

  // Where the walk of collection i goes on (the key of its next member), or null: it starts again.
  Key const* bookmarkAt(std::size_t i) const;
  void bookmarkAtIs(std::size_t i, Key const& key);
  void bookmarkAtDel(std::size_t i);
  // The keys of collection i as its stopped walk saw them at its start, or null: a walk resumed
  // goes on through keys[from] onwards, in key order, so that each resume costs no walk of the
  // whole collection (members made since are owed as changed keys, or went out at once) and a stop
  // moves no keys but the held ones. What lies before from is spent.
  struct Walk {
    std::vector<Key> keys;
    std::size_t from = 0;
    // The child under each key as the walk found it (empty when it did not), good while the
    // collection's version is still this one (Row::membersVersion).
    std::vector<Entity*> children;
    uint32_t version = 0;
    // A walk by its children alone (Row::childrenInKeyOrder): no keys, each child's key made from
    // it as it goes out; resumed only while the version is this one (else from the bookmark).
    bool byChildren = false;
  };
  Walk* walkKeysAt(std::size_t i);
  void walkKeysAtIs(std::size_t i, Walk walk);
  void walkKeysAtDel(std::size_t i);
  // The position of text i when part of it went out, or null.
  Kiv::TextPosition* textAt(std::size_t i);
  void textAtIs(std::size_t i, Kiv::TextPosition p);
  void textAtDel(std::size_t i);

  // The same state by attribute id, for the named setters of each type's flow-out: a value's or
  // single child's dirty bit, a keyed attribute's has-synced bit, one member's dirty entry (its
  // removal answers the entry's flag, false when there was none). An id the plan does not log
  // changes nothing.
  void attrDirtyIs(AttributeId id, bool b);
  void attrSyncedIs(AttributeId id, bool b);
  void keyDirtyIs(AttributeId id, Key const& key, bool b);
  bool keyDirtyDel(AttributeId id, Key const& key);

 private:
  Plan const& plan_;
  uint64_t dirty_ = 0;
  uint64_t synced_ = 0;
  uint32_t dueFromStart_ = 0;
  std::vector<DirtyKeys> dirtyKeys_;
  std::vector<std::pair<std::size_t, Key>> bookmarks_;
  std::vector<std::pair<std::size_t, Walk>> walkKeys_;
  std::vector<std::pair<std::size_t, Kiv::TextPosition>> texts_;

  void dueFrom(AttributeId start);
};

class Adapter : public Kiv::Entity::KivNboAttrLogSa {
 public:
  Adapter(Kiv_BitSet bits, Entity* entity, uint32_t n, Ptr<Out> const& out, Kiv::PtrInterface* context,
          Plan const& plan);
  ~Adapter() override;

  Plan const& plan() const { return plan_; }
  Entity* entity() const { return kivNotifierEntity(); }
  FlowOut* flowOut() const { return static_cast<FlowOut*>(kivFlowOut().ptr()); }

  // A change of attribute id (and of the member key, for a keyed attribute) of the entity.
  void onChange(AttributeId id, Key const* key);
  // The same with the key as the entity's notification passes it.
  void onChangeOf(AttributeId id, void const* key) { Adapter::onKivChange(id, key); }
  // The flow-out of one attribute, or of one key of a keyed attribute.
  void onAttribute(Row const& row);
  void onKey(Row const& row, Key const& key);

  Kiv::AttributeId handleAttrFlowOut(AttributeId start) override;
  Ptr<Kiv::NboAttrLog::FlowOut> flowOutIs(Ptr<Out> const& out, Kiv::ConnectDesc const& d, bool b,
                                          AttributeId start) override;
  void handleAttrDeserialization(AttributeId id, DeserializationOptions options, uint32_t n,
                                 Ptr<In> const& in) override;
  void handleAttrTransaction(AttributeId id, AttrTransactionType type, uint32_t n) override;
  void doSerializeOrphan() override;
  void kivInstantiateSerialize() override;
  void doNotification(AttributeId id, void* arg) override;
  void syncModeIs(SyncMode mode) override;
  // Activity and zombie state pass between the adapter and its reactor: off, the reactor leaves
  // the entity's list (remembering it was there); on, it goes back; a zombie is off and marked.
  // The runtime's remount, then the adapters of the children are taken off the log.
  void doRemountSelf(Ptr<Out> const& out) override;
  void kivReferencesInto(Kiv::EntitySet const& roots) override;
  void hasNotificationActiveIs(bool v) override;
  void kivDoZombieReactors(bool v) override;
  // A type without collections or children (Plan::flat) writes its whole state at once, each row
  // as a change of it would go, when every reference names no entity or one the peer knows: what
  // the log cannot take now waits in the flow-out state, in order. (A reference may name an entity
  // the peer is yet to be told of later in the same walk: such state goes by the drain, which is
  // cheaper for it than a write that meets the unknown target.)
  void kivWholeStateOwed(bool atOnce) override;
  GoQuiet kivMayGoQuiet() const override;
  // The adapter is its own reactor of the entity (Entity.h: it hears only the generic hook).
  void onKivChange(AttributeId id, void const* key) override;
  // The entity's last reference went: the adapter leaves its demultiplexer and stops listening.
  void onZeroReferences() override;

  // ---- for the rows --------------------------------------------------------------------------
  // The bits a child's adapter is made with, from this adapter's: the inherited notification
  // bits, this adapter's wish for notifications and its direct mode, and a weak reference (the
  // child lives as long as its parent holds it). Not this adapter's backlog: that is its own flow-out
  // state, and a child made while it is drained owes nothing before its own state.
  Kiv_BitSet childBits() const {
    if (childBitsGiven_) return childBits_;
    return childBitsOf(kiv_bitSet());
  }
  // The bits an adapter with bits hands its children when none were given (an entity held quiet
  // with bits hands its children these).
  static Kiv_BitSet childBitsOf(Kiv_BitSet bits) {
    return (bits & kInheritedFlagsMask & kNotificationBitMask & ~kBacklog) | ownChildBitsOf(bits);
  }
  // What every child's adapter takes from this one whatever bits it is asked for: the runtime's
  // own bits, which no notification mask hands down (without them it would never write what it
  // owes), and a weak reference.
  Kiv_BitSet ownChildBits() const { return ownChildBitsOf(kiv_bitSet()); }
  static Kiv_BitSet ownChildBitsOf(Kiv_BitSet bits) { return (bits & (kWantsNotifications | kDirect)) | kWeak; }
  // The child's adapter on this log, made when there is none (announce: the instantiation record
  // follows); on the receiving side bound to the id the peer gave it, which the record's reader
  // has checked (readChildId) before it applied anything.
  Ptr<Kiv::Entity::KivNboAttrLogSa> childAdapter(Entity& child, Kiv::EntityId peerId = 0);
  // Holds the child the peer made under peerId (checked, as childAdapter's) quiet on this log, or
  // keeps it so, where it may be (the steady flags, a flat type, nothing of it here yet): true when
  // it is held quiet.
  bool childHeldQuiet(Entity& child, Kiv::EntityId peerId, Kiv::NboAttrLog::Demuxer& d);
  // What holding child quiet on this log asks beyond the flags it is given (both ends).
  bool mayHoldQuiet(Entity& child, Kiv::NboAttrLog::Demuxer const& d) const { return mayHoldQuietOn(child, d, nboAttrLogOut()); }
  static bool mayHoldQuietOn(Entity& child, Kiv::NboAttrLog::Demuxer const& d, Ptr<Out> const& out);
  // The same for a child whose type the engine is known to have a plan of.
  static bool mayHoldQuietPlanned(Entity& child, Kiv::NboAttrLog::Demuxer const& d, Ptr<Out> const& out);
  // The id under which the instantiation record being written names child, which the peer knows
  // once the record has gone out. A member new on this log whose whole state can go at once (its
  // plan is flat, its bits are the steady ones) is held quiet, with no adapter made; any other
  // child gets its adapter (childAdapter).
  Kiv::EntityId childAnnouncedBy(Entity& child);
  // Finds or makes the adapter of child (held by row) on this adapter's own log with the given
  // bits, and announces the child with its instantiation record, unless the adapter found carries
  // kNoMemberRecord after the bits are merged (the runtime's xNboAttrLogAdapterIs of each child attribute).
  Ptr<Kiv::Entity::KivNboAttrLogSa> childNboAttrLogAdapterIs(Row const& row, Entity& child, Kiv_BitSet bits, uint32_t n,
                                                             Kiv::PtrInterface* context);
  // The same for the child attribute id (a type's xNboAttrLogAdapterIs): null for no child; an id
  // that is not a logged child attribute of the type raises InternalException.
  Ptr<Kiv::Entity::KivNboAttrLogSa> childAdapterIs(AttributeId id, Entity* child, Kiv_BitSet bits, uint32_t n,
                                                   Kiv::PtrInterface* context);
  // The child's adapter on this adapter's log, or null (no child, no log, no adapter there).
  Ptr<Kiv::Entity::KivNboAttrLogSa> childAdapterOnLog(Entity const* child) const;
  // The id the entity travels under on this log (a reference's value); see Entity::entityId.
  uint64_t idOf(Entity const* e, bool announce) const;
  bool applying() const { return flag(kActive); }
  // Runs mutate (a mutator of the entity, applying a peer's record for row and key) so that the
  // one notification it causes for that row and key is taken as the echo of the record and not
  // written back. Every other change heard meanwhile (an application's reactor changing the
  // entity, say) is the entity's own and goes to the peer as any change does.
  template <class F>
  decltype(auto) asPeer(Row const& row, Key const& key, F&& mutate) {
    struct Restore {
      Adapter* sa;
      Echo saved;
      AttributeId savedValue;
      bool armed;
      ~Restore() {
        sa->echo_ = saved;
        sa->echoValue_ = savedValue;
        sa->echoArmed_ = armed;
      }
    } restore{this, echo_, echoValue_, echoArmed_};
    echo_ = Echo{&row, &key};
    echoValue_ = row.child() || row.keyed() ? kNoEchoValue : row.id();
    echoArmed_ = true;
    return mutate();
  }
  // The record of the child adapter sa (an instantiation record being written) goes out: the
  // peer knows sa's id once it does.
  void childAnnouncing(Ptr<Kiv::StreamAdapter> const& sa) { busy().announcing.push_back(sa); }
  void belowAnnouncedAgain(std::vector<Ptr<Entity>> const& again, bool wakeQuiet = true);
  void recordCommitted();
  // The commit of a record that announced children again, or back after a remount.
  void committedAnnouncingAgain();
  // The children a committed record announced are known to the peer, and owe their state.
  void announcedBy(std::vector<Ptr<Kiv::StreamAdapter>>& done);
  void recordDiscarded() {
    if (!busy_) return;
    busy_->announcing.clear();
    busy_->reannounced.clear();
    busy_->returning.clear();
    busy_->announcingQuietClear();
    busyDone();
  }
  // The child this adapter's log knew under id was replaced by another: its adapter leaves the log,
  // so that the id can name the new child.
  void childReplaced(Entity const* old);
  // What cannot go on the log (a value the peer would refuse) is reported on the connection.
  void reportUnsendable(Row const& row, Kiv::String8 const& why) const;
  // The constructor's collection sweep: made while active (a type object asked for it in the
  // middle of its parent's apply, and handed the parent's active mark down), the adapter runs the
  // transactions its sync mode asks for, as syncModeIs does; the mark is then dropped, since no
  // apply of its own is running that would clear it.
  void constructorSweep();
  // Applies a child or member record of row through make (the parent's mutator), under a
  // deserializing anchor for childId. When make kept the child that existed, the demultiplexer is
  // asked whether it is ephemeral (the peer made a new entity in its place); a child that is, is
  // removed and made again (no anchor), so that the mirror too holds a new entity. A child that
  // replaced another takes the place of the old one's adapter. Returns the child made or kept.
  template <class Make, class Remove>
  Ptr<Entity> applyChild(Row const& row, Entity& parent, Kiv::EntityId childId, Ptr<Entity> const& existing,
                         Make&& make, Remove&& remove) {
    // A reactor may drop the parent (or this adapter) while the child is removed or made.
    Ptr<Entity> const holdParent(&parent);
    Ptr<Kiv::StreamAdapter> const holdSelf(this);
    Ptr<Entity> made;
    {
      Kiv::MsgChannel::DeserializingEidAnchor const anchor(childId, &parent);
      made = make();
    }
    if (existing && made == existing && remakeKept(row, childId, existing, made)) {
      // Made by the peer in place of the one this child mirrors: nothing of that one stays.
      remove();
      made = make();
    }
    if (existing && made != existing) childReplaced(existing.ptr());
    return made;
  }
  // The child id of a record was read at position at and bound: when this adapter is not on its
  // log under a looked-up id (bit 0 clear), the record names this adapter there instead.
  void childIdTaken(In& in, std::size_t at) const {
    if ((entityId() & 1) == 0) in.kivEntityIdOverwriteAt(at, entityId());
  }
  // Refuses a record with bytes its reader did not take, before anything of it is applied.
  void requireEnd(In& in, Row const& row) const {
    if (in.remaining() != 0) [[unlikely]]
      refuseRest(in, row);
  }
  [[noreturn]] static void refuseRest(In& in, Row const& row);
  // The name a member record of row (a collection keyed by its children's names) begins with. In
  // the peer's transaction on row the records come in key order: a name that is the next key held
  // at its begin is that key's text, with no text made of the bytes (nor looked up in the memo).
  Kiv::Name memberName(Row const& row, In& in) const {
    std::string_view const bytes = in.nextStringBytes();
    if (busy_) {
      if (Marks const* const m = busy_->marksOf(row.id()); m && m->next < m->keys.size()) {
        Key const& held = m->keys[m->next];
        if (held.isText && held.text.view() == bytes) return Kiv::Name(held.text);
      }
    }
    return Kiv::Name(in.text(bytes));
  }

 protected:
  // Whether the child make kept (made is existing) is a single child the demultiplexer reports
  // ephemeral, to be removed and made again.
  bool remakeKept(Row const& row, Kiv::EntityId childId, Ptr<Entity> const& existing, Ptr<Entity> const& made);
  // Links the adapter into its entity's reactor list, at the head: from now on it hears every
  // change of the entity.
  void kivListenIs();

 private:
  enum class Gate { kSend, kDeferred, kNone };
  // The peer's own change coming back while its record is applied (see asPeer), while
  // echoArmed_. The key is the caller's, which outlives the mutator's call.
  struct Echo {
    Row const* row = nullptr;
    Key const* key = nullptr;
  };
  bool isEcho(Row const& row, Key const* key);
  // Whether the change of member key of id is the echo of the record being applied, which makes or
  // removes that member.
  bool memberEcho(AttributeId id, void const* key) const;
  // Whether the adapter writes for its entity at all: not suppressed, held back or filtered, wanting
  // notifications, on an open log. A read-only adapter raises here.
  bool mayWrite(Row const& row) const;
  // Whether the entity is out of every tree the peer has of it: it, or an entity above it, was
  // taken out of its parent (which tells the peer), and none of them is mounted on this log alone.
  bool outOfTree() const;
  Gate gate(Row const& row, Key const* key);
  // The gate's answer for every member of a drain's walk, asked once at its start: while the
  // adapter's flags, its announcement and its log are what they were then, and the log is open,
  // each member goes now (a drain's record goes whatever the room; the walk asks between records).
  // Anything else, and any of these changed by a member's record (a commit that closes the
  // connection, say), sends the member through the gate. Whether the entity is in its tree is
  // asked at the start alone, as the drain asks it at the start of each turn: writing a member's
  // record moves no entity.
  struct WalkGate {
    Kiv_BitSet bits = 0;
    Out const* out = nullptr;  // null: every member asks the gate
    Kiv::AttrLogConnection const* connection = nullptr;
    Kiv::NboAttrLog::Demuxer const* demux = nullptr;
  };
  WalkGate walkGate() const;
  bool walkGateHolds(WalkGate const& g) const;
  void markDirty(Row const& row, Key const* key, bool heldBack);
  // A member whose record failed after its commit stays owed (held back): the member under key, or
  // with no key, a collection's child by its name (a single child has no key and owes nothing so).
  void memberOwed(Row const& row, Key const* key, Entity const& child);

  // A change that is not the echo of a peer's record.
  [[gnu::noinline]] void changed(AttributeId id, void const* key);
  // A change of the value the steady state names (kivSteady()), apart from the rest, so that the
  // other changes and the echoes pay nothing of its frame.
  [[gnu::noinline]] void steadyChanged(Row const& row);
  // Its path for all but the common case.
  [[gnu::noinline]] void steadyChangedElsewhere(Row const& row);
  // onAttribute past the steady path of a value.
  void onAttributeGated(Row const& row);
  void sendAttribute(Row const& row);
  bool sendValueNow(Row const& row);
  // The steady state (kivSteady()): the place in the plan, plus one, of the plain value with hooks
  // that the steady path wrote last, kept while the adapter's own facts that path asks stand as it
  // wants them (steadyHolds()). A change of that value then asks only the flag word and what the
  // log and the tree say (steadyChanged(), writeSteady()).
  bool steadyHolds() const;
  bool writeSteady(Row const& row);
  Kiv::AttrLogConnection* logTakes(Out const& out, Entity const*& e) const;
  // Writes a value's record whole, for entity e under id; false, having written nothing, when it
  // cannot (the general path then says why).
  bool writeValue(Row const& row, Entity const& e, Kiv::EntityId id, Out& out, Kiv::AttrLogConnection& c);
  // The same for a value whose payload has one size (Row::directEncodeAt()).
  bool writeAt(Row const& row, Row::DirectEncodeAt encodeAt, Entity const& e, Kiv::EntityId id, Out& out,
               Kiv::AttrLogConnection& c);
  // The same for a value with hooks: its head copied whole, the entity id in its place.
  bool writeDirect(Row const& row, Row::DirectEncode direct, Entity const& e, Kiv::EntityId id, Out& out,
                   Kiv::AttrLogConnection& c);
  // A member announced by this adapter's record, held quiet (Demuxer::quietIs), owes the peer its
  // whole state now: written at once from its plan, when every row is a value or a reference the
  // peer can resolve and the log has room for each; otherwise the member's adapter is made and
  // owes it (the drain sends it, as for a member with an adapter).
  void quietMemberAnnounced(Entity& member, Plan const& plan, std::size_t place);
  // The state of member, held quiet under id and known to the peer, written behind the record that
  // announced it (quietMemberAnnounced's second half). inTree: the caller knows member stands in
  // its tree (announceQuietly's).
  void writeQuietState(Entity& member, Plan const& plan, Kiv::EntityId id, bool inTree = false);
  // A text of e's written whole in one record under id, as an adapter's first and only piece of
  // it goes; false, having written nothing, when it is longer than a piece or the log lacks room.
  bool writeWholeText(Row const& row, Entity const& e, Kiv::EntityId id);
  // A reference's record under id naming target (an id the peer knows, or 0), written whole.
  bool writeReference(Row const& row, Kiv::EntityId id, Kiv::EntityId target, Out& out, Kiv::AttrLogConnection& c);
  // The record of a single child of member (held quiet under id) as its adapter would write it:
  // the child's instantiation record, the child announced by this adapter's commit, or the
  // removal of a child it does not hold. False, having written nothing, when it fails.
  bool writeQuietChild(Row const& row, Entity& member, Kiv::EntityId id);
  // The instantiation record h of child (row's), when the log holds child quiet from it on, as
  // childAnnouncedBy would: composed whole, the child held quiet under the id it ends with, and
  // its state written behind it (quietMemberAnnounced) with no busy state between. False, having
  // written and held nothing, wherever the general path has to decide (it then writes the record,
  // and says why). counted, when not null, counts the access each writing of the body counts; key
  // is the member's key, owed again when what follows the record fails (null: a single child, or
  // a collection's child keyed by its name).
  bool announceQuietly(Row const& row, Kiv::NboAttrLog::MsgHeader const& h, Entity& child, Entity const* counted,
                       Key const* key);
  // The same for a child the caller knows stands in its tree (its parent was found there, and
  // nothing has moved it since), which then is not asked again.
  bool announceQuietlyInTree(Row const& row, Kiv::NboAttrLog::MsgHeader const& h, Entity& child, Entity const* counted,
                             Key const* key);
  // Their one body (kInTree: whether the caller knows so).
  template <bool kInTree>
  bool announcedQuietly(Row const& row, Kiv::NboAttrLog::MsgHeader const& h, Entity& child, Entity const* counted,
                        Key const* key);
  // The instantiation record of a member or single child the log holds quiet and the peer knows,
  // announced again (a collection or a whole state sent again): composed whole under the id it is
  // held by, its state written behind it, and it stays quiet; what refers to it goes again, as for
  // any entity announced again. A record that names a second child (a programmer's method) goes so
  // with it when the second is held quiet and known too. False, having written nothing, wherever the
  // general path has to decide (it then wakes the child). counted and key as announceQuietly's.
  bool announceQuietAgain(Row const& row, Kiv::NboAttrLog::MsgHeader const& h, Entity& child, Entity const* counted,
                          Key const* key);
  // sendAttribute's record of single child child of e (row, at index i of the plan) through
  // announceQuietAgain; true when it went, the row no longer owed. False, having written nothing,
  // where the general path has to decide.
  bool sentQuietAgain(Row const& row, std::size_t i, Kiv::NboAttrLog::MsgHeader const& h, Entity& e, Entity& child);
  // The demultiplexer of out (this adapter's log), and its connection in c, when a child under bits
  // may be held quiet there and a record composed whole on it now (open, nothing staged); else null.
  static Kiv::NboAttrLog::Demuxer* quietRecordLog(Kiv_BitSet bits, Out const* out, Kiv::AttrLogConnection*& c);
  // The record of child staged on b and open, its id still to come: the children it names (0 when
  // it was discarded), where it starts, and the second child it names (stagedChildHead in the source).
  struct Staged {
    int ids = 0;
    std::size_t start = 0;
    Entity* second = nullptr;
  };
  Staged stagedChildHead(Row const& row, Kiv::NboAttrLog::MsgHeader const& h, Entity& child, Entity const* counted,
                         Out& out, Kiv::ByteBuffer& b, ArgumentRows const& arguments);
  // announceQuietly's record that announces a second child (second, or none when null) after
  // child, its body staged from start: the rest of it, as announceQuietly does for one.
  [[gnu::noinline]] bool announcedWithSecond(Row const& row, Entity& child, Plan const& plan, Entity* second,
                                             std::size_t start, Key const* key);
  // The member held quiet that the record being written announced, if any, taken out of the busy
  // state before its commit goes on (what is called then may write records of its own).
  void quietMemberCommitted();
  // The same when the record named one, else the busy state let go when it holds nothing.
  void quietMembersCommitted();
  bool sendText(Row const& row);
  // The record of the member under key; known, when not null, is the child under key (a walk that
  // found it with the key, and knows that the collection has not changed since).
  bool sendMember(Row const& row, Key const& key, Entity* known = nullptr);
  // sendMember past its gate, which said that the record goes now; e is the adapter's entity, and
  // member says that key is a member of a map (a walk that found it knows so).
  bool sendMemberNow(Row const& row, Entity& e, Key const& key, Entity* known, bool member);
  // sendMemberNow's record h of child c, present under key in a collection of children, and the
  // record of a member by the row when it is not announced quietly. c is not counted here: the
  // collection holds it while its record goes (a walk's child, or one its caller holds).
  bool sendChild(Row const& row, Entity& e, Key const& key, Entity& c, Kiv::NboAttrLog::MsgHeader const& h);
  // sendMemberNow's record h of a reference map's member present under key (its target known,
  // when the walk found it).
  bool sendTargetMember(Row const& row, Entity& e, Key const& key, Entity* known,
                        Kiv::NboAttrLog::MsgHeader const& h);
  bool writeMemberRecord(Row const& row, Entity& e, Key const& key, Entity const* c, bool present,
                         Kiv::NboAttrLog::MsgHeader const& h);
  bool sendCollection(Row const& row);
  // sendCollection's two parts: the walk of the whole collection (through: its end marker went;
  // waiting: only members held back are left of it; stopped: for room), and the members changed
  // since.
  enum class Walked { kThrough, kWaiting, kStopped };
  Walked walkCollection(Row const& row, Entity& e, FlowOut& st, std::size_t i);
  bool sendChangedMembers(Row const& row, FlowOut& st, std::size_t i, bool waiting);

  // ---- receiving: a record of the peer is applied (apply), or a re-send request for it is
  // answered with the local state (its in is the caller's) ------------------------------------
  // The peer's record to apply, on the reverse log, with the adapter marked active for it (what it
  // changes is not written back); null when the adapter has no log. Refuses an apply this adapter
  // may not take. in: the input when the caller knows it (the connection's), else null.
  In* peerRecord(AttributeId id, IsActiveAnchor& anchor, In* in);
  // kivPeerRecord, out of its frame: on an adapter its own path does not take (receive), and for a
  // record that is not a plain value's of the row found last (references not counted atomically;
  // row: the row found last when it has id, else null).
  [[gnu::noinline]] void peerRecordReceived(AttributeId id, uint32_t n, In& in);
  [[gnu::noinline]] void peerRecordHeld(AttributeId id, uint32_t n, In& in, Entity& e, Row const* row);
  void applySyncMode(Entity& e, In& in);
  // handleAttrDeserialization past a plain value's record: the sync-mode message, a wrapper, and
  // every record by its row's kind.
  [[gnu::noinline]] void deserialize(AttributeId id, DeserializationOptions options, uint32_t n, Ptr<In> const& given,
                                     In& in);
  // A plain value's record (its row has a direct hook), applied as the peer's.
  void applyDirect(Row const& row, Entity& e, In& in);
  // One record of row by its kind; false for one the row does not take (the deletion of a value or
  // a text), which the runtime handles.
  bool readRecord(Row const& row, AttributeId id, Entity& e, In& in, uint32_t n, std::size_t skipTo, bool apply);
  void readValueRecord(Row const& row, Entity& e, In& in, bool apply);
  // A member, child or instantiation record; skipTo is where a wrapper says its constructor
  // arguments end.
  void readMemberRecord(Row const& row, Entity& e, In& in, std::size_t skipTo, bool apply);
  void readRemovalRecord(Row const& row, Entity& e, In& in, bool apply);
  // A re-send request for a member or a single child: answered with what is held under key now.
  void resendMember(Row const& row, Key const& key);
  // A member's record arrived within the peer's transaction on row: its mark goes.
  void memberSeen(Row const& row, Key const& key);
  void applyText(Row const& row, In& in, uint32_t n, bool apply);
  // The sync-mode message: every adapter of the entity under this adapter's id, on every
  // demultiplexer, takes the mode.
  void syncModeOfEveryAdapter(Entity& e, SyncMode mode);
  void runTransactions();
  // Whether every reference of the plan names no entity or one the peer knows (Row::namesOnlyKnown).
  bool referencesKnown() const;
  Entity& entityOrThrow() const {
    Entity* e = entity();
    if (!e) [[unlikely]]
      refuseEntityGone();
    return *e;
  }
  [[noreturn]] static void refuseEntityGone();

  // Listening is switched off and on by the adapter's activity and zombie state, apart from the
  // adapter's own activity flag: whether it listens, and whether it was linked when it stopped.
  void listeningIs(bool on);
  // The small members first, where they fill what the base leaves of its last word.
  bool listening_ = true;
  bool linkedWhenStopped_ = false;
  bool echoArmed_ = false;
  // The bits children's adapters get while a type object asks for one (childAttrLogIs).
  bool childBitsGiven_ = false;
  Kiv_BitSet childBits_ = 0;
  // The attribute of echo_.row when that is a value, a reference or a text (its echo is known by
  // the attribute alone), else a number no attribute has.
  static constexpr AttributeId kNoEchoValue = -1;
  AttributeId echoValue_ = kNoEchoValue;
  Plan const& plan_;
  // Per keyed row, the keys a peer's collection transaction has not confirmed yet: the keys held
  // at its begin, in order, and which of them a record has named since.
  struct Marks {
    std::vector<Key> keys;
    std::vector<bool> seen;
    // Where the key after the one named last stands: the peer's records come in key order, so
    // the next one is asked first.
    std::size_t next = 0;
  };
  // What the adapter holds only while it is at something: the marks of the peer's open
  // transactions; the children the record being written announces, and those it announces again
  // (what refers to them is sent again once the record has gone out). Made when first needed and
  // gone once all of it is empty and nothing is owed: a quiet adapter carries none of it.
  struct Busy {
    // By row; a peer opens one transaction at a time as a rule, so a few entries at most.
    std::vector<std::pair<AttributeId, Marks>> marked;
    Marks* marksOf(AttributeId id) {
      for (auto& m : marked)
        if (m.first == id) return &m.second;
      return nullptr;
    }
    std::vector<Ptr<Kiv::StreamAdapter>> announcing;
    std::vector<Ptr<Entity>> reannounced;
    // Children announced by fresh adapters after their adapters left this log by a remount.
    std::vector<Ptr<Entity>> returning;
    // The members the record announces that the log holds quiet, with no adapter of their own,
    // and the plans their state is written from, in the order the record names them: a record
    // names one child, a programmer's two (the programmer and its method). Filled from the first.
    struct QuietNamed {
      Ptr<Entity> member;
      Plan const* plan = nullptr;
      // Where the log's entry of the member stood when it was held (Demuxer::quietIs).
      std::size_t place = Kiv::NboAttrLog::Demuxer::kNoPlace;
    };
    std::array<QuietNamed, 2> announcingQuiet;
    bool idle() const {
      return marked.empty() && announcing.empty() && reannounced.empty() && returning.empty() &&
             !announcingQuiet[0].member;
    }
    // Takes member into the first free place (one whose member is null); null when none is left.
    QuietNamed* announcingQuietIs(Entity& member, Plan const* plan) {
      for (QuietNamed& q : announcingQuiet) {
        if (q.member) continue;
        q.member = Ptr<Entity>(&member);
        q.plan = plan;
        q.place = Kiv::NboAttrLog::Demuxer::kNoPlace;
        return &q;
      }
      return nullptr;
    }
    void announcingQuietClear() {
      for (QuietNamed& q : announcingQuiet) q = QuietNamed();
    }
    // False only while the lists announcing() asks are known to be empty: every hand-out of the
    // busy state (busy()) may fill them, and sets it; announcing() clears it when it finds them so.
    bool mayAnnounce = true;
  };
  // Whoever asks for it may announce children: the steady path asks again.
  Busy& busy() {
    kivSteadyIs(0);
    if (!busy_) busy_ = busyMade();
    busy_->mayAnnounce = true;
    return *busy_;
  }
  // Kept while the adapter owes state (a drain writes one record after another), gone once it
  // is quiet.
  void busyDone() {
    if (busy_ && busy_->idle() && !kivFlowOut()) busySpared(std::move(busy_));
  }
  // An idle Busy, the one given back last when there is one: a peer's resend opens and closes a
  // transaction for each collection of each entity, one after another, each with its own Busy.
  static std::unique_ptr<Busy> busyMade();
  // Keeps b (idle) for the next busyMade, where none is kept yet; else frees it.
  static void busySpared(std::unique_ptr<Busy> b);
  static thread_local std::unique_ptr<Busy> spareBusy_;
  // Whether a record being written announces children (its commit has more to do).
  // (Asked before most records of a walk: the lists are looked at only after busy() was last asked.)
  bool announcing() const {
    if (!busy_ || !busy_->mayAnnounce) return false;
    bool const any = !busy_->announcing.empty() || !busy_->reannounced.empty() || !busy_->returning.empty() ||
                     busy_->announcingQuiet[0].member;
    if (!any) busy_->mayAnnounce = false;
    return any;
  }
  std::unique_ptr<Busy> busy_;
  Echo echo_;

 public:
  // handleAttrDeserialization holds the adapter itself.
  void kivPeerRecord(AttributeId id, uint32_t n, In& in) final;
  // The same, inline into the connection's dispatch (kivEngineAdapter()). Answers the setter's
  // hook when the record went straight to it, told to nobody (Row::directApplyUntold()), and took
  // it; else null.
  [[gnu::always_inline]] inline Row::DirectApply kivPeerRecordInline(AttributeId id, uint32_t n, In& in);

 private:
  // handleAttrDeserialization, inlined into it and into peerRecordReceived; apply is !given.
  void receive(AttributeId id, DeserializationOptions options, uint32_t n, Ptr<In> const& given, bool apply,
               In* peer = nullptr);
};

// On an adapter in no record and no read-only proxy, with its entity, references not counted
// atomically, a plain value's record of the row found last is what receive makes of it, the
// questions answered here left out: the rest goes out of this frame. When the adapter alone hears
// the entity, through its generic hook, and the setter runs no code but the reactors', the one
// change the setter tells is the record's echo, which the adapter would drop: it is told to
// nobody, and nothing runs that could reach the adapter meanwhile (so nothing is held).
[[gnu::always_inline]] inline Row::DirectApply Adapter::kivPeerRecordInline(AttributeId id, uint32_t n, In& in) {
  Entity* const e = entity();
  if (Kiv::VFPtrInterface::enableThreadSafePointers || flag(kActive | kReadOnlyProxy) || !e) [[unlikely]] {
    peerRecordReceived(id, n, in);
    return nullptr;
  }
  // A row that applies a record directly has a positive id, none of the log's own (Row::directIs).
  Row const* const row = plan_.rowFoundLast(id);
  if (row && row->directApplyUntold() && e->kivNotifyForm() == Entity::kOneGeneric &&
      e->kivNotifiees().head == this) [[likely]] {
    Row::DirectApply const apply = row->directApplyUntold();
    if (!apply(*e, in)) requireEnd(in, *row);
    return apply;
  }
  peerRecordHeld(id, n, in, *e, row);
  return nullptr;
}

}  // namespace Kiv::AttrLog

namespace Kiv::AttrLog {

// A reactor of entity type E that forwards what it hears to a stream adapter: an E::Notifiee, so
// that it can stand in E's reactor list like any reactor of E (at its head: its reactor is a
// stream adapter). The adapters the runtime makes are their own reactors and make none of these.
template <class E>
class ReactorOf : public E::Notifiee {
 public:
  explicit ReactorOf(Adapter* owner) : owner_(owner) { this->kivHearsEveryChangeIs(true); }
  Adapter* owner() const { return owner_; }
  void ownerIs(Adapter* a) { owner_ = a; }
  // Every change of the entity, with the member's key for a keyed attribute.
  void onKivChange(AttributeId id, void const* key) override {
    if (owner_) owner_->onChangeOf(id, key);
  }
  void onZeroReferences() override {
    if (owner_) owner_->Kiv::StreamAdapter::onZeroReferences();
    this->hasNotificationActiveIs(false);
  }
  void onNotificationException(AttributeId id) override {
    if (owner_) owner_->onNotificationException(id);
  }

 protected:
  Kiv::PtrInterface const* kivReactorObject() const override { return owner_; }

 private:
  Adapter* owner_;
};

// The adapter of entity type E: made on an entity and a log, linked into the entity's reactor list.
template <class E>
class AdapterOf : public Adapter {
 public:
  AdapterOf(Kiv_BitSet bits, Ptr<E> const& entity, uint32_t n, Ptr<Out> const& out, Kiv::PtrInterface* context,
            Plan const& plan)
      : Adapter(bits, entity.ptr(), n, out, context, plan) {
    kivListenIs();
    constructorSweep();
  }
  Ptr<E> notifier() const { return Ptr<E>(static_cast<E*>(entity())); }
};

}  // namespace Kiv::AttrLog
