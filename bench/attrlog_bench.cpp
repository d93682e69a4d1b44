// The attribute log against what bounds it and what a user might take instead, in one run:
//   - one scalar change record: the stream adapter's record against the same fields encoded by hand;
//   - 100,000 changes of FlashRate.rate mirrored through a socketpair into a second process: the
//     attribute log against the same pre-encoded bytes written and read through a socketpair, and
//     against the same changes sent by hand (a few bytes a change), as protobuf messages and as
//     flatbuffers tables, each mirror looking the entity up and applying the value through a
//     setter (bench/RateWire.h).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "bench/PeerProcess.h"
#include "bench/RateWire.h"
#include <hwmox/model/blocks/FlashRate.h>
#include <hwmox/platform/kiv/attrlog/AttrLogConnection.h>

using Hardware::Mox::FlashRate;

namespace {

constexpr int kChanges = 100000;

// ---- helpers -----------------------------------------------------------------------------------

void putBig(std::vector<uint8_t>& b, uint64_t v, int n) {
  for (int i = n - 1; i >= 0; --i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
uint64_t getBig(uint8_t const* p, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v;
}

// A record of FlashRate.rate as the log frames it, written field by field.
void handEncode(std::vector<uint8_t>& b, uint64_t entity, double rate) {
  putBig(b, 30, 4);
  b.push_back(2);
  putBig(b, entity, 8);
  putBig(b, 259, 4);
  b.push_back(1);
  putBig(b, 0, 4);
  putBig(b, 0, 4);
  uint64_t bits;
  std::memcpy(&bits, &rate, 8);
  putBig(b, bits, 8);
}

// The second process (bench/PeerProcess.h) says "arrived" when the last change of a round (a
// rate divisible by kChanges) has come.
using HwMoxBench::acknowledge;
using HwMoxBench::Peer;
using HwMoxBench::writeAll;

// ---- one record --------------------------------------------------------------------------------

void BM_RecordEncode_AttrLog(benchmark::State& state) {
  auto [a, b] = Kiv::AttrLogConnection::socketPair();
  a->bufferLimitIs(std::size_t(1) << 30);
  Kiv::Ptr<FlashRate> f = new FlashRate("f", 0);
  a->mount(f);
  a->demux()->drain();
  double v = 0;
  int n = 0;
  for (auto _ : state) {
    f->rateIs(v += 1.0);
    if (++n == 4096) {
      state.PauseTiming();
      n = 0;
      a->flush();
      b->readable();  // discards: the peer has no mirror of its own to apply to but reads the frames
      state.ResumeTiming();
    }
  }
  state.counters["records"] = benchmark::Counter(double(a->out()->records()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RecordEncode_AttrLog);

void BM_RecordEncode_HandWritten(benchmark::State& state) {
  std::vector<uint8_t> buffer;
  buffer.reserve(4096 * 40);
  double v = 0;
  int n = 0;
  for (auto _ : state) {
    handEncode(buffer, 5, v += 1.0);
    benchmark::DoNotOptimize(buffer.data());
    if (++n == 4096) {
      n = 0;
      buffer.clear();
    }
  }
}
BENCHMARK(BM_RecordEncode_HandWritten);

// ---- 100,000 changes into a second process ---------------------------------------------------

void BM_Mirror100k_AttrLog(benchmark::State& state) {
  Peer peer = Peer::start([](int socket, int ack) {
    Kiv::Ptr<Kiv::AttrLogConnection> c =
        new Kiv::AttrLogConnection(Kiv::ScopedDescriptor(socket), Kiv::AttrLogConnection::Side::kSecond);
    double last = -1;
    while (!c->closed()) {
      pollfd fd{c->readDescriptor(), short(POLLIN | (c->wantsWrite() ? POLLOUT : 0)), 0};
      ::poll(&fd, 1, 1000);
      c->readable();
      c->writable();
      for (auto const& e : c->orphans()) {
        double const r = static_cast<FlashRate*>(e.ptr())->rate();
        if (r != last && std::fmod(r, kChanges) == 0) acknowledge(ack);
        last = r;
      }
    }
  });
  Kiv::Ptr<Kiv::AttrLogConnection> c =
      new Kiv::AttrLogConnection(Kiv::ScopedDescriptor(::dup(peer.socket)), Kiv::AttrLogConnection::Side::kFirst);
  Kiv::Ptr<FlashRate> f = new FlashRate("f", 0);
  c->mount(f);
  auto serve = [&] {
    c->readable();
    c->writable();
  };
  auto const wantsWrite = [&] { return c->wantsWrite(); };
  peer.awaitAck(serve, wantsWrite);  // the mirror is there, at rate 0
  double base = 0;
  uint64_t const records = c->out()->records();
  uint64_t const bytes = c->bytesCommitted();
  for (auto _ : state) {
    for (int i = 1; i <= kChanges; ++i) {
      f->rateIs(base + i);
      if (c->buffered() >= 64 * 1024) c->writable();
    }
    base += kChanges;
    c->writable();
    peer.awaitAck(serve, wantsWrite);
  }
  state.counters["records/round"] = double(c->out()->records() - records) / double(state.iterations());
  state.counters["bytes/change"] = double(c->bytesCommitted() - bytes) / double(state.iterations()) / kChanges;
  c = nullptr;
  peer.stop();
}
BENCHMARK(BM_Mirror100k_AttrLog)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Mirror100k_RawBytes(benchmark::State& state) {
  Peer peer = Peer::start([](int socket, int ack) {
    std::vector<uint8_t> in;
    uint8_t chunk[64 * 1024];
    double rate = 0;
    for (;;) {
      ssize_t const n = ::read(socket, chunk, sizeof chunk);
      if (n <= 0) return;
      in.insert(in.end(), chunk, chunk + n);
      std::size_t pos = 0;
      while (in.size() - pos >= 4) {
        std::size_t const len = getBig(&in[pos], 4);
        if (in.size() - pos - 4 < len) break;
        uint64_t const bits = getBig(&in[pos + 4 + 22], 8);
        std::memcpy(&rate, &bits, 8);
        if (std::fmod(rate, kChanges) == 0) acknowledge(ack);
        pos += 4 + len;
      }
      in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(pos));
    }
  });
  double base = 0;
  std::vector<std::vector<uint8_t>> rounds;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<uint8_t> bytes;
    bytes.reserve(kChanges * 34);
    for (int i = 1; i <= kChanges; ++i) handEncode(bytes, 5, base + i);
    base += kChanges;
    state.ResumeTiming();
    for (std::size_t at = 0; at < bytes.size(); at += 64 * 1024) {
      writeAll(peer.socket, bytes.data() + at, std::min<std::size_t>(64 * 1024, bytes.size() - at));
    }
    peer.awaitAck();
  }
  peer.stop();
}
BENCHMARK(BM_Mirror100k_RawBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

// A peer of the baselines: reads what comes, hands the unread bytes to decode (which applies the
// whole records and answers the bytes they took) and answers when the mirror's rate is the last
// of a round.
template <class Decode>
void baselineMirror(int socket, int ack, Decode const& decode, HwMoxBench::Rate::Mirror const& m) {
  std::vector<uint8_t> in;
  uint8_t chunk[64 * 1024];
  double last = 0;
  for (;;) {
    ssize_t const n = ::read(socket, chunk, sizeof chunk);
    if (n <= 0) return;
    in.insert(in.end(), chunk, chunk + n);
    std::size_t const used = decode(in.data(), in.size());
    in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(used));
    if (m.errors != 0) std::_Exit(5);
    double const r = m.entities[0].rate;
    if (r != last && std::fmod(r, kChanges) == 0) acknowledge(ack);
    last = r;
  }
}

// The sending side of a baseline: encode(buffer, rate) for each change, written every 64 KiB.
template <class Encode>
void baselineSend(benchmark::State& state, Peer& peer, Encode const& encode) {
  std::vector<uint8_t> buffer;
  buffer.reserve(128 * 1024);
  double base = 0;
  uint64_t bytes = 0;
  for (auto _ : state) {
    for (int i = 1; i <= kChanges; ++i) {
      encode(buffer, base + i);
      if (buffer.size() >= 64 * 1024) {
        writeAll(peer.socket, buffer.data(), buffer.size());
        bytes += buffer.size();
        buffer.clear();
      }
    }
    base += kChanges;
    writeAll(peer.socket, buffer.data(), buffer.size());
    bytes += buffer.size();
    buffer.clear();
    peer.awaitAck();
  }
  state.counters["bytes/change"] = double(bytes) / double(state.iterations()) / kChanges;
  peer.stop();
}

// By hand: a few bytes a change, the entity found by its index, applied through its setter.
void BM_Mirror100k_HandWritten(benchmark::State& state) {
  namespace R = HwMoxBench::Rate;
  Peer peer = Peer::start([](int socket, int ack) {
    R::Mirror m;
    baselineMirror(
        socket, ack, [&m](uint8_t const* p, std::size_t n) { return R::compactDecode(p, n, m); }, m);
  });
  baselineSend(state, peer, [](std::vector<uint8_t>& b, double rate) { R::compactEncode(b, 0, rate); });
}
BENCHMARK(BM_Mirror100k_HandWritten)->Unit(benchmark::kMillisecond)->UseRealTime();

// Protobuf messages, the entity found by its id, applied through its setter.
void BM_Mirror100k_Protobuf(benchmark::State& state) {
  namespace R = HwMoxBench::Rate;
  Peer peer = Peer::start([](int socket, int ack) {
    R::Mirror m;
    hwmoxbench::RateChange msg;
    baselineMirror(
        socket, ack, [&](uint8_t const* p, std::size_t n) { return R::protobufApply(p, n, msg, m); }, m);
  });
  hwmoxbench::RateChange msg;
  msg.set_entity_id(R::kEntityId);
  msg.set_attribute(R::kAttribute);
  baselineSend(state, peer, [&msg](std::vector<uint8_t>& b, double rate) { R::protobufEncode(b, msg, rate); });
}
BENCHMARK(BM_Mirror100k_Protobuf)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same messages, only parsed: the mirror keeps the last rate and looks nothing up.
void BM_Mirror100k_ProtobufDecodeOnly(benchmark::State& state) {
  namespace R = HwMoxBench::Rate;
  Peer peer = Peer::start([](int socket, int ack) {
    R::Mirror m;
    hwmoxbench::RateChange msg;
    baselineMirror(
        socket, ack,
        [&](uint8_t const* p, std::size_t n) {
          return R::protobufDecode(p, n, msg,
                                   [&m](hwmoxbench::RateChange const& c) { m.entities[0].rate = c.rate(); });
        },
        m);
  });
  hwmoxbench::RateChange msg;
  msg.set_entity_id(R::kEntityId);
  msg.set_attribute(R::kAttribute);
  baselineSend(state, peer, [&msg](std::vector<uint8_t>& b, double rate) { R::protobufEncode(b, msg, rate); });
}
BENCHMARK(BM_Mirror100k_ProtobufDecodeOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// Flatbuffers tables, verified, the entity found by its id, applied through its setter.
void BM_Mirror100k_Flatbuffers(benchmark::State& state) {
  namespace R = HwMoxBench::Rate;
  Peer peer = Peer::start([](int socket, int ack) {
    R::Mirror m;
    baselineMirror(
        socket, ack, [&m](uint8_t const* p, std::size_t n) { return R::flatbuffersApply(p, n, m); }, m);
  });
  flatbuffers::FlatBufferBuilder fbb(64);
  baselineSend(state, peer,
               [&fbb](std::vector<uint8_t>& b, double rate) { R::flatbuffersEncode(b, fbb, rate); });
}
BENCHMARK(BM_Mirror100k_Flatbuffers)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
