// The configuration tree between the two ends of a connection: the Config root and its devices.
#include <gtest/gtest.h>

#include <hwmox/model/HwMox.h>
#include <hwmox/serialization/device/MoxConfigAttrLog.h>
#include <hwmox/serialization/roots/ConfigAttrLog.h>
#include "tests/support/DeviceTree.h"
#include "tests/support/Gauge.h"
#include "tests/support/TreeEquality.h"

namespace {

using Kiv::AttrLogConnection;
using Kiv::Ptr;
using namespace Hardware::Mox;

Ptr<Config> mirrorRoot(AttrLogConnection& c) {
  for (auto const& e : c.orphans()) {
    if (auto* r = dynamic_cast<Config*>(e.ptr())) return Ptr<Config>(r);
  }
  return nullptr;
}

TEST(ConfigTree, ADeviceWithItsChildrenIsMirroredAndFollowed) {
  auto [a, b] = AttrLogConnection::socketPair();
  Ptr<Config> config = new Config("config");
  Ptr<MoxConfig> d = config->moxConfigIs("mox0", nullptr);
  HwMoxTest::populateDevice(*d, 2);
  a->mount(config);
  KivTest::pump(*a, *b);
  Ptr<Config> m = mirrorRoot(*b);
  ASSERT_TRUE(m) << b->lastRecordError();
  EXPECT_EQ(b->recordErrors(), 0u) << b->lastRecordError();
  EXPECT_EQ(a->recordErrors(), 0u) << a->lastRecordError().c_str();
  Ptr<MoxConfig> md = m->moxConfig("mox0");
  ASSERT_TRUE(md);
  EXPECT_EQ(md->revisionRegisterOffset(), 0x40u);
  EXPECT_TRUE(md->configReady());
  ASSERT_TRUE(md->ham());
  EXPECT_EQ(md->ham()->size(), 0x10000u);
  EXPECT_TRUE(md->flashRate("fr1"));
  EXPECT_TRUE(md->fpgaProgrammer("prog1"));
  EXPECT_TRUE(md->satelliteHam("sat1"));
  EXPECT_TRUE(md->systemHardReset());
  EXPECT_TRUE(md->mboConfig("mbo0"));
  d->scratchRegisterOffsetIs(0x99);
  d->flashRateDel("fr0");
  KivTest::pump(*a, *b);
  EXPECT_EQ(md->scratchRegisterOffset(), 0x99u);
  EXPECT_FALSE(md->flashRate("fr0"));
}

TEST(ConfigTree, AWholeTreeIsMirroredAttributeByAttribute) {
  auto [a, b] = AttrLogConnection::socketPair();
  Ptr<Config> config = new Config("config");
  Ptr<Status> status = new Status("status");
  for (int i = 0; i < 3; ++i) {
    HwMoxTest::populateDevice(*config->moxConfigIs("mox" + std::to_string(i), nullptr), 3, i);
  }
  a->mount(config);
  KivTest::pump(*a, *b);
  Ptr<Config> m = mirrorRoot(*b);
  ASSERT_TRUE(m) << b->lastRecordError().c_str();
  EXPECT_TRUE(HwTest::treesEqual(*config, *m));
  HwMoxTest::MixedChanges changes(*config);
  for (int i = 0; i < 200; ++i) changes.next();
  KivTest::pump(*a, *b);
  EXPECT_TRUE(HwTest::treesEqual(*config, *m));
  EXPECT_EQ(a->recordErrors() + b->recordErrors(), 0u) << a->lastRecordError().c_str() << b->lastRecordError().c_str();
}

// Counts the removals of flash rates on a mirrored device.
struct FlashRateRemovals : MoxConfig::Notifiee {
  void onFlashRate(Kiv::Name n) override {
    if (!notifier()->flashRate(n)) ++removed;
  }
  int removed = 0;
};

// Records the flash rates a mirrored device is told of, in order.
struct FlashRatesHeard : MoxConfig::Notifiee {
  void onFlashRate(Kiv::Name n) override { heard.push_back(n); }
  std::vector<Kiv::Name> heard;
};

// Members the sender adds are made on the mirror with their parent's reactors told of each once,
// in order, whether the mirror's adapter is the parent's one reactor or shares it; neither way
// does the making go back to the sender.
TEST(ConfigTree, MembersMadeOnTheMirrorAreToldToItsReactorsAndNeverEchoed) {
  for (bool const withReactor : {false, true}) {
    SCOPED_TRACE(withReactor ? "a reactor beside the adapter" : "the adapter alone");
    auto [a, b] = AttrLogConnection::socketPair();
    Ptr<Config> config = new Config("config");
    Ptr<MoxConfig> d = config->moxConfigIs("mox0", nullptr);
    HwMoxTest::populateDevice(*d, 3);
    a->mount(config);
    KivTest::pump(*a, *b);
    Ptr<Config> m = mirrorRoot(*b);
    ASSERT_TRUE(m);
    Ptr<MoxConfig> md = m->moxConfig("mox0");
    ASSERT_TRUE(md);
    Ptr<FlashRatesHeard> reactor = new FlashRatesHeard;
    if (withReactor) {
      reactor->isRegisteredNotifieeIs(true);
      reactor->notifierIs(md);
    }
    uint64_t const backAtSender = a->recordsApplied();
    std::vector<Kiv::Name> added;
    for (uint32_t i = 0; i < 40; ++i) {
      Kiv::Name const name(Kiv::format("added%u", i));
      d->flashRateIs(name, 1000 + i);
      added.push_back(name);
    }
    KivTest::pump(*a, *b);
    EXPECT_TRUE(HwTest::treesEqual(*config, *m));
    for (Kiv::Name const& n : added) EXPECT_TRUE(md->flashRate(n)) << n.c_str();
    EXPECT_EQ(reactor->heard, withReactor ? added : std::vector<Kiv::Name>{});
    EXPECT_EQ(a->recordsApplied(), backAtSender);
    EXPECT_EQ(a->recordErrors() + b->recordErrors(), 0u) << a->lastRecordError().c_str() << b->lastRecordError().c_str();
    reactor->notifierIs(nullptr);
  }
}

TEST(ConfigTree, AResendUnderAFullBufferInTheRuntimeDecidedModeLosesThePeerNoMember) {
  auto [a, b] = AttrLogConnection::socketPair();
  Ptr<Config> config = new Config("config");
  Ptr<MoxConfig> d = config->moxConfigIs("mox0", nullptr);
  HwMoxTest::populateDevice(*d, 12);
  a->mount(config);
  KivTest::pump(*a, *b);
  Ptr<Config> m = mirrorRoot(*b);
  ASSERT_TRUE(m);
  Ptr<FlashRateRemovals> removals = new FlashRateRemovals;
  removals->isRegisteredNotifieeIs(true);
  removals->notifierIs(m->moxConfig("mox0"));
  // The device resent whole in the mode where the runtime decides each record (no direct bit), with
  // a buffer that fills after a few records: the walks stop and resume many times.
  Ptr<Kiv::Entity::KivNboAttrLogSa> sa = d->kivNboAttrLogSa(a->out());
  ASSERT_TRUE(sa);
  sa->flagIs(Kiv::StreamAdapter::kDirect, false);
  a->bufferLimitIs(256);
  a->demux()->kivFlowOutRelease(sa.ptr());
  a->demux()->createFlowOut(sa, Kiv::ConnectDesc(), false, 0);
  KivTest::pump(*a, *b);
  // An end marker sent before every member had gone would have deleted the missing ones there.
  EXPECT_EQ(removals->removed, 0);
  EXPECT_TRUE(HwTest::treesEqual(*config, *m));
  removals->notifierIs(nullptr);
}

}  // namespace
