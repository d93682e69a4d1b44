// Message channels on the library's adapters: the entry's modes as records arrive, the entry handed
// to the children's adapters, the directory entry told on sync mode 1, the deserializing-id
// anchor, the ephemeral check of a kept child, the in-place child id and the channel peer hook.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <hwmox/hardware/RegisterGpo.h>
#include <hwmox/hardware/UserFpgaBlocks.h>
#include <hwmox/model/blocks/VoltageRailBlock.h>
#include <hwmox/model/userfpga/UserFpgaConfig.h>
#include <hwmox/model/xcvr/Cfp2Config.h>
#include <hwmox/model/xcvr/MboConfig.h>
#include <hwmox/model/xcvr/MoxXcvrConfig.h>
#include <hwmox/model/xcvr/QsfpPlusConfig.h>
#include <hwmox/model/xcvr/SfpPlusConfig.h>
#include <hwmox/platform/kiv/Dir.h>
#include <hwmox/platform/kiv/attrlog/MsgChannel.h>
#include "tests/support/Gauge.h"
#include "tests/support/Mirrors.h"
#include "tests/support/Reactors.h"
#include "tests/support/WireBytes.h"

namespace {

using Hardware::Mox::Cfp2Config;
using Hardware::Mox::UserFpgaConfig;
using Hardware::Mox::VoltageRailBlock;
using HwMoxTest::mirrorOf;
using Kiv::AttrLogConnection;
using Kiv::Ptr;
using Kiv::StreamAdapter;
namespace Channel = Kiv::MsgChannel;

using WireTest::be;

uint64_t idAt(std::vector<uint8_t> const& bytes, std::size_t at) { return WireTest::beAt(bytes.data() + at, 8); }

class MsgChannels : public ::testing::Test {
 protected:
  void SetUp() override {
    std::tie(a, b) = AttrLogConnection::socketPair();
    outputs->dummyRegisterGpoIs("gpo", nullptr, 1, 2);
    fpga->programmingBlockIs("prog", 0x40);
    a->mount(outputs);
    a->mount(fpga);
    KivTest::pump(*a, *b);
    ASSERT_EQ(b->recordErrors(), 0u) << b->lastRecordError();
    mfpga = mirrorOf<UserFpgaConfig>(*b, "fpga");
    moutputs = mirrorOf<Hardware::HwFpgaBogon>(*b, "outputs");
    ASSERT_TRUE(mfpga && moutputs);
    msa = mfpga->kivNboAttrLogSa(b->out());
    ASSERT_TRUE(msa);
  }
  // Hands a sync-mode message to the mirror's adapter as the receive path does.
  void syncMode(Ptr<Kiv::Entity::KivNboAttrLogSa> const& sa, uint32_t mode) {
    std::vector<uint8_t> const body = be(mode, 4);
    b->in()->kivRecordIs(body.data(), body.size());
    sa->handleAttrDeserialization(StreamAdapter::kSyncModeRecord, 0, 4, nullptr);
  }
  void pump() {
    KivTest::pump(*a, *b);
    ASSERT_EQ(b->recordErrors(), 0u) << b->lastRecordError();
  }
  // Sends the sender's current state of its next changes in one drain, as a backed-up log does.
  void backedUp(std::function<void()> const& changes) {
    a->bufferLimitIs(0);
    changes();
    a->bufferLimitIs(Kiv::ByteConnection::kDefaultBufferLimit);
    pump();
  }

