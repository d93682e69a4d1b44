// Runs one operation of the benchmarks a given number of times inside measured(), so that an
// instruction counter limited to that function (scripts/callgrind.sh) gives the exact instructions
// per operation, the same from run to run on a busy machine.
//
//   hwmox-opcount list           the operations it knows
//   hwmox-opcount NAME COUNT     sets NAME up, then runs it COUNT times inside measured()
//   hwmox-opcount pairs          the operations that mirror into a second process
//   hwmox-opcount PAIR COUNT     forks the mirror; the sender runs inside measured(), the mirror
//                                inside mirrored(); COUNT is the changes, or for a resync the
//                                members in each collection of each of kResyncDevices devices
//                                (flat.*: of one device; statusResync.*: of the status tree's
//                                kResyncDevices devices, up to kStatusReferences)
//
// In a pair, the socket takes everything the sender writes (its buffers are made large enough),
// and the mirror starts reading once the sender has written the last byte, so that neither side
// ever waits on the other inside its counted function and every read takes whatever is there:
// the count is the same on every run.
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/signals2.hpp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench/MappedDevice.h"
#include "bench/PlainTrees.h"
#include "bench/RateWire.h"
#include "bench/Reactors.h"
#include <hwmox/model/HwMox.h>
#include <hwmox/platform/kiv/attrlog/AttrLogConnection.h>
#include "tests/support/DeviceTree.h"
#include "tests/support/StatusTrees.h"

