// The introspection reactor and the type nodes.
#include <hwmox/platform/kiv/Registry.h>

#include <mutex>
#include <string>

namespace Kiv {

namespace {
// Names types by a stack of open scopes, finds them again through a map keyed by full name, and
// makes type objects lazily. A description pushes a scope for each namespace or type, announces
// attributes while a type is innermost, and pops in reverse; popping reads which type to mark
// registered. Lazy getters arrive through makeLazyType, which runs the source's registration under
// a process-wide recursive mutex that RegistrationRun also takes. The reactor's own methods take
// no lock.
IntrospectionReactor::Subject processSubject;
}  // namespace

IntrospectionReactor::IntrospectionReactor() : subject_(&processSubject) {}

Ptr<IntrospectionReactor> IntrospectionReactor::global() {
  // The function-local static lets one thread build the reactor while others wait. Holding it by
  // plain pointer means no destructor runs at exit.
  static IntrospectionReactor* const reactor = [] {
    auto* r = new IntrospectionReactor();
    r->referencesLeak();
    return r;
  }();
  return Ptr<IntrospectionReactor>(reactor);
}

void IntrospectionReactor::handleNameSpace(char const* name) {
  if (!name || !*name) throwInternalException("namespace without a name");
  // No namespace lives inside a type: one opened there starts the naming afresh (another source
  // registered while a type of this one is being described).
  bool const root = scopes_.empty() || scopes_.back().type != nullptr;
  scopes_.push_back({Name(name), nullptr, root});
}

// With open scopes Hardware (root), Mox and a type Config of the same source, a type Rate walks
// first from 3 to 0 and becomes "Hardware::Mox::Config::Rate".
Name IntrospectionReactor::fullNameOf(KivType const& type) const {
  // The open scopes of the type's own description: back from the innermost up to a namespace that
  // starts a naming, or to a type of another source, whose scope another registration left open
  // around it.
  std::size_t first = scopes_.size();
  while (first > 0) {
    Scope const& s = scopes_[first - 1];
    // Stops before the decrement, so the other source's type stays out of the name; the root test
    // below stops after it, so the root namespace is kept.
    if (s.type && s.type->source() != type.source()) break;
    --first;
    if (s.root) break;
  }
  std::string full;
  std::size_t size = type.shortName().size();
  for (std::size_t i = first; i < scopes_.size(); ++i) size += scopes_[i].name.size() + 2;
  full.reserve(size);
  for (std::size_t i = first; i < scopes_.size(); ++i) {
    full += scopes_[i].name.view();
    full += "::";
  }
  full += type.shortName();
  return Name(full);
}

void IntrospectionReactor::handleType(Ptr<KivType const> const& type, Ptr<KivType const> const&) {
  if (!type) throwInternalException("type scope opened without a type");
  // Taken before the type's own scope is pushed, or the short name would appear twice.
  Name const fullName = fullNameOf(*type);
  KivType* t = mutableType(type.ptr());
  t->registeredNameIs(fullName);
  typeNodeIs(t, fullName);
  scopes_.push_back({Name(type->shortName()), t, false});
  ++typesHandled_;
}

void IntrospectionReactor::handleScopeExit() {
  if (scopes_.empty()) throwInternalException("scope exit without an open scope");
  attrContext_ = nullptr;
  // Read before the pop, which destroys the Scope; null for a namespace, which has nothing to
  // mark.
  KivType* t = scopes_.back().type;
  scopes_.pop_back();
  ++scopeExits_;
  if (t && !t->registrationFailed()) t->registeredIs(true);
}

// Needs an open type scope and no open attribute context. handleAttr checks both, after the
// attribute is already on owner.
Ptr<KivAttr> IntrospectionReactor::defNoninstantiatingAttr(Ptr<KivType> const& owner, Name const& name,
                                                           Ptr<KivType> const& valueType, Ptr<KivType> const& keyType,
                                                           KivAttr::AttrFlags const& flags,
                                                           KivAttr::KivAttrIntrospectionFlags introspectionFlags,
                                                           AttributeId id) {
  if (!owner) throwInternalException("attribute " + name + " defined without an owner");
  Ptr<KivAttr> a = KivAttr::lasting(name, id, owner.ptr(), valueType.ptr(), keyType.ptr(), flags, introspectionFlags);
  owner->attributeQEnq(a);
  handleAttr(a);
  handleAttrContextExit();
  return a;
}

void IntrospectionReactor::handleAttr(Ptr<KivAttr> const& attr) {
  if (!attr) throwInternalException("null attribute announced");
  if (!currentType()) throwInternalException("attribute " + attr->name() + " announced outside a type scope");
  if (attrContext_) throwInternalException("attribute " + attr->name() + " announced inside another's context");
  attrContext_ = attr.ptr();
  ++attrsAnnounced_;
}

void IntrospectionReactor::handleAttrContextExit() {
  if (!attrContext_) throwInternalException("attribute context exit without an open context");
  attrContext_ = nullptr;
}

void IntrospectionReactor::typeNodeIs(KivType const* type, Name const& fullName) {
  if (!type) throwInternalException("type node " + fullName + " without a type");
  auto [it, fresh] = nodes_.try_emplace(fullName, type);
  if (!fresh) {
    it->second = type;
    return;
  }
  bool known = false;
  // A type given a second name gets a second node but keeps its single place in order_.
  for (KivType const* t : order_) known = known || t == type;
  if (!known) order_.push_back(type);
}

KivType const* IntrospectionReactor::type(Name const& fullName) const {
  auto it = nodes_.find(fullName);
  return it == nodes_.end() ? nullptr : it->second;
}

KivType const* IntrospectionReactor::type(std::string_view fullName) const {
  // Looks up without building a Name: TextHash gives a view the same FNV-1a value that a stored
  // text carries.
  auto it = nodes_.find(fullName);
  return it == nodes_.end() ? nullptr : it->second;
}

std::vector<Name> IntrospectionReactor::openScopes() const {
  std::vector<Name> names;
  for (Scope const& s : scopes_) names.push_back(s.name);
  return names;
}

// Null also when a namespace is innermost, even one opened inside a type, so handleAttr refuses
// attributes there.
KivType const* IntrospectionReactor::currentType() const { return scopes_.empty() ? nullptr : scopes_.back().type; }

void KivType::typeNodeIs(KivType const* type, Name const& fullName) {
  IntrospectionReactor::global()->typeNodeIs(type, fullName);
}

KivType const* KivType::typeNode(std::string_view fullName) { return IntrospectionReactor::global()->type(fullName); }

namespace detail {

namespace {
// Recursive because makeLazyType holds it while running a registration, which may call getters on
// the same thread.
std::recursive_mutex& registrationMutex() {
  static std::recursive_mutex* const m = new std::recursive_mutex();  // never destroyed: getters run at exit too
  return *m;
}
// Registration runs in progress on the thread that holds the mutex.
int registrationRuns = 0;
}  // namespace

KivType const* makeLazyType(LazyType& slot, SchemaSource& source, KivType* (*make)()) {
  std::lock_guard<std::recursive_mutex> const held(registrationMutex());
  // Another thread may have published while this one waited. Relaxed is enough, since the store is
  // made under the same mutex.
  if (KivType const* fast = slot.fast.load(std::memory_order_relaxed)) return fast;
  if (!slot.type) {
    if (!source.done) source.registration();
    // An effective registration fetches this very type and makes it there.
    if (!slot.type) {
      // Reached only with the slot still empty after the registration, so a type gets one object
      // and enters its base's derived types once.
      KivType* t = make();
      t->sourceIs(&source);
      slot.type = t;
      if (KivType const* base = t->base()) mutableType(base)->derivedTypeQEnq(Ptr<KivType>(t));
    }
  } else if (!source.done) {
    source.registration();
  }
  // The release pairs with the acquire load in lazyType, so a reader without the mutex sees the
  // finished object. During a run the slot stays unpublished, and a later call fills it.
  if (source.done && registrationRuns == 0) slot.fast.store(slot.type, std::memory_order_release);
  return slot.type;
}

}  // namespace detail

RegistrationRun::RegistrationRun() {
  detail::registrationMutex().lock();
  ++detail::registrationRuns;
}

RegistrationRun::~RegistrationRun() {
  // The count is a plain int guarded by the mutex, so it drops before the unlock. Nested runs go
  // 2, 1, 0, and only the outermost one's end lets getters publish.
  --detail::registrationRuns;
  detail::registrationMutex().unlock();
}

}  // namespace Kiv
