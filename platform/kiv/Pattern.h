// The entity pattern, written once: setters, keyed child collections, single children, value maps
// and reference maps. An entity type declares its attributes as members of these templates and
// forwards its named operations (rateIs, flashRateIs, interruptMaskDel, ...) to them; the rules of
// comparing, counting and notifying live here only. MODEL.md at the top of the project shows a
// whole type declared this way.
#pragma once

#include <cmath>
#include <tuple>
#include <type_traits>
#include <utility>

#include <hwmox/platform/kiv/Entity.h>
#include <hwmox/platform/kiv/HashMap.h>
#include <hwmox/platform/kiv/Notify.h>
#include <hwmox/platform/kiv/Text.h>

namespace Kiv {

// ---- settable values and references -------------------------------------------------------

// The setter rule. Equality is the value's own ==: numbers and bools by value, doubles by IEEE
// equality (+0.0 equals -0.0, a NaN equals nothing), texts by content, references by identity.
// An equal value does nothing; otherwise the value is stored (a reference counts the new target
// before it drops the old), the change counted, and every reactor told through kHandler, fixed at
// compile time so each reactor is reached by a plain virtual call:
//
//   void rateIs(Kiv::Seconds const& v) { Kiv::setAttribute<&NotifieeConst::onRate>(*this, rate_, v, kRate); }
// Runs the typed handler call(r) on every reactor, each followed by the generic change hook
// (Entity.h) on the reactors that hear every change; a reactor that hears only the hook is told
// through it alone. key is null or points to the change's key.
[[gnu::always_inline]] inline void tellChange(NotifieeConstBase& r, AttributeId id, void const* key) {
  r.onKivChange(id, key);
}

template <class R, ReactorCast kCast = ReactorCast::kDirect, class F>
[[gnu::always_inline]] inline void notifyChange(Entity const& e, AttributeId id, void const* key, F&& call) {
  notifyReactors<R, kCast, true>(e, id, call, [id, key](NotifieeConstBase& r) { tellChange(r, id, key); });
}

// Always inline: left to the compiler's budget, a large unit of setters calls it out of line, and
// each such unit keeps a copy of it per attribute.
template <auto kHandler, ReactorCast kCast = ReactorCast::kDirect, class E, class T, class V>
[[gnu::always_inline]] inline void setAttribute(E& e, T& field, V const& value, AttributeId id) {
  if (field == value) return;
  field = value;
  e.kivChangeCountInc();
  if (e.kivNotifyForm() != Entity::kNone) {
    using R = typename HandlerClass<decltype(kHandler)>::Type;
    notifyChange<R, kCast>(e, id, nullptr, [](R& r) { (r.*kHandler)(); });
  }
}

// The number a failure of onZeroReferences() is reported under.
inline constexpr AttributeId kZeroReferencesReport = 5;

// Runs onZeroReferences() on every reactor; failures are reported with kZeroReferencesReport.
template <class R, class E>
inline void notifyZeroReferences(E const& e) {
  auto const tell = [](NotifieeConstBase& r) { r.onZeroReferences(); };
  // A log that holds the entity quiet forgets it, as its adapter would leave the log here.
  if (e.kivQuiet()) Entity::kivQuietGone(e);
  notifyReactors<R>(e, kZeroReferencesReport, tell, tell);
}

// ---- constructor parameters ---------------------------------------------------------------

template <class T>
struct IsPtr : std::false_type {};
template <class T>
struct IsPtr<Ptr<T>> : std::true_type {
  using Target = T;
};

// The text of a constructor argument in the re-instantiation message, chosen by the parameter's
// declared type: unsigned numbers widened without sign, references by the referenced entity and the
// declared type, everything else by its own valueToStrep.
template <class T>
String8 parameterText(T const& v) {
  if constexpr (IsPtr<T>::value) {
    return valueToStrepOfRawPtr(v.ptr(), typeid(std::remove_const_t<typename IsPtr<T>::Target>));
  } else if constexpr (std::is_same_v<T, bool>) {
    return valueToStrep(v);
  } else if constexpr (std::is_integral_v<T> && std::is_unsigned_v<T>) {
    return valueToStrep(static_cast<unsigned long long>(v));
  } else if constexpr (std::is_same_v<T, double>) {
    return valueToStrep(v);
  } else {
    return valueToStrep(v);
  }
}

// One constructor parameter of a child type: its name and its accessor.
template <auto kAccessor>
struct CtorParam {
  char const* name;
};
template <auto kAccessor>
constexpr CtorParam<kAccessor> ctorParam(char const* name) {
  return CtorParam<kAccessor>{name};
}

namespace detail {

// Whether a held constructor argument and a given one are the same: the value's own ==, except
// that two NaNs are the same argument (otherwise a member made with a NaN could never be named
// again).
template <class T>
bool sameArgument(T const& current, T const& wanted) {
  if constexpr (std::is_floating_point_v<T>) {
    return current == wanted || (std::isnan(current) && std::isnan(wanted));
  } else {
    return current == wanted;
  }
}

template <class Child, class Tuple, class... A, std::size_t... I>
void checkParams(Child const& child, Name const& name, Tuple const& params, std::index_sequence<I...>,
                 A const&... args) {
  // Compared in declaration order; the first difference raises before anything changes.
  auto check = [&](auto const& param, auto const& arg) {
    using P = std::decay_t<decltype(param)>;
    auto current = [&]<auto kAcc>(CtorParam<kAcc> const*) { return (child.*kAcc)(); }
    (static_cast<P const*>(nullptr));
    using Held = decltype(current);
    Held const wanted(arg);
    if (sameArgument(current, wanted)) return;
    throwNameInUseException(String8("Reinstantiating the entity with name ") + valueToStrep(name) +
                            " where constructor parameter attribute _" + std::string_view(param.name) +
                            " has a different value of " + parameterText(wanted) + " than the current value of " +
                            parameterText(current) + " not allowed");
  };
  (check(std::get<I>(params), args), ...);
}

template <class Child, class... A>
bool paramsEqual(Child const& child, A const&... args) {
  if constexpr (sizeof...(A) == 0) {
    return true;
  } else {
    auto const params = Child::kivCtorParams();
    static_assert(std::tuple_size_v<std::decay_t<decltype(params)>> == sizeof...(A),
                  "the arguments must match the child's constructor parameters");
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      auto same = [&](auto const& param, auto const& arg) {
        using P = std::decay_t<decltype(param)>;
        auto current = [&]<auto kAcc>(CtorParam<kAcc> const*) { return (child.*kAcc)(); }
        (static_cast<P const*>(nullptr));
        using Held = decltype(current);
        return sameArgument(current, Held(arg));
      };
      bool equal = true;
      // Stops reading at the first difference, as the comparison in declaration order does.
      ((equal = equal && same(std::get<I>(params), args)), ...);
      return equal;
    }
    (std::index_sequence_for<A...>{});
  }
}

}  // namespace detail

