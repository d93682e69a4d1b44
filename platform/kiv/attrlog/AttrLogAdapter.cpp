// The stream-adapter engine: gate, records, deferral and drain, apply and re-send, transactions,
// the orphan record and the children's adapters.
#include <hwmox/platform/kiv/attrlog/AttrLogAdapter.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <limits>
#include <typeinfo>

#include <hwmox/platform/kiv/Dir.h>
#include <hwmox/platform/kiv/Table.h>
#include <hwmox/platform/kiv/Text.h>
#include <hwmox/platform/kiv/attrlog/Rows.h>

namespace Kiv::AttrLog {

using Kiv::NboAttrLog::MsgHeader;
using Kiv::NboAttrLog::TransactToken;

namespace {

// A record may be interrupted by the announcement of an entity it names; it is written again, but
// never more often than there are entities to announce on the way.
constexpr int kMaxRestarts = 256;

// A counted reference for the length of a call, the thread-safe switch read by the caller.
struct Held {
  Kiv::PtrInterface const* p;
  bool atomic;
  [[gnu::always_inline]] Held(Kiv::PtrInterface const* q, bool a) noexcept : p(q), atomic(a) {
    if (p) p->referencesInc(atomic);
  }
  [[gnu::always_inline]] ~Held() {
    if (p) p->referencesDec(atomic);
  }
  Held(Held const&) = delete;
  Held& operator=(Held const&) = delete;
};

}  // namespace

// ---- plan -------------------------------------------------------------------------------------

bool Plan::hasChildren() const {
  return std::any_of(rows.begin(), rows.end(), [](Row const* r) { return r->child(); });
}

Plan::Masks Plan::masks() const {
  int8_t const found = masksFound_.value.load(std::memory_order_acquire);
  if (found > 0) {
    return Masks{keyedMask_.value.load(std::memory_order_relaxed), dirtiedMask_.value.load(std::memory_order_relaxed),
                 true};
  }
  if (found < 0 || rows.size() > 64) {
    masksFound_.value.store(-1, std::memory_order_relaxed);
    return Masks{};
  }
  Masks m{0, 0, true};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i]->kind() == Kind::kIgnored) continue;
    (rows[i]->keyed() ? m.keyed : m.dirtied) |= uint64_t(1) << i;
  }
  keyedMask_.value.store(m.keyed, std::memory_order_relaxed);
  dirtiedMask_.value.store(m.dirtied, std::memory_order_relaxed);
  masksFound_.value.store(1, std::memory_order_release);
  return m;
}

Plan::QuietChecks Plan::quietChecksFound() const {
  Masks const m = masks();
  if (!m.fits) {
    quietChecksFound_.value.store(-1, std::memory_order_relaxed);
    return QuietChecks{};
  }
  uint64_t references = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i]->kind() == Kind::kReference) references |= uint64_t(1) << i;
  }
  quietReferences_.value.store(references, std::memory_order_relaxed);
  quietChecksFound_.value.store(1, std::memory_order_release);
  return QuietChecks{references, m.keyed, true};
}

namespace {
// Whether a row of kind k can name an entity: a reference, a reference map's target, or a child
// or member whose constructor arguments name one.
constexpr bool mayName(Kind k) {
  return k != Kind::kIgnored && k != Kind::kValue && k != Kind::kText && k != Kind::kValueMap;
}
}  // namespace

Plan::Naming Plan::namingFound() const {
  if (rows.size() > 64) {
    namingFound_.value.store(-1, std::memory_order_relaxed);
    return Naming{};
  }
  uint64_t naming = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (mayName(rows[i]->kind())) naming |= uint64_t(1) << i;
  }
  namingRows_.value.store(naming, std::memory_order_relaxed);
  namingFound_.value.store(1, std::memory_order_release);
  return Naming{naming, true};
}

bool Plan::valuesOnly() const {
  int8_t known = valuesOnly_.value.load(std::memory_order_relaxed);
  if (known < 0) {
    known = std::all_of(rows.begin(), rows.end(),
                        [](Row const* r) {
                          return r->kind() == Kind::kValue || r->kind() == Kind::kIgnored;
                        })
                ? 1
                : 0;
    valuesOnly_.value.store(known, std::memory_order_relaxed);
  }
  return known == 1;
}

bool Plan::flat() const {
  int8_t known = flat_.value.load(std::memory_order_relaxed);
  if (known < 0) {
    known = std::all_of(rows.begin(), rows.end(),
                        [](Row const* r) {
                          Kind const k = r->kind();
                          return k == Kind::kValue || k == Kind::kReference || k == Kind::kText ||
                                 k == Kind::kIgnored;
                        })
                ? 1
                : 0;
    flat_.value.store(known, std::memory_order_relaxed);
  }
  return known == 1;
}

// The rows are in ascending attribute order: found by halving.
std::vector<Row const*>::const_iterator Plan::lowerBound(AttributeId id) const {
  return std::lower_bound(rows.begin(), rows.end(), id, [](Row const* r, AttributeId x) { return r->id() < x; });
}

Row const* Plan::rowSearched(AttributeId id) const {
  std::atomic<uint16_t>& slot = found_.at[static_cast<uint32_t>(id) % kFoundSlots];
  if (std::size_t const at = slot.load(std::memory_order_relaxed); at != 0 && at <= rows.size()) {
    if (Row const* const r = rows[at - 1]; r->id() == id) {
      lastRow_.value.store(at - 1, std::memory_order_relaxed);
      return r;
    }
  }
  auto it = lowerBound(id);
  if (it == rows.end() || (*it)->id() != id) return nullptr;
  std::size_t const i = static_cast<std::size_t>(it - rows.begin());
  lastRow_.value.store(i, std::memory_order_relaxed);
  if (i < UINT16_MAX) slot.store(static_cast<uint16_t>(i + 1), std::memory_order_relaxed);
  return *it;
}

std::size_t Plan::index(Row const* r) const {
  // Asked on every record: the place found last time, when it still holds the row.
  if (std::size_t const i = r->kivPlanIndex(); i < rows.size() && rows[i] == r) return i;
  std::size_t const i = search(r);
  assert(i < rows.size() && "the row is one of the plan's");
  r->kivPlanIndexIs(i);
  return i;
}

std::size_t Plan::search(Row const* r) const {
  auto it = lowerBound(r->id());
  if (it != rows.end() && *it == r) return static_cast<std::size_t>(it - rows.begin());
  return static_cast<std::size_t>(std::find(rows.begin(), rows.end(), r) - rows.begin());
}

// ---- flow-out state ---------------------------------------------------------------------------

FlowOut::FlowOut(Ptr<Out> const& out, Ptr<Kiv::StreamAdapter> const& sa, Kiv::ConnectDesc const& d, bool b,
                 AttributeId start, Plan const& plan)
    : Kiv::NboAttrLog::FlowOut(out, sa, d, b, start), plan_(plan) {
  if (Plan::Masks const m = plan.masks(); m.fits) {
    synced_ = m.keyed;
  } else {
    for (std::size_t i = 0; i < plan.rows.size(); ++i) {
      if (plan.rows[i]->keyed()) syncedIs(i, true);
    }
  }
  dueFrom(start);
}

// Everything at or after the start is to be sent: values dirty, collections not synced.
void FlowOut::dueFrom(AttributeId start) {
  if (start == 0) {
    ++dueFromStart_;
    // From the first attribute: every row, a word at a time.
    if (Plan::Masks const m = plan_.masks(); m.fits) {
      dirty_ |= m.dirtied;
      synced_ &= ~m.keyed;
      return;
    }
  }
  for (std::size_t i = 0; i < plan_.rows.size(); ++i) {
    if (plan_.rows[i]->kind() == Kind::kIgnored) continue;
    if (static_cast<uint32_t>(start) > static_cast<uint32_t>(plan_.rows[i]->id())) continue;
    if (plan_.rows[i]->keyed()) {
      syncedIs(i, false);
    } else {
      dirtyIs(i, true);
    }
  }
}

void FlowOut::allDue() {
  // From the start, also what had gone out in part: the peer may hold a new copy that has none of
  // it (a text's first pieces, a collection's members before a stopped walk's bookmark).
  walkKeys_.clear();
  bookmarks_.clear();
  texts_.clear();
  attrIdIs(0);
  dueFrom(0);
}

bool FlowOut::hasDirtyAttributes() const {
  if (Kiv::NboAttrLog::FlowOut::hasDirtyAttributes() || dirty_ != 0) return true;
  if (Plan::Masks const m = plan_.masks(); m.fits) {
    if ((m.keyed & ~synced_) != 0) return true;
    for (std::size_t i = 0; i < dirtyKeys_.size(); ++i) {
      if (((m.keyed >> i) & 1) != 0 && !dirtyKeys_[i].empty()) return true;
    }
    return false;
  }
  for (std::size_t i = 0; i < plan_.rows.size(); ++i) {
    if (plan_.rows[i]->keyed() && (!synced(i) || !dirtyKeys(i).empty())) return true;
  }
  return false;
}

namespace {

template <class T>
T* slotAt(std::vector<std::pair<std::size_t, T>>& v, std::size_t i) {
  for (auto& [at, value] : v) {
    if (at == i) return &value;
  }
  return nullptr;
}

template <class T>
void slotAtIs(std::vector<std::pair<std::size_t, T>>& v, std::size_t i, T value) {
  if (T* p = slotAt(v, i)) {
    *p = std::move(value);
  } else {
    v.emplace_back(i, std::move(value));
  }
}

template <class T>
void slotAtDel(std::vector<std::pair<std::size_t, T>>& v, std::size_t i) {
  std::erase_if(v, [i](auto const& p) { return p.first == i; });
}

}  // namespace

Key const* FlowOut::bookmarkAt(std::size_t i) const {
  return slotAt(const_cast<std::vector<std::pair<std::size_t, Key>>&>(bookmarks_), i);
}
void FlowOut::bookmarkAtIs(std::size_t i, Key const& key) { slotAtIs(bookmarks_, i, key); }
void FlowOut::bookmarkAtDel(std::size_t i) { slotAtDel(bookmarks_, i); }
FlowOut::Walk* FlowOut::walkKeysAt(std::size_t i) { return slotAt(walkKeys_, i); }
void FlowOut::walkKeysAtIs(std::size_t i, Walk walk) { slotAtIs(walkKeys_, i, std::move(walk)); }
void FlowOut::walkKeysAtDel(std::size_t i) { slotAtDel(walkKeys_, i); }
Kiv::TextPosition* FlowOut::textAt(std::size_t i) { return slotAt(texts_, i); }
void FlowOut::textAtIs(std::size_t i, Kiv::TextPosition p) { slotAtIs(texts_, i, std::move(p)); }
void FlowOut::textAtDel(std::size_t i) { slotAtDel(texts_, i); }

void FlowOut::attrDirtyIs(AttributeId id, bool b) {
  if (Row const* r = plan_.row(id); r && !r->keyed()) dirtyIs(plan_.index(r), b);
}

void FlowOut::attrSyncedIs(AttributeId id, bool b) {
  if (Row const* r = plan_.row(id); r && r->keyed()) syncedIs(plan_.index(r), b);
}

void FlowOut::keyDirtyIs(AttributeId id, Key const& key, bool b) {
  if (Row const* r = plan_.row(id); r && r->keyed()) {
    uint8_t& k = dirtyKeys(plan_.index(r))[key];
    k = b ? (k | kKeyFlag) : (k & ~kKeyFlag);
  }
}

bool FlowOut::keyDirtyDel(AttributeId id, Key const& key) {
  Row const* r = plan_.row(id);
  if (!r || !r->keyed()) return false;
  auto& keys = dirtyKeys(plan_.index(r));
  auto it = keys.find(key);
  if (it == keys.end()) return false;
  bool const was = (it->second & kKeyFlag) != 0;
  keys.erase(it);
  return was;
}

// ---- adapter ----------------------------------------------------------------------------------

Adapter::Adapter(Kiv_BitSet bits, Entity* entity, uint32_t n, Ptr<Out> const& out, Kiv::PtrInterface* context,
                 Plan const& plan)
    : Kiv::Entity::KivNboAttrLogSa(bits, n, out, context), plan_(plan) {
  kivEngineAdapterIs();
  if (bits & kWeak) isWeakReferenceIs(true);
  kivHearsOnlyTheGenericHookIs();
  kivNotifierIs(entity);
}

Adapter::~Adapter() {
  // Out of the entity's list before anything of the adapter goes.
  isRegisteredNotifieeIs(false);
  isWeakReferenceIs(false);
}

void Adapter::kivListenIs() { isRegisteredNotifieeIs(true); }

void Adapter::refuseEntityGone() { Kiv::throwInternalException("stream adapter whose entity is gone"); }

uint64_t Adapter::idOf(Entity const* e, bool announce) const {
  return e ? Kiv::kivEntityIdOn(*e, nboAttrLogOut().ptr(), announce) : 0;
}

void Adapter::refuseRest(In& in, Row const& row) {
  Kiv::throwRangeException(
      Kiv::format("attribute log record %d has %zu bytes its reader does not take", row.id(), in.remaining()));
}

void Adapter::onChange(AttributeId id, Key const* key) {
  Row const* row = plan_.row(id < 0 ? -id : id);
  // An attribute that is not on the log writes nothing and owes nothing.
  if (!row || row->kind() == Kind::kIgnored) return;
  if (row->keyed()) {
    if (key) onKey(*row, *key);
    return;
  }
  onAttribute(*row);
}

void Adapter::onKivChange(AttributeId id, void const* key) {
  if (echoArmed_) {
    // The echo of a value the peer's record is setting: known without looking the row up, and
    // without the frame the rest needs.
    if (echoValue_ == (id < 0 ? -id : id) && key == nullptr && flag(kActive)) {
      echoArmed_ = false;
      return;
    }
  } else if (std::size_t const s = kivSteady()) {
    // The value the steady path wrote last, with nothing of the adapter's own changed since: its
    // record goes at once when the log and the tree allow. (Not while a peer's record is applied:
    // the steady state is given up then.)
    Row const& row = *plan_.rows[s - 1];
    if (row.id() == id) [[likely]] {
      steadyChanged(row);
      return;
    }
  }
  changed(id, key);
}

bool Adapter::memberEcho(AttributeId id, void const* key) const {
  // A member the record makes or removes, told of (maybe more than once) within the mutator's call:
  // as isEcho answers it, without the row looked up or the key made.
  return echo_.row && echo_.key && echo_.row->kind() == Kind::kChildCollection &&
         echo_.row->id() == (id < 0 ? -id : id) && flag(kActive) && echo_.row->keyIs(key, *echo_.key);
}

// The room a frame of a payload of one size is written in.
constexpr std::size_t kRoomAt = Row::kDirectHeadSize + sizeof(uint64_t);

// That frame written at at, the stage's end, not yet part of it; false when the hook raised.
[[gnu::always_inline]] static inline bool stageAt(Row const& row, Row::DirectEncodeAt encodeAt, Entity const& e,
                                                  Kiv::EntityId id, uint8_t* at) {
  using namespace Kiv::NboAttrLog;
  constexpr std::size_t kHead = Row::kDirectHeadSize;
  std::memcpy(at, row.directHead(), kHead);
  BigEndian::store<uint64_t>(at + kFrameLengthSize + TargetField::kEntityId, id);
  try {
    encodeAt(e, at + kHead);
  } catch (...) {
    return false;
  }
  return true;
}

// That frame made part of the stage, counted and committed.
[[gnu::always_inline]] static inline void committedAt(Row const& row, Out& out, Kiv::AttrLogConnection& c) {
  c.kivStage().grownBy(Row::kDirectHeadSize + row.directSize());
  out.kivRecordAppended();
  c.kivRecordCommitted();
}

void Adapter::steadyChanged(Row const& row) {
  // The flag word is asked at each change: one load and test, where keeping the state up to date
  // would ask every writer of the word (the reactor base's kiv_bitSetIs among them) to give it up.
  if ((kiv_bitSet() & (kSteadyFlags | kUnsteadyFlags)) != kSteadyFlags) [[unlikely]] {
    kivSteadyIs(0);
    changed(row.id(), nullptr);
    return;
  }
  // The common case, a payload of one size onto an open log with room, from an entity in its tree,
  // asks nothing out of line: the hook's is its one call, and only the adapter and the row are
  // kept across it (the log and its connection are asked again after it). Anything else goes
  // as writeSteady() asks, which puts the same questions.
  // (The connection's quick end stands for its being open, below its flush mark and limit and with
  // the room.)
  static_assert(kRoomAt <= Kiv::ByteConnection::kQuickRoom, "a value's frame fits the quick room");
  Out const& out = *nboAttrLogOut();
  Kiv::AttrLogConnection* const c = out.connection();
  Entity const* const e = entity();
  Row::DirectEncodeAt const encodeAt = row.directEncodeAt();
  if (encodeAt && !out.recordOpen() && c && c->kivStage().size() < c->quickEnd() && e && Kiv::kivTopIsRoot(*e))
      [[likely]] {
    if (!stageAt(row, encodeAt, *e, entityId(), c->kivStage().end())) [[unlikely]] {
      onAttributeGated(row);
      return;
    }
    // Below the quick end the commit stays below the flush mark: nothing to send.
    Out& o = *nboAttrLogOut();
    o.connection()->kivStage().grownBy(Row::kDirectHeadSize + row.directSize());
    o.kivRecordAppended();
    o.connection()->kivQuickCommit();
    return;
  }
  steadyChangedElsewhere(row);
}

