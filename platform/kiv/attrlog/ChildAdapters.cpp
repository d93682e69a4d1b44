/*
 * Resolves an attribute to a child row of the given type's table, climbing to the base type when
 * there is none, then goes from the child to its parent entity and that parent's adapter on the
 * log, which does the actual work.
 */
#include <hwmox/platform/kiv/attrlog/ChildAdapters.h>

#include <cstring>

#include <hwmox/platform/kiv/attrlog/Rows.h>

namespace Kiv::AttrLog {

namespace {
// The one bit of a parent's notification bits that a child's adapter asked for from outside does
// not get (bit 10); every other notification bit passes on as it is.
constexpr Kiv::StreamAdapter::Kiv_BitSet kNotPassedOn = 0x400;
}  // namespace

void childAttrLogIs(Kiv::KivType const& parent, Kiv::Ptr<Kiv::KivAttr const> const& attr,
                    Kiv::Ptr<Kiv::PtrInterface> const& child, Kiv::Ptr<Kiv::NboAttrLog::Out> const& out) {
  Kiv::TypeTable const* table = tableOfType(&parent);
  Kiv::AttrRow const* row = nullptr;
  if (table && attr) {
    for (Kiv::AttrRow const& r : table->attrs) {
      bool const childRow = r.kind == Kiv::AttrForm::kSingleChild || r.kind == Kiv::AttrForm::kCollection;
      if (childRow && r.name && attr->name().view() == r.name) {
        row = &r;
        break;
      }
    }
  }
  // A null attr or a type without a table also lands here; when no base type is left, the call
  // ends silently rather than raising.
  if (!row) {
    if (Kiv::KivType const* base = parent.base()) base->childAttrLogIs(attr, child, out);
    return;
  }
  // A null child fails the cast too, so it raises the same exception as one of the wrong type.
  auto* c = dynamic_cast<Entity*>(child.ptr());
  if (!c || !isA(*c, row->valueType()))
    Kiv::throwInternalException("childAttrLogIs: the child is not of the attribute's type");
  Ptr<Entity> const p = c->parent();
  if (!p || !isA(*p, &parent)) Kiv::throwInternalException("childAttrLogIs: the child has no parent of the type");
  // psa holds the reference that sa borrows until the end of the call.
  Ptr<Kiv::Entity::KivNboAttrLogSa> const psa = p->kivNboAttrLogSa(out);
  auto* sa = dynamic_cast<Adapter*>(psa.ptr());
  if (!sa) Kiv::throwInternalException("childAttrLogIs: the parent has no stream adapter on the log");
  Row const* logged = sa->plan().row(row->id);
  if (!logged) Kiv::throwInternalException("childAttrLogIs: the attribute is not on the log");
  // With 0x600 left after the mask, the child gets 0x200.
  Kiv::StreamAdapter::Kiv_BitSet const bits =
      sa->kiv_bitSet() & Kiv::StreamAdapter::kNotificationBitMask & ~kNotPassedOn;
  sa->childNboAttrLogAdapterIs(*logged, *c, bits, 1, sa->context());
}

}  // namespace Kiv::AttrLog
