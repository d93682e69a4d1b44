// The schema of a source as data: one table per type, read by the one registration procedure.
//
// A source (HwMox, MoxIrqHam, HwFpga) is its namespaces, the type getters it fetches first, and its
// types in the order of registration. A type is its getter, its kind, its base, its constructor
// arguments and its attribute rows in registration order; the standard rows
// ("kivHasAttrLogInterface", "fwkKey", "hash") and a nested type stand in the rows where they are
// registered. Types are named by their getters, so that resolving a value type runs that type's
// getter (and with it the registration of its own source) exactly where the row stands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/kiv/Entity.h"

namespace Kiv {
class KivType;
}

namespace Hardware::Mox::schema {

// A type getter: the type's static _fwkType().
using Getter = Kiv::KivType const* (*)();

// A (name, schema type name) pair of a constructor-argument list.
struct ArgDef {
  char const* name;
  char const* type;  // "U32", "U8", "bool", "Kiv::Name", "Kiv::String", "Kiv::Seconds", or a full type name
};

enum class Form : uint8_t {
  plain,        // a plain attribute definition
  single,       // instantiating: a single child
  keyed,        // instantiating: a keyed child collection with the member's argument pairs
  keyedNoArgs,  // instantiating: a keyed collection without argument pairs
  nestedType,   // not an attribute: the nested type is registered here
  procedure,    // defined through the attribute scope with its parameter pairs, kind 8, no key (MoxIrqHam)
};

struct TypeDef;

struct AttrDef {
  char const* name;
  Kiv::AttributeId id;
  Form form;
  Getter valueType;            // the value (or member) type; null for a nested type row
  Getter keyType;              // null when the row has none
  uint32_t w0;                 // flag words as passed
  uint32_t w1;
  uint32_t introspection;      // plain definitions only
  std::span<ArgDef const> args = {};  // instantiating: the member type's argument pairs
  char const* keyAttrName = nullptr;  // keyed: "name", or "causeId" for reasons
  TypeDef const* nested = nullptr;    // nestedType rows
};

// reactor: the MoxIrqHam reactors, which get no kind call, only hasGenericIfSupportIs(true).
enum class TypeKind : uint8_t { entity, enumType, value, reactor };

struct TypeDef {
  Getter type;
  TypeKind kind;
  Getter base;                      // null for enums and value types
  std::size_t size;                 // sizeof the type's class (or enum)
  std::span<ArgDef const> ctorArgs;
  std::span<AttrDef const> attrs;   // own rows in registration order
};

struct SourceDef {
  char const* name;                       // "HwMox", "MoxIrqHam", "HwFpga"
  std::span<char const* const> namespaces;  // opened in order, closed in reverse
  std::span<Getter const> prefetch;       // the type getters fetched at the start of a run
  std::span<TypeDef const> types;         // top-level types in registration order
};

}  // namespace Hardware::Mox::schema
