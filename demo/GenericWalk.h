// A walk of any entity tree through reflective handles alone: it knows no type of the library, only
// the runtime's handles and each type's registered attributes.
#pragma once

#include <iosfwd>

#include <hwmox/platform/kiv/GenericIf.h>

namespace Demo {

// Which attributes a walk leaves out (null: none).
using AttrFilter = bool (*)(Kiv::KivAttr const&);

// Prints every own attribute of what h holds by name with its value, and walks on into its single
// children and the members of its collections; references are printed, not followed. Attributes
// for which skip answers true are left out, at every depth.
void printTree(std::ostream& os, Kiv::GenericIf& h, int depth = 0, AttrFilter skip = nullptr);

}  // namespace Demo
