// A configuration tree mirrored into a second process over a socketpair, in one run with what
// bounds it:
//   - the initial resynchronisation of 100 devices with 50 members in every collection, against a
//     peer that only reads the bytes (the sender's share), against the same bytes, encoded
//     beforehand, written through a socketpair to a peer that reads them, and against the same
//     tree written by hand (bench/PlainTrees.h: plain structs, one record per member, a mirror
//     that builds its own plain tree), each with what the trees and the mirroring keep on the heap;
//   - one device with 10 to 10,000 members in every collection, resent whole to a fresh mirror
//     and, on a mirror that has it already, resent between the begin and end markers of each
//     collection: the cost per member as a collection grows, the sender's and the mirror's CPU
//     time apart;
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

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/PeerProcess.h"
#include "bench/PlainTrees.h"
#include "demo/GenericWalk.h"
#include <hwmox/model/HwMox.h>
#include <hwmox/platform/kiv/attrlog/AttrLogConnection.h>
#include "tests/support/DeviceTree.h"

using namespace Hardware::Mox;
using HwMoxBench::acknowledge;
using HwMoxBench::cpuNanos;
using HwMoxBench::footprint;
using HwMoxBench::Footprint;
using HwMoxBench::hear;
using HwMoxBench::MirrorReport;
using HwMoxBench::Peer;
using HwMoxBench::say;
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

std::string printed(Kiv::Entity& e) {
  std::ostringstream os;
  Demo::printTree(os, *Kiv::KivType::genericIf(&e, true));
  return os.str();
}

// A digest of the tree's printout (FNV-1a), to tell the mirror's tree from its source's.
uint64_t printedDigest(Kiv::Entity& e) {
  uint64_t h = 1469598103934665603ull;
  for (char const c : printed(e)) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return h;
}

// The kernel's share of a report's span, which started at since.
void kernelSince(MirrorReport& report, HwMoxBench::KernelShare const& since) {
  HwMoxBench::KernelShare const now = HwMoxBench::kernelShare();
  report.systemNanos = now.systemNanos - since.systemNanos;
  report.minorFaults = now.minorFaults - since.minorFaults;
}

// ---- the peers ---------------------------------------------------------------------------------

// Applies everything; answers when the root "done" has arrived, then reports its CPU time and
// what its connection and mirrored tree keep on the heap.
void resyncMirror(int socket, int ack) {
  uint64_t const cpu = cpuNanos();
  HwMoxBench::KernelShare const kernel = HwMoxBench::kernelShare();
  Footprint const before = footprint();
  Ptr<AttrLogConnection> c = new AttrLogConnection(Kiv::ScopedDescriptor(socket), AttrLogConnection::Side::kSecond);
  while (!orphan<Config>(*c, "done")) {
    if (c->closed()) std::_Exit(4);
    serveOnce(*c);
  }
  if (c->recordErrors() != 0) std::_Exit(5);
  MirrorReport report;
  report.cpuNanos = cpuNanos() - cpu;
  kernelSince(report, kernel);
  acknowledge(ack);
  Footprint const kept = footprint() - before;
  report.bytes = kept.bytes;
  report.blocks = kept.blocks;
  // Outside what is counted: the mirrored tree is told from its source by its printout.
  if (Ptr<Config> const m = orphan<Config>(*c, "config")) report.digest = printedDigest(*m);
  say(ack, &report, sizeof report);
  while (!c->closed()) serveOnce(*c);
}