namespace HwMoxOpCount {

// Everything the count covers happens in here: the loop's own increment, compare and branch are
// about three instructions per round.
template <class F>
[[gnu::noinline]] void measured(long count, F const& op) {
  for (long i = 0; i < count; ++i) {
    op();
    asm volatile("" ::: "memory");
  }
}

// The mirror's side of a pair: step() until it answers false.
template <class F>
[[gnu::noinline]] void mirrored(F const& step) {
  while (step()) asm volatile("" ::: "memory");
}

using Runner = std::function<void(long)>;

struct Operation {
  std::string name;
  std::function<Runner()> setUp;
};

Runner notifying(int n) {
  Kiv::Ptr<Hardware::Mox::FlashRate> f = new Hardware::Mox::FlashRate("f", 0);
  std::vector<Kiv::Ptr<HwMoxBench::CountingReactor>> reactors;
  for (int i = 0; i < n; ++i) {
    Kiv::Ptr<HwMoxBench::CountingReactor> r = new HwMoxBench::CountingReactor();
    r->notifierIs(f);
    r->isRegisteredNotifieeIs(true);
    reactors.push_back(r);
  }
  return [f, reactors](long count) {
    double v = 0.0;
    measured(count, [&] { f->rateIs(v += 1.0); });
  };
}

Runner handWritten(int n) {
  auto h = std::make_shared<HwMoxBench::HandWrittenRate>();
  std::vector<Kiv::Ptr<HwMoxBench::CountingReactor>> reactors;
  for (int i = 0; i < n; ++i) {
    reactors.push_back(new HwMoxBench::CountingReactor());
    h->reactors.push_back(reactors.back().ptr());
  }
  return [h, reactors](long count) {
    double v = 0.0;
    HwMoxBench::HandWrittenRate* p = h.get();
    measured(count, [&] {
      asm volatile("" : "+r"(p));
      p->rateIs(v += 1.0);
    });
  };
}

Runner signals2(int n) {
  auto changed = std::make_shared<boost::signals2::signal<void()>>();
  std::vector<Kiv::Ptr<HwMoxBench::CountingReactor>> reactors;
  for (int i = 0; i < n; ++i) {
    Kiv::Ptr<HwMoxBench::CountingReactor> r = new HwMoxBench::CountingReactor();
    HwMoxBench::CountingReactor* raw = r.ptr();
    changed->connect([raw] { raw->onRate(); });
    reactors.push_back(r);
  }
  return [changed, reactors](long count) { measured(count, [&] { (*changed)(); }); };
}

// One change of a mirrored FlashRate.rate: the record written into the connection's buffer (big
// enough for every round, so nothing is sent while counting).
Runner attrLogRecord() {
  auto const ends = Kiv::AttrLogConnection::socketPair();
  Kiv::Ptr<Kiv::AttrLogConnection> const a = ends.first, b = ends.second;
  a->bufferLimitIs(std::size_t(1) << 30);
  Kiv::Ptr<Hardware::Mox::FlashRate> f = new Hardware::Mox::FlashRate("f", 0);
  a->mount(f);
  a->demux()->drain();
  return [a, b, f](long count) {
    double v = 0.0;
    measured(count, [&] { f->rateIs(v += 1.0); });
  };
}

template <class Impl, class Call>
Runner onImpl(Kiv::Ptr<Impl> impl, Call call) {
  return [impl, call](long count) { measured(count, [&] { call(*impl); }); };
}

std::vector<Operation> operations() {
  std::vector<Operation> ops;
  ops.push_back({"empty", [] { return Runner([](long count) { measured(count, [] {}); }); }});
  for (int n : {1, 4, 8, 16}) {
    std::string const k = std::to_string(n);
    ops.push_back({"notify/" + k, [n] { return notifying(n); }});
    ops.push_back({"handWrittenSetter/" + k, [n] { return handWritten(n); }});
    ops.push_back({"signals2/" + k, [n] { return signals2(n); }});
  }
  ops.push_back({"attrLogRecord", [] { return attrLogRecord(); }});
  using HwMoxBench::device;
  ops.push_back({"directWrite", [] {
                   return Runner([](long count) {
                     volatile uint32_t* w = device().direct + 0x400 / 4;
                     measured(count, [&] { *w = 1u << 5; });
                   });
                 }});
  ops.push_back({"directRead", [] {
                   return Runner([](long count) {
                     volatile uint32_t* w = device().direct + 0x420 / 4;
                     measured(count, [&] {
                       uint32_t v = (*w >> 5) & 1;
                       asm volatile("" ::"r"(v));
                     });
                   });
                 }});
  ops.push_back({"directReadModifyWrite", [] {
                   return Runner([](long count) {
                     volatile uint32_t* w = device().direct + 0x900 / 4;
                     measured(count, [&] { *w = *w | (1u << 3); });
                   });
                 }});
  ops.push_back({"doMask", [] { return onImpl(device().irq->impl(), [](Fru::IntCtrlImpl& i) { i.doMask(); }); }});
  ops.push_back({"doUnmask", [] { return onImpl(device().irq->impl(), [](Fru::IntCtrlImpl& i) { i.doUnmask(); }); }});
  ops.push_back({"doClear", [] { return onImpl(device().irq->impl(), [](Fru::IntCtrlImpl& i) { i.doClear(); }); }});
  ops.push_back({"readStatus", [] {
                   return onImpl(device().irq->impl(), [](Fru::IntCtrlImpl& i) {
                     bool b = i.readStatus();
                     asm volatile("" ::"r"(b));
                   });
                 }});
  ops.push_back({"setClearGpo.doSet", [] { return onImpl(device().sc->impl(), [](Fru::GpoImpl& i) { i.doSet(); }); }});
  ops.push_back(
      {"setClearGpo.doClear", [] { return onImpl(device().sc->impl(), [](Fru::GpoImpl& i) { i.doClear(); }); }});
  ops.push_back(
      {"setClearGpo.doRead", [] { return onImpl(device().sc->impl(), [](Fru::GpoImpl& i) { i.doRead(); }); }});
  ops.push_back({"registerGpo.doSet", [] { return onImpl(device().rg->impl(), [](Fru::GpoImpl& i) { i.doSet(); }); }});
  ops.push_back(
      {"registerGpo.doClear", [] { return onImpl(device().rg->impl(), [](Fru::GpoImpl& i) { i.doClear(); }); }});
  ops.push_back(
      {"registerGpo.doRead", [] { return onImpl(device().rg->impl(), [](Fru::GpoImpl& i) { i.doRead(); }); }});
  return ops;
}


// ---- pairs: a sender and its mirror in a second process ---------------------------------------

constexpr int kResyncDevices = 10;

struct Pair {
  int socket = -1;  // the sender's end
  int go = -1;      // the sender writes one byte here when it has written everything
  pid_t child = -1;

