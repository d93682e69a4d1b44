// The reflective-handle engine, written once for every entity, implementation and reactor type.
//
// A handle type is described by a TypeDesc: its short name, its type object, the types voidPtrIs
// accepts, where ids it does not own go, and one Row per attribute it serves. A Row says what the
// attribute is (Kind), its boxing types, the texts of its errors, and carries the hooks that act on
// the entity (get, set, find, count, instantiate, delete, walk, invoke). The engine turns every
// request into those hooks in the one order of checks that all handles share:
//
//   1. a code of 128 or more on a const handle: "attempting to modify a const instance";
//   2. an id the type does not own: the base (the runtime's entity base, or the handle of the
//      object's base type);
//   3. single attributes (values, references, constants, actions, single children): a key is a
//      bad index; then the code; collections and maps: the code first, then the key it needs;
//   4. a code the attribute's kind does not take: op-not-supported, naming the attribute.
//
// Every check runs before the entity is touched; every write goes through the entity's own
// mutator, so reflection changes, counts and notifies exactly as a direct call does.
//
// Each handle plants an adapter (HandleAdapter<E>) at the tail of its entity's reactor list as a
// weak reference. The adapter passes each change to the handle (forward()), which asks the runtime
// first (kivOnAttribute) and then tells its own reactors (onAttribute), with the key of a keyed
// change boxed. A deferred change is replayed by handleNotification in ascending attribute order.
//
// The Rows come from the per-type descriptions; see reflection/Rows.h for how they are derived.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "platform/kiv/GenericIf.h"

namespace Hardware::Reflection {

using Kiv::AttributeId;
using Kiv::Entity;
using Kiv::GenericIf;
using Kiv::KivType;
using Kiv::Ptr;
using Op = Kiv::GenericIf::AttributeOp;

enum class Kind : uint8_t {
  kCtorValue,      // constructor parameter (or read-only state): get
  kValue,          // settable value: get, set (a null value is a type error)
  kCtorReference,  // constructor parameter reference: get
  kReference,      // settable reference: get, set (null clears)
  kConstant,       // get, without touching the entity
  kAction,         // set: performs, stores nothing
  kSingleChild,    // get, instantiate from an argument list, delete
  kCollection,     // keyed children: get, count, version, exists, instantiate, delete
  kValueMap,       // keyed values: get, count, version, exists, insert, delete
  kReferenceMap,   // keyed references: get, count, version, exists, insert (null removes), delete
  kProcedure,      // invoke with an argument list in the key slot
};

using Obj = Kiv::PtrInterface;

// How a keyed change's key is kept until it is delivered.
enum class KeyForm : uint8_t { kNone, kU8, kU32, kName, kString };

struct Row {
  AttributeId id;
  char const* name;
  Kind kind;
  // Boxing type of the value, or the referenced / member type; the key type of a keyed attribute.
  KivType const* (*valueType)() = nullptr;
  KivType const* (*keyType)() = nullptr;
  KeyForm keyForm = KeyForm::kNone;
  // Error texts: a null key of a keyed attribute; a key or value type the runtime has no type
  // object for.
  char const* nullKeyText = nullptr;
  char const* missingTypeText = nullptr;
  // Op 128 on a keyed attribute takes no key: the value carries its own (reasons, the reference
  // collection of MoxStatus).
  bool keyInValue = false;
  // A reference whose handle is const whatever the asking handle is.
  bool constTarget = false;
  // The attribute has a change handler (its changes reach the handle's reactors).
  bool notified = false;

  // Hooks. o is the handle's object (an entity, or a reactor); v points to an unboxed value of
  // valueType (for a reference: the target as a PtrInterface*, null to clear); k to an unboxed key
  // of keyType.
  Ptr<GenericIf> (*get)(Obj* o, bool isConst) = nullptr;
  void (*set)(Obj& o, void const* v) = nullptr;
  Ptr<GenericIf> (*find)(Obj& o, void const* k, bool isConst) = nullptr;
  bool (*exists)(Obj const& o, void const* k) = nullptr;
  uint32_t (*count)(Obj const& o) = nullptr;
  uint32_t (*version)(Obj const& o) = nullptr;
  Ptr<GenericIf> (*instantiate)(Obj& o, GenericIf::List const& args, bool isConst) = nullptr;
  void (*insert)(Obj& o, void const* k, void const* v) = nullptr;
  Ptr<GenericIf> (*del)(Obj& o, void const* k, bool isConst) = nullptr;
  Ptr<GenericIf> (*invoke)(Obj& o, GenericIf::List const& args, bool isConst) = nullptr;
  Kiv::HashWalk* (*walkFirst)(Obj const* o) = nullptr;
  Kiv::HashWalk* (*walkAt)(Obj const* o, void const* k) = nullptr;
  // The current member's key (always const) and value.
  Ptr<GenericIf const> (*walkKey)(Kiv::HashWalk const& w) = nullptr;
  Ptr<GenericIf> (*walkValue)(Kiv::HashWalk const& w, bool isConst) = nullptr;

  bool keyed() const { return kind == Kind::kCollection || kind == Kind::kValueMap || kind == Kind::kReferenceMap; }
};

// Where a handle sends what it does not own.
enum class Fallback : uint8_t { kRuntime, kBaseHandle };

struct TypeDesc {
  char const* shortName;
  KivType const* (*type)();
  // voidPtrIs accepts these, tested in order (null-terminated); Entity and PtrInterface last.
  KivType const* (*accepted[6])();
  std::span<Row const> rows;  // ascending ids
  Fallback fallback = Fallback::kRuntime;
  // A replacement for the generic dispatch where a type's Part departs from the pattern; it returns
  // false for what it leaves to the engine.
  bool (*special)(class EntityHandle& h, Op const& op, Ptr<GenericIf const> const& key, Ptr<GenericIf> const& value,
                  Ptr<GenericIf>& result) = nullptr;

