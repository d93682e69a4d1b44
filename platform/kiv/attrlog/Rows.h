// The engine's rows, made from a type's description (platform/kiv/Table.h): one TableRow per
// logged attribute, acting on the entity only through the description's hooks (the class's own
// operations) and on values only through their codecs.
#pragma once

#include <memory>
#include <vector>

#include <hwmox/platform/kiv/Table.h>
#include <hwmox/platform/kiv/attrlog/AttrLogAdapter.h>
#include <hwmox/platform/kiv/attrlog/AttrLogDemux.h>

namespace Kiv::AttrLog {

// The description of the type t, found by its type object; null for a type without one.
Kiv::TypeTable const* tableOfType(Kiv::KivType const* t);
// Whether entity e is of type t or of a type derived from it.
bool isA(Entity const& e, Kiv::KivType const* t);

// A logged row of a table, driven by the table's view of it (Kiv::RowView): its kind, its key slot
// and how its members are filed.
class TableRow : public Row {
 public:
  // kind is what the engine makes of the view's kind (logKindOf).
  TableRow(Kiv::RowView const& view, Kind kind);
  Kiv::AttrRow const& attr() const { return row_; }
  Kiv::RowView const& view() const { return view_; }

  Form form() const override;
  void write(Adapter& sa, Entity const& e) const override;
  bool encodeValue(Entity const& e, Kiv::NboAttrLog::Encoder& enc) const override;
  bool encodeReference(Adapter const& sa, Entity const& e, Kiv::NboAttrLog::Encoder& enc) const override;
  void read(Adapter& sa, In& in, Entity& e, bool apply) const override;
  bool readQuietly(In& in, Entity& e) const override;
  bool makeChildQuietly(In& in, Entity& e, Kiv::NboAttrLog::Demuxer& d, Ptr<Entity>& made,
                        Kiv::EntityId& childId) const override;

  Kiv::String8 text(Entity const& e) const override;
  void textIs(Entity& e, Kiv::String8 const& t) const override;

  std::vector<Key> keys(Entity const& e) const override;
  std::vector<Key> keysInKeyOrder(Entity const& e) const override;
  bool holdsMembers(Entity const& e) const override;
  std::vector<Key> keysAndChildren(Entity const& e, std::vector<Entity*>& children) const override;
  std::vector<Key> keysInOrder(Entity const& e, std::vector<Entity*>& children) const override;
  bool children(Entity const& e, std::vector<Entity*>& children) const override;
  bool childrenInKeyOrder(Entity const& e, std::vector<Entity*>& children) const override;
  uint32_t membersVersion(Entity const& e) const override;
  Kiv::HashMapGeneric const* membersMap(Entity const& e) const override;
  bool present(Entity const& e, Key const& k) const override;
  Form memberForm() const override;
  Form deletionForm() const override;
  void writeMember(Adapter& sa, Entity const& e, Key const& k) const override;
  void writeChildMember(Adapter& sa, Entity const&, Key const&, Entity const& c) const override { writeChild(sa, c); }
  int writeChildHead(Adapter& sa, Entity const& c, Kiv::NboAttrLog::Encoder& enc, Entity*& second,
                     ArgumentRows const& arguments) const override;
  void writeDeletion(Adapter& sa, Key const& k) const override;
  Key readMember(Adapter& sa, In& in, Entity& e, bool apply, std::size_t skipTo) const override;
  Key readDeletion(Adapter& sa, In& in, Entity& e, bool apply) const override;
  void del(Adapter& sa, Entity& e, Key const& k) const override;
  Ptr<Entity> childOf(Entity const& e, Key const& k) const override { return child(e, k); }
  bool namesBelow(Entity const& e, Key const& k, Kiv::EntitySet const& roots) const override;
  bool namesOnlyKnown(Adapter const& sa, Entity const& e) const override;
  bool namesOnlyKnown(Adapter const& sa, Entity const& e, Kiv::EntityId& id) const override;
  bool targetUnder(Entity const& e, Key const& k, Ptr<Entity>& target) const override;

  // The engine's key of a key slot of this row, and the other way round.
  Key keyOf(void const* slot) const override;
  bool keyIs(void const* slot, Key const& k) const override;
  void keyInto(Key const& k, void* slot) const;