void Adapter::steadyChangedElsewhere(Row const& row) {
  // What changed() does for the value when the log cannot take it now.
  if (!writeSteady(row)) onAttributeGated(row);
  // The stage may have grown meanwhile: the next change finds the room it has.
  if (Out* const out = nboAttrLogOut().ptr(); out && out->connection()) out->connection()->quickEndFollows();
}

void Adapter::changed(AttributeId id, void const* key) {
  if (echoArmed_ && key && memberEcho(id, key)) return;
  Row const* row = plan_.row(id < 0 ? -id : id);
  if (!row) return;
  switch (row->kind()) {
    case Kind::kIgnored:
      return;
    case Kind::kValue:
      // The steady path first, here rather than a call further down.
      if (!sendValueNow(*row)) onAttributeGated(*row);
      return;
    case Kind::kValueMap:
    case Kind::kReferenceMap:
    case Kind::kChildCollection:
      if (key) onKey(*row, row->keyOf(key));
      return;
    default:
      onAttributeGated(*row);
  }
}

// The notification as the runtime replays it: a keyed attribute's member by its key as the
// entity passes it (a Kiv::Name for the name-keyed collections, the number for the others).
void Adapter::doNotification(AttributeId id, void* arg) { onChangeOf(id, arg); }

// ---- sending --------------------------------------------------------------------------------

bool Adapter::isEcho(Row const& row, Key const* key) {
  if (!echoArmed_ || echo_.row != &row) return false;
  if (row.keyed() && (!key || !echo_.key || !(*key == *echo_.key))) return false;
  // A setter tells of its change once; making or removing a child may tell of it more than once
  // within the one mutator call.
  if (!row.child()) echoArmed_ = false;
  return true;
}

bool Adapter::outOfTree() const {
  Entity const* e = entity();
  return e && Kiv::kivOutOfTreeOn(*e, nboAttrLogOut().ptr());
}

bool Adapter::mayWrite(Row const& row) const {
  if (flag(kSuppressed | kHeldByChannel | kFiltered) || !flag(kWantsNotifications)) return false;
  Ptr<Out> const& out = nboAttrLogOut();
  if (!out || !out->connection() || out->connection()->closed()) return false;
  // Taken out of its tree: the peer is told so by its parent, and nothing more of it goes.
  if (outOfTree()) return false;
  if (flag(kReadOnly)) {
    Entity const* e = entity();
    doThrowReadOnly(e && e->fwkType() ? e->fwkType()->attribute(row.id()) : nullptr);
  }
  return true;
}

Adapter::Gate Adapter::gate(Row const& row, Key const* key) {
  // Applying a peer's record: its own change goes nowhere back. Marked active by hand, outside
  // any record, the adapter writes nothing at all.
  if (flag(kActive) && (!echo_.row || isEcho(row, key))) return Gate::kNone;
  if (!mayWrite(row)) return Gate::kNone;
  // Until the peer knows the entity's id, nothing names it: what changes is owed.
  if (!announced()) {
    markDirty(row, key, true);
    return Gate::kDeferred;
  }
  Ptr<Out> const& out = nboAttrLogOut();
  if (flag(kDirect)) {
    // A drain's record goes whatever the room (the drain asks between records); the room is asked
    // only of a change outside one.
    if (flag(kDraining) || (out->hasSufficientBuffer() && !flag(kBacklog))) return Gate::kSend;
    markDirty(row, key, false);
    return Gate::kDeferred;
  }
  // The runtime keeps flow-out state for the adapter and says when a record may go now.
  bool const room = out->hasSufficientBuffer();
  bool const now = prepareImmediateTransmission(row.id(), row.keyed() ? false : !room) && (!row.keyed() || room);
  if (now) {
    if (FlowOut* st = flowOut()) {
      if (key)
        st->dirtyKeys(plan_.index(&row)).erase(*key);
      else
        st->dirtyIs(plan_.index(&row), false);
    }
    return Gate::kSend;
  }
  markDirty(row, key, false);
  return Gate::kDeferred;
}

Adapter::WalkGate Adapter::walkGate() const {
  // The gate's path to kSend for a drain's record of a direct adapter, its facts asked in one go.
  constexpr Kiv_BitSet kSet = kWantsNotifications | kDirect | kDraining;
  constexpr Kiv_BitSet kClear = kActive | kSuppressed | kHeldByChannel | kFiltered | kReadOnly;
  Kiv_BitSet const bits = kiv_bitSet();
  if ((bits & (kSet | kClear)) != kSet || !announced()) return {};
  Out const* const out = nboAttrLogOut().ptr();
  Kiv::AttrLogConnection const* const c = out ? out->connection() : nullptr;
  if (!c || c->closed() || !c->demux() || outOfTree()) return {};
  return WalkGate{bits, out, c, c->demux()};
}

[[gnu::always_inline]] inline bool Adapter::walkGateHolds(WalkGate const& g) const {
  // (The log is asked for its connection again: one that went since is no longer its.)
  Out const* const out = nboAttrLogOut().ptr();
  return out && out == g.out && out->connection() == g.connection && !g.connection->closed() &&
         kiv_bitSet() == g.bits && announced();
}

void Adapter::memberOwed(Row const& row, Key const* key, Entity const& child) {
  if (key) {
    markDirty(row, key, true);
  } else if (row.kind() == Kind::kChildCollection) {
    Key const k = Row::keyOfChild(child);
    markDirty(row, &k, true);
  }
}

void Adapter::markDirty(Row const& row, Key const* key, bool heldBack) {
  Kiv::NboAttrLog::Demuxer* d = streamDemuxer();
  if (!d) return;
  // The state it has, or a new one; either way the adapter is in line for the next drain (a
  // parked adapter too: this change may be one it can send).
  Ptr<Kiv::NboAttrLog::FlowOut> st = d->createFlowOut(this, Kiv::ConnectDesc(), false, kNoStart);
  if (!st) return;
  assert(st == kivFlowOut() && "the state made or found is the adapter's own");
  auto* f = static_cast<FlowOut*>(st.ptr());
  f->attrIdIs(row.id());
  std::size_t const i = plan_.index(&row);
  if (key) {
    auto [it, made] = f->dirtyKeys(i).try_emplace(*key, FlowOut::kKeyFlag);
    if (made && !heldBack && row.kind() == Kind::kChildCollection) {
      // A member the peer cannot hold yet: made here since the log last caught up, nothing of it
      // written (the peer knows a member it holds by that member's adapter here).
      Ptr<Entity> const c = row.present(entityOrThrow(), *key) ? row.childOf(entityOrThrow(), *key) : nullptr;
      if (c && !Kiv::kivKnownOn(*c, nboAttrLogOut().ptr())) it->second |= FlowOut::kKeyFresh;
    } else if (!made && (it->second & FlowOut::kKeyFresh) && !row.present(entityOrThrow(), *key)) {
      // Made and removed before the peer heard of it: nothing is owed.
      f->dirtyKeys(i).erase(it);
    }
    it = f->dirtyKeys(i).find(*key);
    if (it != f->dirtyKeys(i).end()) it->second |= FlowOut::kKeyFlag;
  } else {
    f->dirtyIs(i, true);
  }
  if (heldBack) f->kivDataBitsIs(f->kivDataBits() | FlowOut::kHeldBack);
}

namespace {

// Calls f on each child of e, at one level: its single children and its collections' members as
// its types' tables hold them, logged or not (a constructor's child too).
template <class F>
void eachChild(Entity const& e, F&& f) {
  for (Kiv::KivType const* t = e.fwkType(); t; t = t->base()) {
    Kiv::TypeTable const* table = tableOfType(t);
    if (!table) continue;
    for (Kiv::AttrRow const& r : table->attrs) {
      if (!r.hooks || r.id == 0) continue;
      if (r.kind == Kiv::AttrForm::kSingleChild && r.hooks->get) {
        Ptr<Entity> c;
        r.hooks->get(e, &c);
        if (c && c->kivParent() == &e) f(*c);
      } else if (r.kind == Kiv::AttrForm::kCollection && r.hooks->next && r.hooks->find && r.keyCodec) {
        Kiv::ValueSlot key(*r.keyCodec);
        Kiv::Bookmark at;
        while (r.hooks->next(e, at, key.get())) {
          Ptr<Entity> m;
          if (r.hooks->find(e, key.get(), &m) && m && m->kivParent() == &e) f(*m);
        }
      }
    }
  }
}

}  // namespace

// The peer may have made each of again anew from the record that announced it again, and with it
// everything below it: what it knew below by id is gone there. Until the state of what is above
// names them again, the adapters below on this log are unknown to the peer, and owe it their whole
// state (records of their own sent before that would name an id the peer no longer has). The
// record itself names again what is in again (a constructor's child it carries); a device mounted
// on this log by itself is a root of its own there, and stays known with what is below it. Walked
// down from each, so that a collection sent again whole costs what its members hold, not a walk of
// every adapter a member. With wakeQuiet false an entity held quiet on this log keeps without an
// adapter (it has none to tell, and owes nothing: the state that names it again sends it whole).
void Adapter::belowAnnouncedAgain(std::vector<Ptr<Entity>> const& again, bool wakeQuiet) {
  Ptr<Out const> const out = nboAttrLogOut();
  Kiv::NboAttrLog::Demuxer const* const d = wakeQuiet ? nullptr : streamDemuxer();
  // The adapter of x on this log, or null; null without a lookup for one held quiet when asked so.
  auto const adapterOf = [&](Entity const& x) -> Ptr<Kiv::Entity::KivNboAttrLogSa> {
    if (d && x.kivQuiet() && d->quiet(&x)) return nullptr;
    return x.kivNboAttrLogSa(out);
  };
  auto const named = [&again](Entity const& x) {
    return std::any_of(again.begin(), again.end(), [&x](Ptr<Entity> const& c) { return c.ptr() == &x; });
  };
  auto const below = [&](auto const& self, Entity const& x) -> void {
    Ptr<Kiv::Entity::KivNboAttrLogSa> const sa = adapterOf(x);
    if (sa && sa->kivMountedAlone()) return;
    if (sa && sa->announced() && !named(x)) {
      sa->kivAwaitsParentIs();
      sa->kivWholeStateOwed(false);
    }
    eachChild(x, [&](Entity& c) { self(self, c); });
  };
  for (Ptr<Entity> const& c : again) {
    if (!c) continue;
    Ptr<Kiv::Entity::KivNboAttrLogSa> const sa = adapterOf(*c);
    if (sa && sa->kivMountedAlone()) continue;
    eachChild(*c, [&](Entity& x) { below(below, x); });
  }
}

void Adapter::recordCommitted() {
  if (!busy_) return;
  if (!busy_->reannounced.empty() || !busy_->returning.empty()) [[unlikely]] {
    committedAnnouncingAgain();
    return;
  }
  // No adapter to tell (most records of a walk name members held quiet alone): the list and its
  // room stay where they are.
  if (busy_->announcing.empty()) {
    quietMembersCommitted();
    return;
  }
  // Taken out first: what is called below may write records of its own.
  std::vector<Ptr<Kiv::StreamAdapter>> done = std::move(busy_->announcing);
  busy_->announcing.clear();
  quietMembersCommitted();
  announcedBy(done);
}

inline void Adapter::quietMembersCommitted() {
  if (busy_->announcingQuiet[0].member) {
    quietMemberCommitted();
  } else {
    busyDone();
  }
}

void Adapter::quietMemberCommitted() {
  // Moved out, which leaves each place free (its member null) for the next record. (Most records
  // name one: the second place is taken out only when it holds one.)
  Busy::QuietNamed const first = std::move(busy_->announcingQuiet[0]);
  Busy::QuietNamed second;
  if (busy_->announcingQuiet[1].member) second = std::move(busy_->announcingQuiet[1]);
  busyDone();
  if (first.member && first.plan) quietMemberAnnounced(*first.member, *first.plan, first.place);
  if (second.member && second.plan) quietMemberAnnounced(*second.member, *second.plan, second.place);
}

void Adapter::committedAnnouncingAgain() {
  // The record that announced them again is the last one counted: nothing has been written since.
  Out const* const log = nboAttrLogOut().ptr();
  uint64_t const at = log ? log->records() : 0;
  std::vector<Ptr<Entity>> const again = std::move(busy_->reannounced);
  std::vector<Ptr<Entity>> const returning = std::move(busy_->returning);
  std::vector<Ptr<Kiv::StreamAdapter>> done = std::move(busy_->announcing);
  busy_->reannounced.clear();
  busy_->returning.clear();
  busy_->announcing.clear();
  quietMemberCommitted();
  Kiv::NboAttrLog::Demuxer* const d = streamDemuxer();
  if (d && !again.empty()) {
    belowAnnouncedAgain(again);
    for (Ptr<Entity> const& c : again) d->referencesIntoSentAgain(*c, at);
  }
  announcedBy(done);
  // Children back on this log since a remount, which the peer has made anew: what refers into them
  // goes again, now that they are announced.
  for (Ptr<Entity> const& c : returning) {
    if (Kiv::NboAttrLog::Demuxer* const now = streamDemuxer()) {
      now->kivEntityBackIs(c.ptr());
      now->referencesIntoSentAgain(*c);
    }
  }
}

void Adapter::announcedBy(std::vector<Ptr<Kiv::StreamAdapter>>& done) {
  for (Ptr<Kiv::StreamAdapter> const& sa : done) {
    // A new one owes the peer its whole state from now on, and so does one that came onto this
    // log by a remount.
    bool const whole = sa->kivOwesWholeState();
    sa->kivOwesWholeStateIs(false);
    sa->kivAnnouncedIs(true);
    if (whole) {
      sa->kivWholeStateOwed(true);
    } else if (Kiv::NboAttrLog::Demuxer* d = sa->kivFlowOut() ? nullptr : sa->streamDemuxer()) {
      d->createFlowOut(sa, Kiv::ConnectDesc(), false, 0);
    }
  }
  // The list's room stays for the next record (a drain announces a member a record).
  if (busy_ && busy_->announcing.empty() && done.capacity() != 0) {
    busy_->announcing = std::move(done);
    busy_->announcing.clear();
  }
}

void Adapter::reportUnsendable(Row const& row, Kiv::String8 const& why) const {
  Ptr<Out> const& out = nboAttrLogOut();
  Entity const* e = entity();
  if (out && out->connection()) {
    out->connection()->kivSendError(
        Kiv::format("attribute %d of %s is not sent: %s", row.id(), e ? e->fullName().c_str() : "?", why.c_str()));
  }
}

// Writes one record: the header, token 1, the body, token 3. A record interrupted to announce an
// entity it names is written again; one that names an entity the peer does not know yet is held
// back. A record that fails is discarded whole: nothing of it stays staged.
template <class F, class H>
static bool writeRecord(Adapter& sa, Row const& row, Key const* key, MsgHeader const& h, F&& body, H&& holdBack) {
  Ptr<Out> const out = sa.nboAttrLogOut();
  for (int attempt = 0;; ++attempt) {
    Kiv::Expect scope(Kiv::expect::kEntityIdOnLog);
    try {
      out->recordBegin(h);
      body();
      out->tokenIs(TransactToken::kEnd);
      sa.recordCommitted();
      return true;
    } catch (Kiv::AttrLogRecordException const&) {
      out->kivRecordDiscard();
      sa.recordDiscarded();
      if (attempt >= kMaxRestarts) throw;
    } catch (Kiv::EntityIdUnavailableException const&) {
      out->kivRecordDiscard();
      sa.recordDiscarded();
      holdBack(row, key);
      return false;
    } catch (Kiv::RangeException const& e) {
      // A value the peer would refuse (out of its range): said here, and nothing of it is owed,
      // so that it holds back nothing else.
      out->kivRecordDiscard();
      sa.recordDiscarded();
      sa.reportUnsendable(row, e.what());
      return true;
    } catch (...) {
      // Whatever went wrong, the record is still owed: it stays dirty (and held back, so that a
      // drain tries it again later rather than at once) and the failure goes to the caller.
      out->kivRecordDiscard();
      sa.recordDiscarded();
      holdBack(row, key);
      throw;
    }
  }
}

