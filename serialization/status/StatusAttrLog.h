// The stream adapters of a device's status: the user-FPGA status, the four transceiver statuses and
// MoxStatus with its values and member collections (serialization/StatusTree.cpp registers them).
#pragma once

#include <hwmox/model/status/MoxStatus.h>
#include <hwmox/model/status/StatusLeaves.h>
#include <hwmox/platform/kiv/attrlog/NamedAdapter.h>

namespace Hardware::Mox {

class UserFpgaStatus::KivNboAttrLogSa
    : public Kiv::AttrLog::NamedAdapter<UserFpgaStatus, UserFpgaStatus::KivNboAttrLogSa> {
 public:
  using NamedAdapter::NamedAdapter;

  class FlowOut : public Kiv::AttrLog::FlowOut {
   public:
    using Kiv::AttrLog::FlowOut::FlowOut;
    // One bit per logged attribute: a dirty bit, or a keyed attribute's has-synced bit.
    struct KivDirtyBitSet0 : Kiv::AttrLog::DirtyBits {
      void kivIsRevisionDirtyIs(bool b) const { dirtyIs(UserFpgaStatus::kRevision, b); }
      void kivIsValidDirtyIs(bool b) const { dirtyIs(UserFpgaStatus::kValid, b); }
    };
    KivDirtyBitSet0 kivDirtyBitSet0() { return {this}; }
  };

  // The flow-out handlers, one per logged attribute.
  void onRevision() { flowOutOf(UserFpgaStatus::kRevision); }
  void onValid() { flowOutOf(UserFpgaStatus::kValid); }
};

class SfpPlusStatus::KivNboAttrLogSa
    : public Kiv::AttrLog::NamedAdapter<SfpPlusStatus, SfpPlusStatus::KivNboAttrLogSa> {
 public:
  using NamedAdapter::NamedAdapter;

  class FlowOut : public Kiv::AttrLog::FlowOut {
   public:
    using Kiv::AttrLog::FlowOut::FlowOut;
    // One bit per logged attribute: a dirty bit, or a keyed attribute's has-synced bit.
    struct KivDirtyBitSet0 : Kiv::AttrLog::DirtyBits {
      void kivIsControllerStatusDirtyIs(bool b) const { dirtyIs(SfpPlusStatus::kControllerStatus, b); }
    };
    KivDirtyBitSet0 kivDirtyBitSet0() { return {this}; }
  };

  // The flow-out handlers, one per logged attribute.
  void onControllerStatus() { flowOutOf(SfpPlusStatus::kControllerStatus); }
};

class QsfpPlusStatus::KivNboAttrLogSa
    : public Kiv::AttrLog::NamedAdapter<QsfpPlusStatus, QsfpPlusStatus::KivNboAttrLogSa> {
 public:
  using NamedAdapter::NamedAdapter;

  class FlowOut : public Kiv::AttrLog::FlowOut {
   public:
    using Kiv::AttrLog::FlowOut::FlowOut;
    // One bit per logged attribute: a dirty bit, or a keyed attribute's has-synced bit.
    struct KivDirtyBitSet0 : Kiv::AttrLog::DirtyBits {
      void kivIsControllerStatusDirtyIs(bool b) const { dirtyIs(QsfpPlusStatus::kControllerStatus, b); }
    };
    KivDirtyBitSet0 kivDirtyBitSet0() { return {this}; }
  };

  // The flow-out handlers, one per logged attribute.
  void onControllerStatus() { flowOutOf(QsfpPlusStatus::kControllerStatus); }
};

class MboStatus::KivNboAttrLogSa : public Kiv::AttrLog::NamedAdapter<MboStatus, MboStatus::KivNboAttrLogSa> {
 public:
  using NamedAdapter::NamedAdapter;

