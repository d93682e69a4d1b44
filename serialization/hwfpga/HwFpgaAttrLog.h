// The stream adapters of the user-FPGA blocks of the hardware layer: the status block with its
// status outputs filed by name, the programming block with its done flag, and the HwFpgaBogon with
// its two collections of outputs.
#pragma once

#include <hwmox/hardware/UserFpgaBlocks.h>
#include <hwmox/platform/kiv/attrlog/NamedAdapter.h>
#include <hwmox/serialization/outputs/OutputsAttrLog.h>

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