void Adapter::sendAttribute(Row const& row) {
  Entity& e = entityOrThrow();
  std::size_t const i = plan_.index(&row);
  // A value names nothing the record could have to announce first: written whole when it can be.
  if (row.kind() == Kind::kValue && !announcing()) {
    Out* const out = nboAttrLogOut().ptr();
    if (out && !out->recordOpen() && out->connection() && !out->connection()->closed() &&
        writeValue(row, e, entityId(), *out, *out->connection())) {
      if (FlowOut* st = flowOut()) st->dirtyIs(i, false);
      return;
    }
  }
  // The record's commit may make the whole state due again (a walk it starts announces an entity
  // above this one again, and the peer may make this one anew without what the record carried):
  // the row is then owed again, and its bit stays. What the body made due before the record went
  // (an entity it names announced first) the record itself answers.
  FlowOut const* atEnd = nullptr;
  uint32_t dueAtEnd = 0;
  MsgHeader h{entityId(), row.id(), true, 0, 0, false};
  bool present = true;
  // A single child is looked up once, for the record's kind and for its body; each writing of the
  // body still counts the access its own lookup made.
  Ptr<Entity> child;
  if (row.kind() == Kind::kSingleChild) {
    child = row.childOf(e, Key());
    present = bool(child);
    h.word = present ? kInstantiationWord : 0;
    if (!present) {
      h.attrId = -row.id();
      h.variableLength = row.deletionForm().variable;
    }
  } else {
    Form const f = row.form();
    h.variableLength = f.variable;
    h.fixedLength = f.variable ? 0 : f.fixed;
  }
  // A child the log holds quiet and the peer knows, announced again (this entity's whole state sent
  // again): its record and its state in one go, and it stays quiet, as a member's single child does.
  if (child && child->kivQuiet() && sentQuietAgain(row, i, h, e, *child)) return;
  bool const written = writeRecord(
      *this, row, nullptr, h,
      [&] {
        if (row.kind() == Kind::kSingleChild) {
          if (child) {
            e.kivAccessCountInc();
            row.writeChildMember(*this, e, Key(), *child);
          }
        } else {
          row.write(*this, e);
        }
        atEnd = flowOut();
        dueAtEnd = atEnd ? atEnd->dueFromStart() : 0;
      },
      [this](Row const& r, Key const* k) { markDirty(r, k, true); });
  // Sent: the value the bit stood for is on the log (a drain that sends it leaves nothing behind),
  // unless its commit made the whole state due again.
  if (written) {
    FlowOut* const st = flowOut();
    if (st && st->dueFromStart() == (st == atEnd ? dueAtEnd : 0)) st->dirtyIs(i, false);
  }
}

bool Adapter::sentQuietAgain(Row const& row, std::size_t i, MsgHeader const& h, Entity& e, Entity& child) {
  FlowOut const* const before = flowOut();
  uint32_t const due = before ? before->dueFromStart() : 0;
  try {
    if (!announceQuietAgain(row, h, child, &e, nullptr)) return false;
  } catch (...) {
    // The record went and what follows it failed: the row stays owed, as the general path's.
    markDirty(row, nullptr, true);
    throw;
  }
  // Sent, unless its commit made the whole state due again (as sendAttribute checks).
  FlowOut* const st = flowOut();
  if (st && st->dueFromStart() == (st == before ? due : 0)) st->dirtyIs(i, false);
  return true;
}

bool Adapter::sendMember(Row const& row, Key const& key, Entity* known) {
  Gate const g = gate(row, &key);
  if (g != Gate::kSend) return false;
  return sendMemberNow(row, entityOrThrow(), key, known, false);
}

bool Adapter::sendMemberNow(Row const& row, Entity& e, Key const& key, Entity* known, bool member) {
  // A child is looked up once, for the record's kind and for its body; not at all when the walk
  // that gave the key found it, though it counts the access the lookup would have. So is a map's
  // member the walk knows is there.
  bool const child = row.child();
  if (known || (member && !child)) e.kivAccessCountInc();
  Ptr<Entity> const c = !child ? nullptr : known ? Ptr<Entity>(known) : row.childOf(e, key);
  bool const present = child ? bool(c) : member || row.present(e, key);
  Form const f = present ? row.memberForm() : row.deletionForm();
  MsgHeader const h{entityId(),
                    present ? row.id() : -row.id(),
                    f.variable,
                    f.variable ? 0 : f.fixed,
                    present && child ? kInstantiationWord : 0,
                    false};
  if (present && row.kind() == Kind::kChildCollection) return sendChild(row, e, key, *c, h);
  if (present && row.kind() == Kind::kReferenceMap) return sendTargetMember(row, e, key, known, h);
  return writeMemberRecord(row, e, key, c.ptr(), present, h);
}

[[gnu::always_inline]] inline bool Adapter::sendChild(Row const& row, Entity& e, Key const& key, Entity& c,
                                                      MsgHeader const& h) {
  // A member mounted on this log by itself is a root here, not a member: the peer mirrors it
  // there, and this collection says nothing of it. (One held quiet is a member.)
  // A member with no reactor that is held quiet nowhere has no adapter on any log: nothing is
  // looked up (a walk that announces a collection meets mostly such members).
  Kiv::NboAttrLog::Demuxer const* const d = c.kivQuiet() ? streamDemuxer() : nullptr;
  if (!(d && d->quiet(&c)) && (d || c.kivNotifiees().head)) {
    Ptr<Kiv::Entity::KivNboAttrLogSa> const ca = childAdapterOnLog(&c);
    if (ca && ca->kivMountedAlone()) return true;
  }
  // A member the log holds quiet from this record on: its record and its state in one go; so is
  // one it holds quiet already, announced again.
  if (d ? announceQuietAgain(row, h, c, nullptr, &key) : announceQuietly(row, h, c, nullptr, &key)) return true;
  return writeMemberRecord(row, e, key, &c, true, h);
}

bool Adapter::writeMemberRecord(Row const& row, Entity& e, Key const& key, Entity const* c, bool present,
                                MsgHeader const& h) {
  return writeRecord(
      *this, row, &key, h,
      [&] {
        if (c) {
          row.writeChildMember(*this, e, key, *c);
        } else if (present) {
          row.writeMember(*this, e, key);
        } else {
          row.writeDeletion(*this, key);
        }
      },
      [this](Row const& r, Key const* k) { markDirty(r, k, true); });
}

// The steady path of a value's change: the adapter owes nothing, is known to the peer and writes
// directly, and the log is open with room. The record is the one sendAttribute writes, the gate's
// questions answered from the flags at once. Answers false, having written nothing, wherever the
// general path has to decide (it then writes the record, or keeps what is owed, as always). A value
// with hooks leaves the adapter in the steady state: its next change skips the adapter's own
// questions, which have the same answers until one of their facts changes.
[[gnu::always_inline]] inline bool Adapter::sendValueNow(Row const& row) {
  if (!steadyHolds()) return false;
  if (row.directEncode()) {
    // Kept until one of the adapter's facts changes: the next change of this value asks the rest.
    if (std::size_t const i = plan_.index(&row); i < UINT8_MAX) kivSteadyIs(static_cast<uint8_t>(i + 1));
    return writeSteady(row);
  }
  Out& out = *nboAttrLogOut();
  Entity const* e;
  Kiv::AttrLogConnection* const c = logTakes(out, e);
  return c && writeValue(row, *e, entityId(), out, *c);
}

// The adapter's own facts the steady path asks: the flags, announced, no flow-out state, no
// children being announced, a log.
bool Adapter::steadyHolds() const {
  return (kiv_bitSet() & (kSteadyFlags | kUnsteadyFlags)) == kSteadyFlags && announced() && !kivFlowOut() &&
         !announcing() && nboAttrLogOut();
}

// What the steady state leaves to ask at each change: a record is not being staged, the log is
// open with room, the entity (e) is in its tree. The connection when they hold, else null.
[[gnu::always_inline]] inline Kiv::AttrLogConnection* Adapter::logTakes(Out const& out, Entity const*& e) const {
  if (out.recordOpen()) return nullptr;
  Kiv::AttrLogConnection* const c = out.connection();
  if (!c || c->closed() || !c->hasFreeSpace()) return nullptr;
  e = entity();
  if (!e || Kiv::kivOutOfTreeOn(*e, &out)) return nullptr;
  return c;
}


[[gnu::always_inline]] inline bool Adapter::writeSteady(Row const& row) {
  assert(steadyHolds() && "the steady state stands for the adapter's own facts");
  Out& out = *nboAttrLogOut();
  Entity const* e;
  Kiv::AttrLogConnection* const c = logTakes(out, e);
  if (!c) return false;
  return c && writeDirect(row, row.directEncode(), *e, entityId(), out, *c);
}


// An id appended to the stage b in place, as an encoder onto it writes it.
[[gnu::always_inline]] static inline void idAppended(Kiv::ByteBuffer& b, Kiv::EntityId id) {
  BigEndian::store<uint64_t>(b.reserveMore(sizeof id), id);
  b.grownBy(sizeof id);
}

// The record composed on the stage from start, its length set, counted and committed; false,
// having dropped it, when a fixed form's payload is not its length (whole: the size of the frame it
// makes, 0 for a variable form) or the frame is too long.
[[gnu::always_inline]] static inline bool committed(Kiv::ByteBuffer& b, std::size_t start, std::size_t whole, Out& out,
                                                    Kiv::AttrLogConnection& c) {
  using namespace Kiv::NboAttrLog;
  std::size_t const size = b.size() - start;
  if ((whole != 0 && size != whole) || size - kFrameLengthSize > kMaxFrame) [[unlikely]] {
    b.resize(start);
    return false;
  }
  BigEndian::store<uint32_t>(b.data() + start, static_cast<uint32_t>(size - kFrameLengthSize));
  out.kivRecordAppended();
  c.kivRecordCommitted();
  return true;
}

// A payload of one size: the head with its length and the payload in room made once, the bytes
// part of the stage only when the payload is there.
[[gnu::always_inline]] inline bool Adapter::writeAt(Row const& row, Row::DirectEncodeAt encodeAt, Entity const& e,
                                                    Kiv::EntityId id, Out& out, Kiv::AttrLogConnection& c) {
  if (!stageAt(row, encodeAt, e, id, c.kivStage().reserveMore(kRoomAt))) return false;
  committedAt(row, out, c);
  return true;
}


[[gnu::always_inline]] inline bool Adapter::writeDirect(Row const& row, Row::DirectEncode direct, Entity const& e,
                                                        Kiv::EntityId id, Out& out, Kiv::AttrLogConnection& c) {
  using namespace Kiv::NboAttrLog;
  constexpr std::size_t kHead = Row::kDirectHeadSize;
  Kiv::ByteBuffer& b = c.kivStage();
  if (Row::DirectEncodeAt const encodeAt = row.directEncodeAt()) return writeAt(row, encodeAt, e, id, out, c);
  std::size_t const start = b.size();
  uint8_t* const at = b.reserveMore(kHead);
  std::memcpy(at, row.directHead(), kHead);
  BigEndian::store<uint64_t>(at + kFrameLengthSize + TargetField::kEntityId, id);
  b.grownBy(kHead);
  Encoder enc(b);
  try {
    direct(e, enc);
  } catch (...) {
    b.resize(start);
    return false;
  }
  return committed(b, start, row.directFrameSize(), out, c);
}

[[gnu::always_inline]] inline bool Adapter::writeValue(Row const& row, Entity const& e, Kiv::EntityId id, Out& out,
                                                       Kiv::AttrLogConnection& c) {
  using namespace Kiv::NboAttrLog;
  if (Row::DirectEncode const direct = row.directEncode()) return writeDirect(row, direct, e, id, out, c);
  Form const f = row.form();
  uint32_t const fixed = f.variable ? 0 : f.fixed;
  // The frame's length, the header and the payload written in place on the stage, the length
  // once the payload is there.
  constexpr std::size_t kHead = kFrameLengthSize + kRecordHeaderSize;
  Kiv::ByteBuffer& b = c.kivStage();
  std::size_t const start = b.size();
  encodeRecordHeader(b.reserveMore(kHead) + kFrameLengthSize,
                     MsgHeader{id, row.id(), f.variable, fixed, 0, false});
  b.grownBy(kHead);
  Encoder enc(b);
  bool encoded;
  try {
    // (A reference, written on a member's announcement alone, names a target the peer knows.)
    encoded = row.kind() == Kind::kReference ? row.encodeReference(*this, e, enc) : row.encodeValue(e, enc);
  } catch (...) {
    b.resize(start);
    return false;
  }
  if (!encoded) {
    // A row whose payload needs the log: the record as the log stages it.
    b.resize(start);
    out.kivValueRecordBegin(id, row.id(), f.variable, f.fixed);
    try {
      row.write(*this, e);
    } catch (...) {
      out.kivRecordDiscard();
      return false;
    }
    return out.kivValueRecordEnd();
  }
  return committed(b, start, Row::frameSizeOf(f), out, c);
}

bool Adapter::sendTargetMember(Row const& row, Entity& e, Key const& key, Entity* known, MsgHeader const& h) {
  // A record that carries the target's id alone, the target known to the peer, and the log open
  // with room: composed on the stage at once, as writeValue composes a value's. The target is
  // looked up once, for the check and for the body; whatever the record needs else (an
  // announcement first, a target it cannot name) is the general path's, with the target found
  // here as the body's first lookup. A target the walk found with the key (known) is not looked
  // up again, though it counts the access the lookup would have.
  Out* const out = nboAttrLogOut().ptr();
  Kiv::AttrLogConnection* const c = out && !out->recordOpen() && !announcing() ? out->connection() : nullptr;
  if (!c || c->closed() || !c->hasFreeSpace()) return writeMemberRecord(row, e, key, nullptr, true, h);
  // (A known target is not counted: the map holds it while its record goes.)
  Ptr<Entity> found;
  if (known) {
    e.kivAccessCountInc();
  } else if (!row.targetUnder(e, key, found)) {
    return writeMemberRecord(row, e, key, nullptr, true, h);
  }
  Entity const* const target = known ? known : found.ptr();
  if (Kiv::EntityId id; target && Kiv::kivKnownIdOn(*target, out, id)) {
    using namespace Kiv::NboAttrLog;
    constexpr std::size_t kHead = kFrameLengthSize + kRecordHeaderSize;
    Kiv::ByteBuffer& b = c->kivStage();
    std::size_t const start = b.size();
    uint8_t* const at = b.reserveMore(kHead + sizeof(uint64_t));
    encodeRecordHeader(at + kFrameLengthSize, h);
    BigEndian::store<uint64_t>(at + kHead, id);
    b.grownBy(kHead + sizeof(uint64_t));
    if (committed(b, start, Row::frameSizeOf(row.memberForm()), *out, *c)) {
      recordCommitted();
      return true;
    }
  }
  bool first = true;
  return writeRecord(
      *this, row, &key, h,
      [&] {
        if (!first) {
          row.writeMember(*this, e, key);
        } else if (target) {
          out->payload().entityId(idOf(target, false));
        }
        first = false;
      },
      [this](Row const& r, Key const* k) { markDirty(r, k, true); });
}

void Adapter::onAttribute(Row const& row) {
  if (row.kind() == Kind::kValue && sendValueNow(row)) return;
  onAttributeGated(row);
}

void Adapter::onAttributeGated(Row const& row) {
  if (row.kind() == Kind::kText) {
    if (flag(kActive) && (!echo_.row || isEcho(row, nullptr))) return;
    bool const done = sendText(row);
    if (FlowOut* st = flowOut(); st && !flag(kDraining) && !done) st->dirtyIs(plan_.index(&row), true);
    return;
  }
  if (gate(row, nullptr) == Gate::kSend) sendAttribute(row);
}

void Adapter::onKey(Row const& row, Key const& key) { sendMember(row, key); }

// A text goes in pieces. Outside a drain at most one piece is written, and only with 48 KiB free;
// the rest waits in the flow-out state with its position. A drain writes pieces while it may go on
// and the log can take a message of the largest size. Returns whether nothing of it is owed.
bool Adapter::sendText(Row const& row) {
  if (!mayWrite(row)) return true;
  Ptr<Out> const out = nboAttrLogOut();
  Entity& e = entityOrThrow();
  std::size_t const i = plan_.index(&row);
  if (!announced()) {
    markDirty(row, nullptr, true);
    return false;
  }
  FlowOut* st = flowOut();
  bool const draining = st && flag(kDraining);
  if (st && !draining) {
    // A change while the adapter owes state: the drain sends it in its turn. A half-sent older
    // text is of no use any more: its position goes, the peer is told to drop what it collected
    // of it, and the drain sends the newer text from its start.
    if (st->textAt(i)) {
      st->textAtDel(i);
      st->pendingAbortIs(row.id(), true);
    }
    if (!flag(kDirect)) prepareImmediateTransmission(row.id(), true);
    markDirty(row, nullptr, false);
    return false;
  }
  Kiv::TextPosition p;
  if (Kiv::TextPosition* saved = draining ? st->textAt(i) : nullptr) {
    p = std::move(*saved);
    st->textAtDel(i);
  } else {
    p = Kiv::TextPosition{row.text(e), 0};
  }
  if (p.text.size() > Kiv::NboAttrLog::kMaxText) {
    // The peer would refuse it: said here, and nothing of it is owed (the peer keeps the text it has).
    reportUnsendable(row, Kiv::format("a text of %zu bytes is longer than the %u bytes the log takes", p.text.size(),
                                      Kiv::NboAttrLog::kMaxText));
    return true;
  }
  for (;;) {
    // A buffer whose limit is below these thresholds takes a piece when it is empty.
    std::size_t const limit = out->connection() ? out->connection()->bufferLimit() : 0;
    bool const room = draining ? out->freeSpace() >= std::min<std::size_t>(out->maxMessageSize(), limit)
                               : out->freeSpace() >= std::min<std::size_t>(49152, limit) && out->freeSpace() > 0;
    bool const go = !draining || continueFlowOut();
    if (!room || !go) {
      // Stopped for room (not for its share of the drain): it waits for the descriptor.
      if (draining && go) st->kivWaitsForRoomIs(true);
      break;
    }
    try {
      out->nextHeaderIs(MsgHeader{entityId(), row.id(), true, 0, 0, false});
      out << TransactToken::kBegin << p << TransactToken::kEnd;
    } catch (...) {
      out->kivRecordDiscard();
      throw;
    }
    if (p.atEnd()) return true;
    if (!draining) break;  // one piece outside a drain
  }
  // The rest waits for the drain.
  if (!st) {
    Kiv::NboAttrLog::Demuxer* d = streamDemuxer();
    Ptr<Kiv::NboAttrLog::FlowOut> made = d ? d->createFlowOut(this, Kiv::ConnectDesc(), false, kNoStart) : nullptr;
    if (!made) return false;
    st = static_cast<FlowOut*>(made.ptr());
  }
  st->attrIdIs(row.id());
  st->dirtyIs(i, true);
  if (p.offset > 0) st->textAtIs(i, std::move(p));
  return false;
}

