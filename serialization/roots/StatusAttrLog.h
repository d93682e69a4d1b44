// Hardware::Mox::Status::KivNboAttrLogSa: the stream adapter of the status root, whose one logged
// attribute is the collection moxStatus.
#pragma once

#include <hwmox/model/roots/Status.h>
#include <hwmox/platform/kiv/attrlog/NamedAdapter.h>
#include <hwmox/serialization/status/StatusAttrLog.h>

namespace Hardware::Mox {

class Status::KivNboAttrLogSa : public Kiv::AttrLog::NamedAdapter<Status, Status::KivNboAttrLogSa> {
 public:
  using NamedAdapter::NamedAdapter;

  class FlowOut : public Kiv::AttrLog::FlowOut {
   public:
    using Kiv::AttrLog::FlowOut::FlowOut;
    // One bit per logged attribute: a dirty bit, or a keyed attribute's has-synced bit.
    struct KivDirtyBitSet0 : Kiv::AttrLog::DirtyBits {
      void kivMoxStatusHasSyncedIs(bool b) const { hasSyncedIs(Status::kMoxStatus, b); }
    };
    KivDirtyBitSet0 kivDirtyBitSet0() { return {this}; }
    // The dirty entry of one member: set (made when absent), removed (answering its flag).
    void kivIsMoxStatusDirtyIs(Kiv::Name const& key, bool b) {
      keyDirtyIs(Status::kMoxStatus, Kiv::AttrLog::Key::of(Kiv::String8(key)), b);
    }
    bool kivIsMoxStatusDirtyDel(Kiv::Name const& key) {
      return keyDirtyDel(Status::kMoxStatus, Kiv::AttrLog::Key::of(Kiv::String8(key)));
    }
  };

  // The flow-out handlers, one per logged attribute.
  void onMoxStatus(Kiv::Name const& key) { flowOutOf(Status::kMoxStatus, key); }

  // Per child attribute: the maker of the child's adapter on this log (announcing the child),
  // its removal from the log, and the lookup, which finds nothing: a child's adapter is found
  // through the child's own hook (kivNboAttrLogSa).
  Kiv::Ptr<::Hardware::Mox::MoxStatus::KivNboAttrLogSa> moxStatusNboAttrLogAdapterIs(
      Kiv_BitSet bits, Kiv::Ptr<::Hardware::Mox::MoxStatus> const& child, uint32_t n,
      Kiv::Ptr<Kiv::NboAttrLog::Out> const&, Kiv::PtrInterface* context) {
    return childAdapterIs(Status::kMoxStatus, bits, child, n, context);
  }
  Kiv::Ptr<::Hardware::Mox::MoxStatus::KivNboAttrLogSa> moxStatusNboAttrLogAdapterDel(
      Kiv::Ptr<::Hardware::Mox::MoxStatus> const& child) {
    return childAdapterDel(child);
  }
  Kiv::Ptr<::Hardware::Mox::MoxStatus::KivNboAttrLogSa> moxStatusNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::MoxStatus const> const&) {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::Mox::MoxStatus::KivNboAttrLogSa> moxStatusNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::MoxStatus const> const&) const {
    return nullptr;
  }
};

}  // namespace Hardware::Mox
