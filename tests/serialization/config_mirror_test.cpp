// A configuration tree mirrored into a second process over a socketpair: several devices with every
// single child and every collection in use, a backlog, removals while a collection is resent, a
// peer that dies halfway, and a device remounted onto another connection.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include <hwmox/model/HwMox.h>
#include <hwmox/serialization/device/MoxConfigAttrLog.h>
#include <hwmox/serialization/roots/ConfigAttrLog.h>
#include "tests/support/DeviceTree.h"
#include "tests/support/HwFixtures.h"
#include "tests/support/ProcessPair.h"
#include "tests/support/TreeEquality.h"

namespace {

using Kiv::AttrLogConnection;
using Kiv::Ptr;
using namespace Hardware::Mox;
using Lines = std::map<std::string, std::string>;

constexpr int kTimeoutMs = 20000;

// The first of the peer's orphans of class T with that name, or null.
template <class T>
Ptr<T> orphan(AttrLogConnection& c, std::string const& name) {
  for (auto const& e : c.orphans()) {
    if (auto* t = dynamic_cast<T*>(e.ptr()); t && e->name().str() == name) return Ptr<T>(t);
  }
  return nullptr;
}

void writeLines(std::string const& path, Lines const& lines) {
  std::ofstream f(path);
  for (auto const& [k, v] : lines) f << k << '\t' << v << '\n';
}

Lines readLines(std::string const& path) {
  Lines lines;
  std::ifstream f(path);
  std::string line;
  while (std::getline(f, line)) {
    auto const tab = line.find('\t');
    if (tab != std::string::npos) lines[line.substr(0, tab)] = line.substr(tab + 1);
  }
  return lines;
}

// The first difference between two sets of lines, or "".
std::string difference(Lines const& expected, Lines const& actual) {
  for (auto const& [k, v] : expected) {
    auto it = actual.find(k);
    if (it == actual.end()) return k + ": missing (expected " + v + ")";
    if (it->second != v) return k + ": expected " + v + ", actual " + it->second;
  }
  for (auto const& [k, v] : actual) {
    if (!expected.count(k)) return k + ": not expected (" + v + ")";
  }
  return "";
}

// Serves until neither direction has anything left to send.
void drain(AttrLogConnection& c) {
  ASSERT_TRUE(HwMoxTest::serveUntil(
      c, [&] { return !c.wantsWrite(); }, kTimeoutMs))
      << c.closeReason().c_str();
}

// The mirroring process: serves its end until the peer announces a root named "done", then writes
// the lines of the orphan named `root` (a Config, or a device remounted on its own) to path.
int mirror(Ptr<AttrLogConnection> c, std::string const& root, std::string const& path) {
  bool const got = HwMoxTest::serveUntil(
      *c, [&] { return bool(orphan<Config>(*c, "done")); }, kTimeoutMs);
  if (!got) {
    std::fprintf(stderr, "mirror: %s\n", c->closed() ? c->closeReason().c_str() : "timeout");
    return 3;
  }
  Ptr<Kiv::Entity> m = orphan<Config>(*c, root);
  if (!m) m = orphan<MoxConfig>(*c, root);
  if (!m) return 4;
  Lines lines = HwTest::treeLines(*m);
  // The status tree, when the peer mirrors it too.
  if (Ptr<Status> s = orphan<Status>(*c, "status")) {
    for (auto const& [k, v] : HwTest::treeLines(*s)) lines["status" + k] = v;
  }
  writeLines(path, lines);
  return c->recordErrors() == 0 ? 0 : 5;
}

// Tells the mirroring process that everything has been sent, and waits for it.
int finish(HwMoxTest::ChildProcess& child) {
  drain(*child.connection);
  EXPECT_FALSE(child.connection->closed()) << child.connection->closeReason().c_str();
  EXPECT_EQ(child.connection->recordErrors(), 0u) << child.connection->lastRecordError().c_str();
  Ptr<Config> done = new Config("done");
  child.connection->mount(done);
  drain(*child.connection);
  // The connection stays open until the mirror has read everything and gone.
  int status = 0;
  HwMoxTest::serveUntil(
      *child.connection, [&] { return ::waitpid(child.pid, &status, WNOHANG) == child.pid; }, kTimeoutMs);
  child.connection = nullptr;
  child.pid = -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

class ConfigMirror : public ::testing::Test {
 protected:
  void SetUp() override {
    config = new Config("config");
    // The devices' statuses are mirrored by the status tree's adapters; these trees have none.
    HwMoxTest::buildTree(*config, nullptr, 4, 5);
  }
  std::string path(char const* name) const { return dir.file(name); }

  HwTest::TempDir dir;
  Ptr<Config> config;
};

TEST_F(ConfigMirror, SeveralDevicesWithTheirStatusEndEqualAfterABacklogAndRemovalsDuringTheResend) {
  // Every device names its status: the status tree goes first, so that the names resolve.
  Ptr<Status> status = new Status("status");
  config = new Config("config");
  HwMoxTest::buildTree(*config, status.ptr(), 4, 5);
  std::string const out = path("mirror");
  auto child = HwMoxTest::forkConnected([&](Ptr<AttrLogConnection> c) { return mirror(c, "config", out); });
  // A small buffer: most of the tree waits as flow-out state and is resent from a backlog.
  child.connection->bufferLimitIs(2048);
  child.connection->mount(status);
  child.connection->mount(config);
  HwMoxTest::MixedChanges changes(*config);
  for (int round = 0; round < 40; ++round) {
    child.connection->writable();
    child.connection->readable();
    for (int i = 0; i < 10; ++i) changes.next();
    // Removals while collections are being resent.
    Ptr<MoxConfig> d = config->moxConfig("mox" + std::to_string(round % 4));
    if (round == 5) {
      d->flashRateDel("fr3");
      d->userFpgaConfigDel("fpga1");
      d->voltageRailBlockDel("rail2");
      d->localBusHamDel("lb4");
      d->satelliteHamDel("sat0");
      d->driverConfigDel();
    }
    if (round == 9) config->moxConfigDel("mox2");
    if (round == 12) d->fpgaProgrammerDel("prog2");
  }
  ASSERT_EQ(finish(child), 0);
  Lines expected = HwTest::treeLines(*config);
  for (auto const& [k, v] : HwTest::treeLines(*status)) expected["status" + k] = v;
  EXPECT_EQ(difference(expected, readLines(out)), "");
  EXPECT_GT(expected.size(), 500u);
  // The devices' status references are among what was compared.
  auto const status1 = std::find_if(expected.begin(), expected.end(), [](auto const& l) {
    return l.first.find("mox1") != std::string::npos && l.first.size() > 7 &&
           l.first.compare(l.first.size() - 7, 7, ".status") == 0;
  });
  ASSERT_NE(status1, expected.end());
  EXPECT_EQ(status1->second, "Hardware::Mox::MoxStatus /status/mox1");
}

TEST_F(ConfigMirror, APeerKilledDuringTheResendIsReplacedByANewMirrorAndTheSourceKeepsEverything) {
  Lines const before = HwTest::treeLines(*config);
  {
    auto dying = HwMoxTest::forkConnected([](Ptr<AttrLogConnection> c) {
      HwMoxTest::serveUntil(
          *c, [&] { return c->recordsApplied() > 40; }, kTimeoutMs);
      ::kill(::getpid(), SIGKILL);
      return 0;
    });
    dying.connection->bufferLimitIs(1024);
    dying.connection->mount(config);
    HwMoxTest::serveUntil(
        *dying.connection, [&] { return dying.connection->closed(); }, kTimeoutMs);
    EXPECT_TRUE(dying.connection->closed());
    EXPECT_EQ(dying.wait(), 128 + SIGKILL);
  }
  EXPECT_EQ(difference(before, HwTest::treeLines(*config)), "");

  std::string const out = path("second");
  auto child = HwMoxTest::forkConnected([&](Ptr<AttrLogConnection> c) { return mirror(c, "config", out); });
  child.connection->mount(config);
  HwMoxTest::MixedChanges changes(*config);
  for (int i = 0; i < 100; ++i) changes.next();
  ASSERT_EQ(finish(child), 0);
  EXPECT_EQ(difference(HwTest::treeLines(*config), readLines(out)), "");
}

// The lines of one device as a mirror holding it on its own shows them: references name the
// device's entities from the device down.
Lines deviceLines(MoxConfig const& d) {
  Lines lines;
  std::string const prefix = std::string(d.parent()->fullName().view());
  for (auto [k, v] : HwTest::treeLines(d)) {
    for (std::size_t at; (at = v.find(prefix + "/")) != std::string::npos;) v.erase(at, prefix.size());
    lines[k] = v;
  }
  return lines;
}

TEST_F(ConfigMirror, ADeviceRemountedOntoANewConnectionWhileItChangesEndsEqualThere) {
  std::string const first = path("first"), second = path("second");
  auto a = HwMoxTest::forkConnected([&](Ptr<AttrLogConnection> c) { return mirror(c, "config", first); });
  a.connection->mount(config);
  drain(*a.connection);

  Ptr<MoxConfig> d = config->moxConfig("mox1");
  auto b = HwMoxTest::forkConnected([&](Ptr<AttrLogConnection> c) { return mirror(c, "mox1", second); });
  Ptr<Kiv::Entity::KivNboAttrLogSa> sa = d->kivNboAttrLogSa(a.connection->out());
  ASSERT_TRUE(sa);
  d->scratchRegisterOffsetIs(0x1234);  // before the move: reaches the first mirror
  drain(*a.connection);
  Lines const onFirst = HwTest::treeLines(*config);
  sa->doRemountSelf(b.connection->out());
  // The device's children left the first log with it.
  EXPECT_FALSE(d->flashRate("fr0")->kivNboAttrLogSa(a.connection->out()));
  b.connection->mount(d);
  for (int i = 0; i < 50; ++i) {
    d->scratchRegisterOffsetIs(i);
    d->flashRateIs("moved" + std::to_string(i), 0x10 * i);
    if (i % 3 == 0) d->flashRateDel("moved" + std::to_string(i));
    b.connection->writable();
    b.connection->readable();
  }
  ASSERT_EQ(finish(b), 0);
  EXPECT_EQ(difference(deviceLines(*d), readLines(second)), "");
  // The first mirror kept the device as it was when it moved.
  ASSERT_EQ(finish(a), 0);
  EXPECT_EQ(difference(onFirst, readLines(first)), "");
}

}  // namespace