  class FlowOut : public Kiv::AttrLog::FlowOut {
   public:
    using Kiv::AttrLog::FlowOut::FlowOut;
    // One bit per logged attribute: a dirty bit, or a keyed attribute's has-synced bit.
    struct KivDirtyBitSet0 : Kiv::AttrLog::DirtyBits {
      void kivIsControllerStatusDirtyIs(bool b) const { dirtyIs(MboStatus::kControllerStatus, b); }
    };
    KivDirtyBitSet0 kivDirtyBitSet0() { return {this}; }
  };

  // The flow-out handlers, one per logged attribute.
  void onControllerStatus() { flowOutOf(MboStatus::kControllerStatus); }
};

class Cfp2Status::KivNboAttrLogSa : public Kiv::AttrLog::NamedAdapter<Cfp2Status, Cfp2Status::KivNboAttrLogSa> {
 public:
  using NamedAdapter::NamedAdapter;

  class FlowOut : public Kiv::AttrLog::FlowOut {
   public:
    using Kiv::AttrLog::FlowOut::FlowOut;
    // One bit per logged attribute: a dirty bit, or a keyed attribute's has-synced bit.
    struct KivDirtyBitSet0 : Kiv::AttrLog::DirtyBits {
      void kivIsControllerStatusDirtyIs(bool b) const { dirtyIs(Cfp2Status::kControllerStatus, b); }
    };
    KivDirtyBitSet0 kivDirtyBitSet0() { return {this}; }
  };

  // The flow-out handlers, one per logged attribute.
  void onControllerStatus() { flowOutOf(Cfp2Status::kControllerStatus); }
};

class MoxStatus::KivNboAttrLogSa : public Kiv::AttrLog::NamedAdapter<MoxStatus, MoxStatus::KivNboAttrLogSa> {
 public:
  using NamedAdapter::NamedAdapter;