  // Forks the mirror: mirror(socket, go) runs in the child, which then ends.
  static Pair start(std::function<void(int, int)> const& mirror) {
    int sv[2], gp[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0 || ::pipe2(gp, O_CLOEXEC) != 0) std::abort();
    int const big = 256 << 20;
    for (int fd : sv) {
      ::setsockopt(fd, SOL_SOCKET, SO_SNDBUFFORCE, &big, sizeof big);
      ::setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &big, sizeof big);
    }
    pid_t const pid = ::fork();
    if (pid < 0) std::abort();
    if (pid == 0) {
      ::close(sv[0]);
      ::close(gp[1]);
      mirror(sv[1], gp[0]);
      std::_Exit(0);
    }
    ::close(sv[1]);
    ::close(gp[0]);
    return Pair{sv[0], gp[1], pid};
  }
  // Lets the mirror go on (one byte on the go pipe).
  void go1() const {
    char const c = 1;
    if (::write(go, &c, 1) != 1) std::abort();
  }
  // Says "all written" and waits for the mirror to end; false when it failed.
  bool finish() {
    go1();
    int status = 0;
    ::waitpid(child, &status, 0);
    if (socket >= 0) ::close(socket);
    ::close(go);
    bool const ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!ok) std::fprintf(stderr, "the mirror failed (status %d)\n", status);
    return ok;
  }
};

void awaitGo(int go) {
  char c;
  if (::read(go, &c, 1) != 1) std::_Exit(7);
}

void writeAll(int fd, std::vector<uint8_t>& b) {
  std::size_t at = 0;
  while (at < b.size()) {
    ssize_t const w = ::send(fd, b.data() + at, b.size() - at, MSG_NOSIGNAL);
    if (w <= 0) std::abort();
    at += static_cast<std::size_t>(w);
  }
  b.clear();
}

// Writes everything the connection holds, waiting for room (there always is: the buffers are large).
void flushAll(Kiv::AttrLogConnection& c) {
  while (c.wantsWrite()) {
    pollfd fd{c.readDescriptor(), POLLOUT, 0};
    ::poll(&fd, 1, 1000);
    c.writable();
  }
}

// Reads what is there and hands it to decode; false once the peer has closed.
template <class Decode>
bool readSome(int socket, std::vector<uint8_t>& in, Decode const& decode) {
  uint8_t chunk[1 << 16];
  ssize_t const n = ::read(socket, chunk, sizeof chunk);
  if (n <= 0) return false;
  in.insert(in.end(), chunk, chunk + n);
  std::size_t const used = decode(in.data(), in.size());
  in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(used));
  return true;
}

// The mirror of the attribute log's changes: a FlashRate the peer announces, applied until its
// rate is count.
void attrLogRateMirror(int socket, int go, long count) {
  Kiv::Ptr<Kiv::AttrLogConnection> c =
      new Kiv::AttrLogConnection(Kiv::ScopedDescriptor(socket), Kiv::AttrLogConnection::Side::kSecond);
  awaitGo(go);
  Kiv::Ptr<Hardware::Mox::FlashRate> f;
  mirrored([&] {
    c->readable();
    if (c->closed()) std::_Exit(4);
    if (!f) {
      for (auto const& e : c->orphans()) f = Kiv::ptr_cast<Hardware::Mox::FlashRate>(e);
    }
    return !(f && f->rate() == double(count));
  });
  if (c->recordErrors() != 0) std::_Exit(5);
}

