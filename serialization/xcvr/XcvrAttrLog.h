// The stream adapters of the transceiver configurations: MoxXcvrConfig's two references, then each
// transceiver's own attributes in a second dirty word of its flow-out (KivDirtyBitSet1), whose first
// word is the base's.
#pragma once

#include <hwmox/model/xcvr/MoxXcvrConfig.h>
#include <hwmox/platform/kiv/attrlog/NamedAdapter.h>

namespace Hardware::Mox {

class MoxXcvrConfig::KivNboAttrLogSa
    : public Kiv::AttrLog::NamedAdapter<MoxXcvrConfig, MoxXcvrConfig::KivNboAttrLogSa> {
 public:
  using NamedAdapter::NamedAdapter;

  class FlowOut : public Kiv::AttrLog::FlowOut {
   public:
    using Kiv::AttrLog::FlowOut::FlowOut;
    // One bit per logged attribute: a dirty bit, or a keyed attribute's has-synced bit.
    struct KivDirtyBitSet0 : Kiv::AttrLog::DirtyBits {
      void kivIsInterruptBlockBitDirtyIs(bool b) const { dirtyIs(MoxXcvrConfig::kInterruptBlockBit, b); }
      void kivIsPortLogicEnableDirtyIs(bool b) const { dirtyIs(MoxXcvrConfig::kPortLogicEnable, b); }
    };
    KivDirtyBitSet0 kivDirtyBitSet0() { return {this}; }
  };

  // The flow-out handlers, one per logged attribute.
  void onInterruptBlockBit() { flowOutOf(MoxXcvrConfig::kInterruptBlockBit); }
  void onPortLogicEnable() { flowOutOf(MoxXcvrConfig::kPortLogicEnable); }
};

class SfpPlusConfig::KivNboAttrLogSa
    : public Kiv::AttrLog::NamedAdapter<SfpPlusConfig, SfpPlusConfig::KivNboAttrLogSa> {
 public:
  using NamedAdapter::NamedAdapter;

  class FlowOut : public MoxXcvrConfig::KivNboAttrLogSa::FlowOut {
   public:
    using MoxXcvrConfig::KivNboAttrLogSa::FlowOut::FlowOut;
    // One bit per logged attribute: a dirty bit, or a keyed attribute's has-synced bit.
    struct KivDirtyBitSet1 : Kiv::AttrLog::DirtyBits {
      void kivIsControllerConfigDirtyIs(bool b) const { dirtyIs(SfpPlusConfig::kControllerConfig, b); }
    };
    KivDirtyBitSet1 kivDirtyBitSet1() { return {this}; }
  };

  // The flow-out handlers, one per logged attribute.
  void onInterruptBlockBit() { flowOutOf(SfpPlusConfig::kInterruptBlockBit); }
  void onPortLogicEnable() { flowOutOf(SfpPlusConfig::kPortLogicEnable); }
  void onControllerConfig() { flowOutOf(SfpPlusConfig::kControllerConfig); }
};

class QsfpPlusConfig::KivNboAttrLogSa
    : public Kiv::AttrLog::NamedAdapter<QsfpPlusConfig, QsfpPlusConfig::KivNboAttrLogSa> {
 public:
  using NamedAdapter::NamedAdapter;

  class FlowOut : public MoxXcvrConfig::KivNboAttrLogSa::FlowOut {
   public:
    using MoxXcvrConfig::KivNboAttrLogSa::FlowOut::FlowOut;
    // One bit per logged attribute: a dirty bit, or a keyed attribute's has-synced bit.
    struct KivDirtyBitSet1 : Kiv::AttrLog::DirtyBits {
      void kivIsControllerConfigDirtyIs(bool b) const { dirtyIs(QsfpPlusConfig::kControllerConfig, b); }
    };
    KivDirtyBitSet1 kivDirtyBitSet1() { return {this}; }
  };

  // The flow-out handlers, one per logged attribute.
  void onInterruptBlockBit() { flowOutOf(QsfpPlusConfig::kInterruptBlockBit); }
  void onPortLogicEnable() { flowOutOf(QsfpPlusConfig::kPortLogicEnable); }
  void onControllerConfig() { flowOutOf(QsfpPlusConfig::kControllerConfig); }
};

class MboConfig::KivNboAttrLogSa : public Kiv::AttrLog::NamedAdapter<MboConfig, MboConfig::KivNboAttrLogSa> {
 public:
  using NamedAdapter::NamedAdapter;

