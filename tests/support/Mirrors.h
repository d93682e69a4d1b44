// The entity a connection mirrors under a name, of the class the test expects.
#pragma once

#include <string>

#include <hwmox/platform/kiv/attrlog/AttrLogConnection.h>

namespace HwMoxTest {

template <class T>
Kiv::Ptr<T> mirrorOf(Kiv::AttrLogConnection const& c, std::string const& name) {
  for (auto const& e : c.orphans()) {
    if (e->name().str() == name) return Kiv::ptr_cast<T>(e);
  }
  return nullptr;
}

}  // namespace HwMoxTest