  class FlowOut : public Kiv::AttrLog::FlowOut {
   public:
    using Kiv::AttrLog::FlowOut::FlowOut;
    // One bit per logged attribute: a dirty bit, or a keyed attribute's has-synced bit.
    struct KivDirtyBitSet0 : Kiv::AttrLog::DirtyBits {
      void kivIsHardwareMajorRevDirtyIs(bool b) const { dirtyIs(MoxStatus::kHardwareMajorRev, b); }
      void kivIsFirmwareRevDirtyIs(bool b) const { dirtyIs(MoxStatus::kFirmwareRev, b); }
      void kivIsResetCauseDirtyIs(bool b) const { dirtyIs(MoxStatus::kResetCause, b); }
      void kivIsExtResetCauseDirtyIs(bool b) const { dirtyIs(MoxStatus::kExtResetCause, b); }
      void kivIsInitErrorCodeDirtyIs(bool b) const { dirtyIs(MoxStatus::kInitErrorCode, b); }
      void kivFpgaProgrammerHasSyncedIs(bool b) const { hasSyncedIs(MoxStatus::kFpgaProgrammer, b); }
      void kivSfpPlusStatusHasSyncedIs(bool b) const { hasSyncedIs(MoxStatus::kSfpPlusStatus, b); }
      void kivTempSensorEnvStatusHasSyncedIs(bool b) const { hasSyncedIs(MoxStatus::kTempSensorEnvStatus, b); }
      void kivQsfpPlusStatusHasSyncedIs(bool b) const { hasSyncedIs(MoxStatus::kQsfpPlusStatus, b); }
      void kivMboStatusHasSyncedIs(bool b) const { hasSyncedIs(MoxStatus::kMboStatus, b); }
      void kivCfp2StatusHasSyncedIs(bool b) const { hasSyncedIs(MoxStatus::kCfp2Status, b); }
      void kivUserFpgaStatusHasSyncedIs(bool b) const { hasSyncedIs(MoxStatus::kUserFpgaStatus, b); }
      void kivIsNmiDisabledDirtyIs(bool b) const { dirtyIs(MoxStatus::kNmiDisabled, b); }
    };
    KivDirtyBitSet0 kivDirtyBitSet0() { return {this}; }
    // The dirty entry of one member: set (made when absent), removed (answering its flag).
    void kivIsFpgaProgrammerDirtyIs(Kiv::Name const& key, bool b) {
      keyDirtyIs(MoxStatus::kFpgaProgrammer, Kiv::AttrLog::Key::of(Kiv::String8(key)), b);
    }
    bool kivIsFpgaProgrammerDirtyDel(Kiv::Name const& key) {
      return keyDirtyDel(MoxStatus::kFpgaProgrammer, Kiv::AttrLog::Key::of(Kiv::String8(key)));
    }
    void kivIsSfpPlusStatusDirtyIs(Kiv::Name const& key, bool b) {
      keyDirtyIs(MoxStatus::kSfpPlusStatus, Kiv::AttrLog::Key::of(Kiv::String8(key)), b);
    }
    bool kivIsSfpPlusStatusDirtyDel(Kiv::Name const& key) {
      return keyDirtyDel(MoxStatus::kSfpPlusStatus, Kiv::AttrLog::Key::of(Kiv::String8(key)));
    }
    void kivIsTempSensorEnvStatusDirtyIs(Kiv::Name const& key, bool b) {
      keyDirtyIs(MoxStatus::kTempSensorEnvStatus, Kiv::AttrLog::Key::of(Kiv::String8(key)), b);
    }
    bool kivIsTempSensorEnvStatusDirtyDel(Kiv::Name const& key) {
      return keyDirtyDel(MoxStatus::kTempSensorEnvStatus, Kiv::AttrLog::Key::of(Kiv::String8(key)));
    }
    void kivIsQsfpPlusStatusDirtyIs(Kiv::Name const& key, bool b) {
      keyDirtyIs(MoxStatus::kQsfpPlusStatus, Kiv::AttrLog::Key::of(Kiv::String8(key)), b);
    }
    bool kivIsQsfpPlusStatusDirtyDel(Kiv::Name const& key) {
      return keyDirtyDel(MoxStatus::kQsfpPlusStatus, Kiv::AttrLog::Key::of(Kiv::String8(key)));
    }
    void kivIsMboStatusDirtyIs(Kiv::Name const& key, bool b) {
      keyDirtyIs(MoxStatus::kMboStatus, Kiv::AttrLog::Key::of(Kiv::String8(key)), b);
    }
    bool kivIsMboStatusDirtyDel(Kiv::Name const& key) {
      return keyDirtyDel(MoxStatus::kMboStatus, Kiv::AttrLog::Key::of(Kiv::String8(key)));
    }
    void kivIsCfp2StatusDirtyIs(Kiv::Name const& key, bool b) {
      keyDirtyIs(MoxStatus::kCfp2Status, Kiv::AttrLog::Key::of(Kiv::String8(key)), b);
    }
    bool kivIsCfp2StatusDirtyDel(Kiv::Name const& key) {
      return keyDirtyDel(MoxStatus::kCfp2Status, Kiv::AttrLog::Key::of(Kiv::String8(key)));
    }
    void kivIsUserFpgaStatusDirtyIs(Kiv::Name const& key, bool b) {
      keyDirtyIs(MoxStatus::kUserFpgaStatus, Kiv::AttrLog::Key::of(Kiv::String8(key)), b);
    }
    bool kivIsUserFpgaStatusDirtyDel(Kiv::Name const& key) {
      return keyDirtyDel(MoxStatus::kUserFpgaStatus, Kiv::AttrLog::Key::of(Kiv::String8(key)));
    }
  };

