// Reflective handles: the runtime's side of reaching entities, reactors and values generically,
// by attribute number, without knowing their classes.
//
// A handle (Kiv::GenericIf) answers one request, attributeOp({attribute, op code}, key, value):
// 0 get (or invoke a procedure), 1 member count, 2 version word, 3 exists, 100 equality of values,
// 128 set / insert / instantiate, 129 delete. A const handle refuses every code from 128 up. What a
// handle returns is again a handle: a value box (Value_<T>), an entity's handle, an argument list.
//
//   Kiv::Ptr<Kiv::GenericIf> h = Kiv::KivType::genericIf(flashRate.ptr(), false);
//   Kiv::AttributeId rate = h->attributeId("rate");                            // 259
//   double v = 0.5;
//   h->attributeOp({rate, Kiv::GenericIf::AttributeOp::kSet}, nullptr,
//                  Kiv::Builtin<double>::_fwkType()->genericIf(&v, false));      // flashRate->rateIs(0.5)
//   Kiv::Ptr<Kiv::GenericIf> got = h->attributeOp({rate, 0}, nullptr, nullptr);
//   *static_cast<double*>(got->voidPtrIs(Kiv::Builtin<double>::_fwkType()));  // 0.5
//
// Unboxing is strict: voidPtrIs(type) gives the held value only for the exact type object it was
// boxed with (an entity handle: its own type and the bases its description lists); any other type raises
// TypeException. Errors are raised only through the throwers below; each exception's text is
// exactly the text given to the thrower.
//
// A handle is itself a reactor of the runtime, never linked into a list: whatever its adapter tells
// it reaches onAttribute, and through it the handle's own reactors (AttributeReactor). Changes may
// be deferred and replayed like any reactor's (Deferral.h).
//
// Keyed collections are walked through AttributeIteratorConst, whose state a handle keeps in a
// HashWalk: the walk survives insertions and removals between two steps, the removal of its own
// member included, and keeps the collection's owner alive while it lasts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

#include <hwmox/platform/kiv/Codec.h>
#include <hwmox/platform/kiv/Deferral.h>
#include <hwmox/platform/kiv/Entity.h>
#include <hwmox/platform/kiv/EntityText.h>
#include <hwmox/platform/kiv/Exception.h>
#include <hwmox/platform/kiv/HashMap.h>
#include <hwmox/platform/kiv/Text.h>
#include <hwmox/platform/kiv/Type.h>

namespace Kiv {

class GenericIf : public PtrInterface::Notifiee {
 public:
  struct AttributeOp {
    using OpId = int32_t;
    static constexpr OpId kGet = 0;
    static constexpr OpId kCount = 1;
    static constexpr OpId kVersion = 2;
    static constexpr OpId kExists = 3;
    static constexpr OpId kEqual = 100;
    static constexpr OpId kSet = 128;
    static constexpr OpId kDelete = 129;
    // Codes from here up change what they act on.
    static constexpr OpId kFirstModifying = 128;

    AttributeId attributeId;
    OpId opId;
  };

  class List;
  class List_;
  class AttributeIteratorConst;
  class AttributeReactor;

  // ---- errors: each thrower raises, with exactly the text given --------------------------------
  class Exception : public Kiv::Exception {
   public:
    using Kiv::Exception::Exception;
  };
  class ConstException : public Exception {
   public:
    using Exception::Exception;
  };
  class BadIndexAttrException : public Exception {
   public:
    using Exception::Exception;
  };
  class TypeException : public Exception {
   public:
    using Exception::Exception;
  };
  class OpNotSupportedException : public Exception {
   public:
    OpNotSupportedException(String8 text, AttributeOp::OpId op, bool flag)
        : Exception(std::move(text)), op_(op), flag_(flag) {}
    AttributeOp::OpId opId() const { return op_; }
    bool flag() const { return flag_; }

   private:
    AttributeOp::OpId op_;
    bool flag_;
  };
  class UnknownArgException : public Exception {
   public:
    using Exception::Exception;
  };
  class UnknownAttrException : public Exception {
   public:
    using Exception::Exception;
  };
  [[noreturn]] static void throwConstException(char const* text);
  [[noreturn]] static void throwBadIndexAttrException(char const* text);
  [[noreturn]] static void throwTypeException(char const* text);
  [[noreturn]] static void throwOpNotSupportedException(char const* text, AttributeOp::OpId op, bool flag);
  [[noreturn]] static void throwUnknownArgException(char const* text);
  [[noreturn]] static void throwUnknownAttrException(char const* text);

  explicit GenericIf(bool isConst) : isConst_(isConst) {}
  bool isConst() const { return isConst_; }
  // Raises ConstException "attempting to modify a const instance" for a modifying code on a const
  // handle; every attributeOp asks this first, before it looks at the attribute.
  void constCheck(AttributeOp const& op) const {
    if (isConst_ && op.opId >= AttributeOp::kFirstModifying)
      throwConstException("attempting to modify a const instance");
  }

