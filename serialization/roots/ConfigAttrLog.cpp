// The Config root's stream adapter: the rows of its description, entered for the runtime's hook.
#include <hwmox/serialization/roots/ConfigAttrLog.h>

#include <hwmox/serialization/device/MoxConfigAttrLog.h>

namespace Hardware::Mox {

Kiv::AttrLog::Plan const& Config::KivNboAttrLogSa::plan() {
  static Kiv::AttrLog::Plan const& p = *[] {
    auto* plan = new Kiv::AttrLog::Plan;  // kept for the life of the process
    plan->typeNames = {"Hardware::Mox::Config"};
    plan->writeArguments = [](Kiv::AttrLog::Adapter& sa, Kiv::Entity const& e) {
      Kiv::AttrLog::writeArguments(sa, e);
    };
    plan->owned = Kiv::AttrLog::logRows(Config::_fwkType(), {}, {});
    for (auto const& r : plan->owned) plan->rows.push_back(r.get());
    return plan;
  }();
  return p;
}

namespace {

Kiv::Ptr<Kiv::Entity::KivNboAttrLogSa> makeAdapter(Kiv::Entity& e, uint32_t bits, uint32_t n,
                                                   Kiv::Ptr<Kiv::NboAttrLog::Out> const& out,
                                                   Kiv::PtrInterface* context) {
  return Kiv::kivAttrLogAdapterNew<Config::KivNboAttrLogSa>(bits, Kiv::Ptr<Config>(static_cast<Config*>(&e)), n, out,
                                                            context);
}
struct RegisterRoot {
  RegisterRoot() {
    Kiv::kivAttrLogFactoryIs(typeid(Config),
                             Kiv::AttrLogAdapterFactory{&typeid(Config::KivNboAttrLogSa), &makeAdapter});
  }
} const registerRoot;

}  // namespace
}  // namespace Hardware::Mox
