// The reflective-handle engine, written once for every entity, implementation and reactor type and
// driven by the type's table (Table.h): each row's kind, types, key attribute and hooks decide what
// a request does. The engine turns every request into those hooks in the one order of checks all
// handles share:
//
//   1. a code of 128 or more on a const handle: "attempting to modify a const instance";
//   2. an id the type does not own: the base (the handle of the object's base type, or the
//      runtime's entity base);
//   3. single attributes (values, references, constants, actions, single children): a key is a
//      bad index; then the code; collections and maps: the code first, then the key it needs;
//   4. a code the attribute's kind does not take: op-not-supported, naming the attribute.
//
// Every check runs before the entity is touched; every write goes through the entity's own
// mutator (the row's hooks), so reflection changes, counts and notifies exactly as a direct call.
//
// Each entity handle plants an adapter (HandleAdapter<E>, Handle.h) at the tail of its entity's
// reactor list as a weak reference, hearing every change through the generic change hook. The
// adapter passes each change to the handle (forward()), which asks the runtime first
// (kivOnAttribute) and then tells its own reactors (onAttribute), with the key of a keyed change
// boxed. A deferred change is replayed by handleNotification in ascending attribute order.
//
// What the table says and reflection reads from it, per row (the row's view, TypeTable::view, holds
// the facts the attribute log reads too):
//   - kind: the view's; a value or reference the view calls settable (a set hook, no
//     constructor-parameter flag) is settable here, any other read only; a single child the type
//     does not make is reached read only;
//   - the text of a missing key: the row's key attribute ("name" for collections, "causeId"), or
//     "kiv_index" for a map keyed by a plain value;
//   - a map filed under the key its members carry (the view's filedUnderOwnKey): 128 takes no key;
//   - the key slot: a keyed row's key is held in a slot of the view's key codec;
//   - constTarget: a reference to a const entity comes back const;
//   - followed: the handle tells its reactors of the row's changes and replays it (a base type's
//     followed rows too, for a handle that names the base);
//   - a value of a type that makes its own value handle comes back as that handle, any other value
//     in a plain box.
#pragma once

#include <cassert>
#include <cstdint>
#include <memory>
#include <vector>

#include <hwmox/platform/kiv/GenericIf.h>
#include <hwmox/platform/kiv/Table.h>

namespace Kiv::Reflect {

using Op = GenericIf::AttributeOp;

enum class Kind : uint8_t {
  kCtorValue,      // constructor parameter or read-only value: get
  kValue,          // settable value: get, set (a null value is a type error)
  kCtorReference,  // constructor parameter reference, or a child reached read-only: get
  kReference,      // settable reference: get, set (null clears)
  kConstant,       // get, without touching the entity's counts
  kAction,         // set: performs, stores nothing
  kSingleChild,    // get, instantiate from an argument list, delete
  kCollection,     // keyed children
  kValueMap,       // keyed values
  kReferenceMap,   // keyed references
  kProcedure,      // invoke with an argument list in the key slot
  kFollowedOnly,   // followed, not served here: a base type's attribute (the base's handle serves
                   // it), or one without hooks that the type's special serves
};

// The reflective view of one table row: the table's view of it (RowView, what every engine makes of
// the row), and what a handle adds.
struct Row {
  RowView const* view = nullptr;
  AttrRow const* attr = nullptr;  // the view's row
  AttributeId id = 0;
  char const* name = nullptr;
  Kind kind = Kind::kCtorValue;
  char const* nullKeyText = nullptr;
  bool ownValueHandle = false;  // a value of a type that makes its own value handle (KivType)
  std::size_t slot = 0;         // keyed and notified: the adapter's key slot

