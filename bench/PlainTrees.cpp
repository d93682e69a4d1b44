// The hand-written trees of the resynchronisation benchmarks: building, encoding, decoding.
#include "bench/PlainTrees.h"

#include <cstring>

namespace HwMoxBench {

// Computes the 64-bit FNV-1a hash: xor a byte in, then multiply, with the product wrapping modulo
// 2^64. The order of the two steps is what makes it 1a rather than plain FNV-1, and empty input
// returns the starting value. Both digest functions run it over a tree's encoded bytes.
uint64_t fnv1a(uint8_t const* p, std::size_t n) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (std::size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 0x100000001b3ull;
  }
  return h;
}

namespace {

std::string numbered(char const* stem, std::size_t i) { return std::string(stem) + std::to_string(i); }

// Appends one record's fields to a byte buffer.
class Out {
 public:
  // Keeps references to the buffer and the callback, so both must outlive this object. One Out
  // serves a whole encode call and writes its records one after another.
  Out(std::vector<uint8_t>& b, Flush const& flush) : b_(b), flush_(flush) {}
  // Reserves five bytes, four for the length that end fills in and one for the kind. The start is
  // kept as an index rather than a pointer because appending fields may reallocate the vector.
  void begin(uint8_t kind) {
    at_ = b_.size();
    b_.resize(at_ + 5);
    b_[at_ + 4] = kind;
  }
  void end() {
    // The length covers the kind byte and the fields but not itself. A record without fields
    // occupies 5 bytes and has length 1, so a valid length is at least 1, which records relies on
    // when it treats 0 as an error.
    uint32_t const n = static_cast<uint32_t>(b_.size() - at_ - 4);
    std::memcpy(&b_[at_], &n, 4);
    // The flush is tried here, between records, so the callback sees whole records and may empty
    // the buffer. at_ may then be stale, which does no harm because begin sets it again before its
    // next use.
    if (b_.size() >= kFlushAt && flush_) flush_();
  }
  void u8(uint8_t v) { b_.push_back(v); }
  void boolean(bool v) { b_.push_back(v ? 1 : 0); }
  // The multi-byte values are copied as they lie in memory, so writer and reader must share byte
  // order and floating-point format.
  void u16(uint16_t v) { put(&v, 2); }
  void u32(uint32_t v) { put(&v, 4); }
  void f64(double v) { put(&v, 8); }
  void str(std::string const& s) {
    u16(static_cast<uint16_t>(s.size()));
    put(s.data(), s.size());
  }
  // A reference by the target's name.
  template <class T>
  void ref(T const* t) {
    // A null reference is written as an empty string, two zero bytes, which the find functions of
    // the mirror read back as null. The target must therefore have a name that is not empty.
    if (t)
      str(t->name);
    else
      u16(0);
  }

 private:
  void put(void const* p, std::size_t n) {
    // The old size is where the new bytes go, so it is taken before the resize. An empty string
    // leaves it equal to the size, a position that data() + at may form but operator[] may not
    // access.
    std::size_t const at = b_.size();
    b_.resize(at + n);
    std::memcpy(b_.data() + at, p, n);
  }
  std::vector<uint8_t>& b_;
  Flush const& flush_;
  std::size_t at_ = 0;
};

// Reads one record's fields; a read past the end leaves ok false.
class In {
 public:
  In(uint8_t const* p, uint8_t const* end) : p_(p), end_(end) {}
  // True when no read has failed and the record is used up exactly. Left-over bytes count as a
  // mismatch too, which is how a field written but not read gets noticed.
  bool whole() const { return ok_ && p_ == end_; }
  bool ok() const { return ok_; }
  uint8_t u8() { return get<uint8_t>(); }
  bool boolean() {
    uint8_t const v = get<uint8_t>();
    // A flag byte other than 0 or 1 marks the record bad. It usually means that the reads have
    // drifted from the order in which the fields were written.
    if (v > 1) ok_ = false;
    return v == 1;
  }
  uint16_t u16() { return get<uint16_t>(); }
  uint32_t u32() { return get<uint32_t>(); }
  double f64() { return get<double>(); }
  std::string str() {
    uint16_t const n = u16();
    // ok_ is tested as well as the remaining length, since a failed u16 returns 0 and would
    // otherwise pass for an empty string.
    if (!ok_ || static_cast<std::size_t>(end_ - p_) < n) {
      ok_ = false;
      return std::string();
    }
    std::string s(reinterpret_cast<char const*>(p_), n);
    p_ += n;
    return s;
  }
  void fail() { ok_ = false; }

 private:
  template <class T>
  T get() {
    // The value starts at zero, so a failed read yields 0 and leaves p_ where it was. Callers can
    // therefore read a whole record without checking each field and ask whole() once at the end.
    T v{};
    if (static_cast<std::size_t>(end_ - p_) < sizeof v) {
      ok_ = false;
      return v;
    }
    // Fields are packed without padding, so p_ may not be aligned for T. memcpy avoids the
    // misaligned access that a cast and dereference would make.
    std::memcpy(&v, p_, sizeof v);
    p_ += sizeof v;
    return v;
  }
  uint8_t const* p_;
  uint8_t const* end_;
  bool ok_ = true;
};

// Feeds whole records (u32 length, then kind and fields) to apply; answers the bytes taken.
template <class Apply>
std::size_t records(uint8_t const* p, std::size_t n, uint64_t& errors, Apply const& apply) {
  // pos moves past whole records only, and the caller must offer the bytes from there again
  // together with what arrives next. Given 12 bytes that begin with a record of length 6, the
  // record takes 4 + 6 = 10 and the answer is 10, leaving 2.
  std::size_t pos = 0;
  while (n - pos >= 4) {
    uint32_t len;
    std::memcpy(&len, p + pos, 4);
    if (len == 0) {
      ++errors;
      return n;  // out of step: nothing after this can be read
    }
    // The record has not arrived completely, so it stays untaken and is not counted as an error.
    // The subtraction cannot wrap, because the loop condition guarantees at least 4 bytes after
    // pos.
    if (n - pos - 4 < len) break;
    uint8_t const* r = p + pos + 4;
    // A rejected record costs one error and no more: its length still says where the next one
    // starts, so decoding goes on from there.
    if (!apply(r[0], r + 1, r + len)) ++errors;
    pos += 4 + len;
  }
  return pos;
}

}  // namespace

// ---- the configuration tree --------------------------------------------------------------------