// Raises NameInUseException naming the first constructor parameter whose argument differs.
template <class Child, class... A>
void checkReinstantiation(Child const& child, Name const& name, A const&... args) {
  if constexpr (sizeof...(A) != 0) {
    auto const params = Child::kivCtorParams();
    static_assert(std::tuple_size_v<std::decay_t<decltype(params)>> == sizeof...(A),
                  "the arguments must match the child's constructor parameters");
    detail::checkParams(child, name, params, std::index_sequence_for<A...>{}, args...);
  }
}

// Picks the keyed handler out of its overload set (the keyed, immediate and keyless handlers share
// one name): keyed<Kiv::Name>(&NotifieeConst::onFlashRate).
template <class K, class R>
constexpr auto keyed(void (R::*handler)(K)) {
  return handler;
}

// How a collection matches an existing member under the same name.
enum class Match { kByArguments, kByName };

// ---- keyed child collections --------------------------------------------------------------

// A keyed collection of children of type Child, held in Parent under attribute kId; kHandler is the
// keyed handler of Parent's reactors.
template <class Parent, class Child, AttributeId kId, auto kHandler, Match kMatch = Match::kByArguments,
          ReactorCast kCast = ReactorCast::kDirect>
class ChildCollection {
 public:
  using Map = HashMap<Child, Name, Child>;
  using Iterator = typename Map::Iterator;
  using IteratorConst = typename Map::IteratorConst;
  using Reactor = typename Parent::NotifieeConst;

  Ptr<Child> lookup(Parent const& p, Name const& name) const {
    p.kivAccessCountInc();
    return Ptr<Child>(map_.find(name));
  }

