// The stream adapters of the outputs: the active type of their base is their one logged attribute;
// the implementation stays off the log (serialization/Registrations.cpp).
#pragma once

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
