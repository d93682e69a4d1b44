// The stream adapters of the configuration blocks of a device: each type's class with the names its
// adapter has (flow-out handlers, the flow-out's dirty bits and per-member dirty entries), each one
// line forwarding to the engine by attribute id (platform/kiv/attrlog/NamedAdapter.h). What a type sends and
// reads comes from its description; the departures are entered where the type is registered
// (serialization/Registrations.cpp).
#pragma once

#include <hwmox/hardware/InterruptBlockBit.h>
#include <hwmox/model/blocks/ExtResetCauseConfig.h>
#include <hwmox/model/blocks/FlashRate.h>
#include <hwmox/model/blocks/LedBlock.h>
#include <hwmox/model/blocks/MicroblazeConfig.h>
#include <hwmox/model/blocks/ModeControlBlock.h>
#include <hwmox/model/blocks/MoxTempSensorConfig.h>
#include <hwmox/model/blocks/SystemReset.h>
#include <hwmox/model/blocks/VoltageRailBlock.h>
#include <hwmox/model/device/DriverConfig.h>
#include <hwmox/platform/kiv/attrlog/NamedAdapter.h>

namespace Hardware::Mox {

class FlashRate::KivNboAttrLogSa : public Kiv::AttrLog::NamedAdapter<FlashRate, FlashRate::KivNboAttrLogSa> {
 public:
  using NamedAdapter::NamedAdapter;

  class FlowOut : public Kiv::AttrLog::FlowOut {
   public:
    using Kiv::AttrLog::FlowOut::FlowOut;
    // One bit per logged attribute: a dirty bit, or a keyed attribute's has-synced bit.
    struct KivDirtyBitSet0 : Kiv::AttrLog::DirtyBits {
      void kivIsRateDirtyIs(bool b) const { dirtyIs(FlashRate::kRate, b); }
    };
    KivDirtyBitSet0 kivDirtyBitSet0() { return {this}; }
  };

  // The flow-out handlers, one per logged attribute.
  void onRate() { flowOutOf(FlashRate::kRate); }
};

class LedBlock::KivNboAttrLogSa : public Kiv::AttrLog::NamedAdapter<LedBlock, LedBlock::KivNboAttrLogSa> {
 public:
  using NamedAdapter::NamedAdapter;

  class FlowOut : public Kiv::AttrLog::FlowOut {
   public:
    using Kiv::AttrLog::FlowOut::FlowOut;
    // One bit per logged attribute: a dirty bit, or a keyed attribute's has-synced bit.
    struct KivDirtyBitSet0 : Kiv::AttrLog::DirtyBits {
      void kivIsBlueLedOffsetDirtyIs(bool b) const { dirtyIs(LedBlock::kBlueLedOffset, b); }
    };
    KivDirtyBitSet0 kivDirtyBitSet0() { return {this}; }
  };