// The hand-written mirror: builds its plain tree from the records; answers when the record that
// ends the tree has come, then reports as resyncMirror does, with its tree's digest.
void handWrittenMirror(int socket, int ack) {
  using HwMoxBench::PlainConfig::Mirror;
  uint64_t const cpu = cpuNanos();
  HwMoxBench::KernelShare const kernel = HwMoxBench::kernelShare();
  Footprint const before = footprint();
  auto mirror = std::make_unique<Mirror>();
  std::vector<uint8_t> in;
  uint8_t chunk[1 << 16];
  while (!mirror->done()) {
    ssize_t const n = ::read(socket, chunk, sizeof chunk);
    if (n <= 0) std::_Exit(2);
    in.insert(in.end(), chunk, chunk + n);
    std::size_t const used = mirror->feed(in.data(), in.size());
    in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(used));
  }
  if (mirror->errors() != 0) std::_Exit(5);
  MirrorReport report;
  report.cpuNanos = cpuNanos() - cpu;
  kernelSince(report, kernel);
  acknowledge(ack);
  std::vector<uint8_t>().swap(in);
  Footprint const kept = footprint() - before;
  report.bytes = kept.bytes;
  report.blocks = kept.blocks;
  report.digest = HwMoxBench::PlainConfig::digest(*mirror->tree);
  say(ack, &report, sizeof report);
  while (::read(socket, chunk, sizeof chunk) > 0) {
  }
}

// A mirror kept across resends of device "mox0" of root "config": each time that device's pelu
// error offset changes it answers and reports the CPU time since its last answer.
void resendMirror(int socket, int ack) {
  Ptr<AttrLogConnection> c = new AttrLogConnection(Kiv::ScopedDescriptor(socket), AttrLogConnection::Side::kSecond);
  uint32_t seen = 0;
  uint64_t cpu = cpuNanos();
  while (!c->closed()) {
    serveOnce(*c);
    Ptr<Config> m = orphan<Config>(*c, "config");
    Ptr<MoxConfig> d = m ? m->moxConfig("mox0") : nullptr;
    if (!d || d->peluErrorRegisterOffset() == seen) continue;
    seen = d->peluErrorRegisterOffset();
    if (c->recordErrors() != 0) std::_Exit(5);
    MirrorReport report;
    uint64_t const now = cpuNanos();
    report.cpuNanos = now - cpu;
    acknowledge(ack);
    say(ack, &report, sizeof report);
    cpu = cpuNanos();
  }
}

// Reads total bytes, then answers.
// Reads total bytes, or with total 0 everything until the sender shuts its side, then answers.
void reader(int socket, int ack, std::size_t total) {
  uint8_t chunk[1 << 16];
  std::size_t got = 0;
  while (total == 0 || got < total) {
    ssize_t const n = ::read(socket, chunk, sizeof chunk);
    if (n == 0 && total == 0) break;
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
    HwMoxBench::say(ack, &x, 1);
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
    if (r.role == 'h') handWrittenMirror(r.socket, r.ack);
    if (r.role == 'e') resendMirror(r.socket, r.ack);
    if (r.role == 'r') reader(r.socket, r.ack, r.total);
    if (r.role == 's') steadyMirror(r.socket, r.ack);
    std::_Exit(0);
  }
} const peerMain;

// ---- initial resynchronisation ----------------------------------------------------------------

// A tree built once, with what it keeps on the heap.
struct LibraryTree {
  Ptr<Config> root;
  Footprint heap;
  std::size_t entities = 0;
  std::size_t members = 0;
  uint64_t digest = 0;
};

// The number of entities in the tree: the lines of its printout that start one.
std::size_t entitiesOf(Kiv::Entity& root) {
  std::string const text = printed(root);
  std::size_t n = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t const end = text.find('\n', at);
    std::size_t const first = text.find_first_not_of(' ', at);
    if (first < end && text[first] == '<') ++n;
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return n;
}

LibraryTree buildLibraryTree(int devices, int members) {
  LibraryTree t;
  Footprint const before = footprint();
  t.root = new Config("config");
  HwMoxTest::buildTree(*t.root, nullptr, devices, members);
  t.heap = footprint() - before;
  t.entities = entitiesOf(*t.root);
  t.members = std::size_t(devices) * std::size_t(members) * 15;
  t.digest = printedDigest(*t.root);
  return t;
}

struct HandWrittenTree {
  std::unique_ptr<HwMoxBench::PlainConfig::Config> root;
  Footprint heap;
  uint64_t digest = 0;
};

HandWrittenTree buildHandWrittenTree(int devices, int members) {
  HandWrittenTree t;
  Footprint const before = footprint();
  t.root = HwMoxBench::PlainConfig::build(devices, members);
  t.heap = footprint() - before;
  t.digest = HwMoxBench::PlainConfig::digest(*t.root);
  return t;
}

