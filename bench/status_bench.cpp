// The initial resynchronisation of a whole status tree into a second process, against what bounds
// it, in one run:
//   - 100 devices with 50 members in each of their seven collections (and their references'
//     targets) mounted on a fresh connection and mirrored by the second process, which answers
//     once the sender's last word (an entity announced after everything else) has arrived;
//   - the same resynchronisation into a process that only reads the bytes (the sender's share);
//   - the same bytes, encoded beforehand, written through the same kind of socketpair to a process
//     that only reads them and answers when the last byte has come;
//   - the same tree and references written by hand (bench/PlainTrees.h): plain structs, one record
//     per member, into a process that builds its own plain tree and answers with its digest.
// Reported: records per second, bytes per member, and the time of one resynchronisation.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/PeerProcess.h"
#include "bench/PlainTrees.h"
#include <hwmox/platform/kiv/attrlog/AttrLogConnection.h>
#include "tests/support/StatusTrees.h"

namespace {

using HwMoxBench::acknowledge;
using HwMoxBench::cpuNanos;
using HwMoxBench::hear;
using HwMoxBench::MirrorReport;
using HwMoxBench::Peer;
using Kiv::AttrLogConnection;
using Kiv::Ptr;

constexpr std::size_t kDevices = 100;
constexpr std::size_t kMembers = 50;
constexpr std::size_t kReferences = 50;
constexpr char kDone[] = "done";

struct Tree {
  HwTest::StatusReferences refs{kReferences};
  Ptr<Hardware::Mox::Status> root = HwTest::statusTree("status", kDevices, kMembers, refs);
  Ptr<Environment::Temperature::TempSensorStatus> done = new Environment::Temperature::TempSensorStatus(kDone);
  // Every child of every device, in all seven collections.
  static constexpr double members() { return double(kDevices * kMembers * 7); }
};

Tree& tree() {
  static Tree* t = new Tree();
  return *t;
}

void mountAll(AttrLogConnection& c, Tree& t) {
  HwTest::mountReferences(c, t.refs);
  c.mount(t.root);
}

// Serves c (reading, and writing while it has something to write) until the peer answers; the
// answer wakes the wait as the connection does.
void serveUntilAnswered(AttrLogConnection& c, Peer const& peer) {
  for (;;) {
    pollfd fds[2] = {{c.readDescriptor(), short(POLLIN | (c.wantsWrite() ? POLLOUT : 0)), 0}, {peer.ack, POLLIN, 0}};
    ::poll(fds, 2, 100);
    if ((fds[1].revents & POLLIN) && peer.acknowledged()) return;
    if (c.closed()) std::abort();
    c.readable();
    c.writable();
  }
}

// Serves c (reading, and writing while it has something to write) until done() holds.
void serve(AttrLogConnection& c, std::function<bool()> const& done) {
  while (!done() && !c.closed()) {
    pollfd fd{c.readDescriptor(), short(POLLIN | (c.wantsWrite() ? POLLOUT : 0)), 0};
    ::poll(&fd, 1, 100);
    c.readable();
    c.writable();
  }
}

// The mirroring peer: applies everything and answers when the sender's last word is there, then
// reports the CPU time it took.
void mirror(int socket, int ack) {
  uint64_t const cpu = cpuNanos();
  Ptr<AttrLogConnection> c = new AttrLogConnection(Kiv::ScopedDescriptor(socket), AttrLogConnection::Side::kSecond);
  bool answered = false;
  while (!c->closed()) {
    pollfd fd{c->readDescriptor(), short(POLLIN | (c->wantsWrite() ? POLLOUT : 0)), 0};
    ::poll(&fd, 1, 1000);
    c->readable();
    c->writable();
    if (!answered) {
      std::vector<Ptr<Kiv::Entity>> const o = c->orphans();
      if (!o.empty() && o.back()->name().str() == kDone) {
        MirrorReport report;
        report.cpuNanos = cpuNanos() - cpu;
        acknowledge(ack);
        HwMoxBench::say(ack, &report, sizeof report);
        answered = true;
      }
    }
  }
}

// A peer that only reads: it answers once total bytes have come, and reads on until the end.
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

// The hand-written mirror: builds its plain tree, answers when the record that ends it has come,
// then reports its CPU time and its tree's digest.
void handWrittenMirror(int socket, int ack) {
  uint64_t const cpu = cpuNanos();
  HwMoxBench::PlainStatus::Mirror m;
  std::vector<uint8_t> in;
  uint8_t chunk[1 << 16];
  while (!m.done()) {
    ssize_t const n = ::read(socket, chunk, sizeof chunk);
    if (n <= 0) std::_Exit(2);
    in.insert(in.end(), chunk, chunk + n);
    std::size_t const used = m.feed(in.data(), in.size());
    in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(used));
  }
  if (m.errors() != 0) std::_Exit(5);
  MirrorReport report;
  report.cpuNanos = cpuNanos() - cpu;
  acknowledge(ack);
  report.digest = HwMoxBench::PlainStatus::digest(*m.tree);
  HwMoxBench::say(ack, &report, sizeof report);
  while (::read(socket, chunk, sizeof chunk) > 0) {
  }
}

