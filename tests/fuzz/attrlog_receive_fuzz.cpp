// Feeds a peer's bytes to the receiving end of an attribute-log connection that mirrors two
// runtime test entities and a few of the library's types (values, references, maps, a text, single
// children, keyed children). The first input byte chooses how: 0 sends the rest as the raw stream; any other value
// reads the rest as frame bodies, each a u16 length and that many bytes, and frames them properly,
// so that the search spends its time inside the records rather than on the framing.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include <hwmox/hardware/UserFpgaBlocks.h>
#include <hwmox/model/blocks/VoltageRailBlock.h>
#include <hwmox/model/device/DriverConfig.h>
#include <hwmox/model/userfpga/UserFpgaConfig.h>
#include "tests/support/Gauge.h"
#include "tests/support/WireBytes.h"

namespace {

void put32(std::vector<uint8_t>& v, uint32_t x) { Kiv::BigEndian::append(v, x, 4); }

// Writes all of bytes to fd, letting the receiver read whenever the socket is full.
void deliver(Kiv::AttrLogConnection& to, int fd, std::vector<uint8_t> const& bytes) {
  std::size_t at = 0;
  while (at < bytes.size() && !to.closed()) {
    ssize_t const n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n > 0) at += static_cast<std::size_t>(n);
    to.readable();
    to.writable();
    if (n <= 0 && to.closed()) break;
  }
  to.readable();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, std::size_t size) {
  if (size == 0) return 0;
  KivTest::Gauge::_fwkType();
  auto [a, b] = Kiv::AttrLogConnection::socketPair();
  Kiv::Ptr<KivTest::Gauge> g = new KivTest::Gauge("g", 1), h = new KivTest::Gauge("h", 2);
  g->levelIs(3);
  g->partnerIs(h);
  a->mount(g);
  a->mount(h);
  Kiv::Ptr<Hardware::HwFpgaBogon> outputs = new Hardware::HwFpgaBogon("outputs");
  auto gpo = outputs->dummyRegisterGpoIs("gpo", nullptr, 1, 2);
  Kiv::Ptr<Hardware::Mox::DriverConfig> dc =
      new Hardware::Mox::DriverConfig("dc", true, 1, false, 2, true, false, 3, 4, true, 5, false, true, 6, true,
                                      Hardware::Mox::NmiHandlerType::pchGpio, 7);
  dc->interruptMaskIs(1, 2);
  Kiv::Ptr<Hardware::Mox::VoltageRailBlock> rail = new Hardware::Mox::VoltageRailBlock("rail");
  rail->descriptionIs("text");
  Kiv::Ptr<Hardware::Mox::UserFpgaConfig> fpga = new Hardware::Mox::UserFpgaConfig("fpga", 1, 2, 0.5);
  fpga->statusBlockIs("status", 3)->statusGpoIs("k", gpo);
  for (Kiv::Ptr<Kiv::Entity> e : std::initializer_list<Kiv::Ptr<Kiv::Entity>>{outputs, dc, rail, fpga}) a->mount(e);
  KivTest::pump(*a, *b);
  if (b->orphans().size() != 6) std::abort();

  std::vector<uint8_t> stream;
  if (data[0] == 0) {
    stream.assign(data + 1, data + size);
  } else {
    std::size_t pos = 1;
    while (pos + 2 <= size) {
      std::size_t const n = std::min<std::size_t>((std::size_t(data[pos]) << 8) | data[pos + 1], size - pos - 2);
      pos += 2;
      put32(stream, static_cast<uint32_t>(n));
      stream.insert(stream.end(), data + pos, data + pos + n);
      pos += n;
    }
  }
  deliver(*b, a->writeDescriptor(), stream);
  // Whatever arrived, the source is untouched and the mirrors are still whole entities.
  if (g->level() != 3 || g->partner() != h) std::abort();
  for (auto const& e : b->orphans()) {
    if (!e || e->name().empty()) std::abort();
  }
  return 0;
}
