// The type objects' childAttrLogIs for the types whose children have stream adapters: one
// implementation over the type's logged child attributes.
#pragma once

#include <hwmox/platform/kiv/attrlog/AttrLogOut.h>
#include <hwmox/platform/kiv/Type.h>

namespace Kiv::AttrLog {

// For the child attribute named as attr among parent's own logged children: has the stream adapter
// of child's parent on out make or refresh child's adapter, with the parent adapter's notification
// bits less 0x400, on the parent adapter's own log. Any other attribute goes to the base type's
// childAttrLogIs. A child without a parent, a parent without an adapter of this kind on out, or a
// child of another type than the attribute's raise InternalException.
void childAttrLogIs(Kiv::KivType const& parent, Kiv::Ptr<Kiv::KivAttr const> const& attr,
                    Kiv::Ptr<Kiv::PtrInterface> const& child, Kiv::Ptr<Kiv::NboAttrLog::Out> const& out);

}  // namespace Kiv::AttrLog
