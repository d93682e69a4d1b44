// Hardware::Mox::Config::KivNboAttrLogSa: the stream adapter of the configuration root on one
// output log, on the stream-adapter engine (AttrLogAdapter.h) with the rows of Config's
// description (Rows.h). Its one logged attribute is the collection moxConfig (258): each device
// travels as a member record (its name, its status as an entity id, the id of the device's own
// MoxConfig stream adapter), its removal as -258 with the name; after a backlog or on a new log the
// whole collection is sent between transaction markers.
//
//   Kiv::Ptr<Kiv::AttrLogConnection> c = ...;
//   c->mount(config);                        // the root's orphan record, then every device
//   config->moxConfigIs("mox1", status1);    // {root's id, 258, var, 0, 151} "mox1" <status> <id>
#pragma once

#include <hwmox/model/roots/Config.h>
#include <hwmox/platform/kiv/attrlog/NamedAdapter.h>
#include <hwmox/platform/kiv/attrlog/Rows.h>
#include <hwmox/serialization/device/MoxConfigAttrLog.h>

namespace Hardware::Mox {

class Config::KivNboAttrLogSa : public Kiv::AttrLog::NamedAdapter<Config, Config::KivNboAttrLogSa> {
 public:
  KivNboAttrLogSa(Kiv_BitSet bits, Kiv::Ptr<Config> const& entity, uint32_t n,
                  Kiv::Ptr<Kiv::NboAttrLog::Out> const& out, Kiv::PtrInterface* context)
      : NamedAdapter(bits, entity, n, out, context, plan()) {}
  // One row per logged attribute, in attribute order.
  static Kiv::AttrLog::Plan const& plan();

  class FlowOut : public Kiv::AttrLog::FlowOut {
   public:
    using Kiv::AttrLog::FlowOut::FlowOut;
    // One bit per logged attribute: a dirty bit, or a keyed attribute's has-synced bit.
    struct KivDirtyBitSet0 : Kiv::AttrLog::DirtyBits {
      void kivMoxConfigHasSyncedIs(bool b) const { hasSyncedIs(Config::kMoxConfig, b); }
    };
    KivDirtyBitSet0 kivDirtyBitSet0() { return {this}; }
    // The dirty entry of one member: set (made when absent), removed (answering its flag).
    void kivIsMoxConfigDirtyIs(Kiv::Name const& key, bool b) {
      keyDirtyIs(Config::kMoxConfig, Kiv::AttrLog::Key::of(Kiv::String8(key)), b);
    }
    bool kivIsMoxConfigDirtyDel(Kiv::Name const& key) {
      return keyDirtyDel(Config::kMoxConfig, Kiv::AttrLog::Key::of(Kiv::String8(key)));
    }
  };

  // The flow-out handlers, one per logged attribute.
  void onMoxConfig(Kiv::Name const& key) { flowOutOf(Config::kMoxConfig, key); }

  // Per child attribute: the maker of the child's adapter on this log (announcing the child),
  // its removal from the log, and the lookup, which finds nothing: a child's adapter is found
  // through the child's own hook (kivNboAttrLogSa).
  Kiv::Ptr<::Hardware::Mox::MoxConfig::KivNboAttrLogSa> moxConfigNboAttrLogAdapterIs(
      Kiv_BitSet bits, Kiv::Ptr<::Hardware::Mox::MoxConfig> const& child, uint32_t n,
      Kiv::Ptr<Kiv::NboAttrLog::Out> const&, Kiv::PtrInterface* context) {
    return childAdapterIs(Config::kMoxConfig, bits, child, n, context);
  }
  Kiv::Ptr<::Hardware::Mox::MoxConfig::KivNboAttrLogSa> moxConfigNboAttrLogAdapterDel(
      Kiv::Ptr<::Hardware::Mox::MoxConfig> const& child) {
    return childAdapterDel(child);
  }
  Kiv::Ptr<::Hardware::Mox::MoxConfig::KivNboAttrLogSa> moxConfigNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::MoxConfig const> const&) {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::Mox::MoxConfig::KivNboAttrLogSa> moxConfigNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::MoxConfig const> const&) const {
    return nullptr;
  }
};

}  // namespace Hardware::Mox