 private:
  // Whether keysAndChildren and children walk the map's chains (a collection of children whose
  // hooks reach the links).
  bool walksChildren() const;
  // A reference map keyed by its targets' names whose links give the targets: the walk in key
  // order hands each target with its key (keysInOrder), and the walk's send needs no lookup.
  bool walksTargets() const;
  // linkKeys for such a map: the keys and the target under each, in the map's order.
  bool linkKeysAndTargets(Entity const& e, std::vector<Key>& keys, std::vector<Entity*>& targets) const;
  // Whether keys can walk the map's chains (the hooks reach the map and a link's key), and that
  // walk: the keys in the order the next hook gives them, with the child of each link when children
  // is not null. Answers whether no two members share a hash (the keys then stand in key order).
  bool walksLinks() const;
  bool linkKeys(Entity const& e, std::vector<Key>& keys, std::vector<Entity*>* children) const;
  // The children in the chains' order (children, childrenInKeyOrder); false, giving none, when the
  // row cannot walk them so, or (distinct) two of them share a hash.
  bool childrenWalked(Entity const& e, std::vector<Entity*>& children, bool distinct) const;
  Ptr<Entity> child(Entity const& e, Key const& k) const;
  // The same for an instantiation record's name and the key made of it.
  Ptr<Entity> childNamed(Entity const& e, Kiv::Name const& name, Key const& key) const;
  void writeChild(Adapter& sa, Entity const& child) const;
  // The member records by the row's kind (readMember): a child's instantiation record, and a map's
  // member with its key slot (decoded already, unless the record carries no key of its own).
  Key readChild(Adapter& sa, In& in, Entity& e, bool apply, std::size_t skipTo) const;
  // Whether the one notification of a member made into e under sa.asPeer reaches sa alone, which
  // drops it unheard.
  bool echoHeardAlone(Adapter const& sa, Entity const& e) const;
  [[gnu::noinline]] Key readMapMember(Adapter& sa, In& in, Entity& e, bool apply) const;
  Key readReferenceMember(Adapter& sa, In& in, Entity& e, bool apply, void* key) const;
  Key readValueMember(Adapter& sa, In& in, Entity& e, bool apply, void* key) const;

  Kiv::RowView const& view_;
  Kiv::AttrRow const& row_;  // the view's row
  Form form_, memberForm_, deletionForm_;
};

// The engine's kind of a row the log carries (RowView::logged): the view's kind, a text apart (it
// travels in pieces).
Kind logKindOf(Kiv::RowView const& view);

// A settable attribute that is not on the log: a record for it is skipped by its length and
// changes nothing.
class IgnoredRow : public Row {
 public:
  explicit IgnoredRow(AttributeId id) : Row(id, Kind::kIgnored) {}
  void read(Adapter&, In& in, Entity&, bool) const override { in.nextBytes(in.remaining()); }
};

// The id a child's instantiation record ends with, checked before anything is applied: one the
// peer may give and that names no other entity on the log.
Kiv::EntityId readChildId(Adapter& sa, In& in, Row const& row, Entity const* existing);
// The check of readChildId on demultiplexer d: a RangeException unless id may name the child
// (existing, or a new one). (Inline: an id of the peer's never entered on the log, the next member
// of a first send, names nothing here, and is taken with no lookup.)
void checkChildIdLookedUp(Kiv::NboAttrLog::Demuxer const& d, Kiv::EntityId id, Row const& row, Entity const* existing);
[[gnu::always_inline]] inline void checkChildId(Kiv::NboAttrLog::Demuxer const& d, Kiv::EntityId id, Row const& row,
                                                Entity const* existing) {
  if ((id & 1) != 0 && d.isPeerEntityId(id) && d.kivIdNeverEntered(id)) [[likely]]
    return;
  checkChildIdLookedUp(d, id, row, existing);
}

// Whether a constructor argument of e names an entity at or below root.
bool argumentsNameBelow(Entity const& e, Kiv::EntitySet const& roots);
// What the walk up from the last argument target asked found, for a walk that asks the same
// question of many members naming the same target (the members of a collection, most of which
// name one window): good while neither the roots nor the tree change.
struct ArgumentTarget {
  Entity const* target = nullptr;
  // A root stands at or above the target; one of them was announced again by no record known
  // (which counts whatever the member's record), else latest is the latest time of theirs.
  bool root = false;
  bool unknown = false;
  uint64_t latest = 0;
};
// The same, the walk up from each target answered from last where it is the target last met
// (the walk from another is kept there instead).
bool argumentsNameBelow(Entity const& e, Kiv::EntitySet const& roots, ArgumentTarget& last);

// The constructor arguments of e's class after the name, found in the thread's table by its class
// (made there on the first use): kept with the class's plan where both are asked of a member.
ArgumentRows const& argumentRowsOfClass(Entity const& e);
// Writes the constructor arguments of entity e after its name, each with its codec, a reference
// as the entity's id on the log (announced when it has none).
void writeArguments(Adapter& sa, Entity const& e);

// The rows of type t that go on the log: its own and its base types', in attribute order; ids in
// skip are left out, ids in ignore are taken as IgnoredRow.
std::vector<std::unique_ptr<Row const>> logRows(Kiv::KivType const* t, std::vector<AttributeId> const& skip,
                                                std::vector<AttributeId> const& ignore);

}  // namespace Kiv::AttrLog
