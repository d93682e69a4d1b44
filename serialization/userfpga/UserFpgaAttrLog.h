// The stream adapters of the user FPGA and its blocks: the configuration with its three single
// children and its reset outputs filed by name, the error, status and programming blocks, and the
// HwFpgaBogon with its two collections of outputs.
#pragma once

#include <hwmox/hardware/UserFpgaBlocks.h>
#include <hwmox/model/userfpga/UserFpgaConfig.h>
#include <hwmox/platform/kiv/attrlog/NamedAdapter.h>
#include <hwmox/serialization/outputs/OutputsAttrLog.h>

namespace Hardware::Mox {

class UserFpgaError::KivNboAttrLogSa
    : public Kiv::AttrLog::NamedAdapter<UserFpgaError, UserFpgaError::KivNboAttrLogSa> {
 public:
  using NamedAdapter::NamedAdapter;

  class FlowOut : public Kiv::AttrLog::FlowOut {
   public:
    using Kiv::AttrLog::FlowOut::FlowOut;
    // One bit per logged attribute: a dirty bit, or a keyed attribute's has-synced bit.
    struct KivDirtyBitSet0 : Kiv::AttrLog::DirtyBits {
      void kivIsErrorResetDirtyIs(bool b) const { dirtyIs(UserFpgaError::kErrorReset, b); }
    };
    KivDirtyBitSet0 kivDirtyBitSet0() { return {this}; }
  };

  // The flow-out handlers, one per logged attribute.
  void onErrorReset() { flowOutOf(UserFpgaError::kErrorReset); }
};

}  // namespace Hardware::Mox

namespace Hardware {

class UserFpgaStatusBlock::KivNboAttrLogSa
    : public Kiv::AttrLog::NamedAdapter<UserFpgaStatusBlock, UserFpgaStatusBlock::KivNboAttrLogSa> {
 public:
  using NamedAdapter::NamedAdapter;

  class FlowOut : public Kiv::AttrLog::FlowOut {
   public:
    using Kiv::AttrLog::FlowOut::FlowOut;
    // One bit per logged attribute: a dirty bit, or a keyed attribute's has-synced bit.
    struct KivDirtyBitSet0 : Kiv::AttrLog::DirtyBits {
      void kivStatusGpoHasSyncedIs(bool b) const { hasSyncedIs(UserFpgaStatusBlock::kStatusGpo, b); }
    };
    KivDirtyBitSet0 kivDirtyBitSet0() { return {this}; }
    // The dirty entry of one member: set (made when absent), removed (answering its flag).
    void kivIsStatusGpoDirtyIs(Kiv::String8 const& key, bool b) {
      keyDirtyIs(UserFpgaStatusBlock::kStatusGpo, Kiv::AttrLog::Key::of(Kiv::String8(key)), b);
    }
    bool kivIsStatusGpoDirtyDel(Kiv::String8 const& key) {
      return keyDirtyDel(UserFpgaStatusBlock::kStatusGpo, Kiv::AttrLog::Key::of(Kiv::String8(key)));
    }
  };

  // The flow-out handlers, one per logged attribute.
  void onStatusGpo(Kiv::String8 const& key) { flowOutOf(UserFpgaStatusBlock::kStatusGpo, key); }
};

class UserFpgaProgrammingBlock::KivNboAttrLogSa
    : public Kiv::AttrLog::NamedAdapter<UserFpgaProgrammingBlock, UserFpgaProgrammingBlock::KivNboAttrLogSa> {
 public:
  using NamedAdapter::NamedAdapter;

  class FlowOut : public Kiv::AttrLog::FlowOut {
   public:
    using Kiv::AttrLog::FlowOut::FlowOut;
    // One bit per logged attribute: a dirty bit, or a keyed attribute's has-synced bit.
    struct KivDirtyBitSet0 : Kiv::AttrLog::DirtyBits {
      void kivIsProgrammingDoneDirtyIs(bool b) const { dirtyIs(UserFpgaProgrammingBlock::kProgrammingDone, b); }
    };
    KivDirtyBitSet0 kivDirtyBitSet0() { return {this}; }
  };

  // The flow-out handlers, one per logged attribute.
  void onProgrammingDone() { flowOutOf(UserFpgaProgrammingBlock::kProgrammingDone); }
};

class HwFpgaBogon::KivNboAttrLogSa : public Kiv::AttrLog::NamedAdapter<HwFpgaBogon, HwFpgaBogon::KivNboAttrLogSa> {
 public:
  using NamedAdapter::NamedAdapter;