LibraryTree const& resyncTree() {
  static LibraryTree const* const t = new LibraryTree(buildLibraryTree(kDevices, kMembers));
  return *t;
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
      c->mount(resyncTree().root);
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

// Sums over the iterations of a resynchronisation, reported per member (and per entity for the
// heap) as counters.
struct Sums {
  double realNanos = 0, senderNanos = 0, mirrorNanos = 0, mirrorSystemNanos = 0, mirrorFaults = 0;
  uint64_t bytes = 0;
  MirrorReport last;  // of the last iteration
  Footprint senderKept;
  bool reported = false;

  void perMember(benchmark::State& state, double members) const {
    double const n = double(state.iterations()) * members;
    state.counters["members"] = members;
    state.counters["ns/member"] = realNanos / n;
    state.counters["sender_cpu_ns/member"] = senderNanos / n;
    if (reported) {
      state.counters["mirror_cpu_ns/member"] = mirrorNanos / n;
      state.counters["mirror_sys_ns/member"] = mirrorSystemNanos / n;
      state.counters["mirror_faults/member"] = mirrorFaults / n;
    }
    state.counters["bytes/member"] = double(bytes) / n;
  }
  void heap(benchmark::State& state, double entities, bool sender) const {
    if (sender) {
      state.counters["sender_kept_bytes/entity"] = double(senderKept.bytes) / entities;
      state.counters["sender_kept_allocs/entity"] = double(senderKept.blocks) / entities;
    }
    if (reported) {
      state.counters["mirror_bytes/entity"] = double(last.bytes) / entities;
      state.counters["mirror_allocs/entity"] = double(last.blocks) / entities;
    }
  }
};

double nanosSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t).count();
}

// One resynchronisation of root per iteration, on a fresh connection, into a fresh peer; report
// says whether the peer sends its MirrorReport after answering.
Sums resync(benchmark::State& state, Ptr<Config> const& root, std::function<Peer()> const& makePeer, bool report,
           uint64_t expectedDigest = 0) {
  Sums sums;
  for (auto _ : state) {
    state.PauseTiming();
    Peer peer = makePeer();
    Footprint const before = footprint();
    Ptr<AttrLogConnection> c =
        new AttrLogConnection(Kiv::ScopedDescriptor(::dup(peer.socket)), AttrLogConnection::Side::kFirst);
    uint64_t const bytes = c->bytesCommitted();
    auto const start = std::chrono::steady_clock::now();
    uint64_t const cpu = cpuNanos(CLOCK_THREAD_CPUTIME_ID);
    state.ResumeTiming();
    c->mount(root);
    drain(*c);
    c->mount(doneRoot());
    if (!report) {
      // A reader of bytes alone hears the end as the end of the stream: how many bytes the tree
      // takes depends on how far the log backed up (a member whose state could not all go behind
      // its record sends it again whole from its adapter).
      drain(*c);
      ::shutdown(peer.socket, SHUT_WR);
    }
    serveUntilAnswered(*c, peer);
    state.PauseTiming();
    sums.senderNanos += double(cpuNanos(CLOCK_THREAD_CPUTIME_ID) - cpu);
    sums.realNanos += nanosSince(start);
    sums.bytes += c->bytesCommitted() - bytes;
    if (report) {
      if (!hear(peer.ack, &sums.last, sizeof sums.last)) std::abort();
      sums.mirrorNanos += double(sums.last.cpuNanos);
      sums.mirrorSystemNanos += double(sums.last.systemNanos);
      sums.mirrorFaults += double(sums.last.minorFaults);
      sums.reported = true;
      if (expectedDigest != 0 && sums.last.digest != expectedDigest) {
        state.SkipWithError("the mirror differs from its source");
      }
    }
    // Quiet: nothing owed, every answer read.
    drain(*c);
    c->readable();
    if (c->demux()->hasDeferredOutput()) state.SkipWithError("the sender still owes records");
    sums.senderKept = footprint() - before;
    state.counters["records"] = double(c->out()->records());
    c = nullptr;  // its adapters leave the tree with it
    peer.stop();
    state.ResumeTiming();
  }
  return sums;
}

