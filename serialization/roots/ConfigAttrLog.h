// Hardware::Mox::Config::KivNboAttrLogSa: the stream adapter of the configuration root on one
// output log, on the stream-adapter engine (AttrLogAdapter.h). Its one logged attribute is the
// collection moxConfig (258): each device travels as a member record (its name, its status as an
// entity id, the id of the device's own MoxConfig stream adapter), its deletion as -258 with the
// name; after a backlog or on a new log the whole collection is sent between transaction markers.
//
//   Kiv::Ptr<Kiv::AttrLogConnection> c = ...;
//   c->mount(config);            // orphan record of the root, then every device and its state
//   config->moxConfigIs("mox1", status1);   // {root's id, 258, var, 0, 151} "mox1" <status id> <id>
#pragma once

#include "model/roots/Config.h"
#include "serialization/AttrLogRows.h"

namespace Hardware::Mox {

class Config::KivNboAttrLogSa : public Hardware::AttrLog::Adapter {
 public:
  class KivNboAttrLogSaAdapter_;

  KivNboAttrLogSa(Kiv_BitSet bits, Kiv::Ptr<Config> const& entity, uint32_t n,
                  Kiv::Ptr<Kiv::NboAttrLog::Out> const& out, Kiv::PtrInterface* context);

  Kiv::Ptr<Config> notifier() const { return Kiv::Ptr<Config>(static_cast<Config*>(entity())); }
  static Hardware::AttrLog::Plan const& plan();

 protected:
  ~KivNboAttrLogSa() override;

 private:
  Kiv::Ptr<KivNboAttrLogSaAdapter_> reactor_;
};

}  // namespace Hardware::Mox