// The timed peers run in a process of their own, this program made again by exec (execPeer).
constexpr char kPeerRole[] = "HWMOX_BENCH_PEER";

Peer execPeer(char role, std::size_t total = 0) { return HwMoxBench::execPeer(kPeerRole, role, total); }

// In a peer process: its role, before any benchmark runs.
struct PeerMain {
  PeerMain() {
    HwMoxBench::PeerRole r;
    if (!peerRoleIn(kPeerRole, r)) return;
    if (r.role == 'm') mirror(r.socket, r.ack);
    if (r.role == 'h') handWrittenMirror(r.socket, r.ack);
    if (r.role == 'r') reader(r.socket, r.ack, r.total);
    std::_Exit(0);
  }
} const peerMain;

// What one resynchronisation puts on the wire, and how many records it is.
struct Wire {
  std::vector<uint8_t> bytes;
  uint64_t records = 0;
};

Wire const& wire() {
  static Wire* w = [] {
    auto* out = new Wire();
    Peer reader = Peer::start([](int socket, int ack) {
      // Collects everything, then hands it back over the pipe's socket.
      std::vector<uint8_t> all;
      uint8_t chunk[1 << 16];
      for (;;) {
        ssize_t const n = ::read(socket, chunk, sizeof chunk);
        if (n <= 0) break;
        all.insert(all.end(), chunk, chunk + n);
      }
      std::size_t done = 0;
      while (done < all.size()) {
        ssize_t const n = ::write(ack, all.data() + done, all.size() - done);
        if (n <= 0) std::_Exit(2);
        done += static_cast<std::size_t>(n);
      }
    });
    {
      Ptr<AttrLogConnection> c =
          new AttrLogConnection(Kiv::ScopedDescriptor(::dup(reader.socket)), AttrLogConnection::Side::kFirst);
      mountAll(*c, tree());
      c->mount(tree().done);
      serve(*c, [&] { return !c->wantsWrite(); });
      out->records = c->out()->records();
    }
    ::close(reader.socket);
    reader.socket = -1;
    uint8_t chunk[1 << 16];
    for (;;) {
      ssize_t const n = ::read(reader.ack, chunk, sizeof chunk);
      if (n <= 0) break;
      out->bytes.insert(out->bytes.end(), chunk, chunk + n);
    }
    reader.stop();
    return out;
  }();
  return *w;
}

// One resynchronisation per iteration, on a fresh connection, into a fresh peer; report says
// whether the peer reports its CPU time after answering.
void resync(benchmark::State& state, std::function<Peer()> const& makePeer, bool report) {
  Tree& t = tree();
  uint64_t records = 0, bytes = 0;
  double sender = 0, mirrored = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Peer peer = makePeer();
    Ptr<AttrLogConnection> c =
        new AttrLogConnection(Kiv::ScopedDescriptor(::dup(peer.socket)), AttrLogConnection::Side::kFirst);
    uint64_t const before = c->bytesCommitted();
    uint64_t const cpu = cpuNanos(CLOCK_THREAD_CPUTIME_ID);
    state.ResumeTiming();
    mountAll(*c, t);
    // The marker goes out after everything the tree owes: mounted earlier, it could overtake
    // state still held back for room and end the timing early.
    serve(*c, [&] { return !c->wantsWrite(); });
    c->mount(t.done);
    serveUntilAnswered(*c, peer);
    state.PauseTiming();
    sender += double(cpuNanos(CLOCK_THREAD_CPUTIME_ID) - cpu);
    if (report) {
      MirrorReport r;
      if (!hear(peer.ack, &r, sizeof r)) std::abort();
      mirrored += double(r.cpuNanos);
    }
    records += c->out()->records();
    bytes += c->bytesCommitted() - before;
    c = nullptr;  // its adapters leave the tree with it
    peer.stop();
    state.ResumeTiming();
  }
  state.counters["records/s"] = benchmark::Counter(double(records), benchmark::Counter::kIsRate);
  state.counters["bytes/member"] = double(bytes) / double(state.iterations()) / Tree::members();
  state.counters["records"] = double(records) / double(state.iterations());
  double const members = double(state.iterations()) * Tree::members();
  state.counters["sender_cpu_ns/member"] = sender / members;
  if (report) state.counters["mirror_cpu_ns/member"] = mirrored / members;
}