// Changes enough for two flushes of the connection's buffer (64 KiB each, 34 bytes a change).
constexpr int kWarmChanges = 4000;

Runner attrLogPair() {
  return [](long count) {
    Pair p = Pair::start([count](int s, int go) { attrLogRateMirror(s, go, count); });
    Kiv::Ptr<Kiv::AttrLogConnection> c =
        new Kiv::AttrLogConnection(Kiv::ScopedDescriptor(p.socket), Kiv::AttrLogConnection::Side::kFirst);
    p.socket = -1;
    Kiv::Ptr<Hardware::Mox::FlashRate> f = new Hardware::Mox::FlashRate("f", 0);
    c->mount(f);
    flushAll(*c);
    // The same number of changes in every run before the measured ones, flushed: the connection's
    // buffer has grown to what a steady stream of changes keeps (as the baselines reserve theirs),
    // so that neither run counts its one growth. Their rates are negative: the mirror, which
    // applies them in every run alike, stops at none of them.
    for (int i = 1; i <= kWarmChanges; ++i) {
      f->rateIs(-double(i));
      if (c->buffered() >= 64 * 1024) c->writable();
    }
    flushAll(*c);
    double v = 0.0;
    measured(count, [&] {
      f->rateIs(v += 1.0);
      if (c->buffered() >= 64 * 1024) c->writable();
    });
    flushAll(*c);
    if (!p.finish()) std::exit(1);
  };
}

// A baseline pair: encode(buffer, rate) on the sender, decode(p, n, mirror) on the mirror.
template <class Encode, class Decode>
Runner baselinePair(Encode encode, Decode decode) {
  return [encode, decode](long count) {
    Pair p = Pair::start([count, decode](int s, int go) {
      HwMoxBench::Rate::Mirror m;
      std::vector<uint8_t> in;
      awaitGo(go);
      mirrored([&] {
        if (!readSome(s, in, [&](uint8_t const* b, std::size_t n) { return decode(b, n, m); })) std::_Exit(4);
        return m.entities[0].rate != double(count);
      });
      if (m.errors != 0) std::_Exit(5);
    });
    std::vector<uint8_t> buffer;
    buffer.reserve(128 * 1024);
    double v = 0.0;
    auto send = encode();  // the sender's own state (a message, a builder)
    measured(count, [&] {
      send(buffer, v += 1.0);
      if (buffer.size() >= 64 * 1024) writeAll(p.socket, buffer);
    });
    writeAll(p.socket, buffer);
    if (!p.finish()) std::exit(1);
  };
}

Runner handWrittenPair() {
  namespace R = HwMoxBench::Rate;
  return baselinePair(
      [] { return [](std::vector<uint8_t>& b, double rate) { R::compactEncode(b, 0, rate); }; },
      [](uint8_t const* b, std::size_t n, R::Mirror& m) { return R::compactDecode(b, n, m); });
}

Runner protobufPair() {
  namespace R = HwMoxBench::Rate;
  return baselinePair(
      [] {
        auto msg = std::make_shared<hwmoxbench::RateChange>();
        msg->set_entity_id(R::kEntityId);
        msg->set_attribute(R::kAttribute);
        return [msg](std::vector<uint8_t>& b, double rate) { R::protobufEncode(b, *msg, rate); };
      },
      [](uint8_t const* b, std::size_t n, R::Mirror& m) {
        static hwmoxbench::RateChange msg;
        return R::protobufApply(b, n, msg, m);
      });
}

Runner flatbuffersPair() {
  namespace R = HwMoxBench::Rate;
  return baselinePair(
      [] {
        auto fbb = std::make_shared<flatbuffers::FlatBufferBuilder>(64);
        return [fbb](std::vector<uint8_t>& b, double rate) { R::flatbuffersEncode(b, *fbb, rate); };
      },
      [](uint8_t const* b, std::size_t n, R::Mirror& m) { return R::flatbuffersApply(b, n, m); });
}

