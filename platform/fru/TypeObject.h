// The type objects of the hardware-access types: each made once, on first use, from its type's
// table, with reflective handles. A type's _fwkType() returns reflectiveTypeOf<T>().
#pragma once

#include <hwmox/platform/kiv/Handle.h>
#include <hwmox/platform/kiv/Table.h>

namespace Fru {

template <class T>
Kiv::KivType const* reflectiveTypeOf() {
  static Kiv::KivType const* const type = Kiv::typeFromTable<T, Kiv::Reflect::ReflectiveType<T>>();
  return type;
}

}  // namespace Fru
