// A configuration tree mirrored into a second process over a socketpair, in one run with what
// bounds it:
//   - the initial resynchronisation of 100 devices with 50 members in every collection, against a
//     peer that only reads the bytes (the sender's share) and against the same bytes, encoded
//     beforehand, written through a socketpair to a peer that reads them;
//   - the steady state: 100,000 mixed changes (values, members made and removed, a child
//     replaced) mirrored per iteration, the mirror compared with the source after the last.
// The peers are this program made again by exec (as in status_bench.cpp): a forked copy would share
// the tree's pages, and each page the sender then writes would be copied first.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/PeerProcess.h"
#include "demo/GenericWalk.h"
#include "model/HwMox.h"
#include "platform/kiv/AttrLogConnection.h"
#include "tests/support/DeviceTree.h"

using namespace Hardware::Mox;
using HwMoxBench::acknowledge;
using HwMoxBench::Peer;
using Kiv::AttrLogConnection;
using Kiv::Ptr;

namespace {

constexpr int kDevices = 100;
constexpr int kMembers = 50;
constexpr int kChanges = 100000;

template <class T>
Ptr<T> orphan(AttrLogConnection& c, char const* name) {
  for (auto const& e : c.orphans()) {
    if (auto* t = dynamic_cast<T*>(e.ptr()); t && e->name().str() == name) return Ptr<T>(t);
  }
  return nullptr;
}

void serveOnce(AttrLogConnection& c) {
  pollfd fd{c.readDescriptor(), short(POLLIN | (c.wantsWrite() ? POLLOUT : 0)), 0};
  ::poll(&fd, 1, 100);
  c.readable();
  c.writable();
}

// Serves until nothing is left to send.
void drain(AttrLogConnection& c) {
  while (c.wantsWrite() && !c.closed()) serveOnce(c);
}

// Serves until the peer answers (one byte on its pipe).
void serveUntilAnswered(AttrLogConnection& c, Peer const& peer) {
  for (;;) {
    pollfd fds[2] = {{peer.ack, POLLIN, 0}, {c.readDescriptor(), short(POLLIN | (c.wantsWrite() ? POLLOUT : 0)), 0}};
    ::poll(fds, 2, 1000);
    if (fds[0].revents & (POLLIN | POLLHUP)) {
      char x;
      if (::read(peer.ack, &x, 1) == 1) return;
      std::abort();
    }
    c.readable();
    c.writable();
  }
}

void say(int fd, void const* p, std::size_t n) {
  auto const* b = static_cast<char const*>(p);
  while (n > 0) {
    ssize_t const w = ::write(fd, b, n);
    if (w <= 0) std::_Exit(3);
    b += w;
    n -= static_cast<std::size_t>(w);
  }
}

std::string printed(Kiv::Entity& e) {
  std::ostringstream os;
  Demo::printTree(os, *Kiv::KivType::genericIf(&e, true));
  return os.str();
}

// ---- the peers ---------------------------------------------------------------------------------

// Applies everything; answers when the root "done" has arrived.
void resyncMirror(int socket, int ack) {
  Ptr<AttrLogConnection> c = new AttrLogConnection(Kiv::ScopedDescriptor(socket), AttrLogConnection::Side::kSecond);
  while (!orphan<Config>(*c, "done")) {
    if (c->closed()) std::_Exit(4);
    serveOnce(*c);
  }
  if (c->recordErrors() != 0) std::_Exit(5);
  acknowledge(ack);
  while (!c->closed()) serveOnce(*c);
}

// Reads total bytes, then answers.
void reader(int socket, int ack, std::size_t total) {
  uint8_t chunk[1 << 16];
  std::size_t got = 0;
  while (got < total) {
    ssize_t const n = ::read(socket, chunk, sizeof chunk);
    if (n <= 0) std::_Exit(2);
    got += static_cast<std::size_t>(n);
  }
  acknowledge(ack);
  while (::read(socket, chunk, sizeof chunk) > 0) {
  }
}

// Answers each time the sentinel device's pelu error offset changes (no mixed change touches it);
// on the value 0xffffffff it answers with its printout of the tree instead (a status byte, a
// length, the text).
void steadyMirror(int socket, int ack) {
  Ptr<AttrLogConnection> c = new AttrLogConnection(Kiv::ScopedDescriptor(socket), AttrLogConnection::Side::kSecond);
  uint32_t seen = 0;
  while (!c->closed()) {
    serveOnce(*c);
    Ptr<Config> m = orphan<Config>(*c, "config");
    Ptr<MoxConfig> s = m ? m->moxConfig("sentinel") : nullptr;
    if (!s || s->peluErrorRegisterOffset() == seen) continue;
    seen = s->peluErrorRegisterOffset();
    if (seen != 0xffffffffu) {
      acknowledge(ack);
      continue;
    }
    std::string const text = printed(*m);
    char const x = c->recordErrors() == 0 ? 2 : 0;
    say(ack, &x, 1);
    uint64_t const n = text.size();
    say(ack, &n, sizeof n);
    say(ack, text.data(), text.size());
  }
}

constexpr char kPeerRole[] = "HWMOX_BENCH_CONFIG_PEER";

Peer execPeer(char role, std::size_t total = 0) { return HwMoxBench::execPeer(kPeerRole, role, total); }

// In a peer process: its role, before any benchmark runs.
struct PeerMain {
  PeerMain() {
    HwMoxBench::PeerRole r;
    if (!peerRoleIn(kPeerRole, r)) return;
    if (r.role == 'm') resyncMirror(r.socket, r.ack);
    if (r.role == 'r') reader(r.socket, r.ack, r.total);
    if (r.role == 's') steadyMirror(r.socket, r.ack);
    std::_Exit(0);
  }
} const peerMain;

// ---- initial resynchronisation ----------------------------------------------------------------

Ptr<Config> const& resyncTree() {
  static Ptr<Config> const t = [] {
    Ptr<Config> c = new Config("config");
    HwMoxTest::buildTree(*c, nullptr, kDevices, kMembers);
    return c;
  }();
  return t;
}
Ptr<Config> const& doneRoot() {
  static Ptr<Config> const d = new Config("done");
  return d;
}

// The bytes one resynchronisation writes, captured once.
std::vector<uint8_t> const& wire() {
  static std::vector<uint8_t> const* const bytes = [] {
    auto* out = new std::vector<uint8_t>();
    int sv[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) std::abort();
    ::fcntl(sv[1], F_SETFL, O_NONBLOCK);
    {
      Ptr<AttrLogConnection> c = new AttrLogConnection(Kiv::ScopedDescriptor(sv[0]), AttrLogConnection::Side::kFirst);
      c->mount(resyncTree());
      c->mount(doneRoot());
      std::vector<uint8_t> buf(1 << 16);
      for (;;) {
        c->writable();
        ssize_t const n = ::read(sv[1], buf.data(), buf.size());
        if (n > 0) out->insert(out->end(), buf.begin(), buf.begin() + n);
        if (n <= 0 && !c->wantsWrite()) break;
      }
    }
    ::close(sv[1]);
    return out;
  }();
  return *bytes;
}

// One resynchronisation per iteration, on a fresh connection, into a fresh peer.
void resync(benchmark::State& state, std::function<Peer()> const& makePeer) {
  Ptr<Config> const& config = resyncTree();
  uint64_t bytes = 0, records = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Peer peer = makePeer();
    Ptr<AttrLogConnection> c =
        new AttrLogConnection(Kiv::ScopedDescriptor(::dup(peer.socket)), AttrLogConnection::Side::kFirst);
    uint64_t const before = c->bytesCommitted();
    state.ResumeTiming();
    c->mount(config);
    drain(*c);
    c->mount(doneRoot());
    serveUntilAnswered(*c, peer);
    state.PauseTiming();
    bytes = c->bytesCommitted() - before;
    records = c->out()->records();
    c = nullptr;  // its adapters leave the tree with it
    peer.stop();
    state.ResumeTiming();
  }
  state.counters["bytes"] = double(bytes);
  state.counters["records"] = double(records);
}

