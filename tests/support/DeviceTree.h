// A configuration tree with every single child and every collection of a device in use, and a
// stream of mixed changes to it: what the mirroring tests, the demo and the benchmarks work on.
//
//   Kiv::Ptr<Hardware::Mox::Status> status = new Hardware::Mox::Status("status");
//   Kiv::Ptr<Hardware::Mox::Config> config = new Hardware::Mox::Config("config");
//   HwMoxTest::buildTree(*config, status.ptr(), 3, 4);    // mox0..mox2, four members per collection
//   HwMoxTest::MixedChanges changes(*config);
//   for (int i = 0; i < 1000; ++i) changes.next();   // values, members made and removed, children replaced
//
// References stay inside the tree (outputs and resets name the device's own ham, an MBO names one
// of the device's outputs), so a mirror can resolve every one of them.
#pragma once

#include <cstdint>
#include <string>

#include <hwmox/model/HwMox.h>

namespace HwMoxTest {

// Gives the device its seven single children, `members` members in each of its fifteen
// collections (with a few attributes of the members set) and its register offsets. `salt` makes
// the values of one device differ from another's.
void populateDevice(Hardware::Mox::MoxConfig& device, int members, uint32_t salt = 0);

// Adds `devices` devices named mox0, mox1, ... to config, each with its MoxStatus in status (none
// when status is null).
void buildTree(Hardware::Mox::Config& config, Hardware::Mox::Status* status, int devices, int members);

// Deterministic changes to a tree built by buildTree: each next() makes one change, cycling
// through a scalar of a device, an attribute of a member, a new member, the removal of a member
// and the replacement of a single child.
class MixedChanges {
 public:
  explicit MixedChanges(Hardware::Mox::Config& config) : config_(config) {}
  void next();
  uint64_t count() const { return count_; }

 private:
  Hardware::Mox::Config& config_;
  uint64_t count_ = 0;
};

}  // namespace HwMoxTest
