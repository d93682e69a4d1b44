// Status trees for the tests and benchmarks: a root with devices whose every collection is filled,
// and the outside entities their references point at.
//
//   HwTest::StatusReferences refs(4);                    // 4 of each controller status and sensor
//   Kiv::Ptr<Hardware::Mox::Status> s = HwTest::statusTree("status", 3, 5, refs);
//   // 3 devices "dev0".."dev2", 5 members "m0".."m4" in each of their seven collections
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <hwmox/model/HwMox.h>
#include <hwmox/platform/kiv/attrlog/AttrLogConnection.h>

namespace HwTest {

// The entities outside the status tree that its references name: per transceiver kind a set of
// controller statuses, and the temperature-sensor statuses, named "<kind><i>".
struct StatusReferences {
  explicit StatusReferences(std::size_t n);
  std::vector<Kiv::Ptr<Hardware::XcvrController::SfpPlusControllerStatus>> sfp;
  std::vector<Kiv::Ptr<Hardware::XcvrController::QsfpPlusControllerStatus>> qsfp;
  std::vector<Kiv::Ptr<Hardware::XcvrController::MboControllerStatus>> mbo;
  std::vector<Kiv::Ptr<Hardware::XcvrController::Cfp2ControllerStatus>> cfp2;
  std::vector<Kiv::Ptr<Environment::Temperature::TempSensorStatus>> sensors;
};

// Fills one device: every scalar set from seed, members "m0".."m<members-1>" in every child
// collection with their attributes set (references taken round-robin from refs), and up to
// members sensors in tempSensorEnvStatus.
void fillDevice(Hardware::Mox::MoxStatus& d, std::size_t members, StatusReferences const& refs, uint32_t seed);

// Mounts every outside entity of refs on c: a reference goes out once its target has an id on
// the log.
void mountReferences(Kiv::AttrLogConnection& c, StatusReferences const& refs);

// A root with devices "dev0".."dev<devices-1>", each filled.
Kiv::Ptr<Hardware::Mox::Status> statusTree(std::string const& name, std::size_t devices, std::size_t members,
                                           StatusReferences const& refs);

}  // namespace HwTest