// Sends what a drain owes of a keyed attribute: the whole collection between a begin and an end
// marker when it is not synced, then the members changed since. Returns whether nothing of it is
// owed any more.
bool Adapter::sendCollection(Row const& row) {
  if (!mayWrite(row)) return true;
  if (flag(kActive)) return true;
  Entity& e = entityOrThrow();
  FlowOut* st = flowOut();
  if (!st) {
    for (Key const& k : row.keys(e)) sendMember(row, k);
    return true;
  }
  std::size_t const i = plan_.index(&row);
  Walked walked = Walked::kThrough;
  if (!(st->kivDataBits() & FlowOut::kSkipWholeCollections) && !st->synced(i)) {
    walked = walkCollection(row, e, *st, i);
    if (walked == Walked::kStopped) return false;
  }
  bool const waiting = walked == Walked::kWaiting;
  return sendChangedMembers(row, *st, i, waiting) && !waiting;
}

namespace {

// Whether keys stand in key order (std::is_sorted), each key's hash taken once: the order compares
// hashes first, and only equal hashes ask the keys themselves.
bool inKeyOrder(std::vector<Key> const& keys) {
  if (keys.size() < 2) return true;
  uint32_t before = keys.front().hash();
  for (std::size_t j = 1; j < keys.size(); ++j) {
    uint32_t const h = keys[j].hash();
    if (h < before || (h == before && keys[j] < keys[j - 1])) return false;
    before = h;
  }
  return true;
}

}  // namespace

void Row::toKeyOrder(std::vector<Key>& keys, std::vector<Entity*>& children) {
  if (inKeyOrder(keys)) return;
  std::sort(keys.begin(), keys.end());
  children.clear();
}

std::vector<Key> Row::keysInKeyOrder(Entity const& e) const {
  std::vector<Key> v = keys(e);
  std::vector<Entity*> none;
  toKeyOrder(v, none);
  return v;
}

// Beside the default rather than in Rows.cpp with the other walks of a table's map: there it
// changed what the compiler inlined into the sender's walks, which cost the sender a few
// instructions a member.
std::vector<Key> TableRow::keysInKeyOrder(Entity const& e) const {
  if (!walksLinks()) return Row::keysInKeyOrder(e);
  std::vector<Key> v;
  std::vector<Entity*> none;
  // Distinct hashes stand in key order already (the chains hold them ascending).
  if (!linkKeys(e, v, nullptr)) toKeyOrder(v, none);
  return v;
}

std::vector<Key> Row::keysInOrder(Entity const& e, std::vector<Entity*>& children) const {
  std::vector<Key> keys = keysAndChildren(e, children);
  toKeyOrder(keys, children);
  return keys;
}

// The whole collection i in key order, from where a stopped walk left it (the keys it started with)
// or from its begin marker.
Adapter::Walked Adapter::walkCollection(Row const& row, Entity& e, FlowOut& st, std::size_t i) {
  // In key order, the order a bookmark is resumed by: the keys the walk started with when it
  // stopped before, else the collection's.
  std::vector<Key> keys;
  // The child under each key, found with the keys (empty when they were not): good while the
  // collection's version is the one they were found at.
  std::vector<Entity*> children;
  uint32_t version = 0;
  std::size_t pos = 0;
  // The collection's version word, asked between members without a call where the row reaches
  // its map: while it is the walk's, every key is a member and each child found is the one under
  // its key.
  Kiv::HashMapGeneric const* const map = row.membersMap(e);
  // A collection keyed by its children's names goes by its children alone while nothing is held
  // and its version stays (each key made as its child goes out); a stopped one resumes so.
  bool byChildren = false;
  Key const* const at = st.bookmarkAt(i);
  FlowOut::Walk* const kept = at ? st.walkKeysAt(i) : nullptr;
  if (kept && (!kept->byChildren || (map && map->version() == kept->version))) {
    keys = std::move(kept->keys);
    children = std::move(kept->children);
    version = kept->version;
    pos = kept->from;
    byChildren = kept->byChildren;
    assert(pos < (byChildren ? children.size() : keys.size()) &&
           std::is_sorted(keys.begin() + static_cast<std::ptrdiff_t>(byChildren ? 0 : pos), keys.end()));
  } else if (!at && map && row.childrenInKeyOrder(e, children)) {
    byChildren = true;
    version = map->version();
  } else {
    // (Sorted only for equal hashes, and then the children are looked up by key again.)
    keys = row.keysInOrder(e, children);
    version = row.membersVersion(e);
    // Resume at the bookmarked member, or where its key would stand when it went meanwhile.
    if (at) pos = static_cast<std::size_t>(std::lower_bound(keys.begin(), keys.end(), *at) - keys.begin());
  }
  st.walkKeysAtDel(i);
  if (at) {
    st.bookmarkAtDel(i);
  } else {
    sendTransactionMarker(row.id(), kBegin, 0);
  }
  // Only a member that went onto the log loses its dirty entry. One the send held back while
  // the log had room (it names an entity the peer does not know yet) is still owed: the walk
  // goes on with the others, and comes back for the held ones alone; the end marker goes out
  // only once every member has (the peer would delete the ones missing). A walk stopped for
  // room goes on at the member it stopped at, after the held ones.
  std::vector<std::size_t> held;
  bool stopped = false;
  WalkGate const g = walkGate();
  bool now = walkGateHolds(g);
  // The record of each child found, the same for all of them while the adapter's id holds (it is
  // sendMemberNow's for a present child).
  Form const f = row.memberForm();
  MsgHeader const childHead{entityId(), row.id(), f.variable, f.variable ? 0 : f.fixed, kInstantiationWord, false};
  bool const childCollection = row.kind() == Kind::kChildCollection;
  // One member: sent (or held back, or left for want of room); whether it went, whether it is
  // still owed, and whether the turn goes on.
  bool owed = false;
  // (Most walks owe no member of their own: an empty map is not searched. The table of the rows'
  // maps is made whole on its first use, so the map stays where it is through the sends.)
  FlowOut::DirtyKeys& dirty = st.dirtyKeys(i);
  // Demuxer::continueFlowOut, asked of the log the gate holds for (open: the gate has asked).
  auto const turnGoesOn = [&]() __attribute__((always_inline)) {
    now = walkGateHolds(g);
    return now ? g.connection->hasFreeSpace() && g.demux->turnGoesOn(g.out->records()) : continueFlowOut();
  };
  // Whether a child found with its key goes by sendChild with the walk's record, its access
  // counted as the lookup would have.
  auto const childNow = [&](Entity* known) __attribute__((always_inline)) {
    return now && known && childCollection && entityId() == childHead.entityId;
  };
  // What follows a member's send: its dirty entry goes once it went, and whether the turn goes on.
  auto const sent = [&](Key const& k, bool written) __attribute__((always_inline)) {
    if (written && !dirty.empty()) dirty.erase(k);
    owed = !written && dirty.count(k) != 0;
    return turnGoesOn();
  };
  auto const sendOne = [&](Key const& k, Entity* known, bool member) __attribute__((always_inline)) {
    bool written;
    if (childNow(known)) {
      e.kivAccessCountInc();  // the access the lookup would have counted
      written = sendChild(row, e, k, *known, childHead);
    } else {
      written = now ? sendMemberNow(row, e, k, known, member) : sendMember(row, k, known);
    }
    return sent(k, written);
  };
  // The keys of the collection as it is now, from where k stands (after it: after), as the walk
  // by children goes on once it cannot: its children may have gone.
  auto const listFrom = [&](Key const& k, bool after) {
    keys = row.keysInOrder(e, children);
    version = row.membersVersion(e);
    auto const it = after ? std::upper_bound(keys.begin(), keys.end(), k) : std::lower_bound(keys.begin(), keys.end(), k);
    pos = static_cast<std::size_t>(it - keys.begin());
  };
  std::size_t next = SIZE_MAX;  // where a stop leaves the walk
  if (byChildren) {
    Key k;
    std::size_t const n = children.size();
    // The log whose entries of the children are fetched ahead with them, where the first is held
    // quiet (a resend of what the peer holds); in a first send, whose children are not yet, the
    // fetches have not been found to help.
    Kiv::NboAttrLog::Demuxer const* const log = pos < n && children[pos]->kivQuiet() ? streamDemuxer() : nullptr;
    bool goesOn = true;
    for (; pos < n; ++pos) {
      // Changed since the last member: the rest comes from the collection.
      if (map->version() != version) break;
      // The children stand in key order, their memory in no order at all: in a collection larger
      // than the cache each is a miss, fetched a few ahead so that the misses overlap, with the
      // log's entry of each held quiet.
      if (log && pos + Kiv::kivFetchAhead < n) {
        Entity const* const ahead = children[pos + Kiv::kivFetchAhead];
        Kiv::kivFetchEntity(ahead);
        log->quietFetch(ahead);
      }
      Entity* const child = children[pos];
      // A child with no adapter on any log, announced quietly as sendChild would, while the
      // collection owes no member of its own: its key (its name) is made only when the walk
      // needs it, to stop or to go on from it.
      if (childNow(child) && dirty.empty() && !child->kivQuiet() && !child->kivNotifiees().head) {
        e.kivAccessCountInc();  // the access the lookup would have counted
        // (The gate found e in its tree, and a child the walk finds in it stands there too.)
        if (announceQuietlyInTree(row, childHead, *child, nullptr, nullptr)) {
          owed = false;
          goesOn = turnGoesOn();
          if (!goesOn || !dirty.empty() || map->version() != version) {
            k = Row::keyOfChild(*child);
            if (!dirty.empty()) dirty.erase(k);
          }
          if (!goesOn) break;
          continue;
        }
        // The record sendChild writes when the child does not go quietly.
        k = Row::keyOfChild(*child);
        goesOn = sent(k, writeMemberRecord(row, e, k, child, true, childHead));
      } else {
        k = Row::keyOfChild(*child);
        goesOn = sendOne(k, child, true);
      }
      if (owed || !goesOn) break;
    }
    if (pos == n) {
      keys.clear();
      next = 0;
    } else if (map->version() == version && !(owed && goesOn)) {
      // Stopped for room: it resumes by its children, at the one held back or the next.
      std::size_t const from = owed ? pos : pos + 1;
      if (from == n) {
        keys.clear();
        next = 0;
      } else {
        st.bookmarkAtIs(i, owed ? k : Row::keyOfChild(*children[from]));
        FlowOut::Walk walk;
        walk.children = std::move(children);
        walk.from = from;
        walk.version = version;
        walk.byChildren = true;
        st.walkKeysAtIs(i, std::move(walk));
        return Walked::kStopped;
      }
    } else if (owed && goesOn) {
      // Held back with room left: the walk goes on by keys, the held one among them.
      listFrom(k, false);
      if (pos == keys.size() || !(keys[pos] == k)) {
        keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(pos), k);
        if (!children.empty()) children.insert(children.begin() + static_cast<std::ptrdiff_t>(pos), nullptr);
      }
      held.push_back(pos++);
    } else if (pos < n && (owed || !goesOn)) {
      // Stopped, and the collection changed meanwhile: the rest as it is now.
      listFrom(k, !owed);
      next = pos;
      stopped = next < keys.size();
    } else {
      // Changed before this member: the rest as it is now, after the last one that went.
      listFrom(k, true);
    }
  }
  if (next == SIZE_MAX) {
    next = keys.size();
    std::size_t const n = keys.size();
    Entity* const* const found = children.empty() ? nullptr : children.data();
    for (; pos < n; ++pos) {
      Key const& k = keys[pos];
      bool const same = map ? map->version() == version : found && row.membersVersion(e) == version;
      Entity* const known = found && same ? found[pos] : nullptr;
      bool const room = sendOne(k, known, map && same);
      if (owed && room) {
        held.push_back(pos);
        continue;
      }
      if (owed || !room) {
        next = owed ? pos : pos + 1;
        stopped = !held.empty() || next < keys.size();
        break;
      }
    }
  }
  if (held.empty() && next == keys.size()) {
    sendTransactionMarker(row.id(), kEnd, 0);
    st.syncedIs(i, true);
    return Walked::kThrough;
  }
  // What is left of the walk lies together: the held keys move up to stand right before the
  // rest (each moves right, never onto one still to move), in key order.
  std::size_t const from = next - held.size();
  for (std::size_t j = held.size(); j-- > 0;) {
    if (held[j] == from + j) continue;
    keys[from + j] = std::move(keys[held[j]]);
    if (!children.empty()) children[from + j] = children[held[j]];
  }
  FlowOut::Walk walk{std::move(keys), from, std::move(children), version};
  // Only held members are left: the spent keys go, since the walk may wait a while.
  if (!stopped) {
    walk.keys.erase(walk.keys.begin(), walk.keys.begin() + static_cast<std::ptrdiff_t>(from));
    if (!walk.children.empty())
      walk.children.erase(walk.children.begin(), walk.children.begin() + static_cast<std::ptrdiff_t>(from));
    walk.from = 0;
  }
  st.bookmarkAtIs(i, walk.keys[walk.from]);
  st.walkKeysAtIs(i, std::move(walk));
  // Stopped, or only held members are left of the walk: the members changed since go meanwhile.
  return stopped ? Walked::kStopped : Walked::kWaiting;
}

// The members of collection i changed since, in key order; a drain stopped for room goes on at the
// next one. While the walk waits, the members it holds are its own to send: sent here as well, a
// member would go twice, the second time announced again (and all it holds sent again). Returns
// whether none is owed any more.
bool Adapter::sendChangedMembers(Row const& row, FlowOut& st, std::size_t i, bool waiting) {
  FlowOut::DirtyKeys& dirty = st.dirtyKeys(i);
  std::vector<Key> walk;
  if (FlowOut::Walk const* held = waiting ? st.walkKeysAt(i) : nullptr) walk = held->keys;
  bool owed = false;
  for (auto it = dirty.begin(); it != dirty.end();) {
    if (!continueFlowOut()) return false;
    Key const k = it->first;
    ++it;
    if (std::binary_search(walk.begin(), walk.end(), k)) continue;
    if (sendMember(row, k)) {
      dirty.erase(k);
    } else {
      owed = true;  // held back: the others go on
    }
  }
  return !owed && dirty.empty();
}

Kiv::AttributeId Adapter::handleAttrFlowOut(AttributeId start) {
  FlowOut* st = flowOut();
  bool const was = flag(kDraining);
  flagIs(kDraining, st != nullptr);
  struct Restore {
    Adapter* sa;
    bool was;
    ~Restore() { sa->flagIs(kDraining, was); }
  } restore{this, was};
  if (!st) return 0;
  assert(st->streamAdapter() == this && "the flow-out drained is this adapter's");
  if (outOfTree()) {
    // Taken out of its tree since its state was owed: nothing of it is owed any more, and the
    // adapter (with those below it) leaves the log, as the peer's copy does.
    doRemountSelf(nullptr);
    return 0;
  }
  if (!announced()) {
    // Nothing goes out before the record that tells the peer of the entity: parked until then.
    st->kivDataBitsIs(st->kivDataBits() | FlowOut::kHeldBack);
    return 0;
  }
  st->kivDataBitsIs(st->kivDataBits() & ~FlowOut::kHeldBack);
  while (!st->pendingAborts().empty()) {
    AttributeId const id = *st->pendingAborts().begin();
    sendTransactionMarker(id, kAbort, 0);
    st->pendingAbortDel(id);
  }
  std::vector<Row const*> const& rows = plan_.rows;
  if (rows.empty()) return StreamAdapter::handleAttrFlowOut(start);
  if (start < rows.front()->id()) {
    if (AttributeId r = StreamAdapter::handleAttrFlowOut(start)) return r;
    if (!continueFlowOut()) return rows.front()->id();
  }
  // The first logged attribute at or after start: a start between two of them resumes at the next.
  std::size_t i = 0;
  while (i < rows.size() && rows[i]->id() < start) ++i;
  bool heldBack = false;
  for (; i < rows.size(); ++i) {
    Row const& row = *rows[i];
    if (row.kind() == Kind::kIgnored) continue;
    st->attrIdIs(row.id());
    st->kivDataBitsIs(st->kivDataBits() & ~FlowOut::kHeldBack);
    bool done = true;
    if (row.keyed()) {
      done = sendCollection(row);
    } else if (row.kind() == Kind::kText) {
      if (st->textAt(i) || st->dirty(i)) {
        done = sendText(row);
        st->dirtyIs(i, !done);
      }
    } else if (st->dirty(i)) {
      onAttribute(row);
      done = !st->dirty(i);
    }
    // A record that waits for an entity the peer does not know yet holds back nothing else: the
    // drain goes on with the next attribute, and the adapter is drained again once that entity
    // is announced or its entity changes again.
    if (st->heldBack()) heldBack = true;
    if (!done && !continueFlowOut()) return row.id();
    if (i + 1 < rows.size() && !continueFlowOut()) return rows[i + 1]->id();
  }
  if (heldBack) st->kivDataBitsIs(st->kivDataBits() | FlowOut::kHeldBack);
  // Through: what the drain's records needed while they went out goes with it.
  if (busy_ && busy_->idle()) busySpared(std::move(busy_));
  return 0;
}