  Row const* row(AttributeId id) const;
};

class HandleAdapterBase;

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
// reference argument stands for none (its pointer is null); an argument of another type raises its
// own handle's type error. An argument after the last parameter raises UnknownArgException with
// surplusText. Each pointer points into the list's argument handles, so the list must outlive them.
struct Arguments {
  static constexpr std::size_t kMax = 20;
  void const* at[kMax] = {};
  std::size_t size = 0;
  template <class T>
  T const& value(std::size_t i) const {
    return *static_cast<T const*>(at[i]);
  }
  // A reference argument as T (null for none).
  template <class T>
  Ptr<T> reference(std::size_t i) const {
    return Ptr<T>(dynamic_cast<T*>(static_cast<Kiv::PtrInterface*>(const_cast<void*>(at[i]))));
  }
};
Arguments readArguments(GenericIf::List const& list, std::span<Param const> params, char const* surplusText);

// The generic dispatch of one request on one attribute of object (null: a handle on nothing, which
// raises the type error with shortName rather than reach through it). The constness check and the
// choice of the row have been made.
Ptr<GenericIf> dispatch(Row const& row, Obj* object, char const* shortName, bool isConst, Op const& op,
                        Ptr<GenericIf const> const& key, Ptr<GenericIf> const& value);
// The object as an accepted type of desc, for voidPtrIs; raises the type error otherwise.
void* acceptedAs(TypeDesc const& desc, Obj* object, KivType const* t);

// The engine: a handle on one entity (or on none), described by its TypeDesc.
class EntityHandle : public Kiv::GenericIfEntity {
 public:
  TypeDesc const& desc() const { return *desc_; }

  KivType const* type() const override { return desc_->type(); }
  void* voidPtrIs(Ptr<KivType const> const& t) const override;
  AttributeId attributeId(Kiv::String8 name) const override;
  Ptr<GenericIf> attributeOp(Op const& op, Ptr<GenericIf const> const& key, Ptr<GenericIf> const& value) override;
  void hasNotificationActiveIs(bool active) override;
  void kivDoZombieReactors(bool marked) override;
  void handleNotification(Kiv::ActivityConfig* config) override;
  void notifierIs(Ptr<Kiv::PtrInterface const> const& object) override;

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
  // The keyless notice of a collection: told at once.
  void forwardKeyless(Row const& row) { onAttribute(row.id); }
  HandleAdapterBase* adapter() const { return adapter_; }

  // The generic dispatch, for a special that handles part of a type itself.
  Ptr<GenericIf> dispatch(Row const& row, Op const& op, Ptr<GenericIf const> const& key, Ptr<GenericIf> const& value) {
    return Reflection::dispatch(row, kivObject(), desc_->shortName, isConst(), op, key, value);
  }
  // The base's answer for an id the type does not own.
  Ptr<GenericIf> fallback(Op const& op, Ptr<GenericIf const> const& key, Ptr<GenericIf> const& value);

 protected:
  EntityHandle(TypeDesc const& desc, Ptr<Entity> const& entity, bool isConst);
  ~EntityHandle() override;
  // Keeps the adapter made for this handle; called by the typed handle's constructor.
  void adapterIs(Ptr<Kiv::PtrInterface::NotifieeConst> const& reactor, HandleAdapterBase* adapter);
  virtual bool holdsType(Kiv::PtrInterface const* object) const = 0;

 private:
  void deliverKeyed(Row const& row, std::size_t slot);
  void replayKeyed(Row const& row, std::size_t slot);
  void deliver(Row const& row);
  std::size_t slotOf(Row const& row) const;
  TypeDesc const* desc_;
  Ptr<Kiv::PtrInterface::NotifieeConst> adapterRef_;  // the adapter, counted
  HandleAdapterBase* adapter_ = nullptr;               // the same, as the engine sees it
};

// The key slot of one keyed collection: the key of the latest keyed change and a count of the
// deferred ones (held at 255 by the runtime).
struct KeySlot {
  uint32_t number = 0;
  Kiv::String8 text;
  uint8_t counter = 0;
};

// The runtime side of every adapter; HandleAdapter<E> adds the entity type's reactor base.
class HandleAdapterBase {
 public:
  virtual ~HandleAdapterBase() = default;
  virtual Kiv::PtrInterface::NotifieeConst& reactor() = 0;
  EntityHandle* handle() const { return handle_; }
  void handleIs(EntityHandle* h) { handle_ = h; }
  KeySlot& slot(std::size_t i) { return slots_[i]; }
  void slotsIs(std::size_t n) { slots_.reset(n ? new KeySlot[n] : nullptr); }
  // Activation and zombie marks of the adapter, passing on to the handle as the pattern says.
  void activeIs(bool active);
  void zombieIs(bool marked);
  // A change of the entity, with a pointer to the key of a keyed change (null for a keyless notice
  // of a collection); what the handle serves reaches it.
  void kivAttributeChanged(AttributeId id, void const* key);

 private:
  EntityHandle* handle_ = nullptr;
  std::unique_ptr<KeySlot[]> slots_;
};

}  // namespace Hardware::Reflection
