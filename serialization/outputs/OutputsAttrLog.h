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

// What the adapters of both kinds of output have: the one logged attribute of their base, the
// active type. Self is the output type's own adapter class.
template <class G, class Self>
class GpoAdapter : public Kiv::AttrLog::NamedAdapter<G, Self> {
 public:
  using Kiv::AttrLog::NamedAdapter<G, Self>::NamedAdapter;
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

  // The flow-out handler of the active type.
  void onActiveType() { this->flowOutOf(Fru::Gpo::kActiveType); }
};

class SetClearGpo::KivNboAttrLogSa : public GpoAdapter<SetClearGpo, SetClearGpo::KivNboAttrLogSa> {
 public:
  using GpoAdapter::GpoAdapter;
};

class RegisterGpo::KivNboAttrLogSa : public GpoAdapter<RegisterGpo, RegisterGpo::KivNboAttrLogSa> {
 public:
  using GpoAdapter::GpoAdapter;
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
