// The baselines of a mirrored scalar change, shared by the benchmarks (attrlog_bench.cpp) and the
// instruction counts (opcount.cpp): how a user would send the changes of one double attribute to a
// second process without the library, and apply them there.
//
//   - compact: a record of u8 attribute, the entity's index as a varint and the rate's eight bytes;
//     the mirror finds the entity in a vector by its index;
//   - protobuf: a RateChange message (rate_change.proto) behind its varint length;
//   - flatbuffers: a RateChange table (rate_change.fbs) behind its u32 size prefix, verified
//     before it is read, as input from another process must be.
// The protobuf and flatbuffers mirrors find the entity by its 64-bit id in a hash table, as the
// library's mirror finds an entity's adapter. Every mirror checks the attribute and applies the
// value through a setter that compares and stores.
//
//   std::vector<uint8_t> out;
//   HwMoxBench::Rate::compactEncode(out, 0, 2.5);
//   HwMoxBench::Rate::Mirror m;                     // one entity, index 0, id kEntityId
//   std::size_t used = HwMoxBench::Rate::compactDecode(out.data(), out.size(), m);
#pragma once

#include <flatbuffers/flatbuffers.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "bench/rate_change.pb.h"
#include "bench/rate_change_generated.h"

namespace HwMoxBench::Rate {

// What the records name: the entity's id on the wire and the attribute (FlashRate.rate's number).
constexpr uint64_t kEntityId = 5;
constexpr int32_t kAttribute = 259;
// The compact record's attribute byte.
constexpr uint8_t kCompactRate = 1;

// An entity of the mirror: the rate and the setter a user would write.
struct Entity {
  double rate = 0.0;
  uint64_t changes = 0;
  void rateIs(double v) {
    if (rate == v) return;
    rate = v;
    ++changes;
  }
};

// The mirror's entities, by index and by id.
struct Mirror {
  Mirror() : entities(1) { byId.emplace(kEntityId, &entities[0]); }
  std::vector<Entity> entities;
  std::unordered_map<uint64_t, Entity*> byId;
  uint64_t errors = 0;
  Entity* find(uint64_t id) const {
    auto const it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
  }
};

// ---- compact -----------------------------------------------------------------------------------

inline void compactEncode(std::vector<uint8_t>& b, uint32_t index, double rate) {
  std::size_t const at = b.size();
  b.resize(at + 1 + 5 + 8);
  uint8_t* p = b.data() + at;
  *p++ = kCompactRate;
  while (index >= 0x80) {
    *p++ = static_cast<uint8_t>(index | 0x80);
    index >>= 7;
  }
  *p++ = static_cast<uint8_t>(index);
  std::memcpy(p, &rate, 8);
  b.resize(static_cast<std::size_t>(p + 8 - b.data()));
}

// Applies the whole records of p[0..n) and returns the bytes they took; the rest waits for more.
inline std::size_t compactDecode(uint8_t const* p, std::size_t n, Mirror& m) {
  std::size_t pos = 0;
  while (pos < n) {
    std::size_t q = pos + 1;
    uint32_t index = 0;
    int shift = 0;
    bool complete = false;
    while (q < n && shift < 35) {
      uint8_t const byte = p[q++];
      index |= uint32_t(byte & 0x7f) << shift;
      shift += 7;
      if (!(byte & 0x80)) {
        complete = true;
        break;
      }
    }
    if (!complete || n - q < 8) break;
    switch (p[pos]) {
      case kCompactRate: {
        double v;
        std::memcpy(&v, p + q, 8);
        if (index < m.entities.size())
          m.entities[index].rateIs(v);
        else
          ++m.errors;
        break;
      }
      default:
        ++m.errors;
    }
    pos = q + 8;
  }
  return pos;
}

// ---- protobuf ----------------------------------------------------------------------------------

inline void protobufEncode(std::vector<uint8_t>& b, hwmoxbench::RateChange& msg, double rate) {
  msg.set_rate(rate);
  uint32_t len = static_cast<uint32_t>(msg.ByteSizeLong());
  uint32_t const size = len;
  while (len >= 0x80) {
    b.push_back(static_cast<uint8_t>(len | 0x80));
    len >>= 7;
  }
  b.push_back(static_cast<uint8_t>(len));
  std::size_t const at = b.size();
  b.resize(at + size);
  msg.SerializeWithCachedSizesToArray(b.data() + at);
}

// Takes each whole message of p[0..n) and hands it to apply(message); returns the bytes taken.
template <class Apply>
std::size_t protobufDecode(uint8_t const* p, std::size_t n, hwmoxbench::RateChange& msg, Apply const& apply) {
  std::size_t pos = 0;
  for (;;) {
    uint32_t len = 0;
    int shift = 0;
    std::size_t q = pos;
    bool complete = false;
    while (q < n && shift < 35) {
      uint8_t const byte = p[q++];
      len |= uint32_t(byte & 0x7f) << shift;
      shift += 7;
      if (!(byte & 0x80)) {
        complete = true;
        break;
      }
    }
    if (!complete || n - q < len) break;
    if (!msg.ParseFromArray(p + q, static_cast<int>(len))) std::_Exit(4);
    apply(msg);
    pos = q + len;
  }
  return pos;
}

// The message looked up and applied, as the library's mirror does.
inline std::size_t protobufApply(uint8_t const* p, std::size_t n, hwmoxbench::RateChange& msg, Mirror& m) {
  return protobufDecode(p, n, msg, [&m](hwmoxbench::RateChange const& c) {
    Entity* e = m.find(c.entity_id());
    if (!e) {
      ++m.errors;
      return;
    }
    switch (c.attribute()) {
      case kAttribute:
        e->rateIs(c.rate());
        break;
      default:
        ++m.errors;
    }
  });
}

// ---- flatbuffers -------------------------------------------------------------------------------

inline void flatbuffersEncode(std::vector<uint8_t>& b, flatbuffers::FlatBufferBuilder& fbb, double rate) {
  fbb.Clear();
  fbb.FinishSizePrefixed(hwmoxbench::fb::CreateRateChange(fbb, kEntityId, kAttribute, rate));
  b.insert(b.end(), fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize());
}

inline std::size_t flatbuffersApply(uint8_t const* p, std::size_t n, Mirror& m) {
  std::size_t pos = 0;
  while (n - pos >= sizeof(flatbuffers::uoffset_t)) {
    std::size_t const len = flatbuffers::ReadScalar<flatbuffers::uoffset_t>(p + pos);
    std::size_t const whole = sizeof(flatbuffers::uoffset_t) + len;
    if (n - pos < whole) break;
    flatbuffers::Verifier v(p + pos, whole);
    if (!hwmoxbench::fb::VerifySizePrefixedRateChangeBuffer(v)) std::_Exit(4);
    hwmoxbench::fb::RateChange const* c = hwmoxbench::fb::GetSizePrefixedRateChange(p + pos);
    if (Entity* e = m.find(c->entity_id())) {
      switch (c->attribute()) {
        case kAttribute:
          e->rateIs(c->rate());
          break;
        default:
          ++m.errors;
      }
    } else {
      ++m.errors;
    }
    pos += whole;
  }
  return pos;
}

}  // namespace HwMoxBench::Rate