  bool keyed() const { return kind == Kind::kCollection || kind == Kind::kValueMap || kind == Kind::kReferenceMap; }
  // The row is followed: its changes reach the handle's reactors, and a full replay replays it.
  bool notified() const { return view->followed; }
};

// Where a handle sends what it does not own.
enum class Fallback : uint8_t { kRuntime, kBaseHandle };

class EntityHandle;

struct TypeDesc {
  // A type's description for its handles, made from its table: its own rows, and those of its
  // base types' tables (given in baseTables, nearest first) whose changes the handle follows.
  TypeDesc(TypeTable const& table, std::initializer_list<TypeTable const*> baseTables,
           std::initializer_list<KivType const* (*)()> accepted);

  Row const* row(AttributeId id) const;
  // Rebuilds the index row() reads; after the rows changed.
  void indexRows();
  char const* shortName;
  KivType const* (*type)();
  std::vector<KivType const*> accepted;  // voidPtrIs accepts these, tested in order
  std::vector<Row> rows;                 // ascending ids
  std::size_t keySlots = 0;
  Fallback fallback = Fallback::kRuntime;
  // Where a type departs from the pattern: it answers what it handles itself (true) and
  // leaves the rest to the engine (false).
  bool (*special)(EntityHandle& h, Op const& op, Ptr<GenericIf const> const& key, Ptr<GenericIf> const& value,
                  Ptr<GenericIf>& result) = nullptr;

 private:
  std::vector<int16_t> index_;  // row of each number from the first row's, -1 for none
};

// One constructor parameter as an argument list gives it: its name (the text of its errors), the
// type object its argument is unboxed with, and whether it is a reference (a null argument is then
// a null reference rather than an error).
struct Param {
  char const* name;
  KivType const* (*type)();
  bool reference = false;
};

// The arguments of a list, unboxed front to back: for each parameter in order, an argument that is
// missing, or null for a value parameter, raises TypeException with the parameter's name; a null
// reference argument stands for none; an argument of another type raises its own handle's type
// error. An argument after the last parameter raises UnknownArgException with surplusText. Value
// slots point into the list's argument handles; references are held here.
struct Arguments {
  static constexpr std::size_t kMax = 20;
  void const* at[kMax] = {};
  Ptr<Entity> refs[kMax];
  std::size_t size = 0;
  template <class T>
  T const& value(std::size_t i) const {
    return *static_cast<T const*>(at[i]);
  }
  template <class T>
  Ptr<T> reference(std::size_t i) const {
    return Ptr<T>(dynamic_cast<T*>(refs[i].ptr()));
  }
  // The slots the table's instantiate hooks take: values as they are, references as Ptr<Entity>.
  void const* const* slots() const { return at; }
};
Arguments readArguments(GenericIf::List const& list, std::span<Param const> params, char const* surplusText);
// The same for a row's or a type's constructor arguments (name first).
Arguments readArguments(GenericIf::List const& list, std::span<CtorArg const> args, char const* surplusText);

// The generic dispatch of one request on one row of object, an entity (null: a handle on nothing,
// which raises the type error with shortName rather than reach through it). Constness and the row
// are checked.
Ptr<GenericIf> dispatch(Row const& row, PtrInterface* object, char const* shortName, bool isConst, Op const& op,
                        Ptr<GenericIf const> const& key, Ptr<GenericIf> const& value);
// The accepted types of a handle on an object of type t, in the order voidPtrIs tests them: t, its
// base types, then the runtime's own bases (the counted object; for a reactor, the reactor bases).
std::vector<KivType const*> acceptedTypesOf(KivType const* t);
// The object as an accepted type of desc, for voidPtrIs; raises the type error otherwise.
void* acceptedAs(TypeDesc const& desc, PtrInterface* object, KivType const* t);
// A new parentless entity of a table's type from an argument list: the list constructor.
Ptr<Entity> constructFrom(TypeTable const& table, GenericIf const* args, char const* surplusText,
                          Ptr<Entity> (*make)(Name const& name, void const* const* args));

class HandleAdapterBase;

// The engine: a handle on one entity (or on none), described by its TypeDesc.
class EntityHandle : public GenericIfEntity {
 public:
  TypeDesc const& desc() const { return *desc_; }

