// A configuration tree mirrored into a second process over a socketpair, in one run with what
// bounds it:
//   - the initial resynchronisation of 100 devices with 50 members in every collection, against
//     the same bytes, encoded beforehand, written through a socketpair and read by a second process;
//   - the steady state: 100,000 mixed changes (values, members made and removed, a child replaced)
//     mirrored per iteration, the mirror compared with the source at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "demo/GenericWalk.h"
#include "model/HwMox.h"
#include "platform/kiv/AttrLogConnection.h"
#include "tests/support/DeviceTree.h"

using namespace Hardware::Mox;
using Kiv::AttrLogConnection;
using Kiv::Ptr;

namespace {

constexpr int kDevices = 100;
constexpr int kMembers = 50;
constexpr int kChanges = 100000;

// A second process on one end of a socketpair, with a pipe back for its answers.
struct Peer {
  pid_t pid = -1;
  int socket = -1;
  int answer = -1;

  static Peer start(std::function<void(int socket, int answer)> const& body) {
    int sv[2], ap[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0 || ::pipe2(ap, O_CLOEXEC) != 0) std::abort();
    pid_t const pid = ::fork();
    if (pid == 0) {
      ::close(sv[0]);
      ::close(ap[0]);
      body(sv[1], ap[1]);
      std::_Exit(0);
    }
    ::close(sv[1]);
    ::close(ap[1]);
    return Peer{pid, sv[0], ap[0]};
  }
  // Waits for one byte of answer, serving the connection meanwhile when there is one.
  void await(AttrLogConnection* c = nullptr) const {
    for (;;) {
      pollfd fds[2] = {{answer, POLLIN, 0}, {c ? c->readDescriptor() : -1, short(POLLIN | (c && c->wantsWrite() ? POLLOUT : 0)), 0}};
      ::poll(fds, c ? 2 : 1, 1000);
      if (fds[0].revents & (POLLIN | POLLHUP)) {
        char x;
        if (::read(answer, &x, 1) == 1) return;
        std::abort();
      }
      if (c) {
        c->readable();
        c->writable();
      }
    }
  }
  void stop() {
    if (socket >= 0) ::close(socket);
    ::close(answer);
    int status;
    ::waitpid(pid, &status, 0);
  }
};

void say(int fd, void const* p, std::size_t n) {
  auto const* b = static_cast<char const*>(p);
  while (n > 0) {
    ssize_t const w = ::write(fd, b, n);
    if (w <= 0) std::_Exit(3);
    b += w;
    n -= static_cast<std::size_t>(w);
  }
}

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

Ptr<Config> tree(int devices, int members) {
  Ptr<Config> c = new Config("config");
  HwMoxTest::buildTree(*c, nullptr, devices, members);
  return c;
}

std::string printed(Kiv::Entity& e) {
  std::ostringstream os;
  Demo::printTree(os, *Kiv::KivType::genericIf(&e, true));
  return os.str();
}

// ---- initial resynchronisation ----------------------------------------------------------------

// The mirror: applies everything, answers when the root "done" has arrived.
void resyncMirror(int socket, int answer) {
  Ptr<AttrLogConnection> c = new AttrLogConnection(Kiv::ScopedDescriptor(socket), AttrLogConnection::Side::kSecond);
  while (!orphan<Config>(*c, "done")) {
    if (c->closed()) std::_Exit(4);
    serveOnce(*c);
  }
  char const x = c->recordErrors() == 0 ? 1 : 0;
  say(answer, &x, 1);
  while (!c->closed()) serveOnce(*c);
}

void BM_ConfigResync_AttrLog(benchmark::State& state) {
  uint64_t bytes = 0, records = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Ptr<Config> config = tree(kDevices, kMembers);
    Peer peer = Peer::start(resyncMirror);
    Ptr<AttrLogConnection> c = new AttrLogConnection(Kiv::ScopedDescriptor(peer.socket), AttrLogConnection::Side::kFirst);
    peer.socket = -1;
    state.ResumeTiming();
    c->mount(config);
    drain(*c);
    c->mount(new Config("done"));
    peer.await(c.ptr());
    state.PauseTiming();
    bytes = c->bytesCommitted();
    records = c->out()->records();
    c = nullptr;
    peer.stop();
    config = nullptr;
    state.ResumeTiming();
  }
  state.counters["bytes"] = double(bytes);
  state.counters["records"] = double(records);
}
BENCHMARK(BM_ConfigResync_AttrLog)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same bytes, captured once from the log of a resynchronisation, written and read back.
std::vector<uint8_t> const& resyncBytes() {
  static std::vector<uint8_t> const bytes = [] {
    std::vector<uint8_t> out;
    int sv[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) std::abort();
    ::fcntl(sv[1], F_SETFL, O_NONBLOCK);
    Ptr<Config> config = tree(kDevices, kMembers);
    Ptr<AttrLogConnection> c = new AttrLogConnection(Kiv::ScopedDescriptor(sv[0]), AttrLogConnection::Side::kFirst);
    c->mount(config);
    c->mount(new Config("done"));
    std::vector<uint8_t> buf(1 << 16);
    for (;;) {
      c->writable();
      ssize_t const n = ::read(sv[1], buf.data(), buf.size());
      if (n > 0) out.insert(out.end(), buf.begin(), buf.begin() + n);
      if (n <= 0 && !c->wantsWrite()) break;
    }
    c = nullptr;
    ::close(sv[1]);
    return out;
  }();
  return bytes;
}