Ptr<Kiv::NboAttrLog::FlowOut> Adapter::flowOutIs(Ptr<Out> const& out, Kiv::ConnectDesc const& d, bool b,
                                                 AttributeId start) {
  return new FlowOut(out, this, d, b, start, plan_);
}

void Adapter::kivInstantiateSerialize() {
  for (Row const* row : plan_.rows) {
    if (row->kind() == Kind::kSingleChild) onAttribute(*row);
    if (row->kind() == Kind::kChildCollection) sendCollection(*row);
  }
}

void Adapter::doSerializeOrphan() {
  Ptr<Out> const out = nboAttrLogOut();
  Entity& e = entityOrThrow();
  if (!out) return;
  for (int attempt = 0;; ++attempt) {
    Kiv::Expect scope(Kiv::expect::kEntityIdOnLog);
    try {
      out->nextHeaderIs(MsgHeader{1, kOrphanRecord, true, 0, 0, false});
      out << TransactToken::kBegin;
      out->currentPayloadSectionIs(1);
      if (!plan_.typeNames.empty()) {
        for (Kiv::String8 const& name : plan_.typeNames) out << Kiv::NboAttrLog::TypeId{name};
      } else {
        // The type's full name, then each base type's, up to the runtime's entity base (a type
        // of the outside that names no base is written alone).
        for (Kiv::KivType const* t = e.fwkType(); t && t != Kiv::Entity::_fwkType(); t = t->base()) {
          out << Kiv::NboAttrLog::TypeId{Kiv::String8(t->fullName())};
        }
      }
      out->currentPayloadSectionIs(3);
      out << Kiv::String8(e.name());
      if (plan_.writeArguments) plan_.writeArguments(*this, e);
      out->currentPayloadSectionIs(4);
      out << static_cast<unsigned long long>(entityId()) << TransactToken::kEnd;
      break;
    } catch (Kiv::AttrLogRecordException const&) {
      out->kivRecordDiscard();
      if (attempt >= kMaxRestarts) throw;
    } catch (...) {
      out->kivRecordDiscard();
      throw;
    }
  }
  doThis();
}

// ---- children -------------------------------------------------------------------------------

// The engine's plan of an entity's type, and whether it is flat (no collection, no child): a member
// of a flat type has its whole state written from the plan without an adapter.
namespace {
// The types planOf answered last, and their answers: the members of a collection come in a row,
// asked between the questions about their parent or their children (a member with children of
// three types makes four in turn).
struct PlanMemo {
  Plan const* plan;
  bool flat;
  // No row of the plan can name an entity (Plan::naming): the walk for the references owed has
  // nothing to ask of such an entity held quiet.
  bool namesNothing;
  // The class's constructor arguments: the record that announces a member writes them, right
  // after the plan is asked whether it may go quietly.
  ArgumentRows const* arguments;
};
[[gnu::tls_model("initial-exec")]] constinit thread_local RecentAnswers<std::type_info, PlanMemo, 4> planMemos;

// The memo made for another type: out of line, so that the common answer is a few loads and
// compares where it is asked.
[[gnu::noinline]] PlanMemo const& planMemoRemade(Entity const& e) {
  std::type_info const* const type = &typeid(e);
  Kiv::AttrLogAdapterFactory const* const f = Kiv::kivAttrLogFactory(*type);
  Plan const* const plan = f ? static_cast<Plan const*>(f->plan) : nullptr;
  Plan::Naming const naming = plan ? plan->naming() : Plan::Naming{};
  return planMemos.enter(
      type, PlanMemo{plan, plan && plan->flat(), naming.fits && naming.rows == 0, &argumentRowsOfClass(e)});
}

[[gnu::always_inline]] inline PlanMemo const& planMemoOf(Entity const& e) {
  std::type_info const* const type = &typeid(e);
  if (PlanMemo const* const m = planMemos.find(type)) [[likely]]
    return *m;
  return planMemoRemade(e);
}
}  // namespace

// quietPlanOf's answer for a plan with collections or children: the plan when its keyed rows hold
// nothing, else null.
[[gnu::noinline]] static Plan const* quietPlanIfEmpty(Plan const* plan, Entity const& member) {
  if (Plan::QuietChecks const q = plan->quietChecks(); q.fits) {
    for (uint64_t w = q.keyed; w != 0; w &= w - 1) {
      if (plan->rows[std::countr_zero(w)]->holdsMembers(member)) return nullptr;
    }
    return plan;
  }
  for (Row const* r : plan->rows) {
    if (r->keyed() && r->holdsMembers(member)) return nullptr;
  }
  return plan;
}

// The plan of member's type when its whole state can go right behind the record that announces
// it (quietMemberAnnounced): a flat type's, or one whose keyed rows hold nothing now (its single
// children go as records of their own, each announcing its child); null otherwise.
// Inline: asked of every member a walk announces, mostly of a flat type.
[[gnu::always_inline]] static inline Plan const* quietPlanOf(PlanMemo const& m, Entity const& member) {
  Plan const* const plan = m.plan;
  if (m.flat || !plan) return plan;
  return quietPlanIfEmpty(plan, member);
}
[[gnu::always_inline]] static inline Plan const* quietPlanOf(Entity const& member) {
  return quietPlanOf(planMemoOf(member), member);
}

// The notification bits a parent hands down to its child's adapter, less the active mark: that
// is the adapter's own, set and cleared around an apply of its own (a mark handed down would
// never be cleared, and the child would send nothing again).
static void handDown(Kiv::Entity::KivNboAttrLogSa& sa, Kiv::StreamAdapter::Kiv_BitSet bits) {
  constexpr Kiv::StreamAdapter::Kiv_BitSet kActive = Kiv::StreamAdapter::kActive;
  sa.notificationFlagsIs((bits & ~kActive) | (sa.kiv_bitSet() & kActive));
}

Ptr<Kiv::Entity::KivNboAttrLogSa> Adapter::childAdapter(Entity& child, Kiv::EntityId peerId) {
  Ptr<Out> const& out = nboAttrLogOut();
  Kiv::NboAttrLog::Demuxer* d = streamDemuxer();
  if (!out || !d) Kiv::throwInternalException("stream adapter without a log");
  if (peerId != 0 && childHeldQuiet(child, peerId, *d)) return nullptr;
  if (Ptr<Kiv::Entity::KivNboAttrLogSa> sa = child.kivNboAttrLogSa(out)) {
    handDown(*sa, childBits());
    if (peerId != 0 && sa->entityId() != peerId) {
      // The peer names the child by its own id from now on.
      Ptr<Kiv::StreamAdapter> held = d->reactorDel(sa->entityId());
      d->adapterIs(sa, peerId);
    }
    if (peerId == 0 && sa->announced()) {
      // Announced again: the peer may make the child anew from this record (its constructor
      // arguments changed, say), so the child's whole state follows again, and so does whatever
      // on this log refers to it (the peer's references would name the copy it replaced).
      sa->kivWholeStateOwed(false);
      // (Once the record that announces it again has gone out.)
      busy().reannounced.push_back(Ptr<Entity>(&child));
    } else if (peerId == 0 && d->kivEntityLeft(&child)) {
      // Made here for a record that did not go out, and back on this log since a remount.
      busy().returning.push_back(Ptr<Entity>(&child));
    }
    return sa;
  }
  d->kivPendingIdIs(peerId);
  Ptr<Kiv::Entity::KivNboAttrLogSa> sa;
  try {
    sa = child.kivNboAttrLogSaIs(childBits(), 1, out, context());
  } catch (...) {
    d->kivPendingIdIs(0);
    throw;
  }
  d->kivPendingIdIs(0);
  if (!sa) Kiv::throwRangeException("null ValidPtr");
  if (peerId != 0 && sa->entityId() != peerId) Kiv::throwInternalException("child adapter did not take its entity id");
  // Made for the peer's record: once the records that follow it have been applied, it may leave
  // the log with the child held quiet.
  if (peerId != 0) d->quietLater(sa);
  // A child new on this log follows its announcement with its whole state.
  if (peerId == 0) sa->kivOwesWholeStateIs(true);
  // One that was here before and left by a remount is made anew by the peer from this record: what
  // refers into it is sent again once the record has gone out.
  if (peerId == 0 && d->kivEntityLeft(&child)) busy().returning.push_back(Ptr<Entity>(&child));
  return sa;
}

// The flags a child may be held quiet under: the steady ones, and not a read-only proxy's (whose
// records of the peer an adapter refuses).
static bool quietFlags(Kiv::StreamAdapter::Kiv_BitSet bits) {
  using Kiv::StreamAdapter;
  return (bits & (StreamAdapter::kSteadyFlags | StreamAdapter::kUnsteadyFlags | StreamAdapter::kReadOnlyProxy)) ==
         StreamAdapter::kSteadyFlags;
}

// Adapter::mayHoldQuietPlanned's answer: inline where a walk that announces a collection asks it
// of every member (childAnnouncedBy), a call elsewhere.
[[gnu::always_inline]] static inline bool quietRoomFor(Entity& child, Kiv::NboAttrLog::Demuxer const& d,
                                                       Ptr<Kiv::NboAttrLog::Out> const& out) {
  return !child.kivQuietLogsFull() && !d.kivEntityLeft(&child) && !(child.kivNotifiees().head && child.kivNboAttrLogSa(out));
}

[[gnu::noinline]] bool Adapter::mayHoldQuietPlanned(Entity& child, Kiv::NboAttrLog::Demuxer const& d,
                                                    Ptr<Out> const& out) {
  return quietRoomFor(child, d, out);
}

bool Adapter::mayHoldQuietOn(Entity& child, Kiv::NboAttrLog::Demuxer const& d, Ptr<Out> const& out) {
  // Of a type the engine has a plan of, with room in its count, not back on the log after a
  // remount, nothing of it here. (The sending end also asks for a flat type: it writes the whole
  // state from the plan. A member the peer made arrives with its state in records of its own,
  // which make the adapter of one with children or collections when they come.)
  return planMemoOf(child).plan && mayHoldQuietPlanned(child, d, out);
}

Kiv::StreamAdapter::GoQuiet Adapter::kivMayGoQuiet() const {
  Entity const* const e = entity();
  Kiv::NboAttrLog::Demuxer const* const d = streamDemuxer();
  // A member or child made for an entity new on the log (one woken from quiet has been needed, and
  // stays), whose flags are the steady ones, neither mounted by itself nor sent by a mode of its own.
  if (!e || !d || kivWoken() || e->parentAttrId() == 0 || kivMountedAlone() || syncMode() != 0 ||
      !quietFlags(kiv_bitSet()) || !listening_ || !isRegisteredNotifiee() || e->kivQuietLogsFull() ||
      d->kivEntityLeft(e)) {
    return GoQuiet::kNever;
  }
  // Idle, known to the peer under its id, with nothing of it owed or arriving.
  bool const idle = announced() && !kivOwesWholeState() && !kivAwaitsParent() && !kivFlowOut() && !busy_ &&
                    !echoArmed_ && !childBitsGiven_ && !d->flowInFor(entityId());
  return idle ? GoQuiet::kNow : GoQuiet::kLater;
}

bool Adapter::childHeldQuiet(Entity& child, Kiv::EntityId peerId, Kiv::NboAttrLog::Demuxer& d) {
  Kiv_BitSet const bits = childBits();
  // Its plain values are applied without an adapter, until something needs one.
  if (!quietFlags(bits)) return false;
  if (Kiv::NboAttrLog::Demuxer::Quiet const* const q = child.kivQuiet() ? d.quiet(&child) : nullptr) {
    // Named again by the id it has, with the bits it was held with: it stays as it is.
    return q->id == peerId && q->bits == bits;
  }
  if (!mayHoldQuiet(child, d)) return false;
  // (The id was checked by the record's reader before it applied anything.)
  d.kivQuietPeerChecked(child, peerId, bits, context());
  return true;
}

Kiv::EntityId Adapter::childAnnouncedBy(Entity& child) {
  Kiv::NboAttrLog::Demuxer* const d = streamDemuxer();
  Kiv_BitSet const bits = childBits();
  if (d && child.parentAttrId() != 0 && quietFlags(bits)) {
    Kiv::NboAttrLog::Demuxer::Quiet const* const q = child.kivQuiet() ? d->quiet(&child) : nullptr;
    Plan const* const plan = q && q->announced ? nullptr : quietPlanOf(child);
    // (A record that names more members held quiet than the busy state keeps gives the rest
    // their adapters.)
    if (q && plan && busy().announcingQuietIs(child, plan)) {
      // Held quiet since a record that did not go out: named by the same id again.
      return q->id;
    }
    if (!q && plan && quietRoomFor(child, *d, nboAttrLogOut())) {
      if (Busy::QuietNamed* const named = busy().announcingQuietIs(child, plan))
        return d->quietIs(child, bits, context(), &named->place);
    }
  }
  Ptr<Kiv::Entity::KivNboAttrLogSa> const ca = childAdapter(child);
  if (!ca->announced()) childAnnouncing(ca);
  return ca->entityId();
}

// The instantiation record h of child staged on the log, open, its id still to come: the row's
// head with the writer's id in its place, then the child's name and arguments. It names 1 child,
// or 2 with a second; none, having been discarded, where the general path has to decide: an
// argument announced first, or one the peer cannot be told of (the general path meets it again and
// handles it; an announcement has gone out already and the record goes after it), or a frame with
// ids the general path would refuse as too long.
[[gnu::always_inline]] inline Adapter::Staged Adapter::stagedChildHead(Row const& row, MsgHeader const& h,
                                                                       Entity& child, Entity const* counted, Out& out,
                                                                       Kiv::ByteBuffer& b,
                                                                       ArgumentRows const& arguments) {
  using namespace Kiv::NboAttrLog;
  constexpr std::size_t kHead = Row::kDirectHeadSize;
  std::size_t const start = b.size();
  uint8_t* const at = b.reserveMore(kHead);
  std::memcpy(at, row.directHead(), kHead);
  BigEndian::store<uint64_t>(at + kFrameLengthSize + TargetField::kEntityId, h.entityId);
  b.grownBy(kHead);
  out.kivRecordOpenAt(start);
  int ids = 0;
  Entity* second = nullptr;
  {
    Kiv::ExpectOf<Kiv::expect::kEntityIdOnLog> scope;
    try {
      if (counted) counted->kivAccessCountInc();
      Kiv::NboAttrLog::Encoder enc(b);
      ids = row.writeChildHead(*this, child, enc, second, arguments);
    } catch (...) {
      out.kivRecordDiscard();
      return {};
    }
  }
  if (ids == 1) [[likely]] {
    if (b.size() - start - kFrameLengthSize + sizeof(uint64_t) <= kMaxFrame) [[likely]]
      return {1, start, nullptr};
  } else if (ids == 2) {
    return {2, start, second};
  }
  out.kivRecordDiscard();
  return {};
}

[[gnu::always_inline]] inline Kiv::NboAttrLog::Demuxer* Adapter::quietRecordLog(Kiv_BitSet bits, Out const* out,
                                                                            Kiv::AttrLogConnection*& c) {
  if (!quietFlags(bits)) return nullptr;
  // (The demultiplexer as streamDemuxer() finds it, from the connection at hand.)
  c = out ? out->connection() : nullptr;
  Kiv::NboAttrLog::Demuxer* const d = c ? c->demux() : nullptr;
  return d && !c->closed() && !out->recordOpen() ? d : nullptr;
}

// (One body for both, each with its own answer to whether child stands in its tree.)
template <bool kInTree>
[[gnu::noinline]] bool Adapter::announcedQuietly(Row const& row, MsgHeader const& h, Entity& child,
                                                 Entity const* counted, Key const* key) {
  // What childAnnouncedBy asks before it holds a child quiet, for a child held quiet on no log yet,
  // and a record that announces nothing else.
  if (announcing() || child.kivQuiet() || child.parentAttrId() == 0) return false;
  Kiv_BitSet const bits = childBits();
  Ptr<Out> const& out = nboAttrLogOut();
  Kiv::AttrLogConnection* c = nullptr;
  Kiv::NboAttrLog::Demuxer* const d = quietRecordLog(bits, out.ptr(), c);
  if (!d) return false;
  // (The memo's answers taken at once: the place it has is another type's after a type new here.)
  PlanMemo const memo = planMemoOf(child);
  Plan const* const plan = quietPlanOf(memo, child);
  if (!plan || !quietRoomFor(child, *d, out)) return false;
  using namespace Kiv::NboAttrLog;
  Kiv::ByteBuffer& b = c->kivStage();
  Staged const staged = stagedChildHead(row, h, child, counted, *out, b, *memo.arguments);
  std::size_t const start = staged.start;
  if (staged.ids != 1) [[unlikely]] {
    return staged.ids == 2 && announcedWithSecond(row, child, *plan, staged.second, start, key);
  }
  // (Whoever announces children leaves the steady path, as busy() does.)
  kivSteadyIs(0);
  Kiv::EntityId id;
  try {
    // Known to the peer once the record commits, right below.
    id = d->quietIs(child, bits, context(), nullptr, true);
  } catch (...) {
    // Nothing was held: the general path meets the failure again.
    out->kivRecordDiscard();
    return false;
  }
  idAppended(b, id);
  out->kivRecordHandedBack();
  committed(b, start, 0, *out, *c);
  try {
    writeQuietState(child, *plan, id, kInTree);
  } catch (...) {
    // As the general path's commit that fails: a member stays owed, and the failure goes on up.
    memberOwed(row, key, child);
    throw;
  }
  return true;
}

