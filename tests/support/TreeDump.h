// A text of an entity and everything it holds, made through the types' descriptions: every
// attribute's value (references by the referenced entity's full name), every child and member
// in hash order, recursively. Two trees that print the same hold the same state.
#pragma once

#include <string>

#include <hwmox/platform/kiv/Entity.h>

namespace HwMoxTest {

std::string dumpTree(Kiv::Entity const& e);

}  // namespace HwMoxTest