  class FlowOut : public Kiv::AttrLog::FlowOut {
   public:
    using Kiv::AttrLog::FlowOut::FlowOut;
    // One bit per logged attribute: a dirty bit, or a keyed attribute's has-synced bit.
    struct KivDirtyBitSet0 : Kiv::AttrLog::DirtyBits {
      void kivDummySetClearGpoHasSyncedIs(bool b) const { hasSyncedIs(HwFpgaBogon::kDummySetClearGpo, b); }
      void kivDummyRegisterGpoHasSyncedIs(bool b) const { hasSyncedIs(HwFpgaBogon::kDummyRegisterGpo, b); }
    };
    KivDirtyBitSet0 kivDirtyBitSet0() { return {this}; }
    // The dirty entry of one member: set (made when absent), removed (answering its flag).
    void kivIsDummySetClearGpoDirtyIs(Kiv::Name const& key, bool b) {
      keyDirtyIs(HwFpgaBogon::kDummySetClearGpo, Kiv::AttrLog::Key::of(Kiv::String8(key)), b);
    }
    bool kivIsDummySetClearGpoDirtyDel(Kiv::Name const& key) {
      return keyDirtyDel(HwFpgaBogon::kDummySetClearGpo, Kiv::AttrLog::Key::of(Kiv::String8(key)));
    }
    void kivIsDummyRegisterGpoDirtyIs(Kiv::Name const& key, bool b) {
      keyDirtyIs(HwFpgaBogon::kDummyRegisterGpo, Kiv::AttrLog::Key::of(Kiv::String8(key)), b);
    }
    bool kivIsDummyRegisterGpoDirtyDel(Kiv::Name const& key) {
      return keyDirtyDel(HwFpgaBogon::kDummyRegisterGpo, Kiv::AttrLog::Key::of(Kiv::String8(key)));
    }
  };

  // The flow-out handlers, one per logged attribute.
  void onDummySetClearGpo(Kiv::Name const& key) { flowOutOf(HwFpgaBogon::kDummySetClearGpo, key); }
  void onDummyRegisterGpo(Kiv::Name const& key) { flowOutOf(HwFpgaBogon::kDummyRegisterGpo, key); }

  // Per child attribute: the maker of the child's adapter on this log (announcing the child),
  // its removal from the log, and the lookup, which finds nothing: a child's adapter is found
  // through the child's own hook (kivNboAttrLogSa).
  Kiv::Ptr<::Hardware::SetClearGpo::KivNboAttrLogSa> dummySetClearGpoNboAttrLogAdapterIs(
      Kiv_BitSet bits, Kiv::Ptr<::Hardware::SetClearGpo> const& child, uint32_t n,
      Kiv::Ptr<Kiv::NboAttrLog::Out> const&, Kiv::PtrInterface* context) {
    return childAdapterIs(HwFpgaBogon::kDummySetClearGpo, bits, child, n, context);
  }
  Kiv::Ptr<::Hardware::SetClearGpo::KivNboAttrLogSa> dummySetClearGpoNboAttrLogAdapterDel(
      Kiv::Ptr<::Hardware::SetClearGpo> const& child) {
    return childAdapterDel(child);
  }
  Kiv::Ptr<::Hardware::SetClearGpo::KivNboAttrLogSa> dummySetClearGpoNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::SetClearGpo const> const&) {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::SetClearGpo::KivNboAttrLogSa> dummySetClearGpoNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::SetClearGpo const> const&) const {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::RegisterGpo::KivNboAttrLogSa> dummyRegisterGpoNboAttrLogAdapterIs(
      Kiv_BitSet bits, Kiv::Ptr<::Hardware::RegisterGpo> const& child, uint32_t n,
      Kiv::Ptr<Kiv::NboAttrLog::Out> const&, Kiv::PtrInterface* context) {
    return childAdapterIs(HwFpgaBogon::kDummyRegisterGpo, bits, child, n, context);
  }
  Kiv::Ptr<::Hardware::RegisterGpo::KivNboAttrLogSa> dummyRegisterGpoNboAttrLogAdapterDel(
      Kiv::Ptr<::Hardware::RegisterGpo> const& child) {
    return childAdapterDel(child);
  }
  Kiv::Ptr<::Hardware::RegisterGpo::KivNboAttrLogSa> dummyRegisterGpoNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::RegisterGpo const> const&) {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::RegisterGpo::KivNboAttrLogSa> dummyRegisterGpoNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::RegisterGpo const> const&) const {
    return nullptr;
  }
};

}  // namespace Hardware

