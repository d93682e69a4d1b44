// Hardware::Mox::MoxConfig::KivNboAttrLogSa: the stream adapter of one device configuration on one
// output log, on the stream-adapter engine (AttrLogAdapter.h) with the rows of MoxConfig's
// description (Rows.h).
//
// It logs the 31 attributes of a MoxConfig: the eight register offsets and configReady as values,
// the seven single children and the fifteen keyed collections as instantiation records (name,
// constructor arguments, the entity id of the child's own stream adapter on the same log) and
// deletion records. A collection is sent whole between a begin and an end transaction marker
// after a backlog or on a new log; the peer's end marker deletes the members it was not sent.
// Where the device departs from the pattern is fpgaProgrammer: a programmer keeps no arguments of
// its own, so its record carries those of its hardware-access method and ends with the ids of both
// adapters, the programmer's first.
//
//   Kiv::Ptr<Kiv::AttrLogConnection> c = ...;
//   c->mount(config);                    // the Config root; each device gets its adapter from it
//   device->flashRateIs("fr0", 0x40);    // {device's id, 265, var, 0, 151} "fr0" 0x40 <fr0's id>
#pragma once

#include "model/device/MoxConfig.h"
#include "serialization/Rows.h"

namespace Hardware::Mox {

class MoxConfig::KivNboAttrLogSa : public Hardware::AttrLog::AdapterOf<MoxConfig> {
 public:
  // The reactor adapter: hears every change of the device through the generic change hook.
  using KivNboAttrLogSaAdapter_ = Hardware::AttrLog::ReactorOf<MoxConfig>;

  KivNboAttrLogSa(Kiv_BitSet bits, Kiv::Ptr<MoxConfig> const& entity, uint32_t n,
                  Kiv::Ptr<Kiv::NboAttrLog::Out> const& out, Kiv::PtrInterface* context)
      : AdapterOf(bits, entity, n, out, context, plan()) {}

  // One row per logged attribute, in attribute order.
  static Hardware::AttrLog::Plan const& plan();
};

}  // namespace Hardware::Mox
