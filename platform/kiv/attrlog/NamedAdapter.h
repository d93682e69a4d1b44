// The base of every type's own stream-adapter class (FlashRate::KivNboAttrLogSa and the rest): the
// engine's adapter of entity type E with E's plan, plus what each type's class builds its named
// operations from. A type's class then only lists them, one line each, by attribute id:
//
//   class FlashRate::KivNboAttrLogSa : public NamedAdapter<FlashRate, FlashRate::KivNboAttrLogSa> {
//    public:
//     using NamedAdapter::NamedAdapter;
//     class FlowOut : public Kiv::AttrLog::FlowOut {
//      public:
//       using Kiv::AttrLog::FlowOut::FlowOut;
//       struct KivDirtyBitSet0 : DirtyBits {
//         void kivIsRateDirtyIs(bool b) { dirtyIs(FlashRate::kRate, b); }
//       };
//       KivDirtyBitSet0 kivDirtyBitSet0() { return {this}; }
//     };
//     void onRate() { flowOutOf(FlashRate::kRate); }          // the flow-out handler of rate
//   };
//
// The flow-out state the runtime creates for the adapter (flowOutIs) is of the class's own FlowOut,
// so flowOut() gives it with its named setters. What the adapter sends and reads still comes from
// the type's description alone. A type written in a schema (schema/README.md) gets its class
// generated, with kivNamedIds, the attributes its operations name, checked against its plan by a
// test; a hand-written one lists its handler and bit per logged attribute (a dirty bit, or a keyed
// attribute's has-synced bit with the member's dirty-entry pair on the FlowOut) and, for a child,
// its maker, removal and lookup.
// A derived type's own attributes take a second word (KivDirtyBitSet1) in a FlowOut derived from
// its base type's.
#pragma once

#include <cstdint>

#include <hwmox/platform/kiv/attrlog/AttrLogAdapter.h>

namespace Kiv::AttrLog {

// The plan of entity type E, filled when E's adapter is registered (platform/kiv/attrlog/Register.h).
template <class E>
Plan& planFor() {
  static Plan plan;
  return plan;
}

// The dirty-bit words of a flow-out (KivDirtyBitSet0, KivDirtyBitSet1): a view of the flow-out's
// bits through which each named setter changes the one bit of its attribute.
struct DirtyBits {
  FlowOut* flowOut;
  // A value's or single child's dirty bit; a keyed attribute's has-synced bit.
  void dirtyIs(AttributeId id, bool b) const { flowOut->attrDirtyIs(id, b); }
  void hasSyncedIs(AttributeId id, bool b) const { flowOut->attrSyncedIs(id, b); }
};

template <class E, class Self>
class NamedAdapter : public AdapterOf<E> {
 public:
  using Kiv_BitSet = Kiv::StreamAdapter::Kiv_BitSet;
  // A reactor of the entity's type that forwards every change to an adapter. The adapter itself is
  // the reactor the entity's list holds; this is for a caller that wants one of E's own type.
  using KivNboAttrLogSaAdapter_ = ReactorOf<E>;

  NamedAdapter(Kiv_BitSet bits, Ptr<E> const& entity, uint32_t n, Ptr<Out> const& out, Kiv::PtrInterface* context,
               Plan const& plan = planFor<E>())
      : AdapterOf<E>(bits, entity, n, out, context, plan) {}

  Ptr<Kiv::NboAttrLog::FlowOut> flowOutIs(Ptr<Out> const& out, Kiv::ConnectDesc const& d, bool b,
                                          AttributeId start) override {
    return new typename Self::FlowOut(out, this, d, b, start, this->plan());
  }
  // The current flow-out state, made by flowOutIs above, or null.
  auto* flowOut() const { return static_cast<typename Self::FlowOut*>(Adapter::flowOut()); }

 protected:
  // The flow-out handler of a value, reference, text or single child, and of one member of a keyed
  // attribute (its key as the entity passes it).
  void flowOutOf(AttributeId id) { this->onChange(id, nullptr); }
  void flowOutOf(AttributeId id, Kiv::String8 const& key) { flowOutOf(id, Key::of(key)); }
  void flowOutOf(AttributeId id, uint64_t key) { flowOutOf(id, Key::of(key)); }
  void flowOutOf(AttributeId id, Key const& key) { this->onChange(id, &key); }

  // The child adapter maker of child attribute id: the child's adapter on this adapter's own log,
  // made when there is none and announced with the child's instantiation record.
  template <class C>
  Ptr<typename C::KivNboAttrLogSa> childAdapterIs(AttributeId id, Kiv_BitSet bits, Ptr<C> const& child, uint32_t n,
                                                  Kiv::PtrInterface* context) {
    return Kiv::ptr_cast<typename C::KivNboAttrLogSa>(this->Adapter::childAdapterIs(id, child.ptr(), bits, n, context));
  }
  // Takes the child's adapter (of the child's own adapter class) off this adapter's log and
  // returns it; null when there is no child or no such adapter.
  template <class C>
  Ptr<typename C::KivNboAttrLogSa> childAdapterDel(Ptr<C> const& child) {
    Ptr<typename C::KivNboAttrLogSa> sa =
        Kiv::ptr_cast<typename C::KivNboAttrLogSa>(this->childAdapterOnLog(child.ptr()));
    if (sa) sa->doRemountSelf(nullptr);
    return sa;
  }
};

}  // namespace Kiv::AttrLog
