// The attribute log against what bounds it and what a user might take instead, in one run:
//   - one scalar change record: the stream adapter's record against the same fields encoded by hand;
//   - 100,000 changes of FlashRate.rate mirrored through a socketpair into a second process: the
//     attribute log against the same pre-encoded bytes written and read through a socketpair, and
//     against the same changes as protobuf messages sent the same way.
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
#include "bench/rate_change.pb.h"
#include "model/blocks/FlashRate.h"
#include "platform/kiv/AttrLogConnection.h"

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

void writeAll(int fd, uint8_t const* p, std::size_t n) {
  while (n > 0) {
    ssize_t const w = ::send(fd, p, n, MSG_NOSIGNAL);
    if (w < 0) {
      if (errno == EINTR) continue;
      std::abort();
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

// The second process (bench/PeerProcess.h) says "arrived" when the last change of a round (a
// rate divisible by kChanges) has come.
using HwMoxBench::acknowledge;
using HwMoxBench::Peer;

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
  peer.awaitAck(serve);  // the mirror is there, at rate 0
  double base = 0;
  uint64_t const records = c->out()->records();
  for (auto _ : state) {
    for (int i = 1; i <= kChanges; ++i) {
      f->rateIs(base + i);
      if (c->buffered() >= 64 * 1024) c->writable();
    }
    base += kChanges;
    c->writable();
    peer.awaitAck(serve);
  }
  state.counters["records/round"] = double(c->out()->records() - records) / double(state.iterations());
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

void BM_Mirror100k_Protobuf(benchmark::State& state) {
  Peer peer = Peer::start([](int socket, int ack) {
    std::vector<uint8_t> in;
    uint8_t chunk[64 * 1024];
    hwmoxbench::RateChange m;
    double rate = 0;
    for (;;) {
      ssize_t const n = ::read(socket, chunk, sizeof chunk);
      if (n <= 0) return;
      in.insert(in.end(), chunk, chunk + n);
      std::size_t pos = 0;
      for (;;) {
        // A varint length, then the message.
        uint32_t len = 0;
        int shift = 0;
        std::size_t p = pos;
        bool complete = false;
        while (p < in.size() && shift < 35) {
          uint8_t const byte = in[p++];
          len |= uint32_t(byte & 0x7f) << shift;
          shift += 7;
          if (!(byte & 0x80)) {
            complete = true;
            break;
          }
        }
        if (!complete || in.size() - p < len) break;
        if (!m.ParseFromArray(&in[p], static_cast<int>(len))) std::_Exit(4);
        rate = m.rate();
        if (std::fmod(rate, kChanges) == 0) acknowledge(ack);
        pos = p + len;
      }
      in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(pos));
    }
  });
  hwmoxbench::RateChange m;
  m.set_entity_id(5);
  m.set_attribute(259);
  std::vector<uint8_t> buffer;
  buffer.reserve(128 * 1024);
  double base = 0;
  for (auto _ : state) {
    for (int i = 1; i <= kChanges; ++i) {
      m.set_rate(base + i);
      uint32_t len = static_cast<uint32_t>(m.ByteSizeLong());
      while (len >= 0x80) {
        buffer.push_back(static_cast<uint8_t>(len | 0x80));
        len >>= 7;
      }
      buffer.push_back(static_cast<uint8_t>(len));
      std::size_t const at = buffer.size();
      buffer.resize(at + m.ByteSizeLong());
      m.SerializeWithCachedSizesToArray(buffer.data() + at);
      if (buffer.size() >= 64 * 1024) {
        writeAll(peer.socket, buffer.data(), buffer.size());
        buffer.clear();
      }
    }
    base += kChanges;
    writeAll(peer.socket, buffer.data(), buffer.size());
    buffer.clear();
    peer.awaitAck();
  }
  peer.stop();
}
BENCHMARK(BM_Mirror100k_Protobuf)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
