// A log of what reactors were told, in order, shared by the tests' recording reactors.
#pragma once

#include <string>
#include <vector>

namespace HwMoxTest {

struct EventLog {
  std::vector<std::string> events;
  void add(std::string e) { events.push_back(std::move(e)); }
  void clear() { events.clear(); }
};

}  // namespace HwMoxTest