// The configuration tree of kResyncDevices devices with members in each collection, resent whole
// by the attribute log into a mirror that answers when the root "done", mounted last, is there.
Runner attrLogResyncPair() {
  return [](long members) {
    Kiv::Ptr<Hardware::Mox::Config> config = new Hardware::Mox::Config("config");
    HwMoxTest::buildTree(*config, nullptr, kResyncDevices, int(members));
    Kiv::Ptr<Hardware::Mox::Config> done = new Hardware::Mox::Config("done");
    Pair p = Pair::start([](int s, int go) {
      Kiv::Ptr<Kiv::AttrLogConnection> c =
          new Kiv::AttrLogConnection(Kiv::ScopedDescriptor(s), Kiv::AttrLogConnection::Side::kSecond);
      awaitGo(go);
      mirrored([&] {
        c->readable();
        if (c->closed()) std::_Exit(4);
        std::vector<Kiv::Ptr<Kiv::Entity>> const o = c->orphans();
        return o.empty() || o.back()->name().str() != "done";
      });
      if (c->recordErrors() != 0) std::_Exit(5);
    });
    Kiv::Ptr<Kiv::AttrLogConnection> c =
        new Kiv::AttrLogConnection(Kiv::ScopedDescriptor(p.socket), Kiv::AttrLogConnection::Side::kFirst);
    p.socket = -1;
    measured(1, [&] {
      c->mount(config);
      flushAll(*c);
      c->mount(done);
      flushAll(*c);
    });
    if (!p.finish()) std::exit(1);
  };
}

// The configuration tree of one device, for the cost of a member as the collections grow: resent
// whole into an empty mirror (flat.resync), or resent whole again into a mirror that holds it
// (flat.resend: every collection between its begin and end markers, the mirror confirming each
// member it holds). The mirror's figure is the reading and applying of the resend alone.
Runner attrLogFlatPair(bool again) {
  return [again](long members) {
    Kiv::Ptr<Hardware::Mox::Config> config = new Hardware::Mox::Config("config");
    HwMoxTest::buildTree(*config, nullptr, 1, int(members));
    Kiv::Ptr<Hardware::Mox::MoxConfig> const device = config->moxConfig("mox0");
    Kiv::Ptr<Hardware::Mox::Config> done = new Hardware::Mox::Config("done");
    Pair p = Pair::start([again](int s, int go) {
      Kiv::Ptr<Kiv::AttrLogConnection> c =
          new Kiv::AttrLogConnection(Kiv::ScopedDescriptor(s), Kiv::AttrLogConnection::Side::kSecond);
      awaitGo(go);
      auto const hasDone = [&] {
        std::vector<Kiv::Ptr<Kiv::Entity>> const o = c->orphans();
        return !o.empty() && o.back()->name().str() == "done";
      };
      auto const resent = [&] {
        for (Kiv::Ptr<Kiv::Entity> const& e : c->orphans()) {
          if (e->name().str() != "config") continue;
          Kiv::Ptr<Hardware::Mox::MoxConfig> const d = static_cast<Hardware::Mox::Config*>(e.ptr())->moxConfig("mox0");
          return d && d->peluErrorRegisterOffset() == 1;
        }
        return false;
      };
      if (again) {
        // The tree as it stands first, uncounted; then the sender is told, and writes the resend.
        while (!hasDone()) {
          c->readable();
          if (c->closed()) std::_Exit(4);
        }
        Kiv::Ptr<Hardware::Mox::Config> ready = new Hardware::Mox::Config("ready");
        c->mount(ready);
        flushAll(*c);
        awaitGo(go);
      }
      mirrored([&] {
        c->readable();
        if (c->closed()) std::_Exit(4);
        return again ? !resent() : !hasDone();
      });
      if (c->recordErrors() != 0) std::_Exit(5);
    });
    Kiv::Ptr<Kiv::AttrLogConnection> c =
        new Kiv::AttrLogConnection(Kiv::ScopedDescriptor(p.socket), Kiv::AttrLogConnection::Side::kFirst);
    p.socket = -1;
    auto const send = [&] {
      c->mount(config);
      flushAll(*c);
      c->mount(done);
      flushAll(*c);
    };
    if (!again) {
      measured(1, send);
    } else {
      send();
      p.go1();
      while (c->orphans().empty()) {
        pollfd fd{c->readDescriptor(), POLLIN, 0};
        ::poll(&fd, 1, 1000);
        c->readable();
        if (c->closed()) std::exit(1);
      }
      Kiv::Ptr<Kiv::StreamAdapter> const adapter = device->kivNboAttrLogSa(c->out());
      if (!adapter) std::abort();
      measured(1, [&] {
        c->demux()->createFlowOut(adapter, Kiv::ConnectDesc(), false, 0);
        flushAll(*c);
        device->peluErrorRegisterOffsetIs(1);
        flushAll(*c);
      });
    }
    if (!p.finish()) std::exit(1);
  };
}