  // The flow-out handlers, one per logged attribute.
  void onHardwareMajorRev() { flowOutOf(MoxStatus::kHardwareMajorRev); }
  void onFirmwareRev() { flowOutOf(MoxStatus::kFirmwareRev); }
  void onResetCause() { flowOutOf(MoxStatus::kResetCause); }
  void onExtResetCause() { flowOutOf(MoxStatus::kExtResetCause); }
  void onInitErrorCode() { flowOutOf(MoxStatus::kInitErrorCode); }
  void onFpgaProgrammer(Kiv::Name const& key) { flowOutOf(MoxStatus::kFpgaProgrammer, key); }
  void onSfpPlusStatus(Kiv::Name const& key) { flowOutOf(MoxStatus::kSfpPlusStatus, key); }
  void onTempSensorEnvStatus(Kiv::Name const& key) { flowOutOf(MoxStatus::kTempSensorEnvStatus, key); }
  void onQsfpPlusStatus(Kiv::Name const& key) { flowOutOf(MoxStatus::kQsfpPlusStatus, key); }
  void onMboStatus(Kiv::Name const& key) { flowOutOf(MoxStatus::kMboStatus, key); }
  void onCfp2Status(Kiv::Name const& key) { flowOutOf(MoxStatus::kCfp2Status, key); }
  void onUserFpgaStatus(Kiv::Name const& key) { flowOutOf(MoxStatus::kUserFpgaStatus, key); }
  void onNmiDisabled() { flowOutOf(MoxStatus::kNmiDisabled); }

