// How a type gets its stream adapter: its plan, made from its description (the logged rows of its
// own and its base types' tables), entered once at load time, so that the runtime's hook
// Entity::kivNboAttrLogSaIs makes the right adapter for an entity of the type.
//
//   Registered<FlashRate> const flashRate;                      // the pattern
//   Registered<LedBlock> const ledBlock({}, {LedBlock::kLedConfig});   // one attribute not logged
#pragma once

#include <vector>

#include "serialization/Rows.h"

namespace Hardware::AttrLog {

// The plan of entity type E, filled when E's adapter is registered.
template <class E>
Plan& planFor() {
  static Plan plan;
  return plan;
}

// The adapter of E as the runtime makes it: a reactor of E on the entity, E's plan.
template <class E>
class PlannedAdapter : public AdapterOf<E> {
 public:
  PlannedAdapter(Kiv::StreamAdapter::Kiv_BitSet bits, Ptr<E> const& entity, uint32_t n, Ptr<Out> const& out,
                 Kiv::PtrInterface* context)
      : AdapterOf<E>(bits, entity, n, out, context, planFor<E>()) {}
};

// Enters E's adapter: its rows from its description, less the ids in skip (attributes a base
// type declares that this type does not log), with the ids in ignore read and dropped.
template <class E>
struct Registered {
  using AdapterClass = PlannedAdapter<E>;
  explicit Registered(std::vector<AttributeId> skip = {}, std::vector<AttributeId> ignore = {}) {
    Plan& p = planFor<E>();
    p.owned = logRows(E::_fwkType(), skip, ignore);
    p.rows.clear();
    for (auto const& r : p.owned) p.rows.push_back(r.get());
    p.writeArguments = [](Adapter& sa, Entity const& e) { Hardware::AttrLog::writeArguments(sa, e); };
    Kiv::kivAttrLogFactoryIs(typeid(E), Kiv::AttrLogAdapterFactory{&typeid(AdapterClass), &make});
  }
  static Ptr<Kiv::Entity::KivNboAttrLogSa> make(Entity& e, uint32_t bits, uint32_t n, Ptr<Out> const& out,
                                                Kiv::PtrInterface* context) {
    return Kiv::kivAttrLogAdapterNew<AdapterClass>(bits, Ptr<E>(static_cast<E*>(&e)), n, out, context);
  }
};

}  // namespace Hardware::AttrLog