namespace Hardware::Mox {

class UserFpgaConfig::KivNboAttrLogSa
    : public Kiv::AttrLog::NamedAdapter<UserFpgaConfig, UserFpgaConfig::KivNboAttrLogSa> {
 public:
  using NamedAdapter::NamedAdapter;

  class FlowOut : public Kiv::AttrLog::FlowOut {
   public:
    using Kiv::AttrLog::FlowOut::FlowOut;
    // One bit per logged attribute: a dirty bit, or a keyed attribute's has-synced bit.
    struct KivDirtyBitSet0 : Kiv::AttrLog::DirtyBits {
      void kivIsErrorBlockDirtyIs(bool b) const { dirtyIs(UserFpgaConfig::kErrorBlock, b); }
      void kivIsProgrammingBlockDirtyIs(bool b) const { dirtyIs(UserFpgaConfig::kProgrammingBlock, b); }
      void kivIsStatusBlockDirtyIs(bool b) const { dirtyIs(UserFpgaConfig::kStatusBlock, b); }
      void kivResetGpoHasSyncedIs(bool b) const { hasSyncedIs(UserFpgaConfig::kResetGpo, b); }
      void kivIsPcieAccessGpoDirtyIs(bool b) const { dirtyIs(UserFpgaConfig::kPcieAccessGpo, b); }
    };
    KivDirtyBitSet0 kivDirtyBitSet0() { return {this}; }
    // The dirty entry of one member: set (made when absent), removed (answering its flag).
    void kivIsResetGpoDirtyIs(Kiv::String8 const& key, bool b) {
      keyDirtyIs(UserFpgaConfig::kResetGpo, Kiv::AttrLog::Key::of(Kiv::String8(key)), b);
    }
    bool kivIsResetGpoDirtyDel(Kiv::String8 const& key) {
      return keyDirtyDel(UserFpgaConfig::kResetGpo, Kiv::AttrLog::Key::of(Kiv::String8(key)));
    }
  };

  // The flow-out handlers, one per logged attribute.
  void onErrorBlock() { flowOutOf(UserFpgaConfig::kErrorBlock); }
  void onProgrammingBlock() { flowOutOf(UserFpgaConfig::kProgrammingBlock); }
  void onStatusBlock() { flowOutOf(UserFpgaConfig::kStatusBlock); }
  void onResetGpo(Kiv::String8 const& key) { flowOutOf(UserFpgaConfig::kResetGpo, key); }
  void onPcieAccessGpo() { flowOutOf(UserFpgaConfig::kPcieAccessGpo); }

  // Per child attribute: the maker of the child's adapter on this log (announcing the child),
  // its removal from the log, and the lookup, which finds nothing: a child's adapter is found
  // through the child's own hook (kivNboAttrLogSa).
  Kiv::Ptr<::Hardware::Mox::UserFpgaError::KivNboAttrLogSa> errorBlockNboAttrLogAdapterIs(
      Kiv_BitSet bits, Kiv::Ptr<::Hardware::Mox::UserFpgaError> const& child, uint32_t n,
      Kiv::Ptr<Kiv::NboAttrLog::Out> const&, Kiv::PtrInterface* context) {
    return childAdapterIs(UserFpgaConfig::kErrorBlock, bits, child, n, context);
  }
  Kiv::Ptr<::Hardware::Mox::UserFpgaError::KivNboAttrLogSa> errorBlockNboAttrLogAdapterDel(
      Kiv::Ptr<::Hardware::Mox::UserFpgaError> const& child) {
    return childAdapterDel(child);
  }
  Kiv::Ptr<::Hardware::Mox::UserFpgaError::KivNboAttrLogSa> errorBlockNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::UserFpgaError const> const&) {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::Mox::UserFpgaError::KivNboAttrLogSa> errorBlockNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::UserFpgaError const> const&) const {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::UserFpgaProgrammingBlock::KivNboAttrLogSa> programmingBlockNboAttrLogAdapterIs(
      Kiv_BitSet bits, Kiv::Ptr<::Hardware::UserFpgaProgrammingBlock> const& child, uint32_t n,
      Kiv::Ptr<Kiv::NboAttrLog::Out> const&, Kiv::PtrInterface* context) {
    return childAdapterIs(UserFpgaConfig::kProgrammingBlock, bits, child, n, context);
  }
  Kiv::Ptr<::Hardware::UserFpgaProgrammingBlock::KivNboAttrLogSa> programmingBlockNboAttrLogAdapterDel(
      Kiv::Ptr<::Hardware::UserFpgaProgrammingBlock> const& child) {
    return childAdapterDel(child);
  }
  Kiv::Ptr<::Hardware::UserFpgaProgrammingBlock::KivNboAttrLogSa> programmingBlockNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::UserFpgaProgrammingBlock const> const&) {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::UserFpgaProgrammingBlock::KivNboAttrLogSa> programmingBlockNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::UserFpgaProgrammingBlock const> const&) const {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::UserFpgaStatusBlock::KivNboAttrLogSa> statusBlockNboAttrLogAdapterIs(
      Kiv_BitSet bits, Kiv::Ptr<::Hardware::UserFpgaStatusBlock> const& child, uint32_t n,
      Kiv::Ptr<Kiv::NboAttrLog::Out> const&, Kiv::PtrInterface* context) {
    return childAdapterIs(UserFpgaConfig::kStatusBlock, bits, child, n, context);
  }
  Kiv::Ptr<::Hardware::UserFpgaStatusBlock::KivNboAttrLogSa> statusBlockNboAttrLogAdapterDel(
      Kiv::Ptr<::Hardware::UserFpgaStatusBlock> const& child) {
    return childAdapterDel(child);
  }
  Kiv::Ptr<::Hardware::UserFpgaStatusBlock::KivNboAttrLogSa> statusBlockNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::UserFpgaStatusBlock const> const&) {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::UserFpgaStatusBlock::KivNboAttrLogSa> statusBlockNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::UserFpgaStatusBlock const> const&) const {
    return nullptr;
  }
};

}  // namespace Hardware::Mox