bool Adapter::announceQuietly(Row const& row, MsgHeader const& h, Entity& child, Entity const* counted,
                              Key const* key) {
  return announcedQuietly<false>(row, h, child, counted, key);
}

bool Adapter::announceQuietlyInTree(Row const& row, MsgHeader const& h, Entity& child, Entity const* counted,
                                    Key const* key) {
  return announcedQuietly<true>(row, h, child, counted, key);
}

namespace {

// What announceQuietAgain needs of a child the log holds quiet and the peer knows: its id, and the
// plan its whole state goes by (null where the general path has to decide).
struct QuietAgain {
  Plan const* plan = nullptr;
  // Its class's constructor arguments (set with plan).
  ArgumentRows const* arguments = nullptr;
  Kiv::EntityId id = 0;
  bool flat = false;
};

}  // namespace

// A type whose whole state can go behind the record (quietPlanOf); held quiet under bits and
// context, known to the peer, nothing of it owed, not back on the log after a remount.
static QuietAgain quietAgainOf(Entity const& child, Kiv::NboAttrLog::Demuxer& d, Kiv::StreamAdapter::Kiv_BitSet bits,
                               Kiv::PtrInterface const* context) {
  if (child.parentAttrId() == 0 || d.kivEntityLeft(&child)) return {};
  PlanMemo const& memo = planMemoOf(child);
  Plan const* const plan = memo.flat || !memo.plan ? memo.plan : quietPlanIfEmpty(memo.plan, child);
  if (!plan) return {};
  Kiv::NboAttrLog::Demuxer::Quiet const* const q = d.quiet(&child);
  if (!q || !q->announced || q->owesWhole || q->bits != bits || d.quietContext(*q) != context) return {};
  // The walk that follows this resend asks nothing of a child whose type names nothing, once its
  // entry says so (the entry is at hand here, the child read already).
  if (memo.namesNothing && !q->namesNothing) d.quietNamesNothingIs(*q);
  return {plan, memo.arguments, q->id, memo.flat};
}

bool Adapter::announceQuietAgain(Row const& row, MsgHeader const& h, Entity& child, Entity const* counted,
                                 Key const* key) {
  // Within a drain turn, which the walk of what refers to the child waits for (as it waits for the
  // general path's).
  if (announcing() || child.parentAttrId() == 0) return false;
  Kiv_BitSet const bits = childBits();
  Ptr<Out> const& out = nboAttrLogOut();
  Kiv::AttrLogConnection* c = nullptr;
  Kiv::NboAttrLog::Demuxer* const d = quietRecordLog(bits, out.ptr(), c);
  if (!d || !d->draining()) return false;
  QuietAgain const first = quietAgainOf(child, *d, bits, context());
  if (!first.plan) return false;
  Kiv::ByteBuffer& b = c->kivStage();
  Staged const staged = stagedChildHead(row, h, child, counted, *out, b, *first.arguments);
  // A record that names a second child (a programmer's method) goes so when the second is held as
  // the first is, or there is none (id 0); and the frame with both ids must not be too long.
  Entity* const other = staged.ids == 2 ? staged.second : nullptr;
  QuietAgain const second = other ? quietAgainOf(*other, *d, bits, context()) : QuietAgain{};
  if (staged.ids != 1) [[unlikely]] {
    if (staged.ids != 2) return false;
    if ((other && !second.plan) ||
        b.size() - staged.start - Kiv::NboAttrLog::kFrameLengthSize + 2 * sizeof(uint64_t) >
            Kiv::NboAttrLog::kMaxFrame) {
      out->kivRecordDiscard();
      return false;
    }
  }
  // (Its arguments are written with the log's ids alone: the entries are the ones found above.)
  assert(d->quiet(&child) && d->quiet(&child)->id == first.id && "writing a child's arguments holds nothing quiet");
  kivSteadyIs(0);
  idAppended(b, first.id);
  if (staged.ids == 2) idAppended(b, second.id);
  out->kivRecordHandedBack();
  committed(b, staged.start, 0, *out, *c);
  try {
    // What is below them on this log is unknown to a copy made anew, until the state that follows
    // names them again (their single children); and the record is the last one counted: both as
    // committedAnnouncingAgain takes them.
    uint64_t const at = out->records();
    if (!first.flat) belowAnnouncedAgain({Ptr<Entity>(&child)}, false);
    if (other && !second.flat) belowAnnouncedAgain({Ptr<Entity>(other)}, false);
    d->referencesIntoSentAgain(child, at);
    if (other) d->referencesIntoSentAgain(*other, at);
    writeQuietState(child, *first.plan, first.id);
    if (other) {
      // Woken by the first's state meanwhile: its adapter owes the whole state instead.
      Kiv::NboAttrLog::Demuxer::Quiet const* const q = d->quiet(other);
      if (q && q->id == second.id) {
        writeQuietState(*other, *second.plan, second.id);
      } else if (Ptr<Kiv::Entity::KivNboAttrLogSa> const sa = other->kivNboAttrLogSa(out)) {
        sa->kivWholeStateOwed(false);
      }
    }
  } catch (...) {
    if (key) markDirty(row, key, true);
    throw;
  }
  return true;
}

bool Adapter::announcedWithSecond(Row const& row, Entity& child, Plan const& plan, Entity* second, std::size_t start,
                                  Key const* key) {
  using namespace Kiv::NboAttrLog;
  Demuxer* const d = streamDemuxer();
  Kiv_BitSet const bits = childBits();
  Out& out = *nboAttrLogOut();
  Kiv::AttrLogConnection& c = *out.connection();
  Kiv::ByteBuffer& b = c.kivStage();
  // The second is held quiet with the first, or the general path decides for both; and the frame
  // with both ids must not be too long (the general path refuses it).
  Plan const* const secondPlan = second ? quietPlanOf(*second) : nullptr;
  bool const held = !second || (!second->kivQuiet() && second->parentAttrId() != 0 && secondPlan &&
                                quietRoomFor(*second, *d, nboAttrLogOut()));
  if (!held || b.size() - start - kFrameLengthSize + 2 * sizeof(uint64_t) > kMaxFrame) {
    out.kivRecordDiscard();
    return false;
  }
  kivSteadyIs(0);
  Kiv::EntityId id, secondId = 0;
  std::size_t place = Demuxer::kNoPlace, secondPlace = Demuxer::kNoPlace;
  try {
    // Each learns that the peer knows it in turn behind the record, as the general path's commit
    // tells them: the first's state goes before the second is known.
    id = d->quietIs(child, bits, context(), &place);
    if (second) secondId = d->quietIs(*second, bits, context(), &secondPlace);
  } catch (...) {
    // The general path meets the failure again (and names the first by the id it is held under).
    out.kivRecordDiscard();
    return false;
  }
  idAppended(b, id);
  idAppended(b, secondId);
  out.kivRecordHandedBack();
  committed(b, start, 0, out, c);
  try {
    quietMemberAnnounced(child, plan, place);
    if (second) quietMemberAnnounced(*second, *secondPlan, secondPlace);
  } catch (...) {
    memberOwed(row, key, child);
    throw;
  }
  return true;
}

[[gnu::always_inline]] inline bool Adapter::writeReference(Row const& row, Kiv::EntityId id, Kiv::EntityId target,
                                                            Out& out, Kiv::AttrLogConnection& c) {
  using namespace Kiv::NboAttrLog;
  constexpr std::size_t kHead = Row::kDirectHeadSize;
  constexpr std::size_t kId = sizeof(uint64_t);
  Kiv::ByteBuffer& b = c.kivStage();
  std::size_t const start = b.size();
  uint8_t* const at = b.reserveMore(kHead + kId);
  std::memcpy(at, row.directHead(), kHead);
  BigEndian::store<uint64_t>(at + kFrameLengthSize + TargetField::kEntityId, id);
  BigEndian::store<uint64_t>(at + kHead, target);
  b.grownBy(kHead + kId);
  return committed(b, start, row.directFrameSize(), out, c);
}

void Adapter::quietMemberAnnounced(Entity& member, Plan const& quietPlan, std::size_t place) {
  Kiv::NboAttrLog::Demuxer* const d = streamDemuxer();
  // Still held quiet: its entry learns that the peer knows it, and answers its id, in one lookup.
  // Woken since the record was written (something asked for its adapter): it is announced as any
  // adapter the record named.
  Kiv::EntityId const id = d ? d->quietAnnouncedIs(&member, place) : 0;
  if (id == 0) {
    if (Ptr<Kiv::Entity::KivNboAttrLogSa> const sa = d ? member.kivNboAttrLogSa(nboAttrLogOut()) : nullptr;
        sa && !sa->announced()) {
      std::vector<Ptr<Kiv::StreamAdapter>> one{Ptr<Kiv::StreamAdapter>(sa)};
      announcedBy(one);
    }
    return;
  }
  writeQuietState(member, quietPlan, id);
}

namespace {

// The ids the first references of a member's whole state name, found by its check: good for their
// records until a single child's record goes out (its announcement may change what the peer knows).
struct NamedTargets {
  struct Named {
    Row const* row;
    Kiv::EntityId id;
  };
  std::array<Named, 4> at;
  std::size_t n = 0;
};

// Whether row r of member lets its whole state go at once, as far as it depends on the member
// (every row of another kind goes whatever the member holds); a reference's target id is kept in
// named while there is room.
[[gnu::always_inline]] inline bool quietRowGoes(Adapter const& sa, Row const& r, Entity const& member,
                                                NamedTargets& named) {
  if (r.kind() == Kind::kReference) {
    Kiv::EntityId target;
    if (!r.namesOnlyKnown(sa, member, target)) return false;
    if (named.n < named.at.size()) named.at[named.n++] = NamedTargets::Named{&r, target};
    return true;
  }
  return !r.keyed() || !r.holdsMembers(member);
}

}  // namespace

void Adapter::writeQuietState(Entity& member, Plan const& quietPlan, Kiv::EntityId id, bool inTree) {
  Plan const* const plan = &quietPlan;
  Out* const out = nboAttrLogOut().ptr();
  Kiv::AttrLogConnection* const c = out ? out->connection() : nullptr;
  // (A plan's rows stay as they are once it is made: read once, not again after every record.)
  Row const* const* const rows = quietPlan.rows.data();
  std::size_t const nRows = quietPlan.rows.size();
  // The rows as a member's adapter's drain writes them, each as its change would go: values,
  // references the peer can resolve, texts that go whole in one record, single children (each
  // record announcing its child, held quiet in turn) and collections that hold nothing (a begin
  // and an end marker). A longer text (which goes in pieces) or a collection with members is left
  // to the adapter.
  NamedTargets named;
  bool may = plan && c && !c->closed() && (inTree || !Kiv::kivOutOfTreeOn(member, out));
  if (may) {
    if (Plan::QuietChecks const q = plan->quietChecks(); q.fits) {
      // Only the rows that ask anything of the member, in the plan's order.
      for (uint64_t w = q.references | q.keyed; may && w != 0; w &= w - 1)
        may = quietRowGoes(*this, *rows[std::countr_zero(w)], member, named);
    } else {
      for (std::size_t k = 0; may && k < nRows; ++k) may = quietRowGoes(*this, *rows[k], member, named);
    }
  }
  std::size_t i = 0;
  std::size_t nextNamed = 0;
  for (; may && i < nRows; ++i) {
    Row const& r = *rows[i];
    Kind const k = r.kind();
    if (k == Kind::kIgnored) continue;
    bool written = false;
    if (out->recordOpen()) {
      written = false;
    } else if (k == Kind::kText) {
      written = writeWholeText(r, member, id);
    } else if (!c->hasFreeSpace()) {
      written = false;
    } else if (k == Kind::kSingleChild) {
      written = writeQuietChild(r, member, id);
      named.n = 0;
    } else if (k == Kind::kReference && nextNamed < named.n && named.at[nextNamed].row == &r) {
      written = writeReference(r, id, named.at[nextNamed++].id, *out, *c);
    } else if (r.keyed()) {
      out->transactionMarkerIs(id, r.id(), static_cast<uint8_t>(kBegin), 0);
      out->transactionMarkerIs(id, r.id(), static_cast<uint8_t>(kEnd), 0);
      written = true;
    } else {
      written = writeValue(r, member, id, *out, *c);
    }
    if (!written) break;
  }
  if (may && i == nRows) return;
  // What could not go at once is owed by the member's own adapter, from the row that could not go
  // (the rows before it have gone); made for that alone, it may leave the log again once it has
  // sent it.
  Kiv::NboAttrLog::Demuxer* const d = streamDemuxer();
  if (Ptr<Kiv::StreamAdapter> const sa = d ? d->wake(&member) : nullptr) {
    sa->kivWokenIs(false);
    if (!may || i == 0) {
      sa->kivWholeStateOwed(false);
    } else {
      d->createFlowOut(sa, Kiv::ConnectDesc(), false, rows[i]->id());
    }
  }
}

bool Adapter::writeQuietChild(Row const& row, Entity& member, Kiv::EntityId id) {
  Out& out = *nboAttrLogOut();
  // The record sendAttribute writes for the member's adapter: the child's instantiation, or the
  // removal of one the member does not hold. Its lookup counts the access each writing counts.
  Ptr<Entity> const child = row.childOf(member, Key());
  MsgHeader const h{id,
                    child ? row.id() : -row.id(),
                    child ? true : row.deletionForm().variable,
                    0,
                    child ? kInstantiationWord : 0,
                    false};
  try {
    // (A member whose state goes stands in its tree, and so does its child.)
    if (child && (child->kivQuiet() ? announceQuietAgain(row, h, *child, &member, nullptr)
                                    : announceQuietlyInTree(row, h, *child, &member, nullptr)))
      return true;
  } catch (...) {
    // The record went, and what follows it failed: the member's adapter meets it again.
    return false;
  }
  for (int attempt = 0;; ++attempt) {
    Kiv::Expect scope(Kiv::expect::kEntityIdOnLog);
    try {
      out.recordBegin(h);
      if (child) {
        member.kivAccessCountInc();
        row.writeChildMember(*this, member, Key(), *child);
      }
      out.tokenIs(TransactToken::kEnd);
      recordCommitted();
      return true;
    } catch (Kiv::AttrLogRecordException const&) {
      // An entity the arguments name was announced first: the record is written again.
      out.kivRecordDiscard();
      recordDiscarded();
      if (attempt >= kMaxRestarts) return false;
    } catch (...) {
      // Whatever else went wrong is the member's adapter's to meet again, where it is handled.
      out.kivRecordDiscard();
      recordDiscarded();
      return false;
    }
  }
}

bool Adapter::writeWholeText(Row const& row, Entity const& e, Kiv::EntityId id) {
  using namespace Kiv::NboAttrLog;
  Out* const out = nboAttrLogOut().ptr();
  Kiv::String8 const text = row.text(e);
  // One piece, and room for all of it: the record the adapter's first piece would be, and its last
  // (its whole text, at offset 0), composed on the stage at once.
  constexpr std::size_t kRecordAround = 64;
  std::size_t const size = text.size();
  if (!out || out->recordOpen() || size > kTextPiece || out->freeSpace() < size + kRecordAround) return false;
  Kiv::AttrLogConnection& c = *out->connection();
  Kiv::ByteBuffer& b = c.kivStage();
  std::size_t const start = b.size();
  constexpr std::size_t kHead = kFrameLengthSize + kRecordHeaderSize;
  constexpr std::size_t kPieceHead = 2 * sizeof(uint32_t);
  try {
    uint8_t* const at = b.reserveMore(kHead + kPieceHead + size);
    encodeRecordHeader(at + kFrameLengthSize, MsgHeader{id, row.id(), true, 0, 0, false});
    BigEndian::store<uint32_t>(at + kHead, static_cast<uint32_t>(size));
    BigEndian::store<uint32_t>(at + kHead + sizeof(uint32_t), 0);
    if (size != 0) std::memcpy(at + kHead + kPieceHead, text.data(), size);
    b.grownBy(kHead + kPieceHead + size);
  } catch (...) {
    b.resize(start);
    return false;
  }
  return committed(b, start, 0, *out, c);
}

