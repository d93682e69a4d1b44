// Type objects: one per entity, reactor and value type, made on first use and kept for the life of
// the process. A type object knows its full name, its base type and its attributes by number.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/kiv/Entity.h"
#include "platform/kiv/String.h"

namespace Kiv {

// What an attribute is; the registry and the generic facets read it.
enum class AttrKind : uint8_t {
  kConstructor,      // read-only constructor parameter
  kSettable,         // settable value or reference
  kCtorSettable,     // constructor parameter that is also settable
  kSingleChild,
  kCollection,       // keyed child collection
  kValueMap,
  kReferenceMap,
  kAction,
  kConstant,
  kReadOnly,         // read-only state of an implementation
  kProcedure,
};

struct AttributeDef {
  AttributeId id;
  char const* name;
  AttrKind kind;
};

class KivType {
 public:
  KivType(String8 name, std::initializer_list<AttributeDef> attributes, KivType const* base = nullptr);
  virtual ~KivType() = default;
  KivType(KivType const&) = delete;
  KivType& operator=(KivType const&) = delete;

  String8 const& name() const { return name_; }
  KivType const* base() const { return base_; }
  std::vector<AttributeDef> const& attributes() const { return attributes_; }
  // The attribute of that number, declared here or by a base type; null when none.
  AttributeDef const* attribute(AttributeId id) const;
  // Its name, or "" when no type of the chain declares the number.
  String8 attributeString(AttributeId id) const;

 private:
  String8 name_;
  std::vector<AttributeDef> attributes_;
  KivType const* base_;
};

}  // namespace Kiv
