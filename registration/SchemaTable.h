// A schema source as data, read by the one registration procedure: its namespaces, the type
// getters it fetches first, and the tables (platform/kiv/Table.h) of its types in the order of
// registration. Each table's rows are the type's attributes in registration order, the standard
// rows ("kivHasAttrLogInterface", "fwkKey", "hash") and nested types included. Types are named by
// their getters, so that resolving a value type runs that type's getter (and with it the
// registration of its own source) exactly where the row stands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include <hwmox/platform/kiv/Table.h>

namespace Hardware::Mox::schema {

// A type getter: the type's static _fwkType().
using Getter = Kiv::TypeGetter;

struct SourceDef {
  char const* name;                              // "HwMox", "MoxIrqHam", "HwFpga"
  std::span<char const* const> namespaces;       // opened in order, closed in reverse
  std::span<Getter const> prefetch;              // the type getters fetched at the start of a run
  std::span<Kiv::TypeTable const* const> types;  // top-level types in registration order
};

}  // namespace Hardware::Mox::schema