// A tree written by hand (bench/PlainTrees.h) into a mirror that builds its plain tree, checked
// against its source by the digest (encode and digest are found by the tree's namespace).
template <class Mirror, class Tree>
void handWrittenResync(Tree const& tree) {
  uint64_t const sent = digest(tree);
  Pair p = Pair::start([sent](int s, int go) {
    Mirror m;
    std::vector<uint8_t> in;
    awaitGo(go);
    mirrored([&] {
      if (!readSome(s, in, [&](uint8_t const* b, std::size_t n) { return m.feed(b, n); })) std::_Exit(4);
      return !m.done();
    });
    if (m.errors() != 0 || digest(*m.tree) != sent) std::_Exit(5);
  });
  std::vector<uint8_t> out;
  measured(1, [&] {
    encode(tree, out, [&] { writeAll(p.socket, out); });
    writeAll(p.socket, out);
  });
  if (!p.finish()) std::exit(1);
}

// The same tree written by hand.
Runner handWrittenResyncPair() {
  return [](long members) {
    namespace P = HwMoxBench::PlainConfig;
    handWrittenResync<P::Mirror>(*P::build(kResyncDevices, int(members)));
  };
}

// The status tree's resync, as bench/status_bench.cpp times it: the outside entities its
// references name, then the tree of kResyncDevices devices with members in each of the seven
// collections, then the root "done" the mirror answers on. There are always kStatusReferences of
// each outside kind, so that the references and the sensor collection (one record a sensor, at
// most one a sensor) grow with the members alone up to that many; the outside entities themselves
// are the same in every run and drop out of the difference.
constexpr std::size_t kStatusReferences = 200;

// The mirror's status tree holds what the sender's does at its last corner: the last member of the
// last device with its value and its references resolved to the mirror's own outside entities.
bool statusMirrored(Kiv::AttrLogConnection& c, long members) {
  std::string const device = "dev" + std::to_string(kResyncDevices - 1), member = "m" + std::to_string(members - 1);
  Kiv::Ptr<Hardware::Mox::Status> root;
  Kiv::Ptr<Hardware::XcvrController::Cfp2ControllerStatus> last;
  for (Kiv::Ptr<Kiv::Entity> const& e : c.orphans()) {
    if (e->name().str() == "status") root = Kiv::ptr_cast<Hardware::Mox::Status>(e);
    if (e->name().str() == "cfp2Ctl" + std::to_string((members - 1 + kResyncDevices - 1) % kStatusReferences)) {
      last = Kiv::ptr_cast<Hardware::XcvrController::Cfp2ControllerStatus>(e);
    }
  }
  if (!root || !last) return false;
  Kiv::Ptr<Hardware::Mox::MoxStatus> const d = root->moxStatus(Kiv::Name(device));
  if (!d) return false;
  Kiv::Ptr<Hardware::Mox::UserFpgaStatus> const u = d->userFpgaStatus(Kiv::Name(member));
  Kiv::Ptr<Hardware::Mox::Cfp2Status> const x = d->cfp2Status(Kiv::Name(member));
  return u && u->revision() == uint32_t(members - 1 + kResyncDevices - 1) && x && x->controllerStatus() == last &&
         d->tempSensorEnvStatus(Kiv::Name("sensor" + std::to_string(members - 1)));
}