void BM_StatusResync_AttrLog(benchmark::State& state) {
  resync(state, [] { return execPeer('m'); }, true);
}
BENCHMARK(BM_StatusResync_AttrLog)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same into a process that only reads the bytes: the sender's share.
void BM_StatusResync_AttrLogSenderOnly(benchmark::State& state) {
  std::size_t const total = wire().bytes.size();
  resync(state, [total] { return execPeer('r', total); }, false);
}
BENCHMARK(BM_StatusResync_AttrLogSenderOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StatusResync_PreEncodedBytes(benchmark::State& state) {
  Wire const& w = wire();
  std::size_t const total = w.bytes.size();
  for (auto _ : state) {
    state.PauseTiming();
    Peer peer = execPeer('r', total);
    state.ResumeTiming();
    std::size_t at = 0;
    while (at < total) {
      ssize_t const n =
          ::send(peer.socket, w.bytes.data() + at, std::min<std::size_t>(1 << 16, total - at), MSG_NOSIGNAL);
      if (n < 0) {
        if (errno == EINTR) continue;
        std::abort();
      }
      at += static_cast<std::size_t>(n);
    }
    while (!peer.acknowledged()) {
      pollfd fd{peer.ack, POLLIN, 0};
      ::poll(&fd, 1, 100);
    }
    state.PauseTiming();
    peer.stop();
    state.ResumeTiming();
  }
  state.counters["records/s"] =
      benchmark::Counter(double(w.records) * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["bytes/member"] = double(total) / Tree::members();
}
BENCHMARK(BM_StatusResync_PreEncodedBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StatusResync_HandWritten(benchmark::State& state) {
  namespace P = HwMoxBench::PlainStatus;
  static std::unique_ptr<P::Status> const source = P::build(kDevices, kMembers, kReferences);
  static uint64_t const digest = P::digest(*source);
  if (double(P::members(*source)) != Tree::members()) {
    state.SkipWithError("the hand-written tree has other members than the library's");
    return;
  }
  std::vector<uint8_t> out;
  uint64_t bytes = 0;
  double sender = 0, mirrored = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Peer peer = execPeer('h');
    out.clear();
    uint64_t const cpu = cpuNanos(CLOCK_THREAD_CPUTIME_ID);
    state.ResumeTiming();
    auto const flush = [&] {
      HwMoxBench::writeAll(peer.socket, out.data(), out.size());
      bytes += out.size();
      out.clear();
    };
    P::encode(*source, out, flush);
    flush();
    peer.awaitAck();
    state.PauseTiming();
    sender += double(cpuNanos(CLOCK_THREAD_CPUTIME_ID) - cpu);
    MirrorReport r;
    if (!hear(peer.ack, &r, sizeof r)) std::abort();
    mirrored += double(r.cpuNanos);
    if (r.digest != digest) state.SkipWithError("the hand-written mirror differs from its source");
    peer.stop();
    state.ResumeTiming();
  }
  double const members = double(state.iterations()) * Tree::members();
  state.counters["bytes/member"] = double(bytes) / members;
  state.counters["sender_cpu_ns/member"] = sender / members;
  state.counters["mirror_cpu_ns/member"] = mirrored / members;
  state.counters["entities"] = double(P::entities(*source));
}
BENCHMARK(BM_StatusResync_HandWritten)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