  // Per child attribute: the maker of the child's adapter on this log (announcing the child),
  // its removal from the log, and the lookup, which finds nothing: a child's adapter is found
  // through the child's own hook (kivNboAttrLogSa).
  Kiv::Ptr<::Hardware::FpgaProgrammerStatus::KivNboAttrLogSa> fpgaProgrammerNboAttrLogAdapterIs(
      Kiv_BitSet bits, Kiv::Ptr<::Hardware::FpgaProgrammerStatus> const& child, uint32_t n,
      Kiv::Ptr<Kiv::NboAttrLog::Out> const&, Kiv::PtrInterface* context) {
    return childAdapterIs(MoxStatus::kFpgaProgrammer, bits, child, n, context);
  }
  Kiv::Ptr<::Hardware::FpgaProgrammerStatus::KivNboAttrLogSa> fpgaProgrammerNboAttrLogAdapterDel(
      Kiv::Ptr<::Hardware::FpgaProgrammerStatus> const& child) {
    return childAdapterDel(child);
  }
  Kiv::Ptr<::Hardware::FpgaProgrammerStatus::KivNboAttrLogSa> fpgaProgrammerNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::FpgaProgrammerStatus const> const&) {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::FpgaProgrammerStatus::KivNboAttrLogSa> fpgaProgrammerNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::FpgaProgrammerStatus const> const&) const {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::Mox::SfpPlusStatus::KivNboAttrLogSa> sfpPlusStatusNboAttrLogAdapterIs(
      Kiv_BitSet bits, Kiv::Ptr<::Hardware::Mox::SfpPlusStatus> const& child, uint32_t n,
      Kiv::Ptr<Kiv::NboAttrLog::Out> const&, Kiv::PtrInterface* context) {
    return childAdapterIs(MoxStatus::kSfpPlusStatus, bits, child, n, context);
  }
  Kiv::Ptr<::Hardware::Mox::SfpPlusStatus::KivNboAttrLogSa> sfpPlusStatusNboAttrLogAdapterDel(
      Kiv::Ptr<::Hardware::Mox::SfpPlusStatus> const& child) {
    return childAdapterDel(child);
  }
  Kiv::Ptr<::Hardware::Mox::SfpPlusStatus::KivNboAttrLogSa> sfpPlusStatusNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::SfpPlusStatus const> const&) {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::Mox::SfpPlusStatus::KivNboAttrLogSa> sfpPlusStatusNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::SfpPlusStatus const> const&) const {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::Mox::QsfpPlusStatus::KivNboAttrLogSa> qsfpPlusStatusNboAttrLogAdapterIs(
      Kiv_BitSet bits, Kiv::Ptr<::Hardware::Mox::QsfpPlusStatus> const& child, uint32_t n,
      Kiv::Ptr<Kiv::NboAttrLog::Out> const&, Kiv::PtrInterface* context) {
    return childAdapterIs(MoxStatus::kQsfpPlusStatus, bits, child, n, context);
  }
  Kiv::Ptr<::Hardware::Mox::QsfpPlusStatus::KivNboAttrLogSa> qsfpPlusStatusNboAttrLogAdapterDel(
      Kiv::Ptr<::Hardware::Mox::QsfpPlusStatus> const& child) {
    return childAdapterDel(child);
  }
  Kiv::Ptr<::Hardware::Mox::QsfpPlusStatus::KivNboAttrLogSa> qsfpPlusStatusNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::QsfpPlusStatus const> const&) {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::Mox::QsfpPlusStatus::KivNboAttrLogSa> qsfpPlusStatusNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::QsfpPlusStatus const> const&) const {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::Mox::MboStatus::KivNboAttrLogSa> mboStatusNboAttrLogAdapterIs(
      Kiv_BitSet bits, Kiv::Ptr<::Hardware::Mox::MboStatus> const& child, uint32_t n,
      Kiv::Ptr<Kiv::NboAttrLog::Out> const&, Kiv::PtrInterface* context) {
    return childAdapterIs(MoxStatus::kMboStatus, bits, child, n, context);
  }
  Kiv::Ptr<::Hardware::Mox::MboStatus::KivNboAttrLogSa> mboStatusNboAttrLogAdapterDel(
      Kiv::Ptr<::Hardware::Mox::MboStatus> const& child) {
    return childAdapterDel(child);
  }
  Kiv::Ptr<::Hardware::Mox::MboStatus::KivNboAttrLogSa> mboStatusNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::MboStatus const> const&) {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::Mox::MboStatus::KivNboAttrLogSa> mboStatusNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::MboStatus const> const&) const {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::Mox::Cfp2Status::KivNboAttrLogSa> cfp2StatusNboAttrLogAdapterIs(
      Kiv_BitSet bits, Kiv::Ptr<::Hardware::Mox::Cfp2Status> const& child, uint32_t n,
      Kiv::Ptr<Kiv::NboAttrLog::Out> const&, Kiv::PtrInterface* context) {
    return childAdapterIs(MoxStatus::kCfp2Status, bits, child, n, context);
  }
  Kiv::Ptr<::Hardware::Mox::Cfp2Status::KivNboAttrLogSa> cfp2StatusNboAttrLogAdapterDel(
      Kiv::Ptr<::Hardware::Mox::Cfp2Status> const& child) {
    return childAdapterDel(child);
  }
  Kiv::Ptr<::Hardware::Mox::Cfp2Status::KivNboAttrLogSa> cfp2StatusNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::Cfp2Status const> const&) {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::Mox::Cfp2Status::KivNboAttrLogSa> cfp2StatusNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::Cfp2Status const> const&) const {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::Mox::UserFpgaStatus::KivNboAttrLogSa> userFpgaStatusNboAttrLogAdapterIs(
      Kiv_BitSet bits, Kiv::Ptr<::Hardware::Mox::UserFpgaStatus> const& child, uint32_t n,
      Kiv::Ptr<Kiv::NboAttrLog::Out> const&, Kiv::PtrInterface* context) {
    return childAdapterIs(MoxStatus::kUserFpgaStatus, bits, child, n, context);
  }
  Kiv::Ptr<::Hardware::Mox::UserFpgaStatus::KivNboAttrLogSa> userFpgaStatusNboAttrLogAdapterDel(
      Kiv::Ptr<::Hardware::Mox::UserFpgaStatus> const& child) {
    return childAdapterDel(child);
  }
  Kiv::Ptr<::Hardware::Mox::UserFpgaStatus::KivNboAttrLogSa> userFpgaStatusNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::UserFpgaStatus const> const&) {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::Mox::UserFpgaStatus::KivNboAttrLogSa> userFpgaStatusNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::UserFpgaStatus const> const&) const {
    return nullptr;
  }
};

}  // namespace Hardware::Mox
