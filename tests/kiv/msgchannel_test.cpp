// The runtime's message-channel pieces on their own: modes, entries, the deserializing-id anchor
// and the in-place entity id of an input record.
#include <gtest/gtest.h>

#include <hwmox/platform/kiv/attrlog/MsgChannel.h>
#include "tests/support/Gauge.h"

namespace {

namespace Channel = Kiv::MsgChannel;
using Kiv::Ptr;

TEST(MsgChannelModes, OnlyTheModesTheRuntimeKnowsAreTaken) {
  struct Case {
    uint32_t value;
    bool taken;
  };
  Case const cases[] = {{0, true}, {1, true}, {2, false}, {3, true}, {4, false}, {0xffffffff, false}};
  Ptr<Channel::Constrainer> channel = new Channel::Constrainer();
  Ptr<Channel::Constrainer::KivEntry> entry = channel->entryNew();
  entry->modeIs(Channel::kBinding);
  for (Case const& c : cases) {
    if (c.taken) {
      EXPECT_EQ(uint32_t(Channel::ModeInstance(c.value)), c.value);
      continue;
    }
    EXPECT_THROW(Channel::ModeInstance(c.value), Kiv::RangeException) << c.value;
    EXPECT_THROW(entry->modeIs(static_cast<Channel::Mode>(c.value)), Kiv::RangeException) << c.value;
    EXPECT_EQ(entry->mode(), Channel::kBinding) << c.value;
  }
  EXPECT_EQ(entry->bindings(), 1u);
}

TEST(MsgChannelModes, TheChannelIsInStepWhenEveryEntryIs) {
  Ptr<Channel::Constrainer> channel = new Channel::Constrainer();
  EXPECT_FALSE(channel->synchronized());  // nothing to be in step
  Ptr<Channel::Constrainer::KivEntry> x = channel->entryNew(), y = channel->entryNew();
  EXPECT_EQ(channel->entries(Channel::kIdle), 2u);
  x->modeIs(Channel::kSynchronized);
  EXPECT_FALSE(channel->synchronized());
  y->modeIs(Channel::kBinding);
  y->modeIs(Channel::kSynchronized);
  EXPECT_TRUE(channel->synchronized());
  x->modeIs(Channel::kBinding);
  EXPECT_FALSE(channel->synchronized());
  EXPECT_EQ(channel->entries(Channel::kBinding), 1u);
  EXPECT_EQ(x->constrainer(), channel.ptr());
  // An entry taken out no longer counts; one of another channel is not taken.
  Ptr<Channel::Constrainer> other = new Channel::Constrainer();
  Ptr<Channel::Constrainer::KivEntry> z = other->entryNew();
  EXPECT_FALSE(channel->entryDel(z.ptr()));
  EXPECT_TRUE(channel->entryDel(x.ptr()));
  EXPECT_EQ(x->constrainer(), nullptr);
  EXPECT_TRUE(channel->synchronized());
  EXPECT_FALSE(channel->entryDel(x.ptr()));
  x = channel->entryNew();
  // An entry an adapter still holds outlives its channel.
  channel = nullptr;
  EXPECT_EQ(x->constrainer(), nullptr);
  x->modeIs(Channel::kSynchronized);
  EXPECT_EQ(x->mode(), Channel::kSynchronized);
}

TEST(DeserializingEidAnchor, HoldsTheIdForItsParentWhileItLasts) {
  Ptr<KivTest::Gauge> p = new KivTest::Gauge("p", 1), q = new KivTest::Gauge("q", 2);
  EXPECT_EQ(Channel::deserializingEntityId(p.ptr()), 0u);
  {
    Channel::DeserializingEidAnchor outer(5, p.ptr());
    EXPECT_EQ(Channel::deserializingEntityId(p.ptr()), 5u);
    EXPECT_EQ(Channel::deserializingEntityId(q.ptr()), 0u);
    {
      Channel::DeserializingEidAnchor inner(9, q.ptr());
      Channel::DeserializingEidAnchor again(13, p.ptr());
      EXPECT_EQ(Channel::deserializingEntityId(q.ptr()), 9u);
      EXPECT_EQ(Channel::deserializingEntityId(p.ptr()), 13u);
    }
    EXPECT_EQ(Channel::deserializingEntityId(p.ptr()), 5u);
    EXPECT_EQ(Channel::deserializingEntityId(q.ptr()), 0u);
  }
  EXPECT_EQ(Channel::deserializingEntityId(p.ptr()), 0u);
}

TEST(DeserializingEidAnchor, ABadIdOrNoParentIsRefusedAndHoldsNothing) {
  Ptr<KivTest::Gauge> p = new KivTest::Gauge("p", 1);
  struct Case {
    Kiv::EntityId id;
    Kiv::Entity* parent;
  };
  Case const cases[] = {{0, p.ptr()}, {4, p.ptr()}, {0xfffffffffffffffe, p.ptr()}, {5, nullptr}};
  for (Case const& c : cases) {
    EXPECT_THROW(Channel::DeserializingEidAnchor(c.id, c.parent), Kiv::RangeException) << c.id;
    EXPECT_EQ(Channel::deserializingEntityId(p.ptr()), 0u) << c.id;
    EXPECT_EQ(Channel::deserializingEntityId(nullptr), 0u) << c.id;
  }
}

TEST(InputRecord, AnEntityIdIsOverwrittenInPlaceWithinTheRecordOnly) {
  std::vector<uint8_t> bytes(20, 0xAA);
  Ptr<Kiv::NboAttrLog::In> in = new Kiv::NboAttrLog::In(bytes);
  in->nextU32();
  in->kivEntityIdOverwriteAt(4, 0x0102030405060708);
  EXPECT_EQ(in->position(), 4u);
  EXPECT_EQ(in->nextEntityId(), 0x0102030405060708u);
  in->kivEntityIdOverwriteAt(12, 7);  // the last eight bytes
  EXPECT_EQ(in->nextEntityId(), 7u);
  for (std::size_t at : {std::size_t(13), std::size_t(20), std::size_t(21), ~std::size_t(0)}) {
    EXPECT_THROW(in->kivEntityIdOverwriteAt(at, 1), Kiv::RangeException) << at;
  }
  EXPECT_EQ(in->kivData()[13], 0u);  // unchanged by the refused writes
  EXPECT_EQ(in->kivData()[19], 7u);
}

}  // namespace
