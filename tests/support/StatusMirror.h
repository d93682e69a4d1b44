// A status tree mounted on one end of an attribute-log connection and mirrored at the other, in
// one process, and a tap that shows the frames an end writes as a peer reads them.
//
//   HwTest::StatusPair p(2, 3);     // 2 devices, 3 members in each of their seven collections
//   p.start();                      // the outside entities the tree names, then the tree; pumped
//   p.source->moxStatus("dev0")->firmwareRevIs(9);
//   p.pump();
//   EXPECT_TRUE(HwTest::treesEqual(*p.source, *p.mirror()));
//
//   HwTest::RecordTap tap;          // a connection whose peer is this test
//   tap.end->mount(someEntity);
//   for (HwTest::Frame const& f : tap.frames()) ...
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <hwmox/platform/kiv/attrlog/AttrLogConnection.h>
#include "tests/support/StatusTrees.h"

namespace HwTest {

// Backs c's output up: a soft limit of limit bytes and a socket send buffer of a few KiB.
void narrow(Kiv::AttrLogConnection& c, std::size_t limit);

struct StatusPair {
  StatusPair(std::size_t devices, std::size_t members, std::size_t references = 3);

  // Mounts every outside entity the tree names on c: a reference goes out once its target has an
  // id on the log.
  void mountReferences(Kiv::AttrLogConnection& c) const;
  void start();
  void pump();
  // Backs a's output up: a soft limit of limit bytes and socket buffers of a few KiB, so that
  // changes made between two pumps outgrow what the connection takes.
  void narrow(std::size_t limit);
  // The mirrored root at b, or null.
  Kiv::Ptr<Hardware::Mox::Status> mirror() const;
  // The stream adapter of an entity on an end (a or b).
  static Kiv::Ptr<Kiv::Entity::KivNboAttrLogSa> adapterOn(Kiv::Entity& e, Kiv::AttrLogConnection& c);

  StatusReferences refs;
  Kiv::Ptr<Hardware::Mox::Status> source;
  Kiv::Ptr<Kiv::AttrLogConnection> a, b;
};

// A record or a transaction marker as it travels.
struct Frame {
  uint8_t kind = 0;  // 2 record, 3 marker
  uint64_t entity = 0;
  int32_t attr = 0;
  bool variable = false;
  uint32_t fixed = 0;
  uint32_t word = 0;
  uint8_t markerType = 0;
  std::vector<uint8_t> payload;
};

// The big-endian bytes of record payloads, for the tests that write what a peer would.
struct Bytes {
  std::vector<uint8_t> v;
  Bytes& u8(uint8_t x);
  Bytes& u16(uint16_t x);
  Bytes& u32(uint32_t x);
  Bytes& u64(uint64_t x);
  Bytes& text(std::string const& s);
  std::string str() const { return std::string(v.begin(), v.end()); }
};

// One end of a connection (side kFirst) whose peer is a plain descriptor this tap reads.
class RecordTap {
 public:
  RecordTap();
  ~RecordTap();
  // Sends what the end has and returns the frames read since the last call (the hello skipped).
  std::vector<Frame> frames();

  Kiv::Ptr<Kiv::AttrLogConnection> end;

 private:
  int peer_ = -1;
  std::vector<uint8_t> in_;
  bool helloSeen_ = false;
};

// Writes one record on c's output as a peer would write it, committed as one frame.
void writeRecord(Kiv::AttrLogConnection& c, uint64_t entity, int32_t attr, bool variable, uint32_t fixed, uint32_t word,
                 Bytes const& payload);

}  // namespace HwTest