namespace PlainConfig {

namespace {

// These values are the kind bytes of the stream. Inserting one shifts those after it, so the
// writing and the reading side must be built from the same list. PlainStatus numbers its kinds
// separately: 10 is a programmer here but the end record there, so a stream must go to the mirror
// of its own namespace.
enum Kind : uint8_t {
  kDevice = 1,
  kHam,
  kLocalBusHam,
  kSetClearGpo,
  kRegisterGpo,
  kInterruptBlockBit,
  kLedBlock,
  kFlashRate,
  kTempSensor,
  kFpgaProgrammer,
  kUserFpgaConfig,
  kSfpPlusConfig,
  kQsfpPlusConfig,
  kMboConfig,
  kCfp2Config,
  kModeControlBlock,
  kVoltageRailBlock,
  kMicroblazeBlock,
  kDriverConfig,
  kSystemSoftReset,
  kSystemHardReset,
  kExtResetCauseConfig,
  kSatelliteHam,
  kEnd,
};

template <class T>
T* add(Members<T>& m, std::string const& name) {
  // Gets or creates the member. An existing entity is kept and reused at its address, so
  // references that other entities hold to it stay valid when its record arrives again. Its other
  // fields keep their old values until the caller overwrites them. The collection owns the result.
  auto& slot = m[name];
  if (!slot) slot = std::make_unique<T>();
  slot->name = name;
  return slot.get();
}

// Fills one device. salt is the device's index in build and is mixed into several values, so that
// devices differ: device 2 gets a bar of size 0x10002 on bus 2. The device's name must already be
// set, because the bar takes it as its deviceName.
void populate(MoxConfig& d, int members, uint32_t salt) {
  d.ham = std::make_unique<PciHam>();
  // The bar comes first because the resets, GPOs, interrupt bits, programmers and satellites made
  // below point at it. It belongs to the device, and those pointers do not own it.
  PciHam* bar = d.ham.get();
  *bar = PciHam{"bar0", nullptr, 0, 0x10000 + salt, "resource0", d.name, "status",
                PciAddress{0, static_cast<uint8_t>(salt & 0xff), 0, 0}, PciId{0x10ee, 0x7021}, true};
  d.modeControlBlock = std::make_unique<ModeControlBlock>();
  d.modeControlBlock->name = "mode";
  d.microblazeBlock = std::make_unique<MicroblazeConfig>(MicroblazeConfig{"mb", 1 + salt, 0x2000, 0x3000});
  auto drv = std::make_unique<DriverConfig>();
  drv->name = "driver";
  drv->interruptIrqConfigured = true;
  drv->interruptIrq = 5;
  drv->crcErrorInterruptConfigured = true;
  drv->crcErrorInterruptIrq = 6;
  drv->crcErrorInterruptPanic = false;
  drv->ptpOffsetsConfigured = true;
  drv->ptpHighOffset = 0x100;
  drv->ptpLowOffset = 0x104;
  drv->msiConfigured = true;
  drv->msiRearmOffset = 0x200;
  drv->setIntrPoll = false;
  drv->watchdogConfigured = true;
  drv->watchdogBlockOffset = 0x300;
  drv->nmiHandlerConfigured = true;
  drv->nmiHandlerType = 2;  // kabiniGpio
  drv->nmiGpioBit = 7 + salt;
  drv->toldmaConfigured = true;
  drv->toldmaBlockOffset = 0x4000 + salt;
  // Subscripting creates the entries, so two of the four maps get one entry and the other two are
  // left as constructed. The stream thus carries filled maps as well as untouched ones.
  drv->interruptMask[1] = 0xff;
  drv->interruptBlockOffset[2] = 0x500;
  d.driverConfig = std::move(drv);
  d.systemSoftReset = std::make_unique<SystemReset>(SystemReset{"softReset", bar, 0xf00, 0});
  d.systemHardReset = std::make_unique<SystemReset>(SystemReset{"hardReset", bar, 0xf04, 1});
  d.extResetCauseConfig = std::make_unique<ExtResetCauseConfig>();
  d.extResetCauseConfig->name = "extReset";
  d.extResetCauseConfig->regOffset = 0x600 + salt;
  // The key must equal the entry's causeId. Only the entry is written to the stream, and the
  // mirror rebuilds the key from causeId.
  d.extResetCauseConfig->reasons[3] = ExtResetReason{3, "watchdog"};

  d.revisionRegisterOffset = 0x40 + salt;
  d.phyTxEnableOffset = 0x44;
  d.scratchRegisterOffset = 0x48;
  d.testFeaturesRegisterOffset = 0x4c;
  d.moduleTypeRegisterOffset = 0x50;
  d.dmaApertureRegisterOffset = 0x54;
  d.peluErrorRegisterOffset = 0x58;
  d.resetCauseRegisterOffset = 0x5c;

  for (int i = 0; i < members; ++i) {
    // Members lie 0x10 apart, which leaves room for the registers at off, off + 4, off + 8 and off
    // + 12. Member 3 of device 1 gets 0x1000 + 0x30 + 1 = 0x1031.
    uint32_t const off = 0x1000 + 0x10 * static_cast<uint32_t>(i) + salt;
    // Assigning a whole object below also replaces the name that add has set, so the name is
    // passed back in. It is read into the temporary before the assignment overwrites the entity.
    PciHam* lb = add(d.localBusHam, numbered("lb", i));
    *lb = PciHam{lb->name, nullptr, off, 0x100, "resource2", numbered("lbDev", i), "", PciAddress{0, 1, 0, 0},
                 PciId{0x10ee, 0x1}, false};
    // The modulo keeps bit numbers within a 32-bit register. Member 33 gets bit 1 here, bit 2 in
    // its register GPO, and bit 1 with register index 1 in its interrupt bit.
    Gpo* sc = add(d.setClearGpo, numbered("sc", i));
    *sc = Gpo{sc->name, 0, bar, off, static_cast<uint8_t>(i % 32)};
    Gpo* rg = add(d.registerGpo, numbered("rg", i));
    *rg = Gpo{rg->name, 0, bar, off + 4, static_cast<uint8_t>((i + 1) % 32)};
    InterruptBlockBit* irq = add(d.interruptBlockBit, numbered("irq", i));
    *irq = InterruptBlockBit{irq->name, bar, off + 8, static_cast<uint8_t>(i % 32), static_cast<uint32_t>(i % 4)};
    LedBlock* led = add(d.ledBlock, numbered("led", i));
    led->offset = off;
    FlashRate* fr = add(d.flashRate, numbered("fr", i));
    fr->offset = off;
    fr->rate = 0.25 * (i + 1);
    add(d.tempSensor, numbered("temp", i))->regOffset = off;
    FpgaProgrammer* prog = add(d.fpgaProgrammer, numbered("prog", i));
    prog->ham = std::make_unique<Ham>(Ham{numbered("progHam", i), 0, bar, off, 0x100, "fpga.bin"});
    UserFpgaConfig* fpga = add(d.userFpgaConfig, numbered("fpga", i));
    fpga->revisionRegOffset = off;
    fpga->scratchRegOffset = off + 4;
    fpga->pollInterval = 0.5;
    fpga->errorBlock = std::make_unique<UserFpgaError>(UserFpgaError{"error", nullptr});
    fpga->programmingBlock =
        std::make_unique<UserFpgaProgrammingBlock>(UserFpgaProgrammingBlock{"programming", off + 8, nullptr});
    fpga->statusBlock = std::make_unique<UserFpgaStatusBlock>();
    fpga->statusBlock->name = "status";
    fpga->statusBlock->offset = off + 12;
    add(d.sfpPlusConfig, numbered("sfp", i))->offset = off;
    add(d.qsfpPlusConfig, numbered("qsfp", i))->offset = off;
    Xcvr* mbo = add(d.mboConfig, numbered("mbo", i));
    mbo->offset = off;
    // A reference to the set/clear GPO of the same index, made earlier in this pass. It is why
    // encodeDevice has to send GPOs before transceivers.
    mbo->reset = sc;
    add(d.cfp2Config, numbered("cfp2", i))->offset = off;
    add(d.voltageRailBlock, numbered("rail", i))->description = numbered("rail voltage ", i);
    SatelliteHam* sat = add(d.satelliteHam, numbered("sat", i));
    sat->offset = off;
    sat->size = 0x100;
    sat->pageReg = 0x10;
    sat->pageOffsetReg = 0x14;
    sat->pageMask = 0xff;
    sat->underlyingHam = bar;
  }
  d.configReady = true;
}

// The name goes first because the mirror needs it to find or create the entity before it can fill
// in the rest. decodePciHam reads the remaining fields in this same order, so a change here must
// be made there as well.
void encodePciHam(Out& o, PciHam const& h) {
  o.str(h.name);
  o.ref(h.base);
  o.u32(h.offset);
  o.u32(h.size);
  o.str(h.filename);
  o.str(h.deviceName);
  o.str(h.pciDeviceStatusDirName);
  o.u32(h.address.domain);
  o.u8(h.address.bus);
  o.u8(h.address.device);
  o.u8(h.address.function);
  o.u16(h.pciId.vendor);
  o.u16(h.pciId.device);
  o.boolean(h.terminateOnHardwareRemoval);
}

void encodeGpo(Out& o, Gpo const& g) {
  o.str(g.name);
  o.u8(g.activeType);
  o.ref(g.ham);
  o.u32(g.offset);
  o.u8(g.bit);
}

// Four collections share the Xcvr type, so kind decides which extra reference follows the common
// fields. Without references, "sfp0" takes 6 bytes of name, 4 of offset and 6 of empty references,
// 16 in total. "mbo0" with reset "sc0" adds 5 more. decodeXcvr must branch on the same kinds.
void encodeXcvr(Out& o, Xcvr const& x, uint8_t kind) {
  o.str(x.name);
  o.u32(x.offset);
  o.ref(x.interruptBlockBit);
  o.ref(x.portLogicEnable);
  o.ref(x.controllerConfig);
  if (kind == kMboConfig) o.ref(x.reset);
  if (kind == kCfp2Config) o.ref(x.mdioAhamDesc.get());
}

// Writes a count and then the pairs, so two entries take 4 + 2 * 8 = 20 bytes. std::map iterates
// in key order, hence equal maps give equal bytes whatever order they were filled in, which the
// digest needs.
void encodeMap(Out& o, std::map<uint32_t, uint32_t> const& m) {
  o.u32(static_cast<uint32_t>(m.size()));
  for (auto const& [k, v] : m) {
    o.u32(k);
    o.u32(v);
  }
}

// Sends a collection as one record per member instead of one large record, which gives end a
// chance to flush after each. The map key is not sent: the fields callback writes the member's own
// name, and the mirror uses that as the key.
template <class T, class F>
void each(Out& o, uint8_t kind, Members<T> const& m, F const& fields) {
  for (auto const& [name, member] : m) {
    o.begin(kind);
    fields(*member);
    o.end();
  }
}

// The order of the records matters. The device record leads because the mirror attaches what
// follows to the latest device. Hams, GPOs and interrupt bits come before the entities that name
// them, since the mirror resolves a name as soon as it reads it and fails the record if the target
// has not arrived.
void encodeDevice(Out& o, MoxConfig const& d) {
  o.begin(kDevice);
  o.str(d.name);
  o.ref(d.status);
  o.u32(d.revisionRegisterOffset);
  o.u32(d.phyTxEnableOffset);
  o.u32(d.scratchRegisterOffset);
  o.u32(d.testFeaturesRegisterOffset);
  o.u32(d.moduleTypeRegisterOffset);
  o.u32(d.dmaApertureRegisterOffset);
  o.u32(d.peluErrorRegisterOffset);
  o.u32(d.resetCauseRegisterOffset);
  o.boolean(d.configReady);
  o.end();
  if (d.ham) {
    o.begin(kHam);
    encodePciHam(o, *d.ham);
    o.end();
  }
  each(o, kLocalBusHam, d.localBusHam, [&](PciHam const& h) { encodePciHam(o, h); });
  each(o, kSetClearGpo, d.setClearGpo, [&](Gpo const& g) { encodeGpo(o, g); });
  each(o, kRegisterGpo, d.registerGpo, [&](Gpo const& g) { encodeGpo(o, g); });
  each(o, kInterruptBlockBit, d.interruptBlockBit, [&](InterruptBlockBit const& b) {
    o.str(b.name);
    o.ref(b.ham);
    o.u32(b.offset);
    o.u8(b.bit);
    o.u32(b.registerIndex);
  });
  each(o, kLedBlock, d.ledBlock, [&](LedBlock const& l) {
    o.str(l.name);
    o.u32(l.offset);
    o.ref(l.ledConfig);
    o.u32(l.blueLedOffset);
  });
  each(o, kFlashRate, d.flashRate, [&](FlashRate const& f) {
    o.str(f.name);
    o.u32(f.offset);
    o.f64(f.rate);
  });
  each(o, kTempSensor, d.tempSensor, [&](TempSensor const& t) {
    o.str(t.name);
    o.u32(t.regOffset);
    o.ref(t.tempSensorEnvConfig);
    o.f64(t.offset);
    o.f64(t.defaultOffset);
  });
  each(o, kFpgaProgrammer, d.fpgaProgrammer, [&](FpgaProgrammer const& p) {
    o.str(p.name);
    // The nested ham has no record of its own. It travels inside its owner's record behind a
    // presence byte, and a 0 tells the mirror to drop the one it may have.
    o.boolean(p.ham != nullptr);
    if (p.ham) {
      o.str(p.ham->name);
      o.u8(p.ham->kind);
      o.ref(p.ham->base);
      o.u32(p.ham->offset);
      o.u32(p.ham->size);
      o.str(p.ham->filename);
    }
  });
  each(o, kUserFpgaConfig, d.userFpgaConfig, [&](UserFpgaConfig const& u) {
    o.str(u.name);
    o.u32(u.revisionRegOffset);
    o.u32(u.scratchRegOffset);
    o.f64(u.pollInterval);
    // The error, programming and status blocks each follow a presence byte, and the fields of an
    // absent block are left out entirely. The reader must therefore test the three flags at the
    // same places.
    o.boolean(u.errorBlock != nullptr);
    if (u.errorBlock) {
      o.str(u.errorBlock->name);
      o.ref(u.errorBlock->errorReset);
    }
    o.boolean(u.programmingBlock != nullptr);
    if (u.programmingBlock) {
      o.str(u.programmingBlock->name);
      o.u32(u.programmingBlock->ctrlRegAddr);
      o.ref(u.programmingBlock->programmingDone);
    }
    o.boolean(u.statusBlock != nullptr);
    if (u.statusBlock) {
      o.str(u.statusBlock->name);
      o.u32(u.statusBlock->offset);
      // The count goes before the GPOs because they lie inside this record and have no lengths of
      // their own, so the reader could not tell where they end.
      o.u32(static_cast<uint32_t>(u.statusBlock->statusGpo.size()));
      for (auto const& [n, g] : u.statusBlock->statusGpo) encodeGpo(o, *g);
    }
    o.u32(static_cast<uint32_t>(u.resetGpo.size()));
    for (auto const& [n, g] : u.resetGpo) encodeGpo(o, *g);
    o.ref(u.pcieAccessGpo);
  });
  each(o, kSfpPlusConfig, d.sfpPlusConfig, [&](Xcvr const& x) { encodeXcvr(o, x, kSfpPlusConfig); });
  each(o, kQsfpPlusConfig, d.qsfpPlusConfig, [&](Xcvr const& x) { encodeXcvr(o, x, kQsfpPlusConfig); });
  each(o, kMboConfig, d.mboConfig, [&](Xcvr const& x) { encodeXcvr(o, x, kMboConfig); });
  each(o, kCfp2Config, d.cfp2Config, [&](Xcvr const& x) { encodeXcvr(o, x, kCfp2Config); });
  if (d.modeControlBlock) {
    o.begin(kModeControlBlock);
    o.str(d.modeControlBlock->name);
    o.ref(d.modeControlBlock->driveResetsGpo);
    o.ref(d.modeControlBlock->portLogicQsfpGpo);
    o.end();
  }
  each(o, kVoltageRailBlock, d.voltageRailBlock, [&](VoltageRailBlock const& v) {
    o.str(v.name);
    o.str(v.description);
    o.u32(v.regOffset);
    o.u8(v.controlBitOffset);
    o.u8(v.voltageMarginBitOffset);
    o.u16(v.voltageMarginValue);
  });
  if (d.microblazeBlock) {
    o.begin(kMicroblazeBlock);
    o.str(d.microblazeBlock->name);
    o.u32(d.microblazeBlock->controlBitOffset);
    o.u32(d.microblazeBlock->imemOffset);
    o.u32(d.microblazeBlock->dmemOffset);
    o.end();
  }
  if (DriverConfig const* c = d.driverConfig.get()) {
    o.begin(kDriverConfig);
    o.str(c->name);
    o.boolean(c->interruptIrqConfigured);
    o.u32(c->interruptIrq);
    encodeMap(o, c->interruptBlockOffset);
    encodeMap(o, c->interruptMaskWatchdog);
    encodeMap(o, c->interruptMask);
    encodeMap(o, c->acLossInterruptMask);
    o.boolean(c->crcErrorInterruptConfigured);
    o.u32(c->crcErrorInterruptIrq);
    o.boolean(c->crcErrorInterruptPanic);
    o.boolean(c->ptpOffsetsConfigured);
    o.u32(c->ptpHighOffset);
    o.u32(c->ptpLowOffset);
    o.boolean(c->msiConfigured);
    o.u32(c->msiRearmOffset);
    o.boolean(c->setIntrPoll);
    o.boolean(c->watchdogConfigured);
    o.u32(c->watchdogBlockOffset);
    o.boolean(c->toldmaConfigured);
    o.u32(c->toldmaBlockOffset);
    o.u32(c->toldmaTxInterruptBit);
    o.u32(c->toldmaRxInterruptBit);
    o.boolean(c->nmiHandlerConfigured);
    o.u8(c->nmiHandlerType);
    o.u32(c->nmiGpioBit);
    o.end();
  }
  // The two resets have the same layout and differ in the kind byte, which tells the mirror which
  // slot to fill. A missing one produces no record.
  for (auto [kind, r] : {std::pair<uint8_t, SystemReset const*>{kSystemSoftReset, d.systemSoftReset.get()},
                         std::pair<uint8_t, SystemReset const*>{kSystemHardReset, d.systemHardReset.get()}}) {
    if (!r) continue;
    o.begin(kind);
    o.str(r->name);
    o.ref(r->ham);
    o.u32(r->offset);
    o.u8(r->resetType);
    o.end();
  }
  if (ExtResetCauseConfig const* e = d.extResetCauseConfig.get()) {
    o.begin(kExtResetCauseConfig);
    o.str(e->name);
    o.u32(e->regOffset);
    o.u32(static_cast<uint32_t>(e->reasons.size()));
    for (auto const& [k, r] : e->reasons) {
      o.u8(r.causeId);
      o.str(r.description);
    }
    o.end();
  }
  each(o, kSatelliteHam, d.satelliteHam, [&](SatelliteHam const& s) {
    o.str(s.name);
    o.ref(s.base);
    o.u32(s.offset);
    o.u32(s.size);
    o.str(s.filename);
    o.u32(s.pageReg);
    o.u32(s.pageOffsetReg);
    o.u32(s.pageMask);
    o.ref(s.underlyingHam);
  });
}

// ---- references, as the mirror finds them ----

PciHam* findHam(MoxConfig& d, std::string const& name, In& in) {
  // An empty name stands for no reference and is not an error. A name that finds nothing fails the
  // record and still returns null, so the caller can go on reading. The search stays within the
  // given device and tries its own ham before the local bus ones.
  if (name.empty()) return nullptr;
  if (d.ham && d.ham->name == name) return d.ham.get();
  auto const it = d.localBusHam.find(name);
  if (it != d.localBusHam.end()) return it->second.get();
  in.fail();
  return nullptr;
}
Gpo* findGpo(MoxConfig& d, std::string const& name, In& in) {
  if (name.empty()) return nullptr;
  // A GPO reference does not say which collection its target is in, so both are searched,
  // set/clear first. Names should therefore differ between the two, as the stems sc and rg do in
  // populate.
  for (Members<Gpo>* m : {&d.setClearGpo, &d.registerGpo}) {
    auto const it = m->find(name);
    if (it != m->end()) return it->second.get();
  }
  in.fail();
  return nullptr;
}
InterruptBlockBit* findBit(MoxConfig& d, std::string const& name, In& in) {
  if (name.empty()) return nullptr;
  auto const it = d.interruptBlockBit.find(name);
  if (it != d.interruptBlockBit.end()) return it->second.get();
  in.fail();
  return nullptr;
}
// No entity outside the tree is known here: only none resolves.
Outside* findOutside(std::string const& name, In& in) {
  if (!name.empty()) in.fail();
  return nullptr;
}

// Expects the name to have been read already: the caller needs it to choose the entity that is
// passed in as h.
void decodePciHam(In& in, MoxConfig& d, PciHam& h) {
  h.base = findHam(d, in.str(), in);
  h.offset = in.u32();
  h.size = in.u32();
  h.filename = in.str();
  h.deviceName = in.str();
  h.pciDeviceStatusDirName = in.str();
  h.address.domain = in.u32();
  h.address.bus = in.u8();
  h.address.device = in.u8();
  h.address.function = in.u8();
  h.pciId.vendor = in.u16();
  h.pciId.device = in.u16();
  h.terminateOnHardwareRemoval = in.boolean();
}

void decodeGpoFields(In& in, MoxConfig& d, Gpo& g) {
  g.activeType = in.u8();
  g.ham = findHam(d, in.str(), in);
  g.offset = in.u32();
  g.bit = in.u8();
}

void decodeGpos(In& in, MoxConfig& d, Members<Gpo>& m) {
  uint32_t const n = in.u32();
  // The count comes from the stream, so the loop also stops at the first failed read. A count far
  // beyond the record's bytes then costs one step past its end instead of billions.
  for (uint32_t i = 0; i < n && in.ok(); ++i) {
    Gpo* g = add(m, in.str());
    decodeGpoFields(in, d, *g);
  }
}

void decodeMap(In& in, std::map<uint32_t, uint32_t>& m) {
  // Starting from an empty map makes the result match the sender's even when the record arrives
  // again with fewer entries.
  m.clear();
  uint32_t const n = in.u32();
  for (uint32_t i = 0; i < n && in.ok(); ++i) {
    // The key is read in a statement of its own because C++17 evaluates the right side of an
    // assignment first. Written as m[in.u32()] = in.u32(), the value would be read as the key.
    uint32_t const k = in.u32();
    m[k] = in.u32();
  }
}

void decodeXcvr(In& in, MoxConfig& d, Members<Xcvr>& m, uint8_t kind) {
  Xcvr* x = add(m, in.str());
  x->offset = in.u32();
  x->interruptBlockBit = findBit(d, in.str(), in);
  x->portLogicEnable = findGpo(d, in.str(), in);
  x->controllerConfig = findOutside(in.str(), in);
  if (kind == kMboConfig) x->reset = findGpo(d, in.str(), in);
  if (kind == kCfp2Config) {
    // The mirror has no object to resolve this descriptor to, so just the empty reference is
    // accepted. The string is read in either case, since its bytes would otherwise be left over.
    if (!in.str().empty()) in.fail();
  }
}

// Creates the block on first use and afterwards returns the same object. Replacing it would leave
// dangling pointers, for example in GPOs that refer to the device's ham.
template <class T>
T* single(std::unique_ptr<T>& p) {
  if (!p) p = std::make_unique<T>();
  return p.get();
}

}  // namespace

// The index serves both as the number in the device's name and as its salt, so the same arguments
// give the same tree, and with it the same digest, in any process.
std::unique_ptr<Config> build(int devices, int members) {
  auto c = std::make_unique<Config>();
  c->name = "config";
  for (int i = 0; i < devices; ++i) populate(*add(c->moxConfig, numbered("mox", i)), members, static_cast<uint32_t>(i));
  return c;
}

// Appends the tree to out and closes it with an end record that has no fields. The callback runs
// when the buffer reaches kFlushAt, so the last bytes usually remain in out and the caller has to
// send them.
void encode(Config const& tree, std::vector<uint8_t>& out, Flush const& flush) {
  Out o(out, flush);
  for (auto const& [name, d] : tree.moxConfig) encodeDevice(o, *d);
  o.begin(kEnd);
  o.end();
}

// Without a callback the whole stream stays in one buffer and is hashed at once. Equal digests of
// a tree and its mirror thus mean, barring a collision, that both encode to the same bytes, the
// order of members included.
uint64_t digest(Config const& tree) {
  std::vector<uint8_t> all;
  encode(tree, all, nullptr);
  return fnv1a(all.data(), all.size());
}

// Counts the entries of the fifteen collections and leaves out single and nested blocks. build(2,
// 10) gives 2 * 15 * 10 = 300.
std::size_t members(Config const& tree) {
  std::size_t n = 0;
  for (auto const& [name, d] : tree.moxConfig) {
    n += d->localBusHam.size() + d->setClearGpo.size() + d->registerGpo.size() + d->interruptBlockBit.size() +
         d->ledBlock.size() + d->flashRate.size() + d->tempSensor.size() + d->fpgaProgrammer.size() +
         d->userFpgaConfig.size() + d->sfpPlusConfig.size() + d->qsfpPlusConfig.size() + d->mboConfig.size() +
         d->cfp2Config.size() + d->voltageRailBlock.size() + d->satelliteHam.size();
  }
  return n;
}

// Adds to the members the root, the devices, their single blocks and the nested ones. For build(2,
// 10) that is 1 + 300, plus 2 * (1 + 7) for devices and single blocks, plus 20 * (1 + 3) for
// programmer hams and FPGA blocks: 397.
std::size_t entities(Config const& tree) {
  std::size_t n = 1 + members(tree);
  for (auto const& [name, d] : tree.moxConfig) {
    n += 1;
    n += (d->ham ? 1 : 0) + (d->modeControlBlock ? 1 : 0) + (d->microblazeBlock ? 1 : 0) + (d->driverConfig ? 1 : 0) +
         (d->systemSoftReset ? 1 : 0) + (d->systemHardReset ? 1 : 0) + (d->extResetCauseConfig ? 1 : 0);
    for (auto const& [k, p] : d->fpgaProgrammer) n += p->ham ? 1 : 0;
    for (auto const& [k, u] : d->userFpgaConfig) {
      n += (u->errorBlock ? 1 : 0) + (u->programmingBlock ? 1 : 0) + (u->statusBlock ? 1 : 0);
      n += u->resetGpo.size() + (u->statusBlock ? u->statusBlock->statusGpo.size() : 0);
    }
  }
  return n;
}

// Decodes what is complete in p[0..n) and returns the bytes taken; the rest must be passed in
// again with more data behind it. Rejected records add to errors_, and device_ carries the current
// device from one call to the next.
std::size_t Mirror::feed(uint8_t const* p, std::size_t n) {
  return records(p, n, errors_,
                 [this](uint8_t kind, uint8_t const* b, uint8_t const* e) { return apply(kind, b, e); });
}

bool Mirror::apply(uint8_t kind, uint8_t const* p, uint8_t const* end) {
  In in(p, end);
  // The end record is handled before the device check below because a tree without devices
  // consists of nothing else.
  if (kind == kEnd) {
    done_ = true;
    return in.whole();
  }
  if (kind == kDevice) {
    MoxConfig* d = add(tree->moxConfig, in.str());
    d->status = findOutside(in.str(), in);
    d->revisionRegisterOffset = in.u32();
    d->phyTxEnableOffset = in.u32();
    d->scratchRegisterOffset = in.u32();
    d->testFeaturesRegisterOffset = in.u32();
    d->moduleTypeRegisterOffset = in.u32();
    d->dmaApertureRegisterOffset = in.u32();
    d->peluErrorRegisterOffset = in.u32();
    d->resetCauseRegisterOffset = in.u32();
    d->configReady = in.boolean();
    // This is set even if the record proves malformed, so the records that follow still go to this
    // device and not to the one before it.
    device_ = d;
    return in.whole();
  }
  // Before the first device record there is nothing to attach a member to, so the record is
  // refused and counted as an error by records.
  if (!device_) return false;
  MoxConfig& d = *device_;
  switch (kind) {
    case kHam: {
      PciHam* h = single(d.ham);
      h->name = in.str();
      decodePciHam(in, d, *h);
      break;
    }
    case kLocalBusHam:
      decodePciHam(in, d, *add(d.localBusHam, in.str()));
      break;
    case kSetClearGpo:
      decodeGpoFields(in, d, *add(d.setClearGpo, in.str()));
      break;
    case kRegisterGpo:
      decodeGpoFields(in, d, *add(d.registerGpo, in.str()));
      break;
    case kInterruptBlockBit: {
      InterruptBlockBit* b = add(d.interruptBlockBit, in.str());
      b->ham = findHam(d, in.str(), in);
      b->offset = in.u32();
      b->bit = in.u8();
      b->registerIndex = in.u32();
      break;
    }
    case kLedBlock: {
      LedBlock* l = add(d.ledBlock, in.str());
      l->offset = in.u32();
      l->ledConfig = findOutside(in.str(), in);
      l->blueLedOffset = in.u32();
      break;
    }
    case kFlashRate: {
      FlashRate* f = add(d.flashRate, in.str());
      f->offset = in.u32();
      f->rate = in.f64();
      break;
    }
    case kTempSensor: {
      TempSensor* t = add(d.tempSensor, in.str());
      t->regOffset = in.u32();
      t->tempSensorEnvConfig = findOutside(in.str(), in);
      t->offset = in.f64();
      t->defaultOffset = in.f64();
      break;
    }
    case kFpgaProgrammer: {
      FpgaProgrammer* f = add(d.fpgaProgrammer, in.str());
      if (in.boolean()) {
        Ham* h = single(f->ham);
        h->name = in.str();
        h->kind = in.u8();
        h->base = findHam(d, in.str(), in);
        h->offset = in.u32();
        h->size = in.u32();
        h->filename = in.str();
      } else {
        // Makes the mirror follow a sender whose programmer has no ham, also when an earlier
        // record had brought one.
        f->ham.reset();
      }
      break;
    }
    case kUserFpgaConfig: {
      UserFpgaConfig* u = add(d.userFpgaConfig, in.str());
      u->revisionRegOffset = in.u32();
      u->scratchRegOffset = in.u32();
      u->pollInterval = in.f64();
      if (in.boolean()) {
        UserFpgaError* e = single(u->errorBlock);
        e->name = in.str();
        e->errorReset = findGpo(d, in.str(), in);
      } else {
        u->errorBlock.reset();
      }
      if (in.boolean()) {
        UserFpgaProgrammingBlock* b = single(u->programmingBlock);
        b->name = in.str();
        b->ctrlRegAddr = in.u32();
        b->programmingDone = findGpo(d, in.str(), in);
      } else {
        u->programmingBlock.reset();
      }
      if (in.boolean()) {
        UserFpgaStatusBlock* s = single(u->statusBlock);
        s->name = in.str();
        s->offset = in.u32();
        decodeGpos(in, d, s->statusGpo);
      } else {
        u->statusBlock.reset();
      }
      decodeGpos(in, d, u->resetGpo);
      u->pcieAccessGpo = findGpo(d, in.str(), in);
      break;
    }
    case kSfpPlusConfig:
      decodeXcvr(in, d, d.sfpPlusConfig, kind);
      break;
    case kQsfpPlusConfig:
      decodeXcvr(in, d, d.qsfpPlusConfig, kind);
      break;
    case kMboConfig:
      decodeXcvr(in, d, d.mboConfig, kind);
      break;
    case kCfp2Config:
      decodeXcvr(in, d, d.cfp2Config, kind);
      break;
    case kModeControlBlock: {
      ModeControlBlock* m = single(d.modeControlBlock);
      m->name = in.str();
      m->driveResetsGpo = findGpo(d, in.str(), in);
      m->portLogicQsfpGpo = findGpo(d, in.str(), in);
      break;
    }
    case kVoltageRailBlock: {
      VoltageRailBlock* v = add(d.voltageRailBlock, in.str());
      v->description = in.str();
      v->regOffset = in.u32();
      v->controlBitOffset = in.u8();
      v->voltageMarginBitOffset = in.u8();
      v->voltageMarginValue = in.u16();
      break;
    }
    case kMicroblazeBlock: {
      MicroblazeConfig* m = single(d.microblazeBlock);
      m->name = in.str();
      m->controlBitOffset = in.u32();
      m->imemOffset = in.u32();
      m->dmemOffset = in.u32();
      break;
    }
    case kDriverConfig: {
      DriverConfig* c = single(d.driverConfig);
      c->name = in.str();
      c->interruptIrqConfigured = in.boolean();
      c->interruptIrq = in.u32();
      decodeMap(in, c->interruptBlockOffset);
      decodeMap(in, c->interruptMaskWatchdog);
      decodeMap(in, c->interruptMask);
      decodeMap(in, c->acLossInterruptMask);
      c->crcErrorInterruptConfigured = in.boolean();
      c->crcErrorInterruptIrq = in.u32();
      c->crcErrorInterruptPanic = in.boolean();
      c->ptpOffsetsConfigured = in.boolean();
      c->ptpHighOffset = in.u32();
      c->ptpLowOffset = in.u32();
      c->msiConfigured = in.boolean();
      c->msiRearmOffset = in.u32();
      c->setIntrPoll = in.boolean();
      c->watchdogConfigured = in.boolean();
      c->watchdogBlockOffset = in.u32();
      c->toldmaConfigured = in.boolean();
      c->toldmaBlockOffset = in.u32();
      c->toldmaTxInterruptBit = in.u32();
      c->toldmaRxInterruptBit = in.u32();
      c->nmiHandlerConfigured = in.boolean();
      c->nmiHandlerType = in.u8();
      c->nmiGpioBit = in.u32();
      break;
    }
    case kSystemSoftReset:
    case kSystemHardReset: {
      // Both operands are lvalues of one type, so the conditional yields the chosen slot itself
      // and not a copy, and single can create the block in it.
      SystemReset* r = single(kind == kSystemSoftReset ? d.systemSoftReset : d.systemHardReset);
      r->name = in.str();
      r->ham = findHam(d, in.str(), in);
      r->offset = in.u32();
      r->resetType = in.u8();
      break;
    }
    case kExtResetCauseConfig: {
      ExtResetCauseConfig* e = single(d.extResetCauseConfig);
      e->name = in.str();
      e->regOffset = in.u32();
      e->reasons.clear();
      uint32_t const n = in.u32();
      for (uint32_t i = 0; i < n && in.ok(); ++i) {
        ExtResetReason r;
        r.causeId = in.u8();
        r.description = in.str();
        // std::move is just a cast here, and causeId is a plain number, so it is intact when it
        // serves as the key. If an id occurs twice in a record, the later entry replaces the
        // earlier one.
        e->reasons[r.causeId] = std::move(r);
      }
      break;
    }
    case kSatelliteHam: {
      SatelliteHam* s = add(d.satelliteHam, in.str());
      s->base = findHam(d, in.str(), in);
      s->offset = in.u32();
      s->size = in.u32();
      s->filename = in.str();
      s->pageReg = in.u32();
      s->pageOffsetReg = in.u32();
      s->pageMask = in.u32();
      s->underlyingHam = findHam(d, in.str(), in);
      break;
    }
    default:
      return false;
  }
  // The cases above do not check their reads one by one; this does it for them. A false result
  // does not undo fields already written, so a tree is a faithful copy only if no errors were
  // counted.
  return in.whole();
}

}  // namespace PlainConfig