  KivType const* type() const override { return desc_->type(); }
  void* voidPtrIs(Ptr<KivType const> const& t) const override;
  AttributeId attributeId(String8 name) const override;
  Ptr<GenericIf> attributeOp(Op const& op, Ptr<GenericIf const> const& key, Ptr<GenericIf> const& value) override;
  void hasNotificationActiveIs(bool active) override;
  void kivDoZombieReactors(bool marked) override;
  void handleNotification(ActivityConfig* config) override;
  void notifierIs(Ptr<PtrInterface const> const& object) override;

  AttributeIteratorConst attributeIteratorConst(AttributeId id) const override;
  AttributeIteratorConst attributeIteratorKeyConst(AttributeId id, Ptr<GenericIf const> const& key) const override;
  Ptr<GenericIf> attributeIterator_iterObj(AttributeIteratorConst const& it) override;
  using GenericIf::attributeIterator_iterObj;
  void attributeIterator_iterInc(AttributeIteratorConst const& it) const override;
  Ptr<GenericIf const> attributeIterator_iterKey(AttributeIteratorConst const& it) const override;
  void* attributeIterator_iterClone(AttributeIteratorConst const& it) const override;
  bool attributeIterator_nonNull(AttributeIteratorConst const& it) const override;
  void attributeIterator_iterDel(AttributeIteratorConst const& it) const override;

  // A change from the adapter: the attribute and, for a keyed change, a pointer to its key.
  void forward(Row const& row, void const* key);
  HandleAdapterBase* adapter() const { return adapter_; }

  // The generic dispatch, for a special that handles part of a type itself.
  Ptr<GenericIf> dispatch(Row const& row, Op const& op, Ptr<GenericIf const> const& key, Ptr<GenericIf> const& value) {
    return Reflect::dispatch(row, kivObject(), desc_->shortName, isConst(), op, key, value);
  }
  // The base's answer for an id the type does not own.
  Ptr<GenericIf> fallback(Op const& op, Ptr<GenericIf const> const& key, Ptr<GenericIf> const& value);

 protected:
  EntityHandle(TypeDesc const& desc, Ptr<Entity> const& entity, bool isConst);
  ~EntityHandle() override;
  // Keeps the adapter made for this handle; called by the typed handle's constructor.
  void adapterIs(Ptr<PtrInterface::NotifieeConst> const& reactor, HandleAdapterBase* adapter);
  virtual bool holdsType(PtrInterface const* object) const = 0;

 private:
  void deliver(Row const& row);
  void deliverKeyed(Row const& row);
  void replayKeyed(Row const& row);
  TypeDesc const* desc_;
  Ptr<PtrInterface::NotifieeConst> adapterRef_;  // the adapter, counted
  HandleAdapterBase* adapter_ = nullptr;         // the same, as the engine sees it
};

// The key slot of one keyed collection: the key of the latest keyed change and a count of the
// deferred ones (held at 255 by the runtime).
struct KeySlot {
  std::unique_ptr<ValueSlot> key;
  uint8_t counter = 0;
};

// The runtime side of every adapter; HandleAdapter<E> adds the entity type's reactor base.
class HandleAdapterBase {
 public:
  virtual ~HandleAdapterBase() = default;
  virtual PtrInterface::NotifieeConst& reactor() = 0;
  EntityHandle* handle() const { return handle_; }
  void handleIs(EntityHandle* h) { handle_ = h; }
  KeySlot& slot(std::size_t i) {
    assert(i < slotCount_ && "a key slot past the adapter's slots (a keyed row that is not followed?)");
    return slots_[i];
  }
  void slotsIs(TypeDesc const& desc);
  // Activation and zombie marks of the adapter, passing on to the handle as the pattern says.
  void activeIs(bool active);
  void zombieIs(bool marked);
  // A change of the entity, with a pointer to the key of a keyed change.
  void kivAttributeChanged(AttributeId id, void const* key);

 private:
  EntityHandle* handle_ = nullptr;
  std::unique_ptr<KeySlot[]> slots_;
  std::size_t slotCount_ = 0;
};

}  // namespace Kiv::Reflect