  template <class... A>
  Ptr<Child> instantiate(Parent& p, Name const& name, A const&... args) {
    if (Child* existing = map_.find(name)) {
      if constexpr (kMatch == Match::kByArguments) checkReinstantiation(*existing, name, args...);
      p.kivChangeCountInc();
      return Ptr<Child>(existing);
    }
    // The name was just found absent: filed without looking it up again.
    return instantiateAbsent(p, name, args...);
  }
  // instantiate for a name the caller has just found absent (lookup) with nothing changed since:
  // made, counted and told as instantiate makes a new member, without looking the name up again.
  static constexpr bool kInstantiatesAbsent = true;
  template <class... A>
  Ptr<Child> instantiateAbsent(Parent& p, Name const& name, A const&... args) {
    Ptr<Child> child = createAbsent(p, name, args...);
    p.kivChangeCountInc();
    notify(p, name);
    return child;
  }

  // The creation step: construct, number, insert, give the parent. Counts and tells nobody.
  template <class... A>
  Ptr<Child> create(Parent& p, Name const& name, A const&... args) {
    // Two members under one key would break every later lookup: the creation step refuses a name
    // that is taken.
    if (map_.find(name))
      throwNameInUseException(String8("An entity with name ") + valueToStrep(name) + " exists already");
    return createAbsent(p, name, args...);
  }

  Ptr<Child> del(Parent& p, Name const& name) {
    Child* m = map_.find(name);
    if (!m) return nullptr;
    return removeMember(p, m);
  }
  // Removes the member the iterator stands on; the iterator stays where it is.
  Ptr<Child> del(Parent& p, Iterator& it) {
    Child* m = it.ptr();
    if (!m || !m->kivInMap) return nullptr;
    return removeMember(p, m);
  }
  // Removes every member in iteration order, each counted and told. After each removal the
  // iterator finds the removed member's successor again in the map as it now stands, so members
  // that reactors removed meanwhile are not visited twice.
  void delAll(Parent& p) {
    // A reactor may drop the last reference to the parent, and with it this collection.
    Ptr<Parent const> const hold(&p);
    for (Iterator it = map_.begin(); it; ++it) del(p, it);
  }
  void notify(Parent const& p, Name const& name) const {
    if (p.kivNotifyForm() == Entity::kNone) return;
    notifyChange<Reactor, kCast>(p, kId, &name, [&](Reactor& r) { (r.*kHandler)(name); });
  }

  Iterator begin() const { return map_.begin(); }
  Iterator end() const { return map_.end(); }
  uint32_t size() const { return map_.size(); }
  Map const& map() const { return map_; }

 private:
  // The creation step for a name the map does not hold.
  template <class... A>
  Ptr<Child> createAbsent(Parent& p, Name const& name, A const&... args) {
    Ptr<Child> child(new Child(name, args...));
    child->parentAttrIdIs(kId);
    map_.insert(child.ptr());
    child->kivParentIs(&p);
    return child;
  }
  Ptr<Child> removeMember(Parent& p, Child* m) {
    Ptr<Child> held = map_.remove(m);
    p.kivChangeCountInc();
    held->kivParentIs(nullptr);
    Name const name = held->kivName();
    notify(p, name);
    return held;
  }
  Map map_;
};

// ---- single children ----------------------------------------------------------------------

// kHandler is null for a child whose changes are only counted, never told. kCast is kFiltered when
// Parent's reactor list belongs to a base type of Parent (its reactors need not all be Parent's). kMatch is kByName for
// a child whose arguments are settable attributes of its own: the parent hands them to the held child itself and keeps
// it whenever the name is the same.
template <class Parent, class Child, AttributeId kId, auto kHandler, ReactorCast kCast = ReactorCast::kDirect,
          Match kMatch = Match::kByArguments>
class SingleChild {
 public:
  using Reactor = typename Parent::NotifieeConst;

  Ptr<Child> get(Parent const& p) const {
    p.kivAccessCountInc();
    return child_;
  }
  Child* raw() const { return child_.ptr(); }

