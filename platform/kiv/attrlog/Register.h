// How a type gets its stream adapter: its plan, made from its description (the logged rows of its
// own and its base types' tables), entered once at load time, so that the runtime's hook
// Entity::kivNboAttrLogSaIs makes the right adapter for an entity of the type.
//
//   Registered<FlashRate> const flashRate;                      // the pattern
//   Registered<LedBlock> const ledBlock({}, {LedBlock::kLedConfig});   // one attribute not logged
#pragma once

#include <array>
#include <tuple>
#include <type_traits>
#include <vector>

#include <hwmox/platform/kiv/attrlog/NamedAdapter.h>
#include <hwmox/platform/kiv/attrlog/Rows.h>

namespace Kiv::AttrLog {

namespace detail {

template <class P>
struct AccessorOfParam;
template <auto kGet>
struct AccessorOfParam<Kiv::CtorParam<kGet>> {
  static constexpr auto value = kGet;
};

// What the writer of constructor arguments would write argument kGet by: its row's hooks, when the
// row reads it through the same accessor (Rows.cpp compares them): the functions, and the hooks of
// the accessor's read-only row they come from.
template <auto kGet>
constexpr ArgumentWrite argumentWriteOf() {
  using V = typename Kiv::detail::AccessorValue<decltype(kGet)>::Value;
  if constexpr (Kiv::IsPtrOf<V>::value) {
    return {nullptr, &Kiv::detail::getHook<kGet>, &Kiv::detail::kGetHooks<kGet>};
  } else {
    return {Kiv::detail::encodeHookOf<kGet>(), nullptr, &Kiv::detail::kGetHooks<kGet>};
  }
}

// Whether argument kGet is a value with an encoder of its own or a reference: what the arguments
// written at once take.
template <auto kGet>
constexpr bool kWrittenAtOnce = [] {
  using V = typename Kiv::detail::AccessorValue<decltype(kGet)>::Value;
  return Kiv::IsPtrOf<V>::value || Kiv::detail::kEncodesValue<V>;
}();

// One argument as its row's hooks write it: a value through its encoder, a reference as the id the
// log knows its target by, 0 for none (announcing it first, or raising, as Adapter::idOf does).
template <auto kGet, class E>
[[gnu::always_inline]] inline void writeArgumentOf(E const& e, Kiv::NboAttrLog::Encoder& enc,
                                                   Kiv::NboAttrLog::Out const* out) {
  using V = typename Kiv::detail::AccessorValue<decltype(kGet)>::Value;
  if constexpr (Kiv::IsPtrOf<V>::value) {
    V const ref = (e.*kGet)();
    enc.entityId(ref ? Kiv::kivEntityIdOn(*ref, out, true) : 0);
  } else {
    Kiv::ValueTraits<V>::encode(enc, (e.*kGet)());
  }
}

template <class E>
using CtorParamsOf = decltype(E::kivCtorParams());

// A type whose constructor arguments are its constructor parameters' accessors (not a signature of
// its own), at least one, each a value with an encoder or a reference.
template <class E>
constexpr bool kArgumentsAtOnce = [] {
  if constexpr (requires { E::kivCtorParams(); } && !requires { E::kivCtorSignature(); }) {
    return []<class... P>(std::tuple<P...> const*) {
      return sizeof...(P) > 0 && (kWrittenAtOnce<AccessorOfParam<P>::value> && ...);
    }(static_cast<CtorParamsOf<E> const*>(nullptr));
  } else {
    return false;
  }
}();

// (Flattened: each argument's encoding inline, as the writer of one argument has it, where the
// compiler would otherwise call a number's encoder out of line for every argument.)
template <class E>
[[gnu::flatten]] void writeArgumentsAtOnce(Adapter& sa, Entity const& entity, Kiv::NboAttrLog::Encoder& enc) {
  E const& e = static_cast<E const&>(entity);
  Kiv::NboAttrLog::Out const* const out = sa.nboAttrLogOut().ptr();
  [&]<class... P>(std::tuple<P...> const*) {
    (writeArgumentOf<AccessorOfParam<P>::value>(e, enc, out), ...);
  }(static_cast<CtorParamsOf<E> const*>(nullptr));
}

template <class E>
inline constexpr auto kArgumentsAtOnceWrites = []<class... P>(std::tuple<P...> const*) {
  return std::array<ArgumentWrite, sizeof...(P)>{argumentWriteOf<AccessorOfParam<P>::value>()...};
}(static_cast<CtorParamsOf<E> const*>(nullptr));

}  // namespace detail

// The adapter of an outside type, which names no adapter class of its own (E::KivNboAttrLogSa is
// the runtime's base): the engine's, with E's plan and the engine's flow-out state.
template <class E>
class PlannedAdapter : public NamedAdapter<E, PlannedAdapter<E>> {
 public:
  using FlowOut = Kiv::AttrLog::FlowOut;
  using NamedAdapter<E, PlannedAdapter<E>>::NamedAdapter;
};
template <class E>
using AdapterClassOf = std::conditional_t<std::is_same_v<typename E::KivNboAttrLogSa, Kiv::Entity::KivNboAttrLogSa>,
                                          PlannedAdapter<E>, typename E::KivNboAttrLogSa>;

// Enters E's adapter: its rows from its description, less the ids in skip (attributes a base
// type declares that this type does not log), with the ids in ignore read and dropped.
template <class E>
struct Registered {
  // The type's own adapter class (for the library's types, its family's header in serialization/).
  using AdapterClass = AdapterClassOf<E>;
  explicit Registered(std::vector<AttributeId> skip = {}, std::vector<AttributeId> ignore = {}) {
    Plan& p = planFor<E>();
    p.owned = logRows(E::_fwkType(), skip, ignore);
    p.rows.clear();
    for (auto const& r : p.owned) p.rows.push_back(r.get());
    p.writeArguments = [](Adapter& sa, Entity const& e) { Kiv::AttrLog::writeArguments(sa, e); };
    if constexpr (detail::kArgumentsAtOnce<E>) {
      p.argumentsAtOnce = &detail::writeArgumentsAtOnce<E>;
      p.argumentsAtOnceWrites = detail::kArgumentsAtOnceWrites<E>;
    }
    Kiv::kivAttrLogFactoryIs(typeid(E), Kiv::AttrLogAdapterFactory{&typeid(AdapterClass), &make, &p});
  }
  static Ptr<Kiv::Entity::KivNboAttrLogSa> make(Entity& e, uint32_t bits, uint32_t n, Ptr<Out> const& out,
                                                Kiv::PtrInterface* context) {
    return Kiv::kivAttrLogAdapterNew<AdapterClass>(bits, Ptr<E>(static_cast<E*>(&e)), n, out, context);
  }
};

}  // namespace Kiv::AttrLog