  class FlowOut : public MoxXcvrConfig::KivNboAttrLogSa::FlowOut {
   public:
    using MoxXcvrConfig::KivNboAttrLogSa::FlowOut::FlowOut;
    // One bit per logged attribute: a dirty bit, or a keyed attribute's has-synced bit.
    struct KivDirtyBitSet1 : Kiv::AttrLog::DirtyBits {
      void kivIsControllerConfigDirtyIs(bool b) const { dirtyIs(MboConfig::kControllerConfig, b); }
    };
    KivDirtyBitSet1 kivDirtyBitSet1() { return {this}; }
  };

  // The flow-out handlers, one per logged attribute.
  void onInterruptBlockBit() { flowOutOf(MboConfig::kInterruptBlockBit); }
  void onPortLogicEnable() { flowOutOf(MboConfig::kPortLogicEnable); }
  void onControllerConfig() { flowOutOf(MboConfig::kControllerConfig); }
};

class Cfp2Config::KivNboAttrLogSa : public Kiv::AttrLog::NamedAdapter<Cfp2Config, Cfp2Config::KivNboAttrLogSa> {
 public:
  using NamedAdapter::NamedAdapter;

  class FlowOut : public MoxXcvrConfig::KivNboAttrLogSa::FlowOut {
   public:
    using MoxXcvrConfig::KivNboAttrLogSa::FlowOut::FlowOut;
    // One bit per logged attribute: a dirty bit, or a keyed attribute's has-synced bit.
    struct KivDirtyBitSet1 : Kiv::AttrLog::DirtyBits {
      void kivIsControllerConfigDirtyIs(bool b) const { dirtyIs(Cfp2Config::kControllerConfig, b); }
      void kivIsMdioAhamDescDirtyIs(bool b) const { dirtyIs(Cfp2Config::kMdioAhamDesc, b); }
    };
    KivDirtyBitSet1 kivDirtyBitSet1() { return {this}; }
  };

  // The flow-out handlers, one per logged attribute.
  void onInterruptBlockBit() { flowOutOf(Cfp2Config::kInterruptBlockBit); }
  void onPortLogicEnable() { flowOutOf(Cfp2Config::kPortLogicEnable); }
  void onControllerConfig() { flowOutOf(Cfp2Config::kControllerConfig); }
  void onMdioAhamDesc() { flowOutOf(Cfp2Config::kMdioAhamDesc); }

  // Per child attribute: the maker of the child's adapter on this log (announcing the child),
  // its removal from the log, and the lookup, which finds nothing: a child's adapter is found
  // through the child's own hook (kivNboAttrLogSa).
  Kiv::Ptr<::MoxMdio::AhamDesc::KivNboAttrLogSa> mdioAhamDescNboAttrLogAdapterIs(
      Kiv_BitSet bits, Kiv::Ptr<::MoxMdio::AhamDesc> const& child, uint32_t n, Kiv::Ptr<Kiv::NboAttrLog::Out> const&,
      Kiv::PtrInterface* context) {
    return childAdapterIs(Cfp2Config::kMdioAhamDesc, bits, child, n, context);
  }
  Kiv::Ptr<::MoxMdio::AhamDesc::KivNboAttrLogSa> mdioAhamDescNboAttrLogAdapterDel(
      Kiv::Ptr<::MoxMdio::AhamDesc> const& child) {
    return childAdapterDel(child);
  }
  Kiv::Ptr<::MoxMdio::AhamDesc::KivNboAttrLogSa> mdioAhamDescNboAttrLogAdapter(
      Kiv::Ptr<::MoxMdio::AhamDesc const> const&) {
    return nullptr;
  }
  Kiv::Ptr<::MoxMdio::AhamDesc::KivNboAttrLogSa> mdioAhamDescNboAttrLogAdapter(
      Kiv::Ptr<::MoxMdio::AhamDesc const> const&) const {
    return nullptr;
  }
};

}  // namespace Hardware::Mox
