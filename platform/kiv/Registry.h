// The type registry: the process's introspection reactor, through which schema registrations
// describe their types, and the type nodes by which every registered type is found again by its
// full name. Type objects and descriptors live until the process ends.
//
// Querying the registry (what reflection, the attribute log and the tests read):
//
//   Kiv::Ptr<Kiv::IntrospectionReactor> r = Kiv::IntrospectionReactor::global();
//   Kiv::KivType const* t = r->type("Hardware::Mox::MoxConfig");   // or KivType::typeNode(...)
//   for (Kiv::KivType const* each : r->types()) ...                // registration order
//   t->base();  t->size();  t->isEntity();  t->isValue();  t->isEnumType();  t->hasGenericIfSupport();
//   t->constructorArgNames();  t->constructorArgTypes();           // ("name", "Kiv::Name"), ...
//   t->attributeQ();                                               // inherited copies, then own, in order
//   Kiv::KivAttr const* a = t->attribute("status");                // by name; t->attribute(260) by number
//   a->id();  a->flags().w0;  a->flags().w1;  a->introspectionFlags();
//   a->valueType();  a->keyType();  a->constructorArgNames();  a->constructorArgTypes();
//   a->keyAttrName();  a->keyOption();  a->attrKind();  a->kind();  a->owner();
//   t->valAttr();  t->derivedTypes();  t->registered();  t->registrationFailed();
//
// Describing a type (what a schema registration does, in this nesting):
//
//   r->handleNameSpace("Hardware");                   // scopes nest: namespaces, types, nested types
//   r->handleType(type, base);                        // full name: the open scopes + short name
//   r->defNoninstantiatingAttr(type, "rate", ...);    // enqueued on the type and announced
//   r->handleAttr(attr); r->handleAttrContextExit();  // announce an attribute the caller enqueued
//   r->handleScopeExit();                             // closes the innermost scope
//
// The reactor is ready when its subject is present and the subject's readiness byte is non-zero;
// registrations wait for that. A process that is not yet ready to take descriptions says so
// through subject() / subjectIs().
#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <hwmox/platform/kiv/Type.h>

namespace Kiv {

class IntrospectionReactor : public PtrInterface {
 public:
  // What the reactor serves. Registrations go ahead only while one is present and ready.
  struct Subject {
    uint8_t ready = 1;
  };

  // The process's reactor, made on first use and never freed.
  static Ptr<IntrospectionReactor> global();

  bool ready() const { return subject_ && subject_->ready != 0; }
  Subject* subject() const { return subject_; }
  void subjectIs(Subject* subject) { subject_ = subject; }

  // ---- describing types ----------------------------------------------------------------------
  void handleNameSpace(char const* name);
  // Opens the type's scope and gives the type its full name: the names of the open scopes of its
  // own description and its short name, joined by "::". The type is its node under that name from
  // here on. A registration nested in another's open scopes (a type getter of another source
  // registers that source) names its types from its own scopes only: from a namespace opened
  // inside a type, or from the innermost type of another source.
  void handleType(Ptr<KivType const> const& type, Ptr<KivType const> const& base);
  // Closes the innermost scope (and an attribute context left open in it). Closing a type's scope
  // marks the type registered unless its source's run has failed. Raises InternalException when no
  // scope is open.
  void handleScopeExit();
  // Defines a plain attribute of owner completely: made, enqueued on owner, announced.
  Ptr<KivAttr> defNoninstantiatingAttr(Ptr<KivType> const& owner, Name const& name, Ptr<KivType> const& valueType,
                                       Ptr<KivType> const& keyType, KivAttr::AttrFlags const& flags,
                                       KivAttr::KivAttrIntrospectionFlags introspectionFlags, AttributeId id);
  // Announces an attribute the caller has enqueued; handleAttrContextExit ends the announcement.
  // Both raise InternalException outside a type scope or out of pairs.
  void handleAttr(Ptr<KivAttr> const& attr);
  void handleAttrContextExit();

  // ---- type nodes ----------------------------------------------------------------------------
  // Makes type the node of fullName (a name given again moves to the new type).
  void typeNodeIs(KivType const* type, Name const& fullName);
  KivType const* type(Name const& fullName) const;
  KivType const* type(std::string_view fullName) const;
  KivType const* type(std::string const& fullName) const { return type(std::string_view(fullName)); }
  KivType const* type(char const* fullName) const { return type(std::string_view(fullName)); }
  // Every type that has a node, in the order of its first node.
  std::vector<KivType const*> const& types() const { return order_; }

  // ---- the state of a description in progress, for the ones who check it --------------------
  // The open scopes, outermost first, each as its name.
  std::vector<Name> openScopes() const;
  std::size_t scopeDepth() const { return scopes_.size(); }
  // The type whose scope is innermost, or null.
  KivType const* currentType() const;
  bool attrContextOpen() const { return attrContext_ != nullptr; }
  // Counts of calls since the process started.
  uint64_t typesHandled() const { return typesHandled_; }
  uint64_t scopeExits() const { return scopeExits_; }
  uint64_t attrsAnnounced() const { return attrsAnnounced_; }

 private:
  IntrospectionReactor();
  struct Scope {
    Name name;
    KivType* type;  // null for a namespace
    bool root;      // a namespace opened where no namespace was: names start here
  };
  Name fullNameOf(KivType const& type) const;

  Subject* subject_;
  std::vector<Scope> scopes_;
  KivAttr const* attrContext_ = nullptr;
  std::unordered_map<Name, KivType const*, TextHash, TextEqual> nodes_;
  std::vector<KivType const*> order_;
  uint64_t typesHandled_ = 0;
  uint64_t scopeExits_ = 0;
  uint64_t attrsAnnounced_ = 0;
};

// Where a lazy getter keeps its type object: made once, never cleared; fast is set once the
// type's source is done, so that later calls only read it.
struct LazyType {
  KivType const* type = nullptr;
  std::atomic<KivType const*> fast{nullptr};
};

namespace detail {
KivType const* makeLazyType(LazyType& slot, SchemaSource& source, KivType* (*make)());
}  // namespace detail

// Held by every registration run and by the slow path of every lazy getter, so that one thread at a
// time registers or makes type objects; a thread may nest them (a run calls getters, a getter of
// another source runs that source). A getter publishes its type for the fast path only when no run
// is in progress, so no other thread reads a type that a run is still describing.
class RegistrationRun {
 public:
  RegistrationRun();
  ~RegistrationRun();
  RegistrationRun(RegistrationRun const&) = delete;
  RegistrationRun& operator=(RegistrationRun const&) = delete;
};

// The lazy getter of a type of a schema source, written once:
//
//   Kiv::KivType const* FlashRate::_fwkType() {
//     static constinit Kiv::LazyType slot;
//     return Kiv::lazyType<_Type>(slot, hwMoxSource);
//   }
//
// The first call runs the source's registration, then makes the type object (T(), which names the
// type and fetches its base) unless the registration made it, keeps it and enters it in its base's
// derived types. Later calls return it; while the source is not registered yet (the introspection
// reactor was not ready) each call tries the registration again, so the first call after the
// reactor becomes ready registers the source. Once the source is done a call is one load, one test.
template <class T>
inline KivType const* lazyType(LazyType& slot, SchemaSource& source) {
  if (KivType const* fast = slot.fast.load(std::memory_order_acquire)) [[likely]]
    return fast;
  return detail::makeLazyType(slot, source, []() -> KivType* { return new T(); });
}

}  // namespace Kiv
