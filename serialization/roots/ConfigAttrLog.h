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

#include "model/roots/Config.h"
#include "serialization/Rows.h"

namespace Hardware::Mox {

class Config::KivNboAttrLogSa : public Hardware::AttrLog::AdapterOf<Config> {
 public:
  using KivNboAttrLogSaAdapter_ = Hardware::AttrLog::ReactorOf<Config>;

  KivNboAttrLogSa(Kiv_BitSet bits, Kiv::Ptr<Config> const& entity, uint32_t n,
                  Kiv::Ptr<Kiv::NboAttrLog::Out> const& out, Kiv::PtrInterface* context)
      : AdapterOf(bits, entity, n, out, context, plan()) {}

  static Hardware::AttrLog::Plan const& plan();
};

}  // namespace Hardware::Mox