// ---- the status tree ---------------------------------------------------------------------------

namespace PlainStatus {

namespace {

// The kind bytes of the status stream. kOutside and kDevice come first because they can be applied
// without a current device, as the two switches in Mirror::apply show.
enum Kind : uint8_t {
  kOutside = 1,
  kDevice,
  kFpgaProgrammer,
  kSfpPlusStatus,
  kTempSensorEnvStatus,
  kQsfpPlusStatus,
  kMboStatus,
  kCfp2Status,
  kUserFpgaStatus,
  kEnd,
};

template <class T>
T* add(Members<T>& m, std::string const& name) {
  auto& slot = m[name];
  if (!slot) slot = std::make_unique<T>();
  slot->name = name;
  return slot.get();
}

// Numbers start at 1 because 0 means no reference, so number 3 is found in slot 2. A number past
// the table, or one whose slot is still empty, fails the record.
Outside* byNumber(Status& s, uint32_t number, In& in) {
  if (number == 0) return nullptr;
  if (number > s.outside.size() || !s.outside[number - 1]) {
    in.fail();
    return nullptr;
  }
  return s.outside[number - 1].get();
}

// References go out as a fixed 4-byte number here, not as a name as in PlainConfig, so the mirror
// can index its table instead of searching.
void ref(Out& o, Outside const* t) { o.u32(t ? t->number : 0); }

}  // namespace

std::unique_ptr<Status> build(std::size_t devices, std::size_t members, std::size_t references) {
  auto s = std::make_unique<Status>();
  s->name = "status";
  // The outside entities, in the order HwTest::StatusReferences makes them.
  std::vector<Outside*> kinds[5];
  char const* const stems[5] = {"sfpCtl", "qsfpCtl", "mboCtl", "cfp2Ctl", "sensor"};
  for (uint8_t k = 0; k < 5; ++k) {
    for (std::size_t i = 0; i < references; ++i) {
      // The number is the slot index plus one, which is what byNumber expects. With 3 references
      // per kind, sensor1 follows 4 * 3 + 1 = 13 others and gets number 14.
      auto e = std::make_unique<Outside>(
          Outside{k, static_cast<uint32_t>(s->outside.size() + 1), numbered(stems[k], i)});
      // The plain pointer is taken before the next line moves the ownership into s->outside. The
      // entity itself does not move, so the pointer stays good.
      kinds[k].push_back(e.get());
      s->outside.push_back(std::move(e));
    }
  }
  // Spreads the members over the entities of one kind, wrapping round, and gives null if there are
  // none, which also avoids a modulo by zero. With 3 references, member 3 of device 1 gets index 4
  // % 3 = 1, thus sfpCtl1 for its SFP+ status.
  auto pick = [&](int k, std::size_t i) { return kinds[k].empty() ? nullptr : kinds[k][i % kinds[k].size()]; };
  for (std::size_t dev = 0; dev < devices; ++dev) {
    MoxStatus* d = add(s->moxStatus, numbered("dev", dev));
    // The device's values are derived from its index, so devices differ and can be rebuilt
    // exactly. Device 3 gets firmware revision 3 * 7 + 2 = 23, reset cause 3 and nmiDisabled true.
    uint32_t const seed = static_cast<uint32_t>(dev);
    d->hardwareMajorRev = seed + 1;
    d->firmwareRev = seed * 7 + 2;
    d->resetCause = static_cast<uint8_t>(seed % 8);
    d->extResetCause = seed + 0x100;
    d->initErrorCode = seed ^ 0x5a5a;
    d->nmiDisabled = seed % 2 == 1;
    for (std::size_t i = 0; i < members; ++i) {
      std::string const name = numbered("m", i);
      add(d->fpgaProgrammer, name);
      add(d->sfpPlusStatus, name)->controllerStatus = pick(0, i + seed);
      add(d->qsfpPlusStatus, name)->controllerStatus = pick(1, i + seed);
      add(d->mboStatus, name)->controllerStatus = pick(2, i + seed);
      add(d->cfp2Status, name)->controllerStatus = pick(3, i + seed);
      UserFpgaStatus* u = add(d->userFpgaStatus, name);
      u->revision = static_cast<uint32_t>(i) + seed;
      u->valid = i % 2 == 0;
      // This collection holds pointers to the outside sensors and not entities of its own. It has
      // no wrap-round, so it ends up with the smaller of members and references, keyed by sensor
      // name.
      if (i < kinds[4].size()) d->tempSensorEnvStatus[kinds[4][i]->name] = kinds[4][i];
    }
  }
  return s;
}

void encode(Status const& tree, std::vector<uint8_t>& out, Flush const& flush) {
  Out o(out, flush);
  // The outside entities go first because the device records refer to them by number and the
  // mirror looks a number up at once.
  for (auto const& e : tree.outside) {
    o.begin(kOutside);
    o.u8(e->kind);
    o.u32(e->number);
    o.str(e->name);
    o.end();
  }
  for (auto const& [name, d] : tree.moxStatus) {
    o.begin(kDevice);
    o.str(d->name);
    o.u32(d->hardwareMajorRev);
    o.u32(d->firmwareRev);
    o.u8(d->resetCause);
    o.u32(d->extResetCause);
    o.u32(d->initErrorCode);
    o.boolean(d->nmiDisabled);
    o.end();
    for (auto const& [n, m] : d->fpgaProgrammer) {
      o.begin(kFpgaProgrammer);
      o.str(m->name);
      o.end();
    }
    // The four transceiver collections share one layout of name and controller number, so one
    // lambda writes them and the kind byte tells them apart.
    auto xcvrs = [&](uint8_t kind, Members<XcvrStatus> const& ms) {
      for (auto const& [n, m] : ms) {
        o.begin(kind);
        o.str(m->name);
        ref(o, m->controllerStatus);
        o.end();
      }
    };
    xcvrs(kSfpPlusStatus, d->sfpPlusStatus);
    for (auto const& [n, sensor] : d->tempSensorEnvStatus) {
      o.begin(kTempSensorEnvStatus);
      // The number is the entire record. The mirror takes the name it needs as a key from the
      // outside entity, which it already has.
      ref(o, sensor);
      o.end();
    }
    xcvrs(kQsfpPlusStatus, d->qsfpPlusStatus);
    xcvrs(kMboStatus, d->mboStatus);
    xcvrs(kCfp2Status, d->cfp2Status);
    for (auto const& [n, u] : d->userFpgaStatus) {
      o.begin(kUserFpgaStatus);
      o.str(u->name);
      o.u32(u->revision);
      o.boolean(u->valid);
      o.end();
    }
  }
  o.begin(kEnd);
  o.end();
}

uint64_t digest(Status const& tree) {
  std::vector<uint8_t> all;
  encode(tree, all, nullptr);
  return fnv1a(all.data(), all.size());
}

// Sensor references count as members here. build(2, 10, 3) gives six collections of 10 and 3
// sensors per device, so 2 * 63 = 126.
std::size_t members(Status const& tree) {
  std::size_t n = 0;
  for (auto const& [name, d] : tree.moxStatus) {
    n += d->fpgaProgrammer.size() + d->sfpPlusStatus.size() + d->tempSensorEnvStatus.size() +
         d->qsfpPlusStatus.size() + d->mboStatus.size() + d->cfp2Status.size() + d->userFpgaStatus.size();
  }
  return n;
}

// For build(2, 10, 3) this gives the root, 2 devices, 5 * 3 = 15 outside entities and 2 * 60
// members, 138 in total. The sensor collections are left out because their entities are already
// among the 15.
std::size_t entities(Status const& tree) {
  // A reference collection's members are the outside entities themselves.
  std::size_t n = 1 + tree.moxStatus.size() + tree.outside.size();
  for (auto const& [name, d] : tree.moxStatus) {
    n += d->fpgaProgrammer.size() + d->sfpPlusStatus.size() + d->qsfpPlusStatus.size() + d->mboStatus.size() +
         d->cfp2Status.size() + d->userFpgaStatus.size();
  }
  return n;
}

std::size_t Mirror::feed(uint8_t const* p, std::size_t n) {
  return records(p, n, errors_,
                 [this](uint8_t kind, uint8_t const* b, uint8_t const* e) { return apply(kind, b, e); });
}

bool Mirror::apply(uint8_t kind, uint8_t const* p, uint8_t const* end) {
  In in(p, end);
  Status& s = *tree;
  // This first switch takes the kinds that need no current device; the others fall through to the
  // check and the second switch below.
  switch (kind) {
    case kEnd:
      done_ = true;
      return in.whole();
    case kOutside: {
      uint8_t const k = in.u8();
      uint32_t const number = in.u32();
      std::string name = in.str();
      // Checked before the number is used: 0, which is also what a failed read gives, would wrap
      // in number - 1, and the upper bound limits how far a single record can make the table grow,
      // to 2^24 slots.
      if (number == 0 || number > (1u << 24)) return false;
      // The table grows but does not shrink, and slots whose record has not come yet stay null.
      // Growing it moves the owning pointers, not the entities, so references already resolved
      // remain valid.
      if (s.outside.size() < number) s.outside.resize(number);
      auto& slot = s.outside[number - 1];
      if (!slot) slot = std::make_unique<Outside>();
      *slot = Outside{k, number, std::move(name)};
      return in.whole();
    }
    case kDevice: {
      MoxStatus* d = add(s.moxStatus, in.str());
      d->hardwareMajorRev = in.u32();
      d->firmwareRev = in.u32();
      d->resetCause = in.u8();
      d->extResetCause = in.u32();
      d->initErrorCode = in.u32();
      d->nmiDisabled = in.boolean();
      device_ = d;
      return in.whole();
    }
    default:
      break;
  }
  if (!device_) return false;
  MoxStatus& d = *device_;
  switch (kind) {
    case kFpgaProgrammer:
      add(d.fpgaProgrammer, in.str());
      break;
    case kSfpPlusStatus:
    case kQsfpPlusStatus:
    case kMboStatus:
    case kCfp2Status: {
      // Binds a reference to the collection the kind stands for. The last branch needs no test,
      // since the case labels leave kCfp2Status as the one kind remaining.
      Members<XcvrStatus>& m = kind == kSfpPlusStatus    ? d.sfpPlusStatus
                               : kind == kQsfpPlusStatus ? d.qsfpPlusStatus
                               : kind == kMboStatus      ? d.mboStatus
                                                         : d.cfp2Status;
      XcvrStatus* x = add(m, in.str());
      x->controllerStatus = byNumber(s, in.u32(), in);
      break;
    }
    case kTempSensorEnvStatus: {
      Outside* sensor = byNumber(s, in.u32(), in);
      // Kind 4 is the sensor, the last of the five stems in build. No reference is refused as
      // well, because without an entity there is no name to file it under.
      if (!sensor || sensor->kind != 4) return false;
      d.tempSensorEnvStatus[sensor->name] = sensor;
      break;
    }
    case kUserFpgaStatus: {
      UserFpgaStatus* u = add(d.userFpgaStatus, in.str());
      u->revision = in.u32();
      u->valid = in.boolean();
      break;
    }
    default:
      return false;
  }
  return in.whole();
}

}  // namespace PlainStatus

}  // namespace HwMoxBench