Runner statusResyncPair() {
  return [](long members) {
    if (members < 1 || std::size_t(members) > kStatusReferences) std::exit(2);
    HwTest::StatusReferences refs(kStatusReferences);
    Kiv::Ptr<Hardware::Mox::Status> root = HwTest::statusTree("status", kResyncDevices, std::size_t(members), refs);
    Kiv::Ptr<Environment::Temperature::TempSensorStatus> done = new Environment::Temperature::TempSensorStatus("done");
    Pair p = Pair::start([members](int s, int go) {
      Kiv::Ptr<Kiv::AttrLogConnection> c =
          new Kiv::AttrLogConnection(Kiv::ScopedDescriptor(s), Kiv::AttrLogConnection::Side::kSecond);
      awaitGo(go);
      mirrored([&] {
        c->readable();
        if (c->closed()) std::_Exit(4);
        std::vector<Kiv::Ptr<Kiv::Entity>> const o = c->orphans();
        return o.empty() || o.back()->name().str() != "done";
      });
      if (c->recordErrors() != 0) std::_Exit(5);
      if (!statusMirrored(*c, members)) std::_Exit(6);
    });
    Kiv::Ptr<Kiv::AttrLogConnection> c =
        new Kiv::AttrLogConnection(Kiv::ScopedDescriptor(p.socket), Kiv::AttrLogConnection::Side::kFirst);
    p.socket = -1;
    measured(1, [&] {
      HwTest::mountReferences(*c, refs);
      c->mount(root);
      flushAll(*c);
      c->mount(done);
      flushAll(*c);
    });
    if (!p.finish()) std::exit(1);
  };
}

// The same status tree and references written by hand.
Runner handWrittenStatusResyncPair() {
  return [](long members) {
    namespace P = HwMoxBench::PlainStatus;
    if (members < 1 || std::size_t(members) > kStatusReferences) std::exit(2);
    handWrittenResync<P::Mirror>(*P::build(kResyncDevices, std::size_t(members), kStatusReferences));
  };
}

std::vector<Operation> pairs() {
  return {{"mirror.attrLog", attrLogPair},
          {"mirror.handWritten", handWrittenPair},
          {"mirror.protobuf", protobufPair},
          {"mirror.flatbuffers", flatbuffersPair},
          {"resync.attrLog", attrLogResyncPair},
          {"resync.handWritten", handWrittenResyncPair},
          {"statusResync.attrLog", statusResyncPair},
          {"statusResync.handWritten", handWrittenStatusResyncPair},
          {"flat.resync", [] { return attrLogFlatPair(false); }},
          {"flat.resend", [] { return attrLogFlatPair(true); }}};
}

}  // namespace HwMoxOpCount

int main(int argc, char** argv) {
  auto ops = HwMoxOpCount::operations();
  auto const pairs = HwMoxOpCount::pairs();
  if (argc == 2 && std::strcmp(argv[1], "list") == 0) {
    for (auto const& op : ops) std::printf("%s\n", op.name.c_str());
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "pairs") == 0) {
    for (auto const& op : pairs) std::printf("%s\n", op.name.c_str());
    return 0;
  }
  ops.insert(ops.end(), pairs.begin(), pairs.end());
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s list | pairs | NAME COUNT\n", argv[0]);
    return 2;
  }
  for (auto const& op : ops) {
    if (op.name != argv[1]) continue;
    HwMoxOpCount::Runner run = op.setUp();
    run(std::atol(argv[2]));
    return 0;
  }
  std::fprintf(stderr, "no operation %s\n", argv[1]);
  return 2;
}
