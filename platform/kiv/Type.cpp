// Type objects.
#include "platform/kiv/Type.h"

namespace Kiv {

KivType::KivType(String8 name, std::initializer_list<AttributeDef> attributes, KivType const* base)
    : name_(std::move(name)), attributes_(attributes), base_(base) {}

AttributeDef const* KivType::attribute(AttributeId id) const {
  for (KivType const* t = this; t; t = t->base_) {
    for (auto const& a : t->attributes_) {
      if (a.id == id) return &a;
    }
  }
  return nullptr;
}

String8 KivType::attributeString(AttributeId id) const {
  AttributeDef const* a = attribute(id);
  return a && a->kind != AttrKind::kAction ? String8(a->name) : String8();
}

String8 Entity::attributeString(AttributeId id) const {
  KivType const* t = fwkType();
  return t ? t->attributeString(id) : String8();
}

}  // namespace Kiv