  // ---- what the handle holds ---------------------------------------------------------------------
  // The type object of what the handle holds; null for the runtime's own plain handles.
  virtual KivType const* type() const { return nullptr; }
  // What the handle holds, as type t; raises TypeException with the type's short name otherwise.
  virtual void* voidPtrIs(Ptr<KivType const> const& t) const;
  virtual String8 attributeString(AttributeId id) const;
  // The number of the attribute of that name; the base raises UnknownAttrException with the name.
  virtual AttributeId attributeId(String8 name) const;
  // The base refuses a modifying code on a const handle, then raises UnknownAttrException with the
  // short name of the handle's type: a value handle owns no attribute the base knows.
  virtual Ptr<GenericIf> attributeOp(AttributeOp const& op, Ptr<GenericIf const> const& key,
                                     Ptr<GenericIf> const& value);
  virtual String8 strRep() const { return String8(); }
  // Marks the handle for deletion (true) or clears the mark; nothing when unchanged.
  virtual void kivDoZombieReactors(bool marked);

  // ---- walks over keyed collections ------------------------------------------------------------
  // The base serves no collection: its iterators stand at their end from the start.
  virtual AttributeIteratorConst attributeIteratorConst(AttributeId id) const;
  virtual AttributeIteratorConst attributeIteratorKeyConst(AttributeId id, Ptr<GenericIf const> const& key) const;
  virtual Ptr<GenericIf> attributeIterator_iterObj(AttributeIteratorConst const& it);
  // Calls the changing form through the handle's own virtual operation and hands its result back
  // as a const handle.
  virtual Ptr<GenericIf const> attributeIterator_iterObj(AttributeIteratorConst const& it) const;
  virtual void attributeIterator_iterInc(AttributeIteratorConst const& it) const;
  virtual Ptr<GenericIf const> attributeIterator_iterKey(AttributeIteratorConst const& it) const;
  // A new state for a copy of the iterator.
  virtual void* attributeIterator_iterClone(AttributeIteratorConst const& it) const;
  virtual bool attributeIterator_nonNull(AttributeIteratorConst const& it) const;
  // Frees the iterator's state (a null state is ignored).
  virtual void attributeIterator_iterDel(AttributeIteratorConst const& it) const;
  AttributeIteratorConst attributeIterator(AttributeId id);
  AttributeIteratorConst attributeIteratorKey(AttributeId id, Ptr<GenericIf const> const& key);

  virtual Ptr<GenericIf> clone() = 0;
  // The changing clone(), handed back as a const handle; the new handle's own constness is the
  // cloned one's.
  Ptr<GenericIf const> clone() const { return const_cast<GenericIf*>(this)->clone(); }

  // ---- changes ------------------------------------------------------------------------------------
  // What the handle's reactors hear: an attribute of what the handle holds changed, with the boxed
  // key of the member for a keyed change.
  virtual void onAttribute(AttributeId id);
  virtual void onAttribute(AttributeId id, Ptr<GenericIf const>& key);
  void attributeReactorIs(Ptr<AttributeReactor> const& reactor);
  void attributeReactorDel(AttributeReactor const* reactor);

 protected:
  ~GenericIf() override;

 private:
  bool const isConst_;
  std::vector<Ptr<AttributeReactor>> reactors_;
};

// A reactor of a handle: hears every change the handle passes on.
class GenericIf::AttributeReactor : public PtrInterface {
 public:
  // key is the boxed key of the changed member for a keyed change, null otherwise.
  virtual void onAttribute(GenericIf& handle, AttributeId id, GenericIf const* key) = 0;
};

// An argument list: argument handles in order (null ones included), read front to back.
class GenericIf::List {
 public:
  static KivType const* _fwkType();
  List() = default;
  List(std::initializer_list<Ptr<GenericIf>> items) : items_(items) {}
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  Ptr<GenericIf> const& operator[](std::size_t i) const { return items_[i]; }
  void push(Ptr<GenericIf> const& item) { items_.push_back(item); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<Ptr<GenericIf>> items_;
};

// The handle of an argument list; never const, whatever it is asked.
class GenericIf::List_ : public GenericIf {
 public:
  static Ptr<List_> listIs(std::initializer_list<Ptr<GenericIf>> items);
  static Ptr<List_> listIs(List const& list);
  explicit List_(List list) : GenericIf(false), list_(std::move(list)) {}
  List const& list() const { return list_; }
  KivType const* type() const override { return List::_fwkType(); }
  void* voidPtrIs(Ptr<KivType const> const& t) const override;
  Ptr<GenericIf> clone() override { return listIs(list_); }