  // The flow-out handlers, one per logged attribute.
  void onBlueLedOffset() { flowOutOf(LedBlock::kBlueLedOffset); }
};

class MoxTempSensorConfig::KivNboAttrLogSa
    : public Kiv::AttrLog::NamedAdapter<MoxTempSensorConfig, MoxTempSensorConfig::KivNboAttrLogSa> {
 public:
  using NamedAdapter::NamedAdapter;

  class FlowOut : public Kiv::AttrLog::FlowOut {
   public:
    using Kiv::AttrLog::FlowOut::FlowOut;
    // One bit per logged attribute: a dirty bit, or a keyed attribute's has-synced bit.
    struct KivDirtyBitSet0 : Kiv::AttrLog::DirtyBits {
      void kivIsOffsetDirtyIs(bool b) const { dirtyIs(MoxTempSensorConfig::kOffset, b); }
    };
    KivDirtyBitSet0 kivDirtyBitSet0() { return {this}; }
  };

  // The flow-out handlers, one per logged attribute.
  void onOffset() { flowOutOf(MoxTempSensorConfig::kOffset); }
};

class ModeControlBlock::KivNboAttrLogSa
    : public Kiv::AttrLog::NamedAdapter<ModeControlBlock, ModeControlBlock::KivNboAttrLogSa> {
 public:
  using NamedAdapter::NamedAdapter;

  class FlowOut : public Kiv::AttrLog::FlowOut {
   public:
    using Kiv::AttrLog::FlowOut::FlowOut;
    // One bit per logged attribute: a dirty bit, or a keyed attribute's has-synced bit.
    struct KivDirtyBitSet0 : Kiv::AttrLog::DirtyBits {
      void kivIsDriveResetsGpoDirtyIs(bool b) const { dirtyIs(ModeControlBlock::kDriveResetsGpo, b); }
      void kivIsPortLogicQsfpGpoDirtyIs(bool b) const { dirtyIs(ModeControlBlock::kPortLogicQsfpGpo, b); }
    };
    KivDirtyBitSet0 kivDirtyBitSet0() { return {this}; }
  };

  // The flow-out handlers, one per logged attribute.
  void onDriveResetsGpo() { flowOutOf(ModeControlBlock::kDriveResetsGpo); }
  void onPortLogicQsfpGpo() { flowOutOf(ModeControlBlock::kPortLogicQsfpGpo); }
};

class VoltageRailBlock::KivNboAttrLogSa
    : public Kiv::AttrLog::NamedAdapter<VoltageRailBlock, VoltageRailBlock::KivNboAttrLogSa> {
 public:
  using NamedAdapter::NamedAdapter;

  class FlowOut : public Kiv::AttrLog::FlowOut {
   public:
    using Kiv::AttrLog::FlowOut::FlowOut;
    // One bit per logged attribute: a dirty bit, or a keyed attribute's has-synced bit.
    struct KivDirtyBitSet0 : Kiv::AttrLog::DirtyBits {
      void kivIsDescriptionDirtyIs(bool b) const { dirtyIs(VoltageRailBlock::kDescription, b); }
      void kivIsRegOffsetDirtyIs(bool b) const { dirtyIs(VoltageRailBlock::kRegOffset, b); }
      void kivIsControlBitOffsetDirtyIs(bool b) const { dirtyIs(VoltageRailBlock::kControlBitOffset, b); }
      void kivIsVoltageMarginBitOffsetDirtyIs(bool b) const { dirtyIs(VoltageRailBlock::kVoltageMarginBitOffset, b); }
      void kivIsVoltageMarginValueDirtyIs(bool b) const { dirtyIs(VoltageRailBlock::kVoltageMarginValue, b); }
    };
    KivDirtyBitSet0 kivDirtyBitSet0() { return {this}; }
  };

  // The flow-out handlers, one per logged attribute.
  void onDescription() { flowOutOf(VoltageRailBlock::kDescription); }
  void onRegOffset() { flowOutOf(VoltageRailBlock::kRegOffset); }
  void onControlBitOffset() { flowOutOf(VoltageRailBlock::kControlBitOffset); }
  void onVoltageMarginBitOffset() { flowOutOf(VoltageRailBlock::kVoltageMarginBitOffset); }
  void onVoltageMarginValue() { flowOutOf(VoltageRailBlock::kVoltageMarginValue); }
};

class SystemReset::KivNboAttrLogSa : public Kiv::AttrLog::NamedAdapter<SystemReset, SystemReset::KivNboAttrLogSa> {
 public:
  using NamedAdapter::NamedAdapter;

