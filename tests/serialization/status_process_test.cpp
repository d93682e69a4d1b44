// A second process mirrors a whole status tree over a socketpair: it follows additions, changes
// and deletions made while its connection is backed up, and a new connection after a peer that
// left in the middle of a resend resynchronises to the same tree. The mirror's lines come back
// over a pipe and are compared with the source's attribute by attribute.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "tests/support/Mirrors.h"
#include "tests/support/ProcessPair.h"
#include "tests/support/StatusMirror.h"
#include "tests/support/TreeEquality.h"

namespace {

using Kiv::AttrLogConnection;
using Kiv::Ptr;
using namespace Hardware::Mox;

// The sender's last word: an outside entity of this name, announced once all else has gone.
constexpr char kDone[] = "done";

void writeAll(int fd, std::string const& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t const n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

std::string readAll(int fd) {
  std::string text;
  char buf[65536];
  for (;;) {
    ssize_t const n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  return text;
}

// A mirroring process and the pipe its tree's lines come back on.
struct Mirror {
  HwMoxTest::ChildProcess child;
  int lines = -1;
  // Reads the lines the mirror sends once it has seen the sender's last word, and its exit status.
  std::pair<HwTest::TreeLines, int> finish() {
    std::string const text = readAll(lines);
    ::close(lines);
    return {HwTest::linesFromText(text), child.wait()};
  }
};

// The mirror serves its end until the sender's last word has come, then sends its tree's lines.
// Exit 0, or 1 (the word never came), 3 (no tree), 4 (records it refused).
Mirror startMirror() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2");
  Mirror m;
  m.child = HwMoxTest::forkConnected([fds](Ptr<AttrLogConnection> c) {
    ::close(fds[0]);
    if (!HwMoxTest::serveUntil(
            *c, [&] { return bool(HwMoxTest::mirrorOf<Kiv::Entity>(*c, kDone)); }, 60000))
      return 1;
    Ptr<Status> root = HwMoxTest::mirrorOf<Status>(*c, "status");
    if (!root) return 3;
    writeAll(fds[1], HwTest::linesText(HwTest::treeLines(*root)));
    ::close(fds[1]);
    return c->recordErrors() == 0 ? 0 : 4;
  });
  ::close(fds[1]);
  m.lines = fds[0];
  return m;
}

// Serves until everything the sender owes is on the wire, then says its last word.
void finishSending(AttrLogConnection& c) {
  HwMoxTest::serveUntil(
      c, [&] { return !c.wantsWrite(); }, 60000);
  Ptr<Environment::Temperature::TempSensorStatus> last = new Environment::Temperature::TempSensorStatus(kDone);
  c.mount(last);
  HwMoxTest::serveUntil(
      c, [&] { return !c.wantsWrite(); }, 60000);
}

// One round of changes of every kind across the tree.
void change(Status& s, HwTest::StatusReferences const& refs, int round) {
  std::string const r = std::to_string(round);
  MoxStatus& d = *s.moxStatusIs("dev" + std::to_string(round % 4));  // made again when gone
  d.firmwareRevIs(100 + round);
  d.resetCauseIs(MoxStatus::ResetCause(round % 8));
  d.nmiDisabledIs(round % 2 == 1);
  d.sfpPlusStatusIs("r" + r)->controllerStatusIs(refs.sfp[round % refs.sfp.size()]);
  d.userFpgaStatusIs("r" + r)->revisionIs(round);
  d.qsfpPlusStatusDel("m" + std::to_string(round % 6));
  d.mboStatusIs("m1")->controllerStatusIs(round % 3 == 0 ? nullptr : refs.mbo[round % refs.mbo.size()]);
  d.fpgaProgrammerDel("m" + std::to_string(round % 6));
  d.cfp2StatusIs("r" + r);
  if (round % 5 == 0) d.tempSensorEnvStatusDel("sensor" + std::to_string(round % refs.sensors.size()));
  if (round % 7 == 3) d.tempSensorEnvStatusIs(refs.sensors[(round + 1) % refs.sensors.size()]);
  if (round == 11) s.moxStatusDel("dev3");
  if (round == 17) HwTest::fillDevice(*s.moxStatusIs("dev3"), 3, refs, 33);
}

TEST(StatusProcess, ASecondProcessFollowsTheTreeThroughABackedUpConnection) {
  HwTest::StatusReferences refs(4);
  Ptr<Status> s = HwTest::statusTree("status", 4, 6, refs);
  Mirror m = startMirror();
  AttrLogConnection& c = *m.child.connection;
  HwTest::narrow(c, 2048);
  HwTest::mountReferences(c, refs);
  c.mount(s);
  bool backedUp = false;
  for (int round = 0; round < 30; ++round) {
    change(*s, refs, round);
    backedUp = backedUp || c.demux()->hasDeferredOutput();
    HwMoxTest::serveUntil(
        c, [] { return false; }, 2);
  }
  EXPECT_TRUE(backedUp) << "the changes never had to wait";
  finishSending(c);
  auto [lines, status] = m.finish();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(HwTest::firstLinesDifference(HwTest::treeLines(*s), lines), "");
  EXPECT_GT(lines.size(), 400u);
}

TEST(StatusProcess, ANewConnectionAfterAPeerLeftInTheMiddleOfAResendEndsWithTheSameTree) {
  HwTest::StatusReferences refs(4);
  Ptr<Status> s = HwTest::statusTree("status", 6, 30, refs);
  // The first peer takes the first 16 KiB of the resend and leaves. It takes them as bytes: a
  // peer that applies records reads in bursts, and a burst can take the whole resend at once.
  HwMoxTest::ChildProcess first = HwMoxTest::forkConnected([](Ptr<AttrLogConnection> c) {
    int const small = 4096;
    ::setsockopt(c->readDescriptor(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    std::size_t taken = 0;
    unsigned char bytes[512];
    while (taken < 16384) {
      pollfd p{c->readDescriptor(), POLLIN, 0};
      if (::poll(&p, 1, 60000) <= 0) return 1;
      ssize_t const n = ::read(c->readDescriptor(), bytes, sizeof bytes);
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (n <= 0) return 1;
      taken += static_cast<std::size_t>(n);
    }
    return 0;
  });
  Ptr<AttrLogConnection> old = first.connection;
  HwTest::narrow(*old, 2048);
  HwTest::mountReferences(*old, refs);
  old->mount(s);
  // Whether output was owed is seen while the connection is still open: how much of the state
  // the sender drops once it notices the close depends on where in a drain turn it notices it.
  bool owedWhenItLeft = false;
  EXPECT_TRUE(HwMoxTest::serveUntil(
      *old,
      [&] {
        if (old->closed()) return true;
        owedWhenItLeft = old->demux()->hasDeferredOutput();
        return false;
      },
      60000));
  EXPECT_TRUE(owedWhenItLeft) << "the peer left after the resend was over";
  EXPECT_EQ(first.wait(), 0);
  // Changes while no peer is there; the old connection and its adapters are still about.
  for (int round = 0; round < 8; ++round) change(*s, refs, round);
  Mirror m = startMirror();
  AttrLogConnection& c = *m.child.connection;
  HwTest::narrow(c, 2048);
  HwTest::mountReferences(c, refs);
  c.mount(s);
  for (int round = 8; round < 12; ++round) {
    change(*s, refs, round);
    HwMoxTest::serveUntil(
        c, [] { return false; }, 2);
  }
  finishSending(c);
  auto [lines, status] = m.finish();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(HwTest::firstLinesDifference(HwTest::treeLines(*s), lines), "");
  // Nothing went to the old connection after it closed.
  EXPECT_TRUE(old->closed());
}

}  // namespace