void BM_ConfigResync_PreEncodedBytes(benchmark::State& state) {
  std::vector<uint8_t> const& bytes = resyncBytes();
  for (auto _ : state) {
    state.PauseTiming();
    Peer peer = Peer::start([n = bytes.size()](int socket, int answer) {
      std::vector<uint8_t> buf(1 << 16);
      std::size_t got = 0;
      while (got < n) {
        ssize_t const r = ::read(socket, buf.data(), buf.size());
        if (r <= 0) std::_Exit(4);
        got += static_cast<std::size_t>(r);
      }
      char const x = 1;
      say(answer, &x, 1);
    });
    state.ResumeTiming();
    for (std::size_t at = 0; at < bytes.size();) {
      ssize_t const w = ::send(peer.socket, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
      if (w <= 0) std::abort();
      at += static_cast<std::size_t>(w);
    }
    peer.await();
    state.PauseTiming();
    peer.stop();
    state.ResumeTiming();
  }
  state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_ConfigResync_PreEncodedBytes)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// ---- steady state ------------------------------------------------------------------------------

// The mirror: answers each time the sentinel device's pelu error offset changes (no mixed change touches it); on the value
// 0xffffffff it answers with its printout of the tree instead (a length, then the text).
void steadyMirror(int socket, int answer) {
  Ptr<AttrLogConnection> c = new AttrLogConnection(Kiv::ScopedDescriptor(socket), AttrLogConnection::Side::kSecond);
  uint32_t seen = 0;
  while (!c->closed()) {
    serveOnce(*c);
    Ptr<Config> m = orphan<Config>(*c, "config");
    Ptr<MoxConfig> s = m ? m->moxConfig("sentinel") : nullptr;
    if (!s || s->peluErrorRegisterOffset() == seen) continue;
    seen = s->peluErrorRegisterOffset();
    if (seen != 0xffffffffu) {
      char const x = 1;
      say(answer, &x, 1);
      continue;
    }
    std::string const text = printed(*m);
    char const x = c->recordErrors() == 0 ? 2 : 0;
    say(answer, &x, 1);
    uint64_t const n = text.size();
    say(answer, &n, sizeof n);
    say(answer, text.data(), text.size());
  }
}

void BM_ConfigSteadyState_MixedChanges(benchmark::State& state) {
  Ptr<Config> config = tree(10, 10);
  Ptr<MoxConfig> sentinel = config->moxConfigIs("sentinel", nullptr);
  Peer peer = Peer::start(steadyMirror);
  Ptr<AttrLogConnection> c = new AttrLogConnection(Kiv::ScopedDescriptor(peer.socket), AttrLogConnection::Side::kFirst);
  peer.socket = -1;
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
    peer.await(c.ptr());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kChanges);
  // The mirror, compared with the source after the last change.
  sentinel->peluErrorRegisterOffsetIs(0xffffffffu);
  drain(*c);
  char ok = 0;
  for (;;) {
    pollfd fds[2] = {{peer.answer, POLLIN, 0}, {c->readDescriptor(), POLLIN, 0}};
    ::poll(fds, 2, 1000);
    if (fds[0].revents & POLLIN) break;
    c->readable();
    c->writable();
  }
  uint64_t n = 0;
  if (::read(peer.answer, &ok, 1) != 1) ok = 0;
  std::string text;
  std::size_t got = 0;
  for (ssize_t r; got < sizeof n && (r = ::read(peer.answer, reinterpret_cast<char*>(&n) + got, sizeof n - got)) > 0;) {
    got += static_cast<std::size_t>(r);
  }
  text.resize(n);
  for (std::size_t at = 0; at < n;) {
    ssize_t const r = ::read(peer.answer, text.data() + at, n - at);
    if (r <= 0) break;
    at += static_cast<std::size_t>(r);
  }
  bool const equal = ok == 2 && text == printed(*config);
  state.counters["mirror_equal"] = equal ? 1 : 0;
  if (!equal) state.SkipWithError("the mirror differs from the source");
  c = nullptr;
  peer.stop();
}
BENCHMARK(BM_ConfigSteadyState_MixedChanges)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
