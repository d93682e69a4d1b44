// What the reflection tests build their requests from: boxes of plain values, argument lists, and
// the text of whatever a request raises.
#pragma once

#include <exception>
#include <string>
#include <vector>

#include <hwmox/platform/kiv/GenericIf.h>

namespace ReflectTest {

inline Kiv::Ptr<Kiv::GenericIf> u32Box(uint32_t v) {
  return Kiv::box(v, Kiv::Builtin<unsigned int>::_fwkType(), false);
}
inline Kiv::Ptr<Kiv::GenericIf> boolBox(bool v) { return Kiv::box(v, Kiv::Builtin<bool>::_fwkType(), false); }
inline Kiv::Ptr<Kiv::GenericIf> list(std::vector<Kiv::Ptr<Kiv::GenericIf>> const& items) {
  Kiv::GenericIf::List l;
  for (auto const& i : items) l.push(i);
  return Kiv::GenericIf::List_::listIs(l);
}

// The text of the exception f raises, "<nothing>" when it raises none.
template <class F>
std::string raised(F&& f) {
  try {
    f();
  } catch (std::exception const& e) {
    return e.what();
  }
  return "<nothing>";
}

}  // namespace ReflectTest
