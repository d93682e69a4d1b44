// Status trees for the tests and benchmarks.
#include "tests/support/StatusTrees.h"

namespace HwTest {

namespace {

template <class T>
void make(std::vector<Kiv::Ptr<T>>& v, char const* kind, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) v.push_back(new T(Kiv::Name(std::string(kind) + std::to_string(i))));
}

template <class V>
auto pick(V const& v, std::size_t i) {
  return v.empty() ? nullptr : v[i % v.size()];
}

}  // namespace

StatusReferences::StatusReferences(std::size_t n) {
  make(sfp, "sfpCtl", n);
  make(qsfp, "qsfpCtl", n);
  make(mbo, "mboCtl", n);
  make(cfp2, "cfp2Ctl", n);
  make(sensors, "sensor", n);
}

void fillDevice(Hardware::Mox::MoxStatus& d, std::size_t members, StatusReferences const& refs, uint32_t seed) {
  d.hardwareMajorRevIs(seed + 1);
  d.firmwareRevIs(seed * 7 + 2);
  d.resetCauseIs(Hardware::Mox::MoxStatus::ResetCause(seed % 8));
  d.extResetCauseIs(seed + 0x100);
  d.initErrorCodeIs(seed ^ 0x5a5a);
  d.nmiDisabledIs(seed % 2 == 1);
  for (std::size_t i = 0; i < members; ++i) {
    Kiv::Name const name("m" + std::to_string(i));
    d.fpgaProgrammerIs(name);
    d.sfpPlusStatusIs(name)->controllerStatusIs(pick(refs.sfp, i + seed));
    d.qsfpPlusStatusIs(name)->controllerStatusIs(pick(refs.qsfp, i + seed));
    d.mboStatusIs(name)->controllerStatusIs(pick(refs.mbo, i + seed));
    d.cfp2StatusIs(name)->controllerStatusIs(pick(refs.cfp2, i + seed));
    Kiv::Ptr<Hardware::Mox::UserFpgaStatus> u = d.userFpgaStatusIs(name);
    u->revisionIs(static_cast<uint32_t>(i) + seed);
    u->validIs(i % 2 == 0);
    if (i < refs.sensors.size()) d.tempSensorEnvStatusIs(refs.sensors[i]);
  }
}

void mountReferences(Kiv::AttrLogConnection& c, StatusReferences const& refs) {
  for (auto const& e : refs.sensors) c.mount(e);
  for (auto const& e : refs.sfp) c.mount(e);
  for (auto const& e : refs.qsfp) c.mount(e);
  for (auto const& e : refs.mbo) c.mount(e);
  for (auto const& e : refs.cfp2) c.mount(e);
}

Kiv::Ptr<Hardware::Mox::Status> statusTree(std::string const& name, std::size_t devices, std::size_t members,
                                           StatusReferences const& refs) {
  Kiv::Ptr<Hardware::Mox::Status> s = new Hardware::Mox::Status(Kiv::Name(name));
  for (std::size_t i = 0; i < devices; ++i) {
    fillDevice(*s->moxStatusIs(Kiv::Name("dev" + std::to_string(i))), members, refs, static_cast<uint32_t>(i));
  }
  return s;
}

}  // namespace HwTest
