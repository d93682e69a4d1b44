// The stream adapters of the outputs and of the interrupt bits. An output's one logged attribute is
// the active type of its base; an interrupt bit logs nothing of its own. The implementations stay
// off the log (serialization/Registrations.cpp).
#pragma once

#include <array>

#include <hwmox/hardware/InterruptBlockBit.h>
#include <hwmox/hardware/RegisterGpo.h>
#include <hwmox/hardware/SetClearGpo.h>
#include <hwmox/platform/kiv/attrlog/NamedAdapter.h>

namespace Hardware {

class SetClearGpo::KivNboAttrLogSa : public Kiv::AttrLog::NamedAdapter<SetClearGpo, SetClearGpo::KivNboAttrLogSa> {
 public:
  using NamedAdapter::NamedAdapter;
  // The attributes the adapter has named operations for, in attribute order.
  static constexpr std::array<Kiv::AttributeId, 1> kivNamedIds{{Fru::Gpo::kActiveType}};

  class FlowOut : public Kiv::AttrLog::FlowOut {
   public:
    using Kiv::AttrLog::FlowOut::FlowOut;
    // One bit per logged attribute: a dirty bit, or a keyed attribute's has-synced bit.
    struct KivDirtyBitSet0 : Kiv::AttrLog::DirtyBits {
      void kivIsActiveTypeDirtyIs(bool b) const { dirtyIs(Fru::Gpo::kActiveType, b); }
    };
    KivDirtyBitSet0 kivDirtyBitSet0() { return {this}; }
  };

  // The flow-out handlers, one per logged attribute.
  void onActiveType() { flowOutOf(Fru::Gpo::kActiveType); }
};

class RegisterGpo::KivNboAttrLogSa : public Kiv::AttrLog::NamedAdapter<RegisterGpo, RegisterGpo::KivNboAttrLogSa> {
 public:
  using NamedAdapter::NamedAdapter;
  // The attributes the adapter has named operations for, in attribute order.
  static constexpr std::array<Kiv::AttributeId, 1> kivNamedIds{{Fru::Gpo::kActiveType}};

  class FlowOut : public Kiv::AttrLog::FlowOut {
   public:
    using Kiv::AttrLog::FlowOut::FlowOut;
    // One bit per logged attribute: a dirty bit, or a keyed attribute's has-synced bit.
    struct KivDirtyBitSet0 : Kiv::AttrLog::DirtyBits {
      void kivIsActiveTypeDirtyIs(bool b) const { dirtyIs(Fru::Gpo::kActiveType, b); }
    };
    KivDirtyBitSet0 kivDirtyBitSet0() { return {this}; }
  };

  // The flow-out handlers, one per logged attribute.
  void onActiveType() { flowOutOf(Fru::Gpo::kActiveType); }
};

}  // namespace Hardware

namespace Hardware::Mox {

class InterruptBlockBit::KivNboAttrLogSa
    : public Kiv::AttrLog::NamedAdapter<InterruptBlockBit, InterruptBlockBit::KivNboAttrLogSa> {
 public:
  using NamedAdapter::NamedAdapter;
  static constexpr std::array<Kiv::AttributeId, 0> kivNamedIds{};

  // Nothing of its own is logged: its constructor parameters travel in its orphan record.
  using FlowOut = Kiv::AttrLog::FlowOut;
};

}  // namespace Hardware::Mox
