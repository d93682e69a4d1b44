// Hardware::Mox::MoxConfig::KivNboAttrLogSa: the stream adapter of one device configuration on one
// output log, on the stream-adapter engine (AttrLogAdapter.h).
//
// It logs the 31 attributes of a MoxConfig: the eight register offsets and configReady as values,
// the seven single children and the fifteen keyed collections as instantiation records (name,
// constructor arguments, the entity id of the child's own stream adapter on the same log) and
// deletion records. A collection is sent whole between a begin and an end transaction marker
// after a backlog or on a new log; the peer's end marker deletes the members it was not sent.
// An fpgaProgrammer record carries, after the programmer's own id, the id of the adapter of the
// programmer's hardware-access method, whose six values stand in for the programmer's arguments.
//
//   Kiv::Ptr<Kiv::AttrLogConnection> c = ...;
//   c->mount(config);          // the Config root; each device gets its adapter from the root's
//   device->flashRateIs("fr0", 0x40);   // {device's id, 265, var, 0, 151} "fr0" 0x40 <fr0's id>
#pragma once

#include "model/device/MoxConfig.h"
#include "serialization/AttrLogRows.h"

namespace Hardware::Mox {

class MoxConfig::KivNboAttrLogSa : public Hardware::AttrLog::Adapter {
 public:
  class KivNboAttrLogSaAdapter_;

  KivNboAttrLogSa(Kiv_BitSet bits, Kiv::Ptr<MoxConfig> const& entity, uint32_t n,
                  Kiv::Ptr<Kiv::NboAttrLog::Out> const& out, Kiv::PtrInterface* context);

  Kiv::Ptr<MoxConfig> notifier() const { return Kiv::Ptr<MoxConfig>(static_cast<MoxConfig*>(entity())); }
  // One row per logged attribute, in attribute order.
  static Hardware::AttrLog::Plan const& plan();

 protected:
  ~KivNboAttrLogSa() override;

 private:
  Kiv::Ptr<KivNboAttrLogSaAdapter_> reactor_;
};

}  // namespace Hardware::Mox
