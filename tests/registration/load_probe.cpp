// Loads libHwMox into a process that has only the runtime, with the introspection reactor ready or
// not, and reports what the load left in the registry as key=value lines.
//
//   hwmox-load-probe LIBRARY ready    the reactor is ready at load
//   hwmox-load-probe LIBRARY late     not ready at load; ready afterwards, then one type getter call
//   hwmox-load-probe LIBRARY never    never ready
//   hwmox-load-probe LIBRARY time     the reactor ready; prints the nanoseconds dlopen took
//   hwmox-load-probe LIBRARY time-unready   the same with the reactor not ready (nothing registers)
//   hwmox-load-probe LIBRARY time-registration   loads unready, then prints the nanoseconds the
//                                                first getter call takes to register all three sources
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include <hwmox/platform/kiv/Registry.h>

namespace {

char const* const kTypeNames[] = {
    "Hardware::Mox::SystemReset::ResetType",
    "Hardware::Mox::MoxStatus::ResetCause",
    "Hardware::Mox::InterruptBlockBit",
    "Hardware::Mox::InterruptBlockBitImpl",
    "Hardware::Mox::SystemReset",
    "Hardware::Mox::NmiHandlerType",
    "Hardware::Mox::DriverConfig",
    "Hardware::Mox::FlashRate",
    "Hardware::Mox::LedBlock",
    "Hardware::Mox::ExtResetCauseConfig",
    "Hardware::Mox::MoxTempSensorConfig",
    "Hardware::Mox::UserFpgaError",
    "Hardware::Mox::UserFpgaConfig",
    "Hardware::Mox::UserFpgaStatus",
    "Hardware::Mox::MoxXcvrConfig",
    "Hardware::Mox::SfpPlusConfig",
    "Hardware::Mox::SfpPlusStatus",
    "Hardware::Mox::QsfpPlusConfig",
    "Hardware::Mox::QsfpPlusStatus",
    "Hardware::Mox::MicroblazeConfig",
    "Hardware::Mox::MboConfig",
    "Hardware::Mox::MboStatus",
    "Hardware::Mox::Cfp2Config",
    "Hardware::Mox::Cfp2Status",
    "Hardware::Mox::ModeControlBlock",
    "Hardware::Mox::VoltageRailBlock",
    "Hardware::Mox::MoxStatus",
    "Hardware::Mox::MoxConfig",
    "Hardware::Mox::Config",
    "Hardware::Mox::Status",
    "IrqHamImplPresentReactor",
    "GpoHamImplPresentReactor",
    "Hardware::SetClearGpo",
    "Hardware::SetClearGpoImpl",
    "Hardware::RegisterGpo",
    "Hardware::RegisterGpoImpl",
    "Hardware::UserFpgaStatusBlock",
    "Hardware::UserFpgaProgrammingBlock",
    "Hardware::HwFpgaBogon",
};

struct CacheEntry {
  char const* type;
  char const* attr;
};

void* need(void* library, char const* symbol) {
  void* p = dlsym(library, symbol);
  if (!p) {
    std::printf("error=missing symbol %s\n", symbol);
    std::exit(2);
  }
  return p;
}

void report(void* library, char const* stage) {
  auto r = Kiv::IntrospectionReactor::global();
  int nodes = 0, named = 0, registered = 0, attributes = 0;
  for (char const* name : kTypeNames) {
    Kiv::KivType const* t = r->type(name);
    if (!t) continue;
    ++nodes;
    named += t->fullName().view() == name;
    registered += t->registered();
    attributes += static_cast<int>(t->attributeQ().size());
  }
  std::printf("%s.nodes=%d\n%s.named=%d\n%s.registered=%d\n%s.attributes=%d\n%s.openScopes=%zu\n", stage, nodes, stage,
              named, stage, registered, stage, attributes, stage, r->scopeDepth());
  char const* const sources[][2] = {{"HwMox", "_ZN8Hardware3Mox11hwMoxSourceE"},
                                    {"MoxIrqHam", "_ZN8Hardware3Mox15moxIrqHamSourceE"},
                                    {"HwFpga", "_ZN8Hardware3Mox12hwFpgaSourceE"}};
  for (auto const& s : sources) {
    auto const* state = static_cast<Kiv::SchemaSource const*>(need(library, s[1]));
    std::printf("%s.%s.done=%d\n%s.%s.failed=%d\n", stage, s[0], state->done, stage, s[0], state->failed);
  }
  // Each cache entry against what the type's scope holds under the name now.
  auto entry =
      reinterpret_cast<Kiv::KivAttr const* (*)(std::size_t)>(need(library, "_ZN8Hardware3Mox9attrCache5entryEm"));
  auto const* entries = static_cast<CacheEntry const*>(need(library, "_ZN8Hardware3Mox9attrCache8kEntriesE"));
  int filled = 0, same = 0;
  for (std::size_t i = 0; i < 262; ++i) {
    Kiv::KivAttr const* cached = entry(i);
    Kiv::KivType const* t = r->type(entries[i].type);
    Kiv::KivAttr const* now = t ? t->attribute(entries[i].attr) : nullptr;
    filled += cached != nullptr;
    same += cached == now;
  }
  std::printf("%s.cacheFilled=%d\n%s.cacheCurrent=%d\n", stage, filled, stage, same);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s LIBRARY ready|late|never|time|time-unready|time-registration\n", argv[0]);
    return 2;
  }
  std::string const mode = argv[2];
  auto r = Kiv::IntrospectionReactor::global();
  if (mode == "late" || mode == "never" || mode == "time-unready" || mode == "time-registration") {
    r->subject()->ready = 0;
  }

  auto const start = std::chrono::steady_clock::now();
  void* library = dlopen(argv[1], RTLD_NOW | RTLD_GLOBAL);
  auto const end = std::chrono::steady_clock::now();
  if (!library) {
    std::printf("error=%s\n", dlerror());
    return 2;
  }
  if (mode == "time-registration") {
    r->subject()->ready = 1;
    auto getter = reinterpret_cast<Kiv::KivType const* (*)()>(need(library, "_ZN8Hardware3Mox9FlashRate8_fwkTypeEv"));
    auto const begin = std::chrono::steady_clock::now();
    getter();
    auto const done = std::chrono::steady_clock::now();
    std::printf("%lld\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(done - begin).count()));
    return 0;
  }
  if (mode == "time" || mode == "time-unready") {
    std::printf("%lld\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count()));
    return 0;
  }
  report(library, "load");
  if (mode == "late") {
    r->subject()->ready = 1;
    auto getter = reinterpret_cast<Kiv::KivType const* (*)()>(need(library, "_ZN8Hardware3Mox9FlashRate8_fwkTypeEv"));
    getter();
    report(library, "after");
  }
  return 0;
}