  // A working copy of the list that h is; raises TypeException "Kiv::GenericIf::List_" for null or a
  // handle of another kind. The copy holds the same argument handles, the caller's list is untouched.
  static List argumentsOf(GenericIf const* h);

 private:
  List list_;
};

// A walk over one keyed collection of a handle: it holds the handle (counted), the attribute and
// the handle's state, and asks the handle for every step. Copying clones the state; the last step
// of its life frees it.
class GenericIf::AttributeIteratorConst {
 public:
  AttributeIteratorConst() = default;
  AttributeIteratorConst(Ptr<GenericIf const> const& handle, AttributeId id, void* state)
      : handle_(handle), id_(id), state_(state) {}
  AttributeIteratorConst(AttributeIteratorConst const& o);
  AttributeIteratorConst(AttributeIteratorConst&& o) noexcept
      : handle_(std::move(o.handle_)), id_(o.id_), state_(std::exchange(o.state_, nullptr)) {}
  AttributeIteratorConst& operator=(AttributeIteratorConst o) noexcept {
    swap(o);
    return *this;
  }
  ~AttributeIteratorConst();

  GenericIf const* handle() const { return handle_.ptr(); }
  AttributeId attributeId() const { return id_; }
  void* state() const { return state_; }
  // Replaces the state; the handle's operations use it (iterDel leaves none).
  void stateIs(void* state) const { state_ = state; }

  // The walk, through the handle.
  bool nonNull() const { return handle_ && handle_->attributeIterator_nonNull(*this); }
  void inc() const {
    if (handle_) handle_->attributeIterator_iterInc(*this);
  }
  Ptr<GenericIf const> key() const { return handle_ ? handle_->attributeIterator_iterKey(*this) : nullptr; }
  // The member's value, const exactly when the handle is.
  Ptr<GenericIf> obj() const {
    return handle_ ? const_cast<GenericIf*>(handle_.ptr())->attributeIterator_iterObj(*this) : nullptr;
  }

 private:
  void swap(AttributeIteratorConst& o) noexcept {
    std::swap(handle_, o.handle_);
    std::swap(id_, o.id_);
    std::swap(state_, o.state_);
  }
  Ptr<GenericIf const> handle_;
  AttributeId id_ = 0;
  mutable void* state_ = nullptr;
};

// The handle of a counted object that is not a value: it holds the object (counted). Reactors'
// handles derive from it directly.
class GenericIfPtrInterface : public GenericIf {
 public:
  GenericIfPtrInterface(Ptr<PtrInterface> const& object, bool isConst) : GenericIf(isConst), object_(object) {}

  // The object held, or null; no count for the caller.
  PtrInterface* kivObject() const { return object_.ptr(); }
  // Binds the handle to another object (null: none).
  virtual void notifierIs(Ptr<PtrInterface const> const& object);
  // The handle of the same object under the base type of type(), with this handle's constness, or
  // null when the base type hands out none.
  virtual Ptr<GenericIf> baseGenericIf() const;

 private:
  Ptr<PtrInterface> object_;
};

// The handle of an entity. The base answers the attributes every entity has: name (130), parent
// (131), parentAttrId (132) and the procedure kivHasAttrLogInterface (154).
class GenericIfEntity : public GenericIfPtrInterface {
 public:
  GenericIfEntity(Ptr<Entity> const& entity, bool isConst) : GenericIfPtrInterface(entity, isConst) {}

  Entity* kivEntity() const { return static_cast<Entity*>(kivObject()); }
  void notifierIs(Ptr<PtrInterface const> const& object) override;
  String8 attributeString(AttributeId id) const override;
  AttributeId attributeId(String8 name) const override;
  Ptr<GenericIf> attributeOp(AttributeOp const& op, Ptr<GenericIf const> const& key,
                             Ptr<GenericIf> const& value) override;
  String8 strRep() const override;
  // The entity, or TypeException with the type's short name when the handle holds none: an
  // attribute operation never reads through a missing entity.
  Entity& requireEntity() const;
};

// A handle on the object of type T that a text names (EntityText.h), made by make; a text naming
// none (the null reference, or a name no live entity has) gives a handle on none. The conversion's
// errors pass on.
template <class T, class Make>
Ptr<GenericIf> genericIfFromText(String8 const& text, bool isConst, Make&& make) {
  Ptr<T> const e = strepToValue(text, static_cast<Ptr<T>*>(nullptr));
  return make(static_cast<PtrInterface*>(e.ptr()), isConst);
}

// ---- value boxes -------------------------------------------------------------------------------

// The short name of a type object (its name's last component), "Kiv::GenericIf" for none.
char const* typeShortName(KivType const* t);

// A box holding a copy of one value, made and read through the codec of the type object it was
// boxed as (Codec.h). Attribute 0 with code 100 compares it with another box of the same type given
// as the key. Small values live inside the box, so boxing costs the one allocation of the box.
class Value_ : public GenericIf {
 public:
  // A box of a copy of *value (the type's empty value for null); t must have a codec.
  static Ptr<GenericIf> box(KivType const* t, void const* value, bool isConst);