  // Nothing of its own is logged: its constructor parameters travel in its orphan record.
  using FlowOut = Kiv::AttrLog::FlowOut;
};

class MicroblazeConfig::KivNboAttrLogSa
    : public Kiv::AttrLog::NamedAdapter<MicroblazeConfig, MicroblazeConfig::KivNboAttrLogSa> {
 public:
  using NamedAdapter::NamedAdapter;

  // Nothing of its own is logged: its constructor parameters travel in its orphan record.
  using FlowOut = Kiv::AttrLog::FlowOut;
};

class DriverConfig::KivNboAttrLogSa
    : public Kiv::AttrLog::NamedAdapter<DriverConfig, DriverConfig::KivNboAttrLogSa> {
 public:
  using NamedAdapter::NamedAdapter;

  class FlowOut : public Kiv::AttrLog::FlowOut {
   public:
    using Kiv::AttrLog::FlowOut::FlowOut;
    // One bit per logged attribute: a dirty bit, or a keyed attribute's has-synced bit.
    struct KivDirtyBitSet0 : Kiv::AttrLog::DirtyBits {
      void kivInterruptBlockOffsetHasSyncedIs(bool b) const { hasSyncedIs(DriverConfig::kInterruptBlockOffset, b); }
      void kivInterruptMaskWatchdogHasSyncedIs(bool b) const { hasSyncedIs(DriverConfig::kInterruptMaskWatchdog, b); }
      void kivInterruptMaskHasSyncedIs(bool b) const { hasSyncedIs(DriverConfig::kInterruptMask, b); }
      void kivAcLossInterruptMaskHasSyncedIs(bool b) const { hasSyncedIs(DriverConfig::kAcLossInterruptMask, b); }
      void kivIsToldmaConfiguredDirtyIs(bool b) const { dirtyIs(DriverConfig::kToldmaConfigured, b); }
      void kivIsToldmaBlockOffsetDirtyIs(bool b) const { dirtyIs(DriverConfig::kToldmaBlockOffset, b); }
      void kivIsToldmaTxInterruptBitDirtyIs(bool b) const { dirtyIs(DriverConfig::kToldmaTxInterruptBit, b); }
      void kivIsToldmaRxInterruptBitDirtyIs(bool b) const { dirtyIs(DriverConfig::kToldmaRxInterruptBit, b); }
    };
    KivDirtyBitSet0 kivDirtyBitSet0() { return {this}; }
    // The dirty entry of one member: set (made when absent), removed (answering its flag).
    void kivIsInterruptBlockOffsetDirtyIs(uint32_t key, bool b) {
      keyDirtyIs(DriverConfig::kInterruptBlockOffset, Kiv::AttrLog::Key::of(key), b);
    }
    bool kivIsInterruptBlockOffsetDirtyDel(uint32_t key) {
      return keyDirtyDel(DriverConfig::kInterruptBlockOffset, Kiv::AttrLog::Key::of(key));
    }
    void kivIsInterruptMaskWatchdogDirtyIs(uint32_t key, bool b) {
      keyDirtyIs(DriverConfig::kInterruptMaskWatchdog, Kiv::AttrLog::Key::of(key), b);
    }
    bool kivIsInterruptMaskWatchdogDirtyDel(uint32_t key) {
      return keyDirtyDel(DriverConfig::kInterruptMaskWatchdog, Kiv::AttrLog::Key::of(key));
    }
    void kivIsInterruptMaskDirtyIs(uint32_t key, bool b) {
      keyDirtyIs(DriverConfig::kInterruptMask, Kiv::AttrLog::Key::of(key), b);
    }
    bool kivIsInterruptMaskDirtyDel(uint32_t key) {
      return keyDirtyDel(DriverConfig::kInterruptMask, Kiv::AttrLog::Key::of(key));
    }
    void kivIsAcLossInterruptMaskDirtyIs(uint32_t key, bool b) {
      keyDirtyIs(DriverConfig::kAcLossInterruptMask, Kiv::AttrLog::Key::of(key), b);
    }
    bool kivIsAcLossInterruptMaskDirtyDel(uint32_t key) {
      return keyDirtyDel(DriverConfig::kAcLossInterruptMask, Kiv::AttrLog::Key::of(key));
    }
  };

  // The flow-out handlers, one per logged attribute.
  void onInterruptBlockOffset(uint32_t key) { flowOutOf(DriverConfig::kInterruptBlockOffset, key); }
  void onInterruptMaskWatchdog(uint32_t key) { flowOutOf(DriverConfig::kInterruptMaskWatchdog, key); }
  void onInterruptMask(uint32_t key) { flowOutOf(DriverConfig::kInterruptMask, key); }
  void onAcLossInterruptMask(uint32_t key) { flowOutOf(DriverConfig::kAcLossInterruptMask, key); }
  void onToldmaConfigured() { flowOutOf(DriverConfig::kToldmaConfigured); }
  void onToldmaBlockOffset() { flowOutOf(DriverConfig::kToldmaBlockOffset); }
  void onToldmaTxInterruptBit() { flowOutOf(DriverConfig::kToldmaTxInterruptBit); }
  void onToldmaRxInterruptBit() { flowOutOf(DriverConfig::kToldmaRxInterruptBit); }
};

class ExtResetCauseConfig::KivNboAttrLogSa
    : public Kiv::AttrLog::NamedAdapter<ExtResetCauseConfig, ExtResetCauseConfig::KivNboAttrLogSa> {
 public:
  using NamedAdapter::NamedAdapter;

  class FlowOut : public Kiv::AttrLog::FlowOut {
   public:
    using Kiv::AttrLog::FlowOut::FlowOut;
    // One bit per logged attribute: a dirty bit, or a keyed attribute's has-synced bit.
    struct KivDirtyBitSet0 : Kiv::AttrLog::DirtyBits {
      void kivReasonsHasSyncedIs(bool b) const { hasSyncedIs(ExtResetCauseConfig::kReasons, b); }
    };
    KivDirtyBitSet0 kivDirtyBitSet0() { return {this}; }
    // The dirty entry of one member: set (made when absent), removed (answering its flag).
    void kivIsReasonsDirtyIs(uint8_t key, bool b) {
      keyDirtyIs(ExtResetCauseConfig::kReasons, Kiv::AttrLog::Key::of(key), b);
    }
    bool kivIsReasonsDirtyDel(uint8_t key) {
      return keyDirtyDel(ExtResetCauseConfig::kReasons, Kiv::AttrLog::Key::of(key));
    }
  };

  // The flow-out handlers, one per logged attribute.
  void onReasons(uint8_t key) { flowOutOf(ExtResetCauseConfig::kReasons, key); }
};

class InterruptBlockBit::KivNboAttrLogSa
    : public Kiv::AttrLog::NamedAdapter<InterruptBlockBit, InterruptBlockBit::KivNboAttrLogSa> {
 public:
  using NamedAdapter::NamedAdapter;

  // Nothing of its own is logged: its constructor parameters travel in its orphan record.
  using FlowOut = Kiv::AttrLog::FlowOut;
};

}  // namespace Hardware::Mox