void BM_ConfigResync_AttrLog(benchmark::State& state) {
  LibraryTree const& t = resyncTree();
  Sums const sums = resync(state, t.root, [] { return execPeer('m'); }, true, t.digest);
  sums.perMember(state, double(t.members));
  sums.heap(state, double(t.entities), true);
  state.counters["entities"] = double(t.entities);
  state.counters["source_bytes/entity"] = double(t.heap.bytes) / double(t.entities);
  state.counters["source_allocs/entity"] = double(t.heap.blocks) / double(t.entities);
}
BENCHMARK(BM_ConfigResync_AttrLog)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The same into a peer that only reads the bytes: the sender's share.
void BM_ConfigResync_AttrLogSenderOnly(benchmark::State& state) {
  LibraryTree const& t = resyncTree();
  Sums const sums = resync(state, t.root, [] { return execPeer('r'); }, false);
  sums.perMember(state, double(t.members));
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

// The hand-written replication of a tree: encoded record by record, written every 64 KiB, into a
// fresh peer that builds its plain tree and answers with the tree's digest.
Sums handWrittenResync(benchmark::State& state, HandWrittenTree const& t) {
  Sums sums;
  std::vector<uint8_t> out;
  for (auto _ : state) {
    state.PauseTiming();
    Peer peer = execPeer('h');
    out.clear();
    auto const start = std::chrono::steady_clock::now();
    uint64_t const cpu = cpuNanos(CLOCK_THREAD_CPUTIME_ID);
    state.ResumeTiming();
    auto const flush = [&] {
      HwMoxBench::writeAll(peer.socket, out.data(), out.size());
      sums.bytes += out.size();
      out.clear();
    };
    HwMoxBench::PlainConfig::encode(*t.root, out, flush);
    flush();
    peer.awaitAck();
    state.PauseTiming();
    sums.senderNanos += double(cpuNanos(CLOCK_THREAD_CPUTIME_ID) - cpu);
    sums.realNanos += nanosSince(start);
    if (!hear(peer.ack, &sums.last, sizeof sums.last)) std::abort();
    sums.mirrorNanos += double(sums.last.cpuNanos);
    sums.mirrorSystemNanos += double(sums.last.systemNanos);
    sums.mirrorFaults += double(sums.last.minorFaults);
    sums.reported = true;
    if (sums.last.digest != t.digest) state.SkipWithError("the hand-written mirror differs from its source");
    peer.stop();
    state.ResumeTiming();
  }
  return sums;
}

void BM_ConfigResync_HandWritten(benchmark::State& state) {
  static HandWrittenTree const* const t = new HandWrittenTree(buildHandWrittenTree(kDevices, kMembers));
  LibraryTree const& lib = resyncTree();
  std::size_t const entities = HwMoxBench::PlainConfig::entities(*t->root);
  std::size_t const members = HwMoxBench::PlainConfig::members(*t->root);
  if (entities != lib.entities || members != lib.members) {
    state.SkipWithError("the hand-written tree has other entities than the library's");
    return;
  }
  Sums const sums = handWrittenResync(state, *t);
  sums.perMember(state, double(members));
  sums.heap(state, double(entities), false);
  state.counters["entities"] = double(entities);
  state.counters["source_bytes/entity"] = double(t->heap.bytes) / double(entities);
  state.counters["source_allocs/entity"] = double(t->heap.blocks) / double(entities);
  state.counters["source_bytes/member"] = double(t->heap.bytes) / double(members);
}
BENCHMARK(BM_ConfigResync_HandWritten)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// ---- member cost as a collection grows --------------------------------------------------------

// One device with state.range(0) members in each of its fifteen collections, resent whole to a
// fresh mirror.
void BM_DeviceResync_AttrLog(benchmark::State& state) {
  LibraryTree const t = buildLibraryTree(1, int(state.range(0)));
  Sums const sums = resync(state, t.root, [] { return execPeer('m'); }, true, t.digest);
  sums.perMember(state, double(t.members));
  sums.heap(state, double(t.entities), true);
}
BENCHMARK(BM_DeviceResync_AttrLog)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Args({10})
    ->Args({100})
    ->Args({1000})
    ->Args({10000})
    ->Iterations(3);

void BM_DeviceResync_HandWritten(benchmark::State& state) {
  HandWrittenTree const t = buildHandWrittenTree(1, int(state.range(0)));
  Sums const sums = handWrittenResync(state, t);
  sums.perMember(state, double(HwMoxBench::PlainConfig::members(*t.root)));
  sums.heap(state, double(HwMoxBench::PlainConfig::entities(*t.root)), false);
}
BENCHMARK(BM_DeviceResync_HandWritten)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Args({10})
    ->Args({100})
    ->Args({1000})
    ->Args({10000})
    ->Iterations(3);

// The same device mirrored once, then resent whole on the same connection: every collection
// between its begin and end markers, the mirror confirming each member it has and deleting, at
// the end marker, those not sent (none here). The resend is what the sender does when it makes
// the device's flow-out state afresh (AttrLogDemux.h, createFlowOut from the first attribute);
// the mirror answers when the pelu error offset, changed after the resend has gone, arrives.
void BM_DeviceResend_AttrLog(benchmark::State& state) {
  LibraryTree const t = buildLibraryTree(1, int(state.range(0)));
  Ptr<MoxConfig> const device = t.root->moxConfig("mox0");
  Peer peer = execPeer('e');
  Ptr<AttrLogConnection> c =
      new AttrLogConnection(Kiv::ScopedDescriptor(::dup(peer.socket)), AttrLogConnection::Side::kFirst);
  c->mount(t.root);
  drain(*c);
  uint32_t round = 0;
  MirrorReport report;
  device->peluErrorRegisterOffsetIs(++round);
  drain(*c);
  serveUntilAnswered(*c, peer);
  if (!hear(peer.ack, &report, sizeof report)) std::abort();
  Ptr<Kiv::StreamAdapter> const adapter = device->kivNboAttrLogSa(c->out());
  if (!adapter) {
    state.SkipWithError("the device has no adapter on the connection");
    return;
  }
  Sums sums;
  sums.reported = true;
  for (auto _ : state) {
    uint64_t const bytes = c->bytesCommitted();
    auto const start = std::chrono::steady_clock::now();
    uint64_t const cpu = cpuNanos(CLOCK_THREAD_CPUTIME_ID);
    c->demux()->createFlowOut(adapter, Kiv::ConnectDesc(), false, 0);
    drain(*c);
    device->peluErrorRegisterOffsetIs(++round);
    drain(*c);
    serveUntilAnswered(*c, peer);
    state.PauseTiming();
    sums.senderNanos += double(cpuNanos(CLOCK_THREAD_CPUTIME_ID) - cpu);
    sums.realNanos += nanosSince(start);
    sums.bytes += c->bytesCommitted() - bytes;
    if (!hear(peer.ack, &report, sizeof report)) std::abort();
    sums.mirrorNanos += double(report.cpuNanos);
    state.ResumeTiming();
  }
  sums.perMember(state, double(t.members));
  c = nullptr;
  peer.stop();
}
// The larger trees take long to build and mirror before their resends are timed: they run only
// when HWMOX_BENCH_RESEND_MAX says so. Each size resends about 45,000 members in all (at least three
// resends): a small device's resend takes a fraction of a millisecond, and three of them would time
// mostly the first ones after the set-up, which find the caches, the predictors and the peer cold.
[[maybe_unused]] int const resendRegistered = [] {
  char const* max = std::getenv("HWMOX_BENCH_RESEND_MAX");
  long const limit = max ? std::atol(max) : 100;
  for (long n : {10L, 100L, 1000L, 10000L}) {
    if (n > limit) continue;
    benchmark::RegisterBenchmark("BM_DeviceResend_AttrLog", BM_DeviceResend_AttrLog)
        ->Arg(n)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(std::max(3L, 45000 / (15 * n)));
  }
  return 0;
}();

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