  KivType const* type() const override { return type_; }
  void* voidPtrIs(Ptr<KivType const> const& t) const override;
  Ptr<GenericIf> attributeOp(AttributeOp const& op, Ptr<GenericIf const> const& key,
                             Ptr<GenericIf> const& value) override;
  String8 strRep() const override;
  Ptr<GenericIf> clone() override { return box(type_, slot_, isConst()); }
  using GenericIf::clone;
  void const* slot() const { return slot_; }
  // Overwrites the copy; checks nothing and tells nobody.
  void valIs(void const* value);

 protected:
  ~Value_() override;

 private:
  Value_(KivType const* t, void const* value, bool isConst);
  static constexpr std::size_t kInline = 32;
  KivType const* const type_;
  ValueCodec const& codec_;
  void* slot_;
  alignas(std::max_align_t) unsigned char inline_[kInline];
};

// Unboxes what h holds as a T of type object t: TypeException with nullText for a null h, h's own
// type exception for another type.
template <class T>
T const& unbox(GenericIf const* h, KivType const* t, char const* nullText) {
  if (!h) GenericIf::throwTypeException(nullText);
  return *static_cast<T const*>(h->voidPtrIs(t));
}

// Boxes v as type object t; null when the runtime has no type object for it.
template <class T>
Ptr<GenericIf> box(T const& v, KivType const* t, bool isConst) {
  return t ? t->genericIf(static_cast<void const*>(&v), isConst) : nullptr;
}
inline Ptr<GenericIf> box(bool v, KivType const* t, bool isConst) {
  return t ? t->genericIf(static_cast<void const*>(&v), isConst) : nullptr;
}

// ---- walks over keyed collections ----------------------------------------------------------

// The state of one reflective walk over a keyed hash map, in the map's hash order: the stamp (the
// map's version when the state was made or last caught up), the current member's bucket (-1 at
// the end), the map, the member (counted, so it stays valid when it leaves the map) and the owner
// of the map (counted, so the map stays valid when the handle is rebound or goes).
class HashWalk {
 public:
  // How a member's chain link is seen as the counted object it is part of.
  using ObjectOf = PtrInterface const* (*)(HashLink const*);

  // A walk from the first member of map; an empty state (at its end) for a null map.
  static HashWalk* first(HashMapGeneric const* map, PtrInterface const* owner, ObjectOf objectOf);
  // A walk from the member `found` that map.startAtHash reported with `bucket`; at its end when
  // found is null.
  static HashWalk* at(HashMapGeneric const* map, PtrInterface const* owner, ObjectOf objectOf, HashLink const* found,
                      int32_t bucket);
  HashWalk* clone() const { return new HashWalk(*this); }

  // One step. The chain is followed while the map is unchanged since the last step; after a
  // change the successor is found again from the current member. At the end it does nothing.
  void inc();
  bool nonNull() const { return link_ != nullptr; }
  HashLink const* current() const { return link_; }
  uint32_t stamp() const { return stamp_; }
  int32_t bucket() const { return bucket_; }
  HashMapGeneric const* map() const { return map_; }

  // Typed helpers for a Kiv::HashMap.
  template <class Map>
  static PtrInterface const* objectOf(HashLink const* l) {
    return static_cast<PtrInterface const*>(Map::memberOf(l));
  }
  template <class Map>
  static HashWalk* first(Map const* map, PtrInterface const* owner) {
    return first(map ? &map->generic() : nullptr, owner, &objectOf<Map>);
  }
  template <class Map, class Key>
  static HashWalk* at(Map const* map, PtrInterface const* owner, Key const& key) {
    if (!map) return new HashWalk();
    int32_t bucket = -1;
    auto const* found = map->startAtHash(key, &bucket);
    return at(&map->generic(), owner, &objectOf<Map>, found ? Map::linkOf(found) : nullptr, bucket);
  }
  // The current member as the map's member type, or null at the end.
  template <class Map>
  auto* member() const {
    return link_ ? Map::memberOf(link_) : nullptr;
  }

 private:
  HashWalk() = default;
  void currentIs(HashLink const* l);
  uint32_t stamp_ = 0;
  int32_t bucket_ = -1;
  HashMapGeneric const* map_ = nullptr;
  ObjectOf objectOf_ = nullptr;
  Ptr<PtrInterface const> owner_;
  Ptr<PtrInterface const> held_;
  HashLink const* link_ = nullptr;
};

}  // namespace Kiv