  Ptr<AttrLogConnection> a, b;
  Ptr<Hardware::HwFpgaBogon> outputs = new Hardware::HwFpgaBogon("outputs");
  Ptr<UserFpgaConfig> fpga = new UserFpgaConfig("fpga", 1, 2, 0.5);
  Ptr<UserFpgaConfig> mfpga;
  Ptr<Hardware::HwFpgaBogon> moutputs;
  Ptr<Kiv::Entity::KivNboAttrLogSa> msa;
};

TEST_F(MsgChannels, TheEntryFollowsReferencesChildrenAndSyncModeMessages) {
  Ptr<Channel::Constrainer> channel = new Channel::Constrainer();
  Ptr<Channel::Constrainer::KivEntry> entry = channel->entryNew();
  msa->msgChannelIs(entry.ptr());
  EXPECT_EQ(msa->context(), entry.ptr());
  EXPECT_EQ(entry->mode(), Channel::kIdle);
  EXPECT_FALSE(channel->synchronized());
  // Whether a step binds: the entry's count grows (the children's own reference records, which
  // carry the same entry, may add to it).
  struct Step {
    char const* what;
    std::function<void()> act;
    Channel::Mode mode;
    bool binds;
  };
  Step const steps[] = {
      {"a reference record",
       [&] {
         fpga->pcieAccessGpoIs(outputs->dummyRegisterGpo("gpo"));
         pump();
       },
       Channel::kBinding, true},
      {"sync mode 1", [&] { syncMode(msa, 1); }, Channel::kSynchronized, false},
      {"a child replaced",
       [&] {
         fpga->programmingBlockIs("prog2", 0x44);
         pump();
       },
       Channel::kBinding, true},
      {"sync mode 0", [&] { syncMode(msa, 0); }, Channel::kSynchronized, false},
      {"a child deleted",
       [&] {
         fpga->programmingBlockDel();
         pump();
       },
       Channel::kSynchronized, false},
      {"a child made",
       [&] {
         fpga->errorBlockIs("err");
         pump();
       },
       Channel::kBinding, true},
      {"a reference to none",
       [&] {
         fpga->pcieAccessGpoIs(nullptr);
         pump();
       },
       Channel::kBinding, true},
  };
  for (Step const& s : steps) {
    uint32_t const bindings = entry->bindings();
    s.act();
    EXPECT_EQ(entry->mode(), s.mode) << s.what;
    EXPECT_EQ(entry->bindings() > bindings, s.binds) << s.what;
  }
  EXPECT_FALSE(mfpga->pcieAccessGpo());
  // The children made from the peer's records carry the same entry.
  ASSERT_TRUE(mfpga->errorBlock());
  auto csa = mfpga->errorBlock()->kivNboAttrLogSa(b->out());
  ASSERT_TRUE(csa);
  EXPECT_EQ(csa->msgChannel(), entry.ptr());
  EXPECT_EQ(csa->context(), entry.ptr());
  syncMode(msa, 1);
  EXPECT_TRUE(channel->synchronized());
  EXPECT_EQ(entry->synchronizations(), 3u);
}

TEST(MsgChannelOfAConnection, EachTreeThePeerAnnouncesHasAnEntryItsChildrenShare) {
  auto [a, b] = AttrLogConnection::socketPair();
  Ptr<Channel::Constrainer> channel = new Channel::Constrainer();
  b->msgChannelIs(channel);
  Ptr<UserFpgaConfig> fpga = new UserFpgaConfig("fpga", 1, 2, 0.5);
  fpga->programmingBlockIs("prog", 0x40);
  Ptr<VoltageRailBlock> rail = new VoltageRailBlock("rail");
  a->mount(fpga);
  a->mount(rail);
  KivTest::pump(*a, *b);
  ASSERT_EQ(b->recordErrors(), 0u) << b->lastRecordError();
  ASSERT_EQ(channel->entries(), 2u);
  Ptr<UserFpgaConfig> m = mirrorOf<UserFpgaConfig>(*b, "fpga");
  Ptr<VoltageRailBlock> mrail = mirrorOf<VoltageRailBlock>(*b, "rail");
  ASSERT_TRUE(m && mrail && m->programmingBlock());
  auto msa = m->kivNboAttrLogSa(b->out());
  auto rsa = mrail->kivNboAttrLogSa(b->out());
  ASSERT_TRUE(msa->msgChannel() && rsa->msgChannel());
  EXPECT_NE(msa->msgChannel(), rsa->msgChannel());
  EXPECT_EQ(msa->msgChannel()->constrainer(), channel.ptr());
  EXPECT_EQ(m->programmingBlock()->kivNboAttrLogSa(b->out())->msgChannel(), msa->msgChannel());
  EXPECT_EQ(msa->msgChannel()->mode(), Channel::kBinding);  // the child's instantiation
  EXPECT_EQ(rsa->msgChannel()->mode(), Channel::kIdle);     // values only
  // In step once each tree has had its sync-mode message.
  for (auto const& sa : {msa, rsa}) {
    EXPECT_FALSE(channel->synchronized());
    std::vector<uint8_t> const body = be(1, 4);
    b->in()->kivRecordIs(body.data(), body.size());
    sa->handleAttrDeserialization(StreamAdapter::kSyncModeRecord, 0, 4, nullptr);
  }
  EXPECT_TRUE(channel->synchronized());
  // The sender's own adapters belong to no channel.
  EXPECT_EQ(fpga->kivNboAttrLogSa(a->out())->msgChannel(), nullptr);
}

TEST_F(MsgChannels, AnAdapterWithoutAnEntryAppliesTheSameRecords) {
  ASSERT_EQ(msa->msgChannel(), nullptr);
  fpga->pcieAccessGpoIs(outputs->dummyRegisterGpo("gpo"));
  fpga->programmingBlockIs("prog2", 0x44);
  pump();
  syncMode(msa, 1);
  ASSERT_TRUE(mfpga->pcieAccessGpo());
  EXPECT_EQ(mfpga->pcieAccessGpo()->name().str(), "gpo");
  ASSERT_TRUE(mfpga->programmingBlock());
  EXPECT_EQ(mfpga->programmingBlock()->ctrlRegAddr(), 0x44u);
  EXPECT_EQ(mfpga->programmingBlock()->kivNboAttrLogSa(b->out())->msgChannel(), nullptr);
}

TEST_F(MsgChannels, SyncModeOneTellsTheDirectoryEntryThatHoldsTheEntity) {
  Ptr<Kiv::Dir> dir = new Kiv::Dir("mirrors");
  Ptr<Channel::Constrainer> channel = new Channel::Constrainer();
  Ptr<Channel::Constrainer::KivEntry> entry = channel->entryNew();
  msa->msgChannelIs(entry.ptr());
  Kiv::Dir::Entry* e = dir->entryIs(mfpga);
  ASSERT_TRUE(e);
  EXPECT_EQ(mfpga->parent().ptr(), dir.ptr());
  EXPECT_EQ(dir->entry(Kiv::Name("fpga")), e);
  // Only mode 1 reaches the directory; every mode sets the channel's entry.
  for (uint32_t mode : {0u, 2u, 3u}) {
    syncMode(msa, mode);
    EXPECT_EQ(e->mode(), Channel::kIdle) << mode;
    EXPECT_EQ(entry->mode(), Channel::kSynchronized) << mode;
  }
  syncMode(msa, 1);
  EXPECT_EQ(e->mode(), Channel::kSynchronized);
  EXPECT_FALSE(msa->flag(StreamAdapter::kActive));
  // A mode the runtime does not know is refused before anything is told.
  Ptr<Kiv::Dir> other = new Kiv::Dir("other");
  dir->entryDel(Kiv::Name("fpga"));
  EXPECT_FALSE(mfpga->parent());
  other->entryIs(mfpga);
  EXPECT_THROW(syncMode(msa, 4), Kiv::RangeException);
  EXPECT_EQ(other->entry(Kiv::Name("fpga"))->mode(), Channel::kIdle);
}

TEST_F(MsgChannels, ADirectoryWithoutTheEntitysEntryIsLeftAlone) {
  // The entity's parent is a directory whose entry of that name is missing, or holds another entity.
  Ptr<Kiv::Dir> dir = new Kiv::Dir("mirrors");
  mfpga->parentIs(dir);
  EXPECT_NO_THROW(syncMode(msa, 1));
  Ptr<UserFpgaConfig> namesake = new UserFpgaConfig("fpga", 1, 2, 0.5);
  Kiv::Dir::Entry* e = dir->entryIs(namesake);
  mfpga->parentIs(dir);
  syncMode(msa, 1);
  EXPECT_EQ(e->mode(), Channel::kIdle);
  mfpga->kivParentIs(nullptr);
  // Filing rules: the same entity again is the same entry; a namesake or an entity with a parent is refused.
  EXPECT_EQ(dir->entryIs(namesake), e);
  EXPECT_THROW(dir->entryIs(new UserFpgaConfig("fpga", 3, 4, 0.5)), Kiv::NameInUseException);
  EXPECT_THROW(dir->entryIs(mfpga->programmingBlock()), Kiv::RangeException);
  EXPECT_EQ(dir->entries(), 1u);
  EXPECT_FALSE(dir->entryDel(Kiv::Name("none")));
  EXPECT_THROW(e->modeIs(static_cast<Channel::Mode>(2)), Kiv::RangeException);
  EXPECT_EQ(e->mode(), Channel::kIdle);
  // A directory that goes leaves its entities without a parent.
  dir = nullptr;
  EXPECT_FALSE(namesake->parent());
}

TEST_F(MsgChannels, AnAdapterHeldByItsChannelSendsNothingAndKeepsNothing) {
  auto sa = fpga->kivNboAttrLogSa(a->out());
  sa->notificationDisabledDueToMsgChannelIs(true);
  EXPECT_TRUE(sa->flag(StreamAdapter::kHeldByChannel));
  uint64_t const records = a->out()->records();
  fpga->programmingBlockIs("held", 0x50);
  fpga->pcieAccessGpoIs(outputs->dummyRegisterGpo("gpo"));
  EXPECT_EQ(a->out()->records(), records);
  EXPECT_FALSE(sa->kivFlowOut());
  pump();
  EXPECT_EQ(mfpga->programmingBlock()->name().str(), "prog");
  sa->notificationDisabledDueToMsgChannelIs(false);
  fpga->programmingBlockIs("free", 0x54);
  pump();
  EXPECT_EQ(mfpga->programmingBlock()->name().str(), "free");
  EXPECT_FALSE(mfpga->pcieAccessGpo());  // a change made while held is not owed
}

// Hears the mirror's changes and notes the id under which the log sends the child being made.
struct AnchorSpy : UserFpgaConfig::Notifiee {
  AnchorSpy() { kivHearsEveryChangeIs(true); }
  void onKivChange(Kiv::AttributeId id, void const*) override {
    if (id == UserFpgaConfig::kProgrammingBlock) seen.push_back(Channel::deserializingEntityId(parent));
  }
  Kiv::Entity const* parent = nullptr;
  std::vector<Kiv::EntityId> seen;
};

TEST_F(MsgChannels, AReactorHearingANewChildKnowsTheIdItArrivesUnder) {
  auto spy = HwMoxTest::linkReactor<AnchorSpy>(mfpga);
  spy->parent = mfpga.ptr();
  fpga->programmingBlockIs("prog2", 0x44);
  pump();
  ASSERT_EQ(spy->seen.size(), 1u);
  Kiv::EntityId const id = fpga->programmingBlock()->kivNboAttrLogSa(a->out())->entityId();
  EXPECT_EQ(spy->seen[0], id);
  EXPECT_EQ(mfpga->programmingBlock()->kivNboAttrLogSa(b->out())->entityId(), id);
  // A local change is no child from the log.
  mfpga->programmingBlockIs("local", 0x48);
  ASSERT_EQ(spy->seen.size(), 2u);
  EXPECT_EQ(spy->seen[1], 0u);
  spy->notifierIs(nullptr);
}

TEST_F(MsgChannels, AKeptChildThePeerMadeAgainIsMadeAgainHere) {
  Ptr<Hardware::UserFpgaProgrammingBlock> before = mfpga->programmingBlock();
  ASSERT_TRUE(before);
  Kiv::EntityId const oldId = before->kivNboAttrLogSa(b->out())->entityId();
  // The same child sent again under the same id is kept.
  a->demux()->createFlowOut(fpga->kivNboAttrLogSa(a->out()), Kiv::ConnectDesc(), false, 0);
  pump();
  EXPECT_EQ(mfpga->programmingBlock(), before);
  EXPECT_FALSE(b->demux()->checkEphemeralEntityDeletion(before.ptr(), oldId, false));
  // Deleted and made again with the same values while the log was backed up: the peer sends one
  // instantiation record, of a new child under a new id.
  backedUp([&] {
    fpga->programmingBlockDel();
    fpga->programmingBlockIs("prog", 0x40);
  });
  Kiv::EntityId const newId = fpga->programmingBlock()->kivNboAttrLogSa(a->out())->entityId();
  ASSERT_NE(newId, oldId);
  ASSERT_TRUE(mfpga->programmingBlock());
  EXPECT_NE(mfpga->programmingBlock(), before);
  EXPECT_EQ(mfpga->programmingBlock()->ctrlRegAddr(), 0x40u);
  EXPECT_EQ(mfpga->programmingBlock()->kivNboAttrLogSa(b->out())->entityId(), newId);
  before = nullptr;  // the earlier child goes, and its adapter with it
  EXPECT_FALSE(b->demux()->adapter(oldId));
  EXPECT_EQ(b->recordErrors(), 0u);
  // The sender keeps a single adapter per child on the log and nothing comes back.
  EXPECT_EQ(a->recordErrors(), 0u);
}

// A member deleted and made again under its name while the log was backed up reaches the mirror
// as one instantiation record under a new id: the mirror makes a new entity too, and the old one
// leaves the log.
TEST_F(MsgChannels, AMemberTheCheckFindsEphemeralIsMadeAgain) {
  Ptr<Hardware::RegisterGpo> const before = moutputs->dummyRegisterGpo("gpo");
  ASSERT_TRUE(before);
  Kiv::EntityId const oldId = before->kivNboAttrLogSa(b->out())->entityId();
  backedUp([&] {
    outputs->dummyRegisterGpoDel("gpo");
    outputs->dummyRegisterGpoIs("gpo", nullptr, 1, 2);
  });
  Kiv::EntityId const newId = outputs->dummyRegisterGpo("gpo")->kivNboAttrLogSa(a->out())->entityId();
  ASSERT_NE(newId, oldId);
  Ptr<Hardware::RegisterGpo> const after = moutputs->dummyRegisterGpo("gpo");
  ASSERT_TRUE(after);
  EXPECT_NE(after, before);
  EXPECT_EQ(after->kivNboAttrLogSa(b->out())->entityId(), newId);
  EXPECT_FALSE(before->kivNboAttrLogSa(b->out()));
  EXPECT_FALSE(b->demux()->adapter(oldId));
  EXPECT_EQ(b->recordErrors(), 0u) << b->lastRecordError().c_str();
}

TEST_F(MsgChannels, TheEphemeralCheckAnswersByTheAdapterThatMirrorsTheEntity) {
  Ptr<Hardware::UserFpgaProgrammingBlock> const child = mfpga->programmingBlock();
  Kiv::EntityId const id = child->kivNboAttrLogSa(b->out())->entityId();
  Kiv::NboAttrLog::Demuxer* d = b->demux();
  Ptr<UserFpgaConfig> loose = new UserFpgaConfig("loose", 1, 2, 0.5);
  struct Case {
    char const* what;
    Kiv::Entity* entity;
    Kiv::EntityId eid;
    bool ephemeral;
  };
  Case const cases[] = {
      {"the id it mirrors", child.ptr(), id, false},
      {"another peer id", child.ptr(), id + 4, true},
      {"no entity", nullptr, id, false},
      {"an entity without an adapter here", loose.ptr(), id, false},
      // The sender's own side: its adapters carry this end's ids, the peer names none of them.
      {"a local entity's adapter", fpga->programmingBlock().ptr(), id + 4, false},
  };
  for (Case const& c : cases) {
    EXPECT_EQ(d->checkEphemeralEntityDeletion(c.entity, c.eid, false), c.ephemeral) << c.what;
    EXPECT_EQ(d->checkEphemeralEntityDeletion(c.entity, c.eid, true), c.ephemeral) << c.what;
  }
  for (Kiv::EntityId bad : {Kiv::EntityId(0), id - 1}) {
    EXPECT_THROW(d->checkEphemeralEntityDeletion(child.ptr(), bad, false), Kiv::RangeException) << bad;
  }
}

TEST_F(MsgChannels, AnAdapterNotOnItsLogLeavesItsOwnIdInPlaceOfTheChilds) {
  Ptr<Cfp2Config> c = new Cfp2Config("cfp2", 0x100);
  a->mount(c);
  pump();
  Ptr<Cfp2Config> m = mirrorOf<Cfp2Config>(*b, "cfp2");
  ASSERT_TRUE(m);
  auto sa = m->kivNboAttrLogSa(b->out());
  Kiv::EntityId const own = sa->entityId();
  // name, accelerator id, bus id, port address, the child's id.
  auto record = [](uint64_t childId) {
    std::vector<uint8_t> v = be(4, 4);
    v.insert(v.end(), {'m', 'd', 'i', 'o', 5, 6, 7});
    std::vector<uint8_t> const id = be(childId, 8);
    v.insert(v.end(), id.begin(), id.end());
    return v;
  };
  std::size_t const at = 4 + 4 + 3;
  struct Case {
    char const* what;
    Kiv::EntityId ownId;
    uint64_t childId;
    uint8_t busId;
    uint64_t after;
  };
  uint64_t const first = (81 << 2) | 1, second = (82 << 2) | 1;
  Case const cases[] = {
      {"on its log", own, first, 6, first},
      {"own id without bit 0", own & ~Kiv::EntityId(1), second, 9, own & ~Kiv::EntityId(1)},
  };
  for (Case const& k : cases) {
    std::vector<uint8_t> body = record(k.childId);
    body[9] = k.busId;
    b->in()->kivRecordIs(body.data(), body.size());
    sa->entityIdIs(k.ownId);
    sa->handleAttrDeserialization(Cfp2Config::kMdioAhamDesc, 0, uint32_t(body.size()), nullptr);
    sa->entityIdIs(own);
    std::vector<uint8_t> const left(b->in()->kivData(), b->in()->kivData() + b->in()->size());
    EXPECT_EQ(idAt(left, at), k.after) << k.what;
    ASSERT_TRUE(m->mdioAhamDesc()) << k.what;
    EXPECT_EQ(m->mdioAhamDesc()->kivNboAttrLogSa(b->out())->entityId(), k.childId) << k.what;
  }
}

TEST_F(MsgChannels, TheChannelPeerIsAnotherAdapterOfTheSameChannel) {
  auto [c, d] = AttrLogConnection::socketPair();
  auto [e, f] = AttrLogConnection::socketPair();
  Ptr<VoltageRailBlock> rail = new VoltageRailBlock("rail");
  Ptr<Kiv::Entity::KivNboAttrLogSa> one = a->mount(rail), two = c->mount(rail), three = e->mount(rail);
  KivTest::pump(*a, *b);
  KivTest::pump(*c, *d);
  KivTest::pump(*e, *f);
  Ptr<Channel::Constrainer> channel = new Channel::Constrainer();
  Ptr<Channel::Constrainer::KivEntry> x = channel->entryNew(), y = channel->entryNew();
  // Neither has an entry: the first other adapter (the newest stands first in the list).
  EXPECT_EQ(rail->kivNboAttrLogSaForMsgChannel(one), three);
  one->msgChannelIs(x.ptr());
  EXPECT_EQ(rail->kivNboAttrLogSaForMsgChannel(one), nullptr);
  EXPECT_EQ(rail->kivNboAttrLogSaForMsgChannel(three), two);  // without an entry, one without
  two->msgChannelIs(y.ptr());
  EXPECT_EQ(rail->kivNboAttrLogSaForMsgChannel(one), nullptr);
  three->msgChannelIs(x.ptr());
  EXPECT_EQ(rail->kivNboAttrLogSaForMsgChannel(one), three);
  EXPECT_EQ(rail->kivNboAttrLogSaForMsgChannel(three), one);
  // An adapter whose connection has closed no longer counts.
  e->close("gone");
  EXPECT_EQ(rail->kivNboAttrLogSaForMsgChannel(one), nullptr);
  one->msgChannelIs(nullptr);
  EXPECT_EQ(one->msgChannel(), nullptr);
  EXPECT_EQ(one->context(), nullptr);
}

// The entry an adapter holds is its context while it has one, and holds the entry counted: each
// row of made-with contexts and entries given later (null: the entry taken away) leaves the
// context, the entry and the entries' counts as they should be, and an adapter that goes lets its
// entry go.
TEST(MsgChannelOfAnAdapter, TheEntryIsTheContextAndIsHeldUntilItIsReplacedOrTheAdapterGoes) {
  auto [a, b] = AttrLogConnection::socketPair();
  Ptr<Channel::Constrainer> channel = new Channel::Constrainer();
  Ptr<Channel::Constrainer::KivEntry> x = channel->entryNew(), y = channel->entryNew();
  uint32_t const xRefs = x->references(), yRefs = y->references();
  using Entry = Channel::Constrainer::KivEntry;
  struct Case {
    char const* what;
    Kiv::PtrInterface* madeWith;
    std::vector<Entry*> given;
    Kiv::PtrInterface* context;  // after the steps
    Entry* entry;
  };
  Case const cases[] = {
      {"made without a context", nullptr, {}, nullptr, nullptr},
      {"made with another context", channel.ptr(), {}, channel.ptr(), nullptr},
      {"made with an entry", x.ptr(), {}, x.ptr(), x.ptr()},
      {"made with an entry, given another", x.ptr(), {y.ptr()}, y.ptr(), y.ptr()},
      {"made with an entry, given the same twice", x.ptr(), {x.ptr(), x.ptr()}, x.ptr(), x.ptr()},
      {"made with an entry, taken away", x.ptr(), {nullptr}, nullptr, nullptr},
      {"another context, given an entry", channel.ptr(), {y.ptr()}, y.ptr(), y.ptr()},
      {"another context, none taken away", channel.ptr(), {nullptr}, channel.ptr(), nullptr},
      {"given one, another, then taken away", nullptr, {x.ptr(), y.ptr(), nullptr}, nullptr, nullptr},
  };
  for (Case const& k : cases) {
    Ptr<VoltageRailBlock> rail = new VoltageRailBlock("rail");
    Ptr<Kiv::Entity::KivNboAttrLogSa> sa =
        rail->kivNboAttrLogSaIs(StreamAdapter::kDefaultBits, 0, a->out(), k.madeWith);
    for (Entry* e : k.given) sa->msgChannelIs(e);
    EXPECT_EQ(sa->context(), k.context) << k.what;
    EXPECT_EQ(sa->msgChannel(), k.entry) << k.what;
    EXPECT_EQ(x->references(), xRefs + (k.entry == x.ptr() ? 1 : 0)) << k.what;
    EXPECT_EQ(y->references(), yRefs + (k.entry == y.ptr() ? 1 : 0)) << k.what;
    rail->kivNboAttrLogSaDel(a->out());
    sa = nullptr;
    rail = nullptr;
    EXPECT_EQ(x->references(), xRefs) << k.what;
    EXPECT_EQ(y->references(), yRefs) << k.what;
  }
}

}  // namespace