  // Keeps a child of the same name and equal arguments (one change, nobody told); otherwise the
  // old child loses its parent and a new one takes its place (two changes, one notification).
  template <class... A>
  Ptr<Child> instantiate(Parent& p, Name const& name, A const&... args) {
    if (child_) {
      bool same = child_->kivName() == name;
      if constexpr (kMatch == Match::kByArguments) same = same && detail::paramsEqual(*child_, args...);
      if (same) {
        p.kivChangeCountInc();
        return child_;
      }
      p.kivChangeCountInc();
      child_->kivParentIs(nullptr);
    }
    Ptr<Child> fresh = create(p, name, args...);
    child_ = fresh;
    p.kivChangeCountInc();
    notify(p);
    return fresh;
  }
  template <class... A>
  Ptr<Child> create(Parent& p, Name const& name, A const&... args) {
    Ptr<Child> child(new Child(name, args...));
    child->parentAttrIdIs(kId);
    child->kivParentIs(&p);
    return child;
  }
  Ptr<Child> del(Parent& p) {
    if (!child_) return nullptr;
    Ptr<Child> held = std::move(child_);
    p.kivChangeCountInc();
    held->kivParentIs(nullptr);
    notify(p);
    return held;
  }
  void notify(Parent const& p) const {
    if constexpr (!std::is_null_pointer_v<decltype(kHandler)>) {
      if (p.kivNotifyForm() == Entity::kNone) return;
      notifyChange<Reactor, kCast>(p, kId, nullptr, [](Reactor& r) { (r.*kHandler)(); });
    }
  }

 private:
  Ptr<Child> child_;
};

// ---- value maps and reference maps --------------------------------------------------------

// One record of a value map: its key, its value and its bucket-chain link.
template <class Key, class Value>
class MapMember : public PtrInterface, public HashLink {
 public:
  using KeyType = Key;
  using ValueType = Value;
  MapMember(Key const& k, Value const& v) : key(k), value(v) {}
  Key const& kivKey() const { return key; }
  Key key;
  Value value;
};

// How a map treats the values it is given: a value map stores every value; a reference map removes
// the entry when it is given null.
enum class MapKind { kValues, kReferences };

// The map of a reference map is named after the referenced type, not after the pointer that holds
// it: HashMap<Record, Key, Target>.
template <class V>
struct MapValueName {
  using type = V;
};
template <class T>
struct MapValueName<Ptr<T>> {
  using type = T;
};

template <class Parent, class Member, AttributeId kId, auto kHandler, MapKind kKind = MapKind::kValues,
          ReactorCast kCast = ReactorCast::kDirect>
class ValueMap {
 public:
  using Key = typename Member::KeyType;
  using Value = typename Member::ValueType;
  using Map = HashMap<Member, Key, typename MapValueName<Value>::type>;
  using Iterator = typename Map::Iterator;
  using IteratorConst = typename Map::IteratorConst;
  using Reactor = typename Parent::NotifieeConst;

  // The value under key, or the empty value (0, null) when the key is absent.
  Value get(Parent const& p, Key const& key) const {
    p.kivAccessCountInc();
    Member* m = map_.find(key);
    return m ? m->value : Value();
  }
  void set(Parent& p, Key const& key, Value const& value) {
    Member* m = map_.find(key);
    if constexpr (kKind == MapKind::kReferences) {
      if (!value) {
        if (m) del(p, key);
        return;
      }
    }
    if (m) {
      if (m->value == value) return;
      Ptr<Member> hold(m);
      m->value = value;
    } else {
      create(key, value);
    }
    p.kivChangeCountInc();
    notify(p, key);
  }
  Ptr<Member> create(Key const& key, Value const& value) {
    if (map_.find(key)) throwNameInUseException(String8("A member with key ") + parameterText(key) + " exists already");
    Ptr<Member> m(new Member(key, value));
    map_.insert(m.ptr());
    return m;
  }
  Value del(Parent& p, Key const& key) {
    Member* m = map_.find(key);
    if (!m) return Value();
    return removeMember(p, m);
  }
  Value del(Parent& p, Iterator& it) {
    Member* m = it.ptr();
    if (!m || !m->kivInMap) return Value();
    return removeMember(p, m);
  }
  void delAll(Parent& p) {
    // A reactor may drop the last reference to the parent, and with it this collection.
    Ptr<Parent const> const hold(&p);
    for (Iterator it = map_.begin(); it; ++it) del(p, it);
  }
  void notify(Parent const& p, Key const& key) const {
    if (p.kivNotifyForm() == Entity::kNone) return;
    notifyChange<Reactor, kCast>(p, kId, &key, [&](Reactor& r) { (r.*kHandler)(key); });
  }

  Iterator begin() const { return map_.begin(); }
  Iterator end() const { return map_.end(); }
  uint32_t size() const { return map_.size(); }
  Map const& map() const { return map_; }

 private:
  Value removeMember(Parent& p, Member* m) {
    Ptr<Member> held = map_.remove(m);
    p.kivChangeCountInc();
    Key const key = held->key;
    notify(p, key);
    return held->value;
  }
  Map map_;
};

}  // namespace Kiv
