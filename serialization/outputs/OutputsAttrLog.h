// The stream adapters of the outputs and of the interrupt bits. An output's one logged attribute is
// the active type of its base; an interrupt bit logs nothing of its own. The implementations stay
// off the log (serialization/Registrations.cpp).
#pragma once

#include <hwmox/hardware/InterruptBlockBit.h>
#include <hwmox/hardware/RegisterGpo.h>
#include <hwmox/hardware/SetClearGpo.h>
#include <hwmox/platform/kiv/attrlog/NamedAdapter.h>

namespace Hardware {

class SetClearGpo::KivNboAttrLogSa : public Kiv::AttrLog::NamedAdapter<SetClearGpo, SetClearGpo::KivNboAttrLogSa> {
 public:
  using NamedAdapter::NamedAdapter;

  class FlowOut : public Kiv::AttrLog::FlowOut {
   public:
    using Kiv::AttrLog::FlowOut::FlowOut;
    // One bit per logged attribute: a dirty bit, or a keyed attribute's has-synced bit.
    struct KivDirtyBitSet0 : Kiv::AttrLog::DirtyBits {
      void kivIsActiveTypeDirtyIs(bool b) const { dirtyIs(259, b); }
    };
    KivDirtyBitSet0 kivDirtyBitSet0() { return {this}; }
  };

  // The flow-out handlers, one per logged attribute.
  void onActiveType() { flowOutOf(259); }
};

class RegisterGpo::KivNboAttrLogSa : public Kiv::AttrLog::NamedAdapter<RegisterGpo, RegisterGpo::KivNboAttrLogSa> {
 public:
  using NamedAdapter::NamedAdapter;

  class FlowOut : public Kiv::AttrLog::FlowOut {
   public:
    using Kiv::AttrLog::FlowOut::FlowOut;
    // One bit per logged attribute: a dirty bit, or a keyed attribute's has-synced bit.
    struct KivDirtyBitSet0 : Kiv::AttrLog::DirtyBits {
      void kivIsActiveTypeDirtyIs(bool b) const { dirtyIs(259, b); }
    };
    KivDirtyBitSet0 kivDirtyBitSet0() { return {this}; }
  };

  // The flow-out handlers, one per logged attribute.
  void onActiveType() { flowOutOf(259); }
};

}  // namespace Hardware

namespace Hardware::Mox {

class InterruptBlockBit::KivNboAttrLogSa
    : public Kiv::AttrLog::NamedAdapter<InterruptBlockBit, InterruptBlockBit::KivNboAttrLogSa> {
 public:
  using NamedAdapter::NamedAdapter;

  // Nothing of its own is logged: its constructor parameters travel in its orphan record.
  using FlowOut = Kiv::AttrLog::FlowOut;
};

}  // namespace Hardware::Mox