Ptr<Kiv::Entity::KivNboAttrLogSa> Adapter::childNboAttrLogAdapterIs(Row const& row, Entity& child, Kiv_BitSet bits,
                                                                    uint32_t n, Kiv::PtrInterface* context) {
  Ptr<Out> const& out = nboAttrLogOut();
  Kiv::NboAttrLog::Demuxer* d = streamDemuxer();
  if (!out || !d) Kiv::throwInternalException("stream adapter without a log");
  Ptr<Kiv::Entity::KivNboAttrLogSa> sa = child.kivNboAttrLogSa(out);
  if (sa) {
    handDown(*sa, bits);
    if (sa->flag(kNoMemberRecord)) return sa;
  } else {
    sa = child.kivNboAttrLogSaIs(bits | ownChildBits(), n, out, context);
    d->createFlowOut(sa, Kiv::ConnectDesc(), false, 0);
    if (d->kivEntityLeft(&child)) busy().returning.push_back(Ptr<Entity>(&child));
  }
  Entity& e = entityOrThrow();
  Key const key = row.kind() == Kind::kSingleChild ? Key() : Key::of(Kiv::String8(child.name()));
  MsgHeader const h{entityId(), row.id(), true, 0, kInstantiationWord, false};
  struct Given {
    Adapter* sa;
    bool was;
    Kiv_BitSet bits;
    ~Given() {
      sa->childBitsGiven_ = was;
      sa->childBits_ = bits;
    }
  } given{this, childBitsGiven_, childBits_};
  childBitsGiven_ = true;
  // What the record's writing makes, and what it sends again once committed, is made with them.
  childBits_ = (bits & ~(kActive | kBacklog)) | ownChildBits();
  bool const written = writeRecord(
      *this, row, &key, h, [&] { row.writeMember(*this, e, key); },
      [this](Row const& r, Key const* k) { markDirty(r, r.keyed() ? k : nullptr, true); });
  // A member owed since it was made is one the peer holds now: its removal is owed too.
  if (FlowOut* st = flowOut(); written && st && row.keyed()) {
    auto& dirty = st->dirtyKeys(plan_.index(&row));
    if (auto it = dirty.find(key); it != dirty.end()) it->second &= ~FlowOut::kKeyFresh;
  }
  return sa;
}

Ptr<Kiv::Entity::KivNboAttrLogSa> Adapter::childAdapterIs(AttributeId id, Entity* child, Kiv_BitSet bits, uint32_t n,
                                                          Kiv::PtrInterface* context) {
  Row const* row = plan_.row(id);
  if (!row || !row->child()) Kiv::throwInternalException(Kiv::format("attribute %d is not a logged child", id));
  if (!child) return nullptr;
  return childNboAttrLogAdapterIs(*row, *child, bits, n, context);
}

Ptr<Kiv::Entity::KivNboAttrLogSa> Adapter::childAdapterOnLog(Entity const* child) const {
  Ptr<Out> const& out = nboAttrLogOut();
  if (!child || !out) return nullptr;
  return child->kivNboAttrLogSa(out);
}

// ---- receiving ------------------------------------------------------------------------------

void Adapter::syncModeOfEveryAdapter(Entity& e, SyncMode mode) {
  for (Ptr<Kiv::NboAttrLog::Demuxer> const& d : Kiv::globalNboAttrLogDemuxerManager().nboDemuxerIterator()) {
    // The entity's adapter there under the same id; one held quiet under it is made.
    Ptr<Kiv::StreamAdapter> other(d->kivAdapterMade(entityId()));
    if (Kiv::NboAttrLog::Demuxer::Quiet const* q = other ? nullptr : d->quiet(&e); q && q->id == entityId()) {
      other = d->wake(&e);
    }
    if (!other || other->kivNotifierEntity() != &e) continue;
    // Suppressed while its mode changes, and afterwards as it was before (it may have been
    // suppressed for another reason).
    bool const was = other->flag(kSuppressed);
    other->flagIs(kSuppressed, true);
    try {
      other->syncModeIs(mode);
    } catch (...) {
      other->flagIs(kSuppressed, was);
      throw;
    }
    other->flagIs(kSuppressed, was);
  }
}

bool Adapter::remakeKept(Row const& row, Kiv::EntityId childId, Ptr<Entity> const& existing, Ptr<Entity> const& made) {
  if (!made || !existing || made != existing) return false;
  bool const member = row.kind() != Kind::kSingleChild;
  Kiv::NboAttrLog::Demuxer* d = streamDemuxer();
  bool const ephemeral = d && d->checkEphemeralEntityDeletion(existing.ptr(), childId, member);
  return ephemeral;
}

void Adapter::childReplaced(Entity const* old) {
  Ptr<Out> const& out = nboAttrLogOut();
  if (!old || !out) return;
  Ptr<Kiv::Entity::KivNboAttrLogSa> const sa = old->kivNboAttrLogSa(out);
  // Off the log, with its children's adapters: the old child mirrors nothing any more.
  if (sa) sa->doRemountSelf(nullptr);
}

namespace {

// What a wrapper record stands for: the record it wraps (the first child attribute, or its
// negation, among the wrapper's ids; the wrapper's own id when there is none), and where that
// record's constructor arguments end (0: nowhere to skip to).
struct Unwrapped {
  AttributeId id;
  std::size_t skipTo;
};

// The wrapper part: u16 L (its length, L and P included), u16 P (where the constructor arguments
// end), then ids. Both must fit the record of n bytes.
void checkWrapper(uint16_t l, uint16_t p, uint32_t n) {
  if (l < 4 || (l - 4) % 4 != 0 || l > n) {
    Kiv::throwRangeException(Kiv::format("wrapper of %u bytes does not fit its record of %u bytes", l, n));
  }
  if (p != 0 && (p < l || p > n)) {
    Kiv::throwRangeException(Kiv::format("wrapper's arguments end at %u, outside its record of %u bytes", p, n));
  }
}

// Reads the wrapper part of record id and leaves in at the wrapped record's body.
Unwrapped unwrap(Plan const& plan, In& in, AttributeId id, uint32_t n) {
  std::size_t const start = in.position();
  uint16_t const l = in.nextU16();
  uint16_t const p = in.nextU16();
  checkWrapper(l, p, n);
  AttributeId chosen = id;
  while (in.position() - start < l) {
    auto const x = static_cast<AttributeId>(in.nextU32());
    if (x == std::numeric_limits<AttributeId>::min())
      Kiv::throwRangeException(Kiv::format("wrapper names attribute %d, which no attribute has", x));
    Row const* r = plan.row(x < 0 ? -x : x);
    if (r && r->child()) {
      chosen = x;
      break;
    }
  }
  in.kivPositionIs(start + l);
  // A positive record has one word after the wrapper part that no reader takes.
  if (chosen > 0) in.nextU32();
  return Unwrapped{chosen, p};
}

}  // namespace

// On every record the peer sends: inlined into the dispatch, as readRecord is (out of line, the
// two added about 7% to the mirror's instructions a record).
[[gnu::always_inline]] inline In* Adapter::peerRecord(AttributeId id, IsActiveAnchor& anchor, In* in) {
  if (!in) {
    Out const* const out = nboAttrLogOut().ptr();
    Kiv::AttrLogConnection const* const c = out ? out->connection() : nullptr;
    in = c ? c->kivIn() : nullptr;
    if (!in) return nullptr;
  }
  if (flag(kActive)) Kiv::throwInternalException("entity reactor is already active");
  anchor.telIs(this);
  if (flag(kReadOnlyProxy) && !readOnlyRemoteOk(id) && !convertedToWritable(false)) {
    Entity const* e = entity();
    Kiv::throwInternalException(Kiv::String8("write-update from readonly proxy: ") + (e ? e->fullName() : "") +
                                " peerName: " + nboAttrLogOut()->peerName());
  }
  return in;
}

namespace {
// What a record of the peer is read from: the connection's own input (none of the caller's).
Ptr<In> const kFromTheConnection;
// Whether a record of id may be a row's own (a plain value's, say): not a removal, the sync-mode
// message or a wrapper.
constexpr bool rowRecordId(AttributeId id) {
  return id > 0 && id != Adapter::kSyncModeRecord && id != Adapter::kWrapperRecord;
}
}  // namespace

[[gnu::always_inline]] inline void Adapter::receive(AttributeId id, DeserializationOptions options, uint32_t n,
                                                    Ptr<In> const& given, bool apply, In* peer) {
  // An application's reactor may drop the input's connection, the entity or this adapter while
  // the record is applied. The adapter is held first, so that it outlives its active mark (the
  // anchor clears it on the way out); the thread-safe switch is read once for every hold.
  bool const atomic = Kiv::VFPtrInterface::enableThreadSafePointers;
  Held const holdSelf(this, atomic);
  IsActiveAnchor anchor;
  In* const in = apply ? peerRecord(id, anchor, peer) : given.ptr();
  if (!in) return;
  Entity& e = entityOrThrow();
  // Most of what a peer sends is a plain value's record: its row's hook reads it into the setter,
  // and the rest of the dispatch stays out of the way (and out of this frame).
  Row const* direct = nullptr;
  if (apply && rowRecordId(id)) [[likely]] {
    Row const* const row = plan_.row(id);
    if (row && row->directApply()) [[likely]]
      direct = row;
  }
  // Such a record needs nothing else held unless another thread may drop references: the hook
  // reads the whole record before it calls the setter, which touches neither the input nor, once
  // its reactors run, the entity (the notification loop stands the entity going during a
  // reactor's call); after the setter only the adapter is touched (its echo disarmed, its active
  // mark cleared). Every other record holds the input and the entity too.
  if (direct && !atomic) [[likely]] {
    applyDirect(*direct, e, *in);
    return;
  }
  Held const holdIn(in, atomic), holdEntity(&e, atomic);
  if (direct) {
    applyDirect(*direct, e, *in);
    return;
  }
  deserialize(id, options, n, given, *in);
}

void Adapter::handleAttrDeserialization(AttributeId id, DeserializationOptions options, uint32_t n,
                                        Ptr<In> const& given) {
  receive(id, options, n, given, !given);
}

// The connection's call for every record of the peer: the same, with the input known (the
// connection's, which the adapter's log leads to: the connection finds only adapters of its log).
// On an adapter in no record and no read-only proxy, with its entity, references not counted
// atomically, it is what receive does for such a record, the questions answered here left out:
// the plain value's record then holds only the adapter across its setter, in a frame of its own.
// Any other adapter takes receive, which asks them in their order.
void Adapter::kivPeerRecord(AttributeId id, uint32_t n, In& in) { kivPeerRecordInline(id, n, in); }

void Adapter::peerRecordHeld(AttributeId id, uint32_t n, In& in, Entity& e, Row const* row) {
  if (!row && rowRecordId(id)) row = plan_.row(id);
  Held const holdSelf(this, false);
  IsActiveAnchor anchor;
  anchor.telIs(this);
  if (row && row->directApply()) {
    applyDirect(*row, e, in);
    return;
  }
  Held const holdIn(&in, false), holdEntity(&e, false);
  deserialize(id, 0, n, kFromTheConnection, in);
}

void Adapter::peerRecordReceived(AttributeId id, uint32_t n, In& in) {
  receive(id, 0, n, kFromTheConnection, true, &in);
}

void Adapter::deserialize(AttributeId id, DeserializationOptions options, uint32_t n, Ptr<In> const& given, In& in) {
  bool const apply = !given;
  Entity& e = entityOrThrow();
  if (id == kSyncModeRecord) {
    applySyncMode(e, in);
    return;
  }
  std::size_t skipTo = 0;
  if ((id == kWrapperRecord || id == -kWrapperRecord) && plan_.hasChildren()) {
    Unwrapped const w = unwrap(plan_, in, id, n);
    id = w.id;
    skipTo = w.skipTo;
  }
  Row const* row = plan_.row(id < 0 ? -id : id);
  if (!row || !readRecord(*row, id, e, in, n, skipTo, apply)) doBaseKivNboAttrLogSaMsg(id, options, n, given);
}

void Adapter::applySyncMode(Entity& e, In& in) {
  SyncMode const mode = SyncModeInstance(in.nextU32());
  if (in.remaining() != 0) Kiv::throwRangeException("sync-mode record longer than its mode");
  if ((entityId() & 1) != 0) syncModeOfEveryAdapter(e, mode);
  msgChannelModeIs(Kiv::MsgChannel::kSynchronized);
  // Mode 1 says the peer's state is complete: the directory the entity is filed in learns that
  // its entry is in step.
  if (mode != 1) return;
  Ptr<Entity> const parent = e.parent();
  if (auto* dir = dynamic_cast<Kiv::Dir*>(parent.ptr())) {
    flagIs(kActive, false);
    Kiv::Dir::Entry* const entry = dir->entry(e.name());
    if (entry && entry->entity().ptr() == &e) entry->modeIs(Kiv::MsgChannel::kSynchronized);
  }
}

// Inlined into the dispatch (see peerRecord).
[[gnu::always_inline]] inline bool Adapter::readRecord(Row const& row, AttributeId id, Entity& e, In& in, uint32_t n,
                                                       std::size_t skipTo, bool apply) {
  switch (row.kind()) {
    case Kind::kIgnored:
      row.read(*this, in, e, apply);
      return true;
    case Kind::kValue:
    case Kind::kReference:
      if (id < 0) return false;
      readValueRecord(row, e, in, apply);
      return true;
    case Kind::kText:
      if (id < 0) return false;
      if (apply) {
        applyText(row, in, n, apply);
      } else {
        onAttribute(row);
      }
      return true;
    case Kind::kValueMap:
    case Kind::kReferenceMap:
    case Kind::kChildCollection:
    case Kind::kSingleChild:
      if (id > 0) {
        readMemberRecord(row, e, in, skipTo, apply);
      } else {
        readRemovalRecord(row, e, in, apply);
      }
      return true;
  }
  return false;
}

namespace {
// The key of a record that has none.
Key const kNoKey;
}  // namespace

[[gnu::always_inline]] inline void Adapter::applyDirect(Row const& row, Entity& e, In& in) {
  // As asPeer does it, with nothing to save: the adapter was not active before this record
  // (peerRecord), so no echo is armed, and none is once the setter has returned or raised.
  assert(!echoArmed_ && !echo_.row && echoValue_ == kNoEchoValue && "a record's echo armed over another's");
  struct Disarm {
    Adapter* sa;
    ~Disarm() {
      sa->echo_ = Echo{};
      sa->echoValue_ = kNoEchoValue;
      sa->echoArmed_ = false;
    }
  } const disarm{this};
  echo_ = Echo{&row, &kNoKey};
  echoValue_ = row.id();
  echoArmed_ = true;
  // Read into the setter at once; bytes left over refuse the record before it sets anything.
  if (!row.directApply()(e, in)) requireEnd(in, row);
}

[[gnu::always_inline]] inline void Adapter::readValueRecord(Row const& row, Entity& e, In& in, bool apply) {
  if (row.directApply() && apply) {
    applyDirect(row, e, in);
    return;
  }
  row.read(*this, in, e, apply);
  if (row.kind() == Kind::kReference) msgChannelModeIs(Kiv::MsgChannel::kBinding);
  if (!apply) onAttribute(row);
}

void Adapter::readMemberRecord(Row const& row, Entity& e, In& in, std::size_t skipTo, bool apply) {
  Key const key = row.readMember(*this, in, e, apply, skipTo);
  if (row.kind() != Kind::kValueMap) msgChannelModeIs(Kiv::MsgChannel::kBinding);
  if (apply) {
    if (busy_) memberSeen(row, key);
  } else {
    resendMember(row, key);
  }
}

void Adapter::readRemovalRecord(Row const& row, Entity& e, In& in, bool apply) {
  Key const key = row.readDeletion(*this, in, e, apply);
  if (!apply) resendMember(row, key);
}

void Adapter::resendMember(Row const& row, Key const& key) {
  if (row.kind() == Kind::kSingleChild) {
    onAttribute(row);
  } else {
    onKey(row, key);
  }
}

thread_local std::unique_ptr<Adapter::Busy> Adapter::spareBusy_;

std::unique_ptr<Adapter::Busy> Adapter::busyMade() {
  if (spareBusy_) return std::move(spareBusy_);
  return std::make_unique<Busy>();
}

void Adapter::busySpared(std::unique_ptr<Busy> b) {
  assert(b && b->idle() && "a Busy given back holds nothing");
  if (!spareBusy_) spareBusy_ = std::move(b);
}

void Adapter::memberSeen(Row const& row, Key const& key) {
  if (!busy_) return;
  Marks* const m = busy_->marksOf(row.id());
  if (!m) return;
  Marks& marks = *m;
  assert(marks.seen.size() == marks.keys.size() && "a mark per key held at the transaction's begin");
  if (marks.keys.empty()) return;  // a collection the mirror held nothing of (a resync into a fresh one)
  std::size_t i = marks.next;
  if (i >= marks.keys.size() || !(marks.keys[i] == key)) {
    i = static_cast<std::size_t>(std::lower_bound(marks.keys.begin(), marks.keys.end(), key) - marks.keys.begin());
    if (i == marks.keys.size() || !(marks.keys[i] == key)) return;
  }
  marks.seen[i] = true;
  marks.next = i + 1;
}

