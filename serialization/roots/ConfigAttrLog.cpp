// The Config root's stream adapter: its one collection row.
#include "serialization/roots/ConfigAttrLog.h"

#include "serialization/device/MoxConfigAttrLog.h"

namespace Hardware::AttrLog {
namespace {

using Hardware::Mox::Config;

Ptr<Kiv::Entity::KivNboAttrLogSa> makeAdapter(Entity& e, uint32_t bits, uint32_t n, Ptr<Out> const& out,
                                              Kiv::PtrInterface* context) {
  return Kiv::kivAttrLogAdapterNew<Config::KivNboAttrLogSa>(bits, Ptr<Config>(static_cast<Config*>(&e)), n, out,
                                                            context);
}
struct RegisterRoot {
  RegisterRoot() {
    Kiv::kivAttrLogFactoryIs(typeid(Config), Kiv::AttrLogAdapterFactory{&typeid(Config::KivNboAttrLogSa), &makeAdapter});
  }
} const registerRoot;

}  // namespace
}  // namespace Hardware::AttrLog

namespace Hardware::Mox {

using namespace Hardware::AttrLog;

Plan const& Config::KivNboAttrLogSa::plan() {
  using MoxConfigDel = Kiv::Ptr<MoxConfig> (Config::*)(Kiv::Name const&);
  static ChildCollectionRow<Config, MoxConfig, &Config::moxConfigIter, &Config::moxConfig, &Config::moxConfigIs,
                            static_cast<MoxConfigDel>(&Config::moxConfigDel)> const moxConfig(kMoxConfig);
  static Plan const p{{"Hardware::Mox::Config"}, nullptr, {&moxConfig}};
  return p;
}

}  // namespace Hardware::Mox