void BM_ConfigResync_AttrLog(benchmark::State& state) {
  resync(state, [] { return execPeer('m'); });
}
BENCHMARK(BM_ConfigResync_AttrLog)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The same into a peer that only reads the bytes: the sender's share.
void BM_ConfigResync_AttrLogSenderOnly(benchmark::State& state) {
  std::size_t const total = wire().size();
  resync(state, [total] { return execPeer('r', total); });
}
BENCHMARK(BM_ConfigResync_AttrLogSenderOnly)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_ConfigResync_PreEncodedBytes(benchmark::State& state) {
  std::vector<uint8_t> const& bytes = wire();
  for (auto _ : state) {
    state.PauseTiming();
    Peer peer = execPeer('r', bytes.size());
    state.ResumeTiming();
    for (std::size_t at = 0; at < bytes.size();) {
      ssize_t const w = ::send(peer.socket, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
      if (w < 0) {
        if (errno == EINTR) continue;
        std::abort();
      }
      at += static_cast<std::size_t>(w);
    }
    peer.awaitAck();
    state.PauseTiming();
    peer.stop();
    state.ResumeTiming();
  }
  state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_ConfigResync_PreEncodedBytes)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// ---- steady state ------------------------------------------------------------------------------

void BM_ConfigSteadyState_MixedChanges(benchmark::State& state) {
  Ptr<Config> config = new Config("config");
  HwMoxTest::buildTree(*config, nullptr, 10, 10);
  Ptr<MoxConfig> sentinel = config->moxConfigIs("sentinel", nullptr);
  Peer peer = execPeer('s');
  Ptr<AttrLogConnection> c =
      new AttrLogConnection(Kiv::ScopedDescriptor(::dup(peer.socket)), AttrLogConnection::Side::kFirst);
  c->mount(config);
  drain(*c);
  HwMoxTest::MixedChanges changes(*config);
  uint32_t round = 0;
  for (auto _ : state) {
    for (int i = 0; i < kChanges; ++i) {
      changes.next();
      if (i % 64 == 63) c->writable();
      if (i % 1024 == 1023) c->readable();
    }
    drain(*c);
    sentinel->peluErrorRegisterOffsetIs(++round);
    drain(*c);
    serveUntilAnswered(*c, peer);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kChanges);
  // The mirror, compared with the source after the last change.
  sentinel->peluErrorRegisterOffsetIs(0xffffffffu);
  drain(*c);
  serveUntilAnswered(*c, peer);  // its status byte
  uint64_t n = 0;
  std::size_t got = 0;
  for (ssize_t r; got < sizeof n && (r = ::read(peer.ack, reinterpret_cast<char*>(&n) + got, sizeof n - got)) > 0;) {
    got += static_cast<std::size_t>(r);
  }
  std::string text(n, '\0');
  for (std::size_t at = 0; at < n;) {
    ssize_t const r = ::read(peer.ack, text.data() + at, n - at);
    if (r <= 0) break;
    at += static_cast<std::size_t>(r);
  }
  bool const equal = got == sizeof n && text == printed(*config);
  state.counters["mirror_equal"] = equal ? 1 : 0;
  if (!equal) state.SkipWithError("the mirror differs from the source");
  c = nullptr;
  peer.stop();
}
BENCHMARK(BM_ConfigSteadyState_MixedChanges)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
