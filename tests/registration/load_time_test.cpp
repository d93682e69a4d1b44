// Loading the library in a fresh process (the probe beside this file): with the introspection
// reactor ready, not ready until after the load, or never; and the type names the library file
// carries.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// Starts a new process for each mode, because registration at load happens once and its state
// would carry over within one process. The result maps the printed keys to their values, plus the
// exit status under "status".
std::map<std::string, std::string> probe(char const* mode) {
  std::string const command = std::string(HWMOX_LOAD_PROBE) + " " + HWMOX_LIBRARY + " " + mode;
  std::map<std::string, std::string> values;
  FILE* out = popen(command.c_str(), "r");
  // The empty map makes expectValues fail at the first key it looks for, so the failure is not
  // silent.
  if (!out) return values;
  char line[512];
  while (std::fgets(line, sizeof line, out)) {
    std::string s(line);
    if (!s.empty() && s.back() == '\n') s.pop_back();
    auto eq = s.find('=');
    // Splits at the first equals sign, so a value may itself contain one, such as an error text.
    // Lines without one are ignored.
    if (eq != std::string::npos) values[s.substr(0, eq)] = s.substr(eq + 1);
  }
  // Must follow the reading loop, since pclose waits for the process to end. The number is the
  // wait status: 0 for success, but 512 on Linux if the probe exits with 2.
  values["status"] = std::to_string(pclose(out));
  return values;
}

// Checks only the wanted keys; others in the output are ignored. The first missing key ends this
// function, though not the calling test.
void expectValues(std::map<std::string, std::string> const& got, std::map<std::string, std::string> const& want) {
  for (auto const& [key, value] : want) {
    auto it = got.find(key);
    // Adds the probe's own error text, since a failed load or a missing symbol is the likely
    // reason for a missing key.
    ASSERT_NE(it, got.end()) << key << (got.count("error") ? " " + got.at("error") : "");
    EXPECT_EQ(it->second, value) << key;
  }
}

TEST(LoadTime, AReadyReactorGetsAllThreeSourcesRegisteredAtLoad) {
  auto got = probe("ready");
  expectValues(got, {{"status", "0"},
                     {"load.nodes", "39"},
                     {"load.named", "39"},
                     {"load.registered", "39"},
                     {"load.openScopes", "0"},
                     {"load.HwMox.done", "1"},
                     {"load.MoxIrqHam.done", "1"},
                     {"load.HwFpga.done", "1"},
                     {"load.HwMox.failed", "0"},
                     {"load.MoxIrqHam.failed", "0"},
                     {"load.HwFpga.failed", "0"},
                     // Every entry is what the type's scope holds under its name.
                     {"load.cacheCurrent", "262"}});
  // The 31 kivNboAttrLogSaForMsgChannel entries come from the runtime's base type; the rest are
  // the sources' own attributes.
  EXPECT_EQ(got["load.cacheFilled"], "262");
}

// A getter call on one type, FlashRate, is enough to register all three sources. The 39 nodes
// exist before that, but without schema.
TEST(LoadTime, AReactorNotReadyAtLoadRegistersAtTheNextGetterCall) {
  auto got = probe("late");
  expectValues(got, {{"status", "0"},
                     {"load.nodes", "39"},
                     {"load.registered", "0"},
                     {"load.attributes", "0"},
                     {"load.HwMox.done", "0"},
                     {"load.MoxIrqHam.done", "0"},
                     {"load.HwFpga.done", "0"},
                     {"load.cacheFilled", "0"},
                     {"after.nodes", "39"},
                     {"after.named", "39"},
                     {"after.registered", "39"},
                     {"after.openScopes", "0"},
                     {"after.HwMox.done", "1"},
                     {"after.MoxIrqHam.done", "1"},
                     {"after.HwFpga.done", "1"}});
}

// With cacheFilled at 0, cacheCurrent still reaches 262: the probe compares each empty entry with
// an attribute that is not there either, and null equals null.
TEST(LoadTime, AReactorNeverReadyLeavesTypeObjectsAndNodesWithoutSchema) {
  auto got = probe("never");
  expectValues(got, {{"status", "0"},
                     {"load.nodes", "39"},
                     {"load.registered", "0"},
                     {"load.attributes", "0"},
                     {"load.HwMox.done", "0"},
                     {"load.MoxIrqHam.done", "0"},
                     {"load.HwFpga.done", "0"},
                     {"load.cacheFilled", "0"},
                     {"load.cacheCurrent", "262"}});
}

// The names in the library file's section .kiv.type, in file order.
std::vector<std::string> typeSection(char const* path) {
  std::ifstream f(path, std::ios::binary);
  std::vector<char> file((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::vector<std::string> names;
  // Also catches a file that could not be opened, which reads as empty. The caller then fails on
  // the number of names.
  if (file.size() < sizeof(Elf64_Ehdr)) return names;
  auto const* eh = reinterpret_cast<Elf64_Ehdr const*>(file.data());
  if (eh->e_shoff + std::size_t(eh->e_shnum) * sizeof(Elf64_Shdr) > file.size()) return names;
  auto const* sh = reinterpret_cast<Elf64_Shdr const*>(file.data() + eh->e_shoff);
  // Section names are stored as offsets into this string table, so it is needed before a section
  // can be recognised.
  Elf64_Shdr const& strtab = sh[eh->e_shstrndx];
  for (int i = 0; i < eh->e_shnum; ++i) {
    if (std::string(file.data() + strtab.sh_offset + sh[i].sh_name) != ".kiv.type") continue;
    // The flag means that the section is loaded into memory with the library, not merely kept in
    // the file.
    EXPECT_TRUE(sh[i].sh_flags & SHF_ALLOC);
    char const* p = file.data() + sh[i].sh_offset;
    char const* end = p + sh[i].sh_size;
    while (p < end) {
      std::string s(p);
      // Names end with a zero byte, and further zero bytes between them read as empty strings,
      // which are skipped one byte at a time.
      if (!s.empty()) names.push_back(s);
      p += s.size() + 1;
    }
  }
  return names;
}

TEST(LoadTime, TheLibraryFileNamesItsTypesInItsOwnSection) {
  std::vector<std::string> names = typeSection(HWMOX_LIBRARY);
  // Fatal, because the fixed indexes below would reach outside a shorter list.
  ASSERT_EQ(names.size(), 39u);
  // Per source in the reverse of the registration order, HwMox first.
  EXPECT_EQ(names.front(), "Hardware::Mox::Status");
  // HwMox has 30 names, at 0 to 29; MoxIrqHam has two, at 30 and 31; HwFpga has seven, at 32 to
  // 38, which makes 39.
  EXPECT_EQ(names[29], "Hardware::Mox::SystemReset::ResetType");
  EXPECT_EQ(names[30], "GpoHamImplPresentReactor");
  EXPECT_EQ(names[31], "IrqHamImplPresentReactor");
  EXPECT_EQ(names[32], "Hardware::HwFpgaBogon");
  EXPECT_EQ(names.back(), "Hardware::SetClearGpo");
}

}  // namespace
