// How a type gets its stream adapter: its plan (the logged rows) and its reactor, entered once at
// load time, so that the runtime's hook Entity::kivNboAttrLogSaIs makes the right adapter.
//
//   static Registered<FlashRate, FlashRateReactor> const flashRate({&rate});
#pragma once

#include <initializer_list>

#include "serialization/Rows.h"

namespace Hardware::AttrLog {

// The plan of entity type E, filled when E's adapter is registered.
template <class E>
Plan& planFor() {
  static Plan plan;
  return plan;
}

// The adapter of E as the runtime makes it: its reactor R on the entity, E's plan.
template <class E, class R>
class PlannedAdapter : public AdapterOf<E, R> {
 public:
  PlannedAdapter(Kiv::StreamAdapter::Kiv_BitSet bits, Ptr<E> const& entity, uint32_t n, Ptr<Out> const& out,
                 Kiv::PtrInterface* context)
      : AdapterOf<E, R>(bits, entity, n, out, context, planFor<E>()) {}
};

template <class E, class R>
struct Registered {
  using AdapterClass = PlannedAdapter<E, R>;
  explicit Registered(std::initializer_list<Row const*> rows) {
    Plan& p = planFor<E>();
    p.rows.assign(rows.begin(), rows.end());
    std::sort(p.rows.begin(), p.rows.end(), [](Row const* a, Row const* b) { return a->id() < b->id(); });
    p.writeArguments = [](Adapter& sa, Entity const& e) { writeArguments<E>(sa, e); };
    Kiv::kivAttrLogFactoryIs(typeid(E), Kiv::AttrLogAdapterFactory{&typeid(AdapterClass), &make});
  }
  static Ptr<Kiv::Entity::KivNboAttrLogSa> make(Entity& e, uint32_t bits, uint32_t n, Ptr<Out> const& out,
                                                Kiv::PtrInterface* context) {
    return Kiv::kivAttrLogAdapterNew<AdapterClass>(bits, Ptr<E>(static_cast<E*>(&e)), n, out, context);
  }
};

}  // namespace Hardware::AttrLog
