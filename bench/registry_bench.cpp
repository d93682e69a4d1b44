// The type registry: loading libHwMox into a fresh process, which registers all 39 types, against
// loading the libraries it builds on (no registration); and finding a type and an attribute by
// name against a std::unordered_map of strings.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include <hwmox/model/blocks/FlashRate.h>
#include <hwmox/model/device/MoxConfig.h>
#include <hwmox/platform/kiv/Registry.h>

namespace {

// The nanoseconds the probe measured in a fresh process (one dlopen of the library, or one
// registration run), or -1.
long long probeTime(char const* library, char const* mode) {
  std::string const command = std::string(HWMOX_LOAD_PROBE) + " " + library + " " + mode;
  FILE* out = popen(command.c_str(), "r");
  if (!out) return -1;
  long long ns = -1;
  if (std::fscanf(out, "%lld", &ns) != 1) ns = -1;
  if (pclose(out) != 0) ns = -1;
  return ns;
}

void timeProbe(benchmark::State& state, char const* library, char const* mode) {
  for (auto _ : state) {
    long long const ns = probeTime(library, mode);
    if (ns < 0) {
      state.SkipWithError("the load probe failed");
      return;
    }
    state.SetIterationTime(static_cast<double>(ns) * 1e-9);
  }
}

// dlopen of libHwMox: relocation, the load-time initialisers, all three registrations, the type
// nodes and the attribute-descriptor cache.
void BM_LoadAndRegisterAll39Types(benchmark::State& state) { timeProbe(state, HWMOX_LIBRARY, "time"); }
BENCHMARK(BM_LoadAndRegisterAll39Types)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(50);

// dlopen of what libHwMox links (Fru, Neighbours): the part of the load that is not ours.
void BM_LoadBaseLibrariesOnly(benchmark::State& state) { timeProbe(state, HWMOX_BASELINE_LIBRARY, "time"); }
BENCHMARK(BM_LoadBaseLibrariesOnly)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(50);

// dlopen of libHwMox with the introspection reactor not ready: everything but the registrations.
void BM_LoadWithoutRegistering(benchmark::State& state) { timeProbe(state, HWMOX_LIBRARY, "time-unready"); }
BENCHMARK(BM_LoadWithoutRegistering)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(50);

// The registration run alone, in a fresh process (cold caches): the first getter call after the
// reactor became ready registers HwMox and, nested, MoxIrqHam and HwFpga.
void BM_RegisterAll39TypesOnce(benchmark::State& state) { timeProbe(state, HWMOX_LIBRARY, "time-registration"); }
BENCHMARK(BM_RegisterAll39TypesOnce)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(50);

void BM_TypeByName(benchmark::State& state) {
  auto const r = Kiv::IntrospectionReactor::global();
  Kiv::Name const name("Hardware::Mox::MoxConfig");
  for (auto _ : state) benchmark::DoNotOptimize(r->type(name));
}
BENCHMARK(BM_TypeByName);

// The same from a plain text, which is hashed on each call.
void BM_TypeByText(benchmark::State& state) {
  auto const r = Kiv::IntrospectionReactor::global();
  std::string_view const name = "Hardware::Mox::MoxConfig";
  for (auto _ : state) benchmark::DoNotOptimize(r->type(name));
}
BENCHMARK(BM_TypeByText);

void BM_AttributeByName(benchmark::State& state) {
  Kiv::KivType const* t = Hardware::Mox::MoxConfig::_fwkType();
  Kiv::Name const name("configReady");
  for (auto _ : state) benchmark::DoNotOptimize(t->attribute(name));
}
BENCHMARK(BM_AttributeByName);

void BM_AttributeByNumber(benchmark::State& state) {
  Kiv::KivType const* t = Hardware::Mox::MoxConfig::_fwkType();
  for (auto _ : state) benchmark::DoNotOptimize(t->attribute(Kiv::AttributeId(Hardware::Mox::MoxConfig::kConfigReady)));
}
BENCHMARK(BM_AttributeByNumber);

void BM_LazyGetterAfterLoad(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Hardware::Mox::FlashRate::_fwkType());
}
BENCHMARK(BM_LazyGetterAfterLoad);

// What a user might pick instead: a map from std::string, looked up with a std::string.
void BM_BaselineUnorderedMapOfStrings(benchmark::State& state) {
  std::unordered_map<std::string, int> map;
  for (auto const& a : Hardware::Mox::MoxConfig::_fwkType()->attributeQ()) map.emplace(a->name().str(), a->id());
  std::string const key = "configReady";
  for (auto _ : state) benchmark::DoNotOptimize(map.find(key));
}
BENCHMARK(BM_BaselineUnorderedMapOfStrings);

}  // namespace
