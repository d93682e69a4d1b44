// The attribute-descriptor cache: for each attribute that the load-time initialisers look up, the
// descriptor its type's attribute scope held at that moment, kept as a plain pointer (descriptors
// are never freed). A stream adapter reaches the entries of its own type directly; the index is
// found at compile time:
//
//   Kiv::KivAttr const* rate = Hardware::Mox::attrCache::entry(attrCache::index("Hardware::Mox::FlashRate", "rate"));
//
// An entry is empty where the lookup found nothing (the schema was not registered yet). The cache
// is filled once, while the library loads, and is constant afterwards.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include <hwmox/registration/Tables.h>

namespace Hardware::Mox::attrCache {

struct Entry {
  char const* type = nullptr;  // the type's full name
  char const* attr = nullptr;
};

namespace detail {

inline constexpr std::span<Kiv::TypeTable const* const> kSources[] = {tables::kHwMox, tables::kMoxIrqHam,
                                                                      tables::kHwFpga};

// Every own attribute of every top-level entity and reactor type, after
// "kivNboAttrLogSaForMsgChannel" for a type with an attribute-log facet; value and enum types, and
// the nested ones, have no entries.
template <class F>
constexpr void forEachEntry(F&& f) {
  for (std::span<Kiv::TypeTable const* const> source : kSources) {
    for (Kiv::TypeTable const* t : source) {
      if (t->kind == Kiv::TypeKind::kEnum || t->kind == Kiv::TypeKind::kValue) continue;
      if (t->has("kivHasAttrLogInterface")) f(Entry{t->name, "kivNboAttrLogSaForMsgChannel"});
      for (Kiv::AttrRow const& r : t->attrs) {
        if (r.kind != Kiv::AttrForm::kNestedType) f(Entry{t->name, r.name});
      }
    }
  }
}
constexpr std::size_t entryCount() {
  std::size_t n = 0;
  forEachEntry([&](Entry) { ++n; });
  return n;
}
template <std::size_t N>
constexpr std::array<Entry, N> entries() {
  std::array<Entry, N> out{};
  std::size_t i = 0;
  forEachEntry([&](Entry e) { out[i++] = e; });
  return out;
}

}  // namespace detail

// In lookup order: by source (HwMox, MoxIrqHam, HwFpga), then by type in registration order, made
// from the types' tables.
inline constexpr auto kEntries = detail::entries<detail::entryCount()>();
inline constexpr std::size_t kSize = kEntries.size();
static_assert(kSize == 262);

// The index of a type's entry; a name that has no entry does not compile.
consteval std::size_t index(std::string_view type, std::string_view attr) {
  for (std::size_t i = 0; i < kSize; ++i) {
    if (type == kEntries[i].type && attr == kEntries[i].attr) return i;
  }
  throw "no attribute-descriptor cache entry of that type and name";
}

// The entry at i (null when empty).
Kiv::KivAttr const* entry(std::size_t i);

}  // namespace Hardware::Mox::attrCache
