// One entity changed as fast as the sender can, over a socket that is full most of the time, into a
// second process that reads in bursts and answers at the end of each round: the mirror sees every
// round's last value, never a value older than one it has already seen, and counts no record error.
//
// This is the shape of the 100,000-change benchmark, made small and hostile: both socket buffers at
// the kernel's minimum, the sender's output limit low (so most changes find the log full and wait as
// owed state, and later changes of the same attribute overtake them), the mirror draining a few
// reads at a time with pauses, and, in some rows, both processes on one processor, so that each runs
// only when the other yields or its time slice ends.
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>

#include <hwmox/model/blocks/FlashRate.h>
#include "tests/support/ProcessPair.h"

namespace {

using Hardware::Mox::FlashRate;
using Kiv::AttrLogConnection;
using Kiv::Ptr;

void minimalSocketBuffers(int fd) {
  int const one = 1;  // the kernel clamps it to its minimum
  ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &one, sizeof one);
  ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &one, sizeof one);
}

Ptr<FlashRate> orphanNamed(AttrLogConnection& c, std::string const& name) {
  for (auto const& e : c.orphans()) {
    if (e->name().str() == name) return Kiv::ptr_cast<FlashRate>(e);
  }
  return nullptr;
}

// Keeps the calling process, and what it forks, on the processor it runs on now; gives back the
// processors it had when it goes.
class OneProcessor {
 public:
  explicit OneProcessor(bool on) {
    if (!on) return;
    CPU_ZERO(&before_);
    if (::sched_getaffinity(0, sizeof before_, &before_) != 0) return;
    int const cpu = ::sched_getcpu();
    if (cpu < 0) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    pinned_ = ::sched_setaffinity(0, sizeof one, &one) == 0;
  }
  ~OneProcessor() {
    if (pinned_) ::sched_setaffinity(0, sizeof before_, &before_);
  }
  OneProcessor(OneProcessor const&) = delete;
  OneProcessor& operator=(OneProcessor const&) = delete;

 private:
  cpu_set_t before_{};
  bool pinned_ = false;
};

struct Case {
  char const* name;
  std::size_t outputLimit;  // the sender's soft limit on what it holds unsent
  int readsPerBurst;        // the mirror's reads before it pauses
  bool oneProcessor;
};

void PrintTo(Case const& c, std::ostream* os) { *os << c.name; }

class RapidChanges : public ::testing::TestWithParam<Case> {};

constexpr int kRounds = 12;
constexpr int kChanges = 4000;  // a round's changes; the round's last value is (round + 1) * kChanges
// What the mirror's exit status says went wrong.
constexpr int kWentBack = 3;
constexpr int kNoEnd = 4;
constexpr int kRecordErrors = 5;

TEST_P(RapidChanges, TheMirrorSeesEveryRoundsLastValueAndNeverGoesBack) {
  Case const k = GetParam();
  OneProcessor const pinned(k.oneProcessor);
  auto child = HwMoxTest::forkConnected([&](Ptr<AttrLogConnection> c) {
    minimalSocketBuffers(c->readDescriptor());
    minimalSocketBuffers(c->writeDescriptor());
    Ptr<FlashRate> ack = new FlashRate("ack", 0);
    c->mount(ack);
    double seen = 0;
    int round = 0;
    auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (round < kRounds && !c->closed() && std::chrono::steady_clock::now() < end) {
      for (int i = 0; i < k.readsPerBurst; ++i) {
        pollfd fd{c->readDescriptor(), short(POLLIN | (c->wantsWrite() ? POLLOUT : 0)), 0};
        ::poll(&fd, 1, 20);
        c->readable();
        c->writable();
        if (Ptr<FlashRate> const f = orphanNamed(*c, "f")) {
          double const r = f->rate();
          if (r < seen) return kWentBack;
          seen = r;
          if (r == double(round + 1) * kChanges) ack->rateIs(++round);
        }
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));  // the sender fills up meanwhile
    }
    // Stay until the sender has seen the last answer and closes.
    HwMoxTest::serveUntil(*c, [] { return false; }, 5000);
    if (round < kRounds) return kNoEnd;
    return c->recordErrors() == 0 ? 0 : kRecordErrors;
  });

  AttrLogConnection& c = *child.connection;
  minimalSocketBuffers(c.readDescriptor());
  minimalSocketBuffers(c.writeDescriptor());
  c.bufferLimitIs(k.outputLimit);
  Ptr<FlashRate> f = new FlashRate("f", 0);
  c.mount(f);
  int answered = 0;
  for (int round = 0; round < kRounds; ++round) {
    for (int i = 1; i <= kChanges; ++i) {
      f->rateIs(double(round * kChanges + i));
      if (i % 97 == 0) c.writable();  // sends what fits, without waiting for room
    }
    bool const answer = HwMoxTest::serveUntil(
        c,
        [&] {
          Ptr<FlashRate> const a = orphanNamed(c, "ack");
          return a && a->rate() == round + 1;
        },
        10000);
    EXPECT_TRUE(answer) << "round " << round << ": the mirror did not answer; " << c.buffered()
                        << " bytes still held, wants write " << c.wantsWrite();
    if (!answer) break;
    ++answered;
  }
  EXPECT_EQ(answered, kRounds);
  EXPECT_EQ(c.recordErrors(), 0u) << c.lastRecordError();
  EXPECT_EQ(child.waitOrKill(10000).first, 0) << "3: a value older than one seen before; 4: a round's last value "
                                                 "never came; 5: record errors on the mirror";
}

INSTANTIATE_TEST_SUITE_P(Sockets, RapidChanges,
                         ::testing::Values(Case{"limit1k_bursts1_apart", 1024, 1, false},
                                           Case{"limit1k_bursts3_oneCpu", 1024, 3, true},
                                           Case{"limit4k_bursts2_oneCpu", 4096, 2, true},
                                           Case{"limit64k_bursts8_apart", 64 * 1024, 8, false},
                                           Case{"defaultLimit_bursts4_oneCpu", Kiv::ByteConnection::kDefaultBufferLimit, 4,
                                                true}),
                         [](::testing::TestParamInfo<Case> const& i) { return std::string(i.param.name); });

}  // namespace