void Adapter::applyText(Row const& row, In& in, uint32_t n, bool apply) {
  Kiv::NboAttrLog::Demuxer* d = streamDemuxer();
  Entity& e = entityOrThrow();
  if (n == 0) Kiv::throwRangeException("text record without its piece");
  Ptr<In> self(&in);
  Kiv::NboAttrLog::FlowIn* fi = d ? d->flowIn(entityId()) : nullptr;
  if (!fi) {
    Kiv::TextCollector c;
    self >> c;
    if (c.position == 0) {
      if (apply) asPeer(row, Key(), [&] { row.textIs(e, Kiv::String8(c.text)); });
      return;
    }
    if (!d) return;
    fi = d->flowInIs(entityId());
    fi->aidIs(row.id());
    fi->iterIs(std::make_unique<Kiv::TextCollector>(std::move(c)));
    return;
  }
  if (!fi->iter()) {
    fi->iterIs(std::make_unique<Kiv::TextCollector>());
    fi->aidIs(row.id());
  }
  self >> *fi->iter();
  if (fi->iter()->position == 0) {
    std::unique_ptr<Kiv::TextCollector> done = fi->iterTake();
    d->flowInDel(entityId());
    if (apply) asPeer(row, Key(), [&] { row.textIs(e, Kiv::String8(done->text)); });
  }
}

void Adapter::handleAttrTransaction(AttributeId id, AttrTransactionType type, uint32_t n) {
  Kiv::NboAttrLog::Demuxer* d = streamDemuxer();
  Entity* e = entity();
  if (d && entityId() != 0) {
    Kiv::NboAttrLog::FlowIn* fi = d->flowIn(entityId());
    if (fi) {
      if (type == kEnd && fi->aid() == id) fi->handlingTransactionIs(true);
      // An abort or end for a text being collected drops what arrived of it.
      if (fi->aid() == id && fi->iter() && (type == kAbort || type == kEnd)) fi->iterTake();
    } else if (!flag(kSuppressed) && type == kBegin) {
      d->flowInIs(entityId())->aidIs(id);
    }
  }
  Row const* row = plan_.row(id);
  if (row && row->keyed() && e) {
    if (type == kBegin) {
      // In key order, so that each member record finds its mark by halving.
      std::vector<Key> keys = row->keysInKeyOrder(*e);
      Marks* const open = busy_ ? busy_->marksOf(id) : nullptr;
      if (keys.empty() && !open) {
        // Nothing held (a resync into a fresh mirror): the end marker has nothing to remove, and
        // the member records nothing to mark. As busy() would, the steady state is given up.
        kivSteadyIs(0);
      } else {
        Marks marks;
        marks.keys = std::move(keys);
        marks.seen.assign(marks.keys.size(), false);
        if (open) {
          *open = std::move(marks);
        } else {
          busy().marked.emplace_back(id, std::move(marks));
        }
      }
    } else if (type == kEnd && busy_) {
      auto const m = std::find_if(busy_->marked.begin(), busy_->marked.end(), [&](auto const& x) { return x.first == id; });
      if (m != busy_->marked.end()) {
        Marks const gone = std::move(m->second);
        busy_->marked.erase(m);
        busyDone();
        Ptr<Entity> const hold(e);
        Ptr<Kiv::StreamAdapter> const holdSelf(this);
        // Deleted as the peer's: the deletion does not go back to where the records came from;
        // adapters on other logs see an ordinary deletion.
        for (std::size_t i = 0; i < gone.keys.size(); ++i) {
          Key const& k = gone.keys[i];
          if (gone.seen[i] || !row->present(*e, k)) continue;
          bool const was = flag(kActive);
          flagIs(kActive, true);
          try {
            asPeer(*row, k, [&] { row->del(*this, *e, k); });
          } catch (...) {
            flagIs(kActive, was);
            throw;
          }
          flagIs(kActive, was);
        }
      }
    }
  }
  Kiv::Entity::KivNboAttrLogSa::handleAttrTransaction(id, type, n);
}

void Adapter::doRemountSelf(Ptr<Out> const& out) {
  Ptr<Out> const own = nboAttrLogOut();
  // Onto the log it is on: nothing moves, and the children keep their adapters there (taken off,
  // their changes would go nowhere while their parent stays).
  if (out == own) return;
  // Refused before anything moves.
  requireRemountOnto(out);
  Entity* e = entity();
  if (Kiv::NboAttrLog::Demuxer* d = own ? own->demux() : nullptr; e && d) {
    // Every adapter on the log it leaves whose entity lies below this one, at any depth (also the
    // children a constructor made, which no row of the plan reaches), leaves with it.
    for (Ptr<Kiv::StreamAdapter> const& sa : d->adapterList()) {
      Entity* c = sa->kivNotifierEntity();
      if (!c || c == e || sa.ptr() == this) continue;
      bool below = false;
      for (Ptr<Entity> p = c->parent(); p && !below; p = p->parent()) below = p.ptr() == e;
      if (below) sa->StreamAdapter::doRemountSelf(nullptr);
    }
  }
  StreamAdapter::doRemountSelf(out);
}

}  // namespace Kiv::AttrLog

bool Kiv::kivQuietNamesInto(Entity const& e, EntitySet const& roots) {
  using namespace Kiv::AttrLog;
  // Asked of every row that may name an entity, as Adapter::kivReferencesInto asks them.
  Plan const* const plan = planMemoOf(e).plan;
  if (!plan) return true;
  // (One key for the rows without keys, not one made and let go a row.)
  static Key const kNone;
  auto const names = [&](Row const* row) {
    if (!row->keyed()) return row->namesBelow(e, kNone, roots);
    for (Key const& key : row->keys(e)) {
      if (row->namesBelow(e, key, roots)) return true;
    }
    return false;
  };
  // Only the rows that can name one are asked (most members' types have none, or a few).
  if (Plan::Naming const n = plan->naming(); n.fits) [[likely]] {
    for (uint64_t w = n.rows; w != 0; w &= w - 1) {
      if (names(plan->rows[std::countr_zero(w)])) return true;
    }
    return false;
  }
  return std::any_of(plan->rows.begin(), plan->rows.end(),
                     [&](Row const* row) { return mayName(row->kind()) && names(row); });
}

namespace {

// The record of the peer being applied to an entity held quiet (kivQuietPeerRecord): the one change
// of attribute id its setter tells is the echo, not written back to demux's log.
struct QuietEcho {
  Kiv::Entity const* entity;
  Kiv::AttributeId id;
  Kiv::NboAttrLog::Demuxer const* demux;
};
[[gnu::tls_model("initial-exec")]] constinit thread_local QuietEcho quietEcho{nullptr, 0, nullptr};

}  // namespace

namespace Kiv::AttrLog {
namespace {

// The child a single child's instantiation record made for e, held quiet: under the record's id,
// with the bits and the context e is held with, as e's adapter would hold it (childHeldQuiet).
// Where it cannot be, or e has its adapter since (a reactor of the new child asked for it), the
// adapter of e takes the child as from its own record.
void quietChildMade(Entity& e, Kiv::NboAttrLog::Demuxer& d, Entity& child, Kiv::EntityId childId) {
  using Kiv::NboAttrLog::Demuxer;
  Demuxer::Quiet const* const q = e.kivQuiet() ? d.quiet(&e) : nullptr;
  Kiv::StreamAdapter::Kiv_BitSet const bits = q ? Adapter::childBitsOf(q->bits) : 0;
  if (q && quietFlags(bits) && Adapter::mayHoldQuietOn(child, d, d.out())) {
    d.kivQuietPeerChecked(child, childId, bits, d.quietContext(*q));
    // The peer's children are being bound, as an adapter's child record says.
    d.quietModeIs(e, Kiv::MsgChannel::kBinding);
    return;
  }
  Kiv::EntityId const id = q ? q->id : 0;
  Kiv::StreamAdapter* const sa = id != 0 ? d.kivRecordAdapter(id) : e.kivNboAttrLogSa(d.out()).ptr();
  auto* const adapter = dynamic_cast<Adapter*>(sa);
  if (!adapter) Kiv::throwInternalException(e.fullName() + " has no adapter for the child its record made");
  Ptr<Kiv::StreamAdapter> const hold(adapter);
  adapter->childAdapter(child, childId);
  adapter->msgChannelModeIs(Kiv::MsgChannel::kBinding);
}

}  // namespace
}  // namespace Kiv::AttrLog

bool Kiv::kivQuietPeerRecord(Entity& e, NboAttrLog::Demuxer& d, AttributeId id, NboAttrLog::In& in) {
  using namespace Kiv::AttrLog;
  if (id < 0 && id != std::numeric_limits<AttributeId>::min()) {
    // The removal of a single child the entity does not hold (a whole state sent with none) asks
    // nothing of it; any other removal goes through the adapter.
    Plan const* const plan = planMemoOf(e).plan;
    Row const* const row = plan ? plan->row(-id) : nullptr;
    return row && row->kind() == Kind::kSingleChild && in.remaining() == 0 && !quietEcho.entity &&
           !row->present(e, Key());
  }
  if (id <= 0 || id == StreamAdapter::kSyncModeRecord || id == StreamAdapter::kWrapperRecord) return false;
  // (A value, a reference or a whole text; a record of a collection or a child makes the adapter.)
  Plan const* const plan = planMemoOf(e).plan;
  Row const* const row = plan ? plan->row(id) : nullptr;
  // (One record inside another's apply goes through the adapter, which knows what it echoes.)
  if (!row || quietEcho.entity) return false;
  // As an adapter applies a plain value (Adapter::receive): the entity held only where another
  // thread may drop references.
  bool const atomic = Kiv::VFPtrInterface::enableThreadSafePointers;
  Held const holdEntity(atomic ? &e : nullptr, atomic);
  struct Disarm {
    ~Disarm() { quietEcho = QuietEcho{nullptr, 0, nullptr}; }
  } const disarm;
  quietEcho = QuietEcho{&e, row->id(), &d};
  if (Row::DirectApply const direct = row->directApply()) [[likely]] {
    // Read into the setter at once; bytes left over refuse the record before it sets anything.
    if (!direct(e, in) && in.remaining() != 0) Adapter::refuseRest(in, *row);
    return true;
  }
  if (row->kind() == Kind::kSingleChild) {
    // (A reactor of the new child may drop the entity, as in an adapter's applyChild.)
    Ptr<Entity> const holdParent(&e);
    Ptr<Entity> made;
    Kiv::EntityId childId = 0;
    if (!row->makeChildQuietly(in, e, d, made, childId)) return false;
    if (made) {
      quietChildMade(e, d, *made, childId);
    } else {
      d.quietModeIs(e, Kiv::MsgChannel::kBinding);
    }
    return true;
  }
  if (!row->readQuietly(in, e)) return false;
  // The peer's references are being bound, as an adapter's reference record says.
  if (row->kind() == Kind::kReference) d.quietModeIs(e, Kiv::MsgChannel::kBinding);
  return true;
}

bool Kiv::kivQuietPeerMarker(Entity& e, NboAttrLog::Demuxer& d, AttributeId id, uint32_t type) {
  using namespace Kiv::AttrLog;
  if (type != StreamAdapter::kBegin && type != StreamAdapter::kEnd) return false;
  Plan const* const plan = planMemoOf(e).plan;
  Row const* const row = plan ? plan->row(id) : nullptr;
  if (!row || !row->keyed() || row->holdsMembers(e)) return false;
  // What the adapter's handleAttrTransaction keeps of it (with steady flags, it is not suppressed).
  NboAttrLog::Demuxer::Quiet const* const q = d.quiet(&e);
  if (!q) return false;
  Kiv::EntityId const eid = q->id;
  NboAttrLog::FlowIn* const fi = d.flowIn(eid);
  if (type == StreamAdapter::kBegin) {
    if (!fi) d.flowInIs(eid)->aidIs(id);
  } else if (fi && fi->aid() == id) {
    d.flowInDel(eid);
  }
  return true;
}

void Kiv::Entity::kivQuietChange(Entity const& e, AttributeId id) {
  QuietEcho& echo = quietEcho;
  if (echo.entity != &e || echo.id != id) [[likely]] {
    kivQuietWake(e);
    return;
  }
  // The echo: told once (a second change of the attribute is the entity's own), and to no log but
  // the others that hold the entity quiet.
  NboAttrLog::Demuxer const* const skip = echo.demux;
  echo.entity = nullptr;
  if (e.quietLogs_ == 1) return;
  Ptr<Entity const> const hold(&e);
  for (Ptr<NboAttrLog::Demuxer> const& d : globalNboAttrLogDemuxerManager().nboDemuxerIterator()) {
    if (!e.kivQuiet()) return;
    if (d.ptr() != skip) d->wake(&e);
  }
}

namespace Kiv::AttrLog {

void Adapter::kivReferencesInto(Kiv::EntitySet const& roots) {
  Entity* e = entity();
  if (!e || !nboAttrLogOut()) return;
  for (Row const* row : plan_.rows) {
    Kind const k = row->kind();
    if (!mayName(k)) continue;
    if (!row->keyed()) {
      if (row->namesBelow(*e, Key(), roots)) onAttribute(*row);
      continue;
    }
    if (row->kind() == Kind::kChildCollection) {
      // The members in one walk of the collection, each asked what its constructor arguments name
      // as namesBelow asks it, without looking it up by its key, though counting the access the
      // lookup would have. Only the keys of those that name one are made (from a second walk, the
      // collection as the first found it: asking changes nothing): a key is a copy of the member's
      // name, whose text a walk of a large tree would touch for nothing. A row that gives no
      // children is asked by key.
      std::vector<Entity*> children;
      if (row->children(*e, children)) {
        std::vector<std::size_t> naming;
        // (Nothing changes while they are asked: the walk up from a target the last member named
        // is answered from what it found then.)
        ArgumentTarget last;
        for (std::size_t i = 0; i < children.size(); ++i) {
          if (i + Kiv::kivFetchAhead < children.size()) Kiv::kivFetchEntity(children[i + Kiv::kivFetchAhead]);
          e->kivAccessCountInc();
          if (argumentsNameBelow(*children[i], roots, last)) naming.push_back(i);
        }
        if (naming.empty()) continue;
        uint32_t const version = row->membersVersion(*e);
        std::vector<Key> const keys = row->keysAndChildren(*e, children);
        for (std::size_t i : naming) {
          // (A record written for one may have changed the collection: the rest asked by key then.)
          if (row->membersVersion(*e) == version || row->namesBelow(*e, keys[i], roots)) onKey(*row, keys[i]);
        }
        continue;
      }
      for (Key const& key : row->keys(*e)) {
        if (row->namesBelow(*e, key, roots)) onKey(*row, key);
      }
      continue;
    }
    for (Key const& key : row->keys(*e)) {
      if (row->namesBelow(*e, key, roots)) onKey(*row, key);
    }
  }
}

// The adapter's activity flag is its own; whether it listens follows the last word of either its
// activity or its zombie state, and listening again links it only if it was linked when it stopped.
void Adapter::hasNotificationActiveIs(bool v) {
  if (v == notificationActive()) return;
  Kiv::PtrInterface::hasNotificationActiveIs(v);
  listeningIs(v);
}

void Adapter::kivDoZombieReactors(bool v) {
  if (v == kivMarkedForDeletion()) return;
  listeningIs(!v);
  kivMarkedForDeletionIs(v);
}

// The whole state from the first attribute on, and from the start of each text and collection
// walk (the peer may hold a new copy of the entity, made from nothing else than the record that
// named it): written at once when it can be, else due whole in the flow-out state, made when there
// is none.
void Adapter::kivWholeStateOwed(bool atOnce) {
  Kiv::NboAttrLog::Demuxer* const d = streamDemuxer();
  if (!d) return;
  if (atOnce && !flowOut() && plan_.flat() && !flag(kReadOnly) && referencesKnown()) {
    try {
      for (Row const* r : plan_.rows) {
        if (r->kind() != Kind::kIgnored) onAttribute(*r);
      }
      return;
    } catch (...) {
      // Whatever went wrong is the drain's to meet again, in its turn, where it is handled.
    }
  }
  if (FlowOut* st = flowOut()) st->allDue();
  d->createFlowOut(this, Kiv::ConnectDesc(), false, 0);
}

bool Adapter::referencesKnown() const {
  if (plan_.valuesOnly()) return true;
  Entity const* const e = entity();
  if (!e) return false;
  return std::all_of(plan_.rows.begin(), plan_.rows.end(), [&](Row const* r) {
    return r->kind() != Kind::kReference || r->namesOnlyKnown(*this, *e);
  });
}

void Adapter::onZeroReferences() {
  StreamAdapter::onZeroReferences();
  listeningIs(false);
}

void Adapter::listeningIs(bool on) {
  if (on == listening_) return;
  listening_ = on;
  if (!on) {
    linkedWhenStopped_ = isRegisteredNotifiee();
    isRegisteredNotifieeIs(false);
  } else if (linkedWhenStopped_) {
    isRegisteredNotifieeIs(true);
  }
}

void Adapter::syncModeIs(SyncMode mode) {
  StreamAdapter::syncModeIs(mode);
  runTransactions();
}

void Adapter::constructorSweep() {
  if (!flag(kActive)) return;
  try {
    runTransactions();
  } catch (...) {
    flagIs(kActive, false);
    throw;
  }
  flagIs(kActive, false);
}

void Adapter::runTransactions() {
  Kiv::NboAttrLog::Demuxer* d = streamDemuxer();
  // Only while the connection is open.
  if (!d || !d->open() || !flag(kActive)) return;
  for (Row const* row : plan_.rows) {
    if (row->keyed()) handleAttrTransaction(row->id(), syncMode() == 2 ? kBegin : kEnd, 0);
  }
}

}  // namespace Kiv::AttrLog
