// The load-time initialisers of the three sources, in the order HwMox, MoxIrqHam, HwFpga (one
// translation unit, so the order is the order of definition), and the lists they walk, made from
// the types' tables (Tables.h). Each gives every type of its source its type node under the full
// name, fills its part of the attribute-descriptor cache and calls its registration: MoxIrqHam first, the other two
// last. With the introspection reactor ready, the first getter of the HwMox initialiser registers all three sources,
// nested.
#include <array>
#include <span>
#include <string_view>

#include <hwmox/registration/AttrCache.h>
#include <hwmox/registration/Registration.h>

namespace Hardware::Mox {
namespace {

using SourceTables = std::span<Kiv::TypeTable const* const>;
constexpr SourceTables kSources[] = {tables::kHwMox, tables::kMoxIrqHam, tables::kHwFpga};

// The order in which a source's types are loaded: its nested types first, then its top-level
// types, each in registration order.
template <class F>
constexpr void forEachLoaded(SourceTables source, F&& f) {
  for (Kiv::TypeTable const* t : source) {
    for (Kiv::AttrRow const& r : t->attrs) {
      if (r.kind == Kiv::AttrForm::kNestedType) f(*r.nested);
    }
  }
  for (Kiv::TypeTable const* t : source) f(*t);
}

// The full names of the library's types, for whoever reads the library file; nothing here does.
// Per source in the reverse of the load order, each name ended by a NUL.
constexpr std::size_t namesSize() {
  std::size_t n = 0;
  for (SourceTables source : kSources) {
    forEachLoaded(source, [&](Kiv::TypeTable const& t) { n += std::string_view(t.name).size() + 1; });
  }
  return n;
}
template <std::size_t N>
constexpr std::array<char, N> typeNames() {
  std::array<char, N> out{};
  std::size_t end = 0;
  for (SourceTables source : kSources) {
    std::size_t size = 0;
    forEachLoaded(source, [&](Kiv::TypeTable const& t) { size += std::string_view(t.name).size() + 1; });
    // Written from the end of the source's part backwards, which reverses the order of the names.
    std::size_t at = end + size;
    forEachLoaded(source, [&](Kiv::TypeTable const& t) {
      std::string_view const name(t.name);
      at -= name.size() + 1;
      for (std::size_t i = 0; i < name.size(); ++i) out[at + i] = name[i];
      out[at + name.size()] = '\0';
    });
    end += size;
  }
  return out;
}
[[gnu::section(".kiv.type"), gnu::used]] constexpr auto kTypeNames = typeNames<namesSize()>();

// Uncounted: the descriptors live in their types' scopes for good.
Kiv::KivAttr const* cache[attrCache::kSize];
std::size_t nextEntry = 0;

void loadTypes(SourceTables source) {
  forEachLoaded(source, [](Kiv::TypeTable const& t) {
    Kiv::Name const fullName(t.name);
    Kiv::KivType::typeNodeIs(t.type(), fullName);
    while (nextEntry < attrCache::kSize && fullName.view() == attrCache::kEntries[nextEntry].type) {
      Kiv::Ptr<Kiv::KivAttr const> const found =
          t.type()->typeAttr()->attr(Kiv::Name(attrCache::kEntries[nextEntry].attr));
      cache[nextEntry++] = found.ptr();
    }
  });
}

struct HwMoxInit {
  HwMoxInit() {
    loadTypes(tables::kHwMox);
    kivInitHwMox();
  }
} const hwMoxInit;

struct MoxIrqHamInit {
  MoxIrqHamInit() {
    kivInitMoxIrqHam();
    loadTypes(tables::kMoxIrqHam);
  }
} const moxIrqHamInit;

struct HwFpgaInit {
  HwFpgaInit() {
    loadTypes(tables::kHwFpga);
    kivInitHwFpga();
  }
} const hwFpgaInit;

}  // namespace

Kiv::KivAttr const* attrCache::entry(std::size_t i) { return i < attrCache::kSize ? cache[i] : nullptr; }

}  // namespace Hardware::Mox
