// How a type gets its stream adapter: its plan, made from its description (the logged rows of its
// own and its base types' tables), entered once at load time, so that the runtime's hook
// Entity::kivNboAttrLogSaIs makes the right adapter for an entity of the type.
//
//   Registered<FlashRate> const flashRate;                      // the pattern
//   Registered<LedBlock> const ledBlock({}, {LedBlock::kLedConfig});   // one attribute not logged
#pragma once

#include <type_traits>
#include <vector>

#include <hwmox/platform/kiv/attrlog/NamedAdapter.h>
#include <hwmox/platform/kiv/attrlog/Rows.h>

namespace Kiv::AttrLog {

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
    Kiv::kivAttrLogFactoryIs(typeid(E), Kiv::AttrLogAdapterFactory{&typeid(AdapterClass), &make, &p});
  }
  static Ptr<Kiv::Entity::KivNboAttrLogSa> make(Entity& e, uint32_t bits, uint32_t n, Ptr<Out> const& out,
                                                Kiv::PtrInterface* context) {
    return Kiv::kivAttrLogAdapterNew<AdapterClass>(bits, Ptr<E>(static_cast<E*>(&e)), n, out, context);
  }
};

}  // namespace Kiv::AttrLog
