// Register spaces: the access checks shared by every backend, memory registers, mapped files
// (read back with pread, not through the mapping), windows, and interrupt device paths.
#include <hwmox/platform/fru/RegisterBackend.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include <hwmox/platform/kiv/Exception.h>
#include <hwmox/platform/kiv/FileDescriptorIo.h>
#include "tests/support/HwFixtures.h"

namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;
using ::testing::ThrowsMessage;

using Access = std::pair<uint32_t, uint32_t>;  // offset, value

// Records what a space's observers hear.
struct AccessLog {
  std::vector<Access> reads;
  std::vector<Access> writes;
  // Both observers capture this log by address, so it must stay alive and in place while accesses
  // are made on the space. Offsets are recorded as the space itself sees them, not as a window
  // above or a base below it does.
  void attach(Fru::RegisterSpace& s) {
    s.onReadIs([this](uint32_t o, uint32_t v) { reads.emplace_back(o, v); });
    s.onWriteIs([this](uint32_t o, uint32_t v) { writes.emplace_back(o, v); });
  }
};

// ---- Access checks, on the memory backend ----

class RegisterSpaceTest : public ::testing::Test {
 protected:
  void SetUp() override { log_.attach(*regs_); }
  // Looks with peek32, which observers do not hear, so a test can check the contents and still
  // expect an empty log. For 16 bytes it visits offsets 0, 4, 8 and 12.
  bool allZero() const {
    for (uint32_t o = 0; o < regs_->size(); o += 4) {
      if (regs_->peek32(o) != 0) return false;
    }
    return true;
  }
  Kiv::Ptr<Fru::RegisterFile> regs_ = new Fru::RegisterFile(16);
  AccessLog log_;
};

TEST_F(RegisterSpaceTest, StartsZeroAndReadsBackWhatWasWritten) {
  EXPECT_EQ(regs_->size(), 16u);
  EXPECT_TRUE(allZero());
  regs_->write32(0x0, 0x11111111);
  // The last register of the space: 0xC + 4 = 16, exactly the size. Together with offset 0 it
  // leaves the two registers between them to show a stray write.
  regs_->write32(0xC, 0xDEADBEEF);
  uint32_t v = 0;
  regs_->read32(0xC, &v);
  EXPECT_EQ(v, 0xDEADBEEFu);
  EXPECT_EQ(regs_->read32(0x0), 0x11111111u);
  EXPECT_EQ(regs_->peek32(0x4), 0u) << "a write touched its neighbour";
  EXPECT_EQ(regs_->peek32(0x8), 0u) << "a write touched its neighbour";
}

TEST_F(RegisterSpaceTest, ObserversHearEachAccessButNotPeekOrPoke) {
  // Poked before the read, so the 0x20 must turn up in the reads while the poke itself must not
  // turn up in the writes.
  regs_->poke32(0x8, 0x20);
  regs_->write32(0x4, 7);
  regs_->read32(0x8);
  EXPECT_EQ(regs_->peek32(0x4), 7u);
  EXPECT_THAT(log_.writes, ElementsAre(Pair(0x4u, 7u)));
  EXPECT_THAT(log_.reads, ElementsAre(Pair(0x8u, 0x20u)));

  // A null observer means none: the write that follows must succeed and leave the log at its one
  // entry.
  regs_->onWriteIs(nullptr);
  regs_->write32(0x0, 1);
  EXPECT_EQ(log_.writes.size(), 1u);
}

TEST_F(RegisterSpaceTest, FailingObserverLeavesTheWriteMade) {
  // Takes the place of the log's write observer set in SetUp. The value is stored before the
  // observer runs, so the exception reaches the caller with 9 already in the register; nothing is
  // rolled back.
  regs_->onWriteIs([](uint32_t, uint32_t) { throw Kiv::InternalException("observer failed"); });
  EXPECT_THROW(regs_->write32(0x4, 9), Kiv::InternalException);
  EXPECT_EQ(regs_->peek32(0x4), 9u);
}

struct BadOffset {
  char const* name;
  // Lets GoogleTest print a failing case by its name instead of as raw bytes.
  friend std::ostream& operator<<(std::ostream& os, BadOffset const& c) { return os << c.name; }
  uint32_t offset;
  char const* text;  // part of the message
};

// WithParamInterface rather than TestWithParam, because RegisterSpaceTest already derives from
// ::testing::Test and a second Test base would be ambiguous.
class RegisterSpaceRefusalTest : public RegisterSpaceTest, public ::testing::WithParamInterface<BadOffset> {};

TEST_P(RegisterSpaceRefusalTest, RefusesAndTouchesNothing) {
  BadOffset const& c = GetParam();
  // Writes all ones, so that a store slipping through at any valid offset would make allZero()
  // fail below.
  EXPECT_THAT([&] { regs_->write32(c.offset, 0xFFFFFFFF); }, ThrowsMessage<Kiv::RangeException>(HasSubstr(c.text)));
  // A nonzero pattern, because the registers hold zero: a refused read that still stored its
  // result would otherwise go unnoticed.
  uint32_t v = 0x5A5A5A5A;
  EXPECT_THAT([&] { regs_->read32(c.offset, &v); }, ThrowsMessage<Kiv::RangeException>(HasSubstr(c.text)));
  // poke32 and peek32 bypass the observers but not the range and alignment checks.
  EXPECT_THROW(regs_->poke32(c.offset, 1), Kiv::RangeException);
  EXPECT_THROW(regs_->peek32(c.offset), Kiv::RangeException);
  EXPECT_EQ(v, 0x5A5A5A5Au);
  EXPECT_TRUE(allZero());
  EXPECT_TRUE(log_.writes.empty());
  EXPECT_TRUE(log_.reads.empty());
}

// The wrapping case guards against a check of the form offset + 4 <= size: 0xFFFFFFFC + 4 is 0 in
// 32 bits and would pass. Offset 14 is both misaligned and too far (14 + 4 = 18 > 16), and its
// expected text fixes that misalignment is the error reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegisterSpaceRefusalTest,
    ::testing::Values(BadOffset{"JustPastTheEnd", 16, "offset 0x10 lies outside the register space of 0x10 bytes"},
                      BadOffset{"FarOutside", 0x1000, "lies outside"},
                      BadOffset{"WrapsAroundTheOffsetRange", 0xFFFFFFFC, "offset 0xfffffffc lies outside"},
                      BadOffset{"Misaligned", 2, "Misaligned register"},
                      BadOffset{"MisalignedAtTheEnd", 14, "Misaligned register"}),
    [](auto const& info) { return std::string(info.param.name); });

TEST(RegisterSpaceSizeTest, OnlyWholeWordsInsideTheSpaceAreReachable) {
  Kiv::Ptr<Fru::RegisterFile> odd = new Fru::RegisterFile(6);
  odd->write32(0, 1);
  EXPECT_THROW(odd->write32(4, 1), Kiv::RangeException) << "bytes 4..7 are not all inside 6 bytes";

  // With no bytes at all even offset 0 must be refused. A check against size - 4 would wrap to
  // 0xFFFFFFFC here and let it through.
  Kiv::Ptr<Fru::RegisterFile> empty = new Fru::RegisterFile(0);
  EXPECT_THROW(empty->read32(0), Kiv::RangeException);
}

TEST(RegisterSpaceSizeTest, ReadWithoutAPlaceForTheValueIsRefused) {
  Kiv::Ptr<Fru::RegisterFile> regs = new Fru::RegisterFile(16);
  EXPECT_THROW(regs->read32(0, nullptr), Kiv::RangeException);
}

// ---- Mapped files ----

class RegisterMappedFileTest : public ::testing::Test {
 protected:
  // GoogleTest builds the fixture anew for each test, so each one starts with its own file of
  // 0x100 bytes, that is 64 registers.
  HwTest::TempRegisterFile file_{0x100};
};

TEST_F(RegisterMappedFileTest, WritesReachTheFileAndFileChangesReachReads) {
  Kiv::Ptr<Fru::MappedFile> map = file_.map();
  EXPECT_EQ(map->size(), 0x100u);
  EXPECT_EQ(map->path(), Kiv::String8(file_.path()));

  map->write32(0x10, 0xDEADBEEF);
  // The last register of the mapping, 0xFC + 4 = 0x100; the zero checks at 0x0C and 0x14 cover the
  // neighbours of 0x10.
  map->write32(0xFC, 0x01020304);
  EXPECT_EQ(file_.peek32(0x10), 0xDEADBEEFu);
  EXPECT_EQ(file_.peek32(0xFC), 0x01020304u);
  EXPECT_EQ(file_.peek32(0x0C), 0u);
  EXPECT_EQ(file_.peek32(0x14), 0u);

  // Changed in the file after it was mapped, so the read below must go to the shared pages and not
  // to a copy taken at construction.
  file_.poke32(0x20, 0x80000000);
  EXPECT_EQ(map->read32(0x20), 0x80000000u);
}

TEST_F(RegisterMappedFileTest, TwoMappingsShareTheRegistersAndOutliveEachOther) {
  Kiv::Ptr<Fru::MappedFile> a = file_.map();
  Kiv::Ptr<Fru::MappedFile> b = file_.map();
  a->write32(0x40, 42);
  EXPECT_EQ(b->read32(0x40), 42u);
  // Dropping the first mapping must not disturb the second, which still writes. Both are gone
  // before the file is checked, so the values must have outlived the mappings.
  a = nullptr;
  b->write32(0x44, 43);
  b = nullptr;
  EXPECT_EQ(file_.peek32(0x40), 42u);
  EXPECT_EQ(file_.peek32(0x44), 43u);
}

TEST_F(RegisterMappedFileTest, OutOfRangeWriteIsRefusedAndTheFileUntouched) {
  Kiv::Ptr<Fru::MappedFile> map = file_.map();
  EXPECT_THROW(map->write32(0x100, 0xFFFFFFFF), Kiv::RangeException);
  // Inside the file but misaligned, whereas 0x100 above is aligned and just past the end.
  EXPECT_THROW(map->write32(0x11, 0xFFFFFFFF), Kiv::RangeException);
  for (uint32_t o = 0; o < 0x100; o += 4) ASSERT_EQ(file_.peek32(o), 0u) << "offset " << o;
  EXPECT_EQ(file_.fileSize(), 0x100u);
}

TEST_F(RegisterMappedFileTest, MapsOnlyTheSizeAsked) {
  Kiv::Ptr<Fru::MappedFile> map = new Fru::MappedFile(file_.path(), 0x20);
  EXPECT_EQ(map->size(), 0x20u);
  // Offset 0x20 exists in the file and even shares a memory page with the mapping, so the hardware
  // would not fault. Only the check against the size asked for refuses it.
  EXPECT_THROW(map->write32(0x20, 1), Kiv::RangeException);
  EXPECT_EQ(file_.fileSize(), 0x100u);
}

TEST_F(RegisterMappedFileTest, ShortFileIsExtendedOnlyWhenAsked) {
  EXPECT_THAT([&] { Kiv::Ptr<Fru::MappedFile> m = new Fru::MappedFile(file_.path(), 0x1000); },
              ThrowsMessage<Kiv::RangeException>(AllOf(HasSubstr(file_.path()), HasSubstr("fewer than"))));
  EXPECT_EQ(file_.fileSize(), 0x100u) << "an exact mapping must not resize the file";

  // Placed in the old part of the file before it grows from 0x100 to 0x1000 bytes, to show that
  // extending neither truncates nor clears. The added bytes, such as those at 0xFFC, read as zero.
  file_.poke32(0x80, 5);
  Kiv::Ptr<Fru::MappedFile> map = new Fru::MappedFile(file_.path(), 0x1000, Fru::MappedFile::Sizing::extendRegular);
  EXPECT_EQ(file_.fileSize(), 0x1000u);
  EXPECT_EQ(map->read32(0x80), 5u) << "extension must keep what the file held";
  EXPECT_EQ(map->read32(0xFFC), 0u);
  map->write32(0xFFC, 6);
  EXPECT_EQ(file_.peek32(0xFFC), 6u);
}

TEST(RegisterMappedDeviceTest, DeviceFileIsMappedAtTheSizeGiven) {
  // A character device reports no size: it is mapped as asked and never resized.
  Kiv::Ptr<Fru::MappedFile> map = new Fru::MappedFile("/dev/zero", 0x1000, Fru::MappedFile::Sizing::extendRegular);
  EXPECT_EQ(map->size(), 0x1000u);
  map->write32(0xFF0, 0x12345678);
  // Read back through the mapping, since reading /dev/zero itself yields zeros whatever was
  // written to the mapped memory.
  EXPECT_EQ(map->read32(0xFF0), 0x12345678u);
  // Size 0 asks for the whole file, which needs a size the file can report; a device has none, so
  // the caller must give one.
  EXPECT_THROW(Kiv::Ptr<Fru::MappedFile>(new Fru::MappedFile("/dev/zero", 0)), Kiv::RangeException);
}

struct MapFailure {
  char const* name;
  friend std::ostream& operator<<(std::ostream& os, MapFailure const& c) { return os << c.name; }
  char const* file;  // in a temporary directory holding "empty" (0 bytes), "fifo" and "dir"
  // 0 asks for the whole file, so the size must then come from the file itself.
  uint32_t size;
  int expectedErrno;  // 0: a RangeException
  char const* text;
};

class RegisterMappedFailureTest : public ::testing::TestWithParam<MapFailure> {
 protected:
  void SetUp() override {
    // The descriptor is closed when SetUp ends; only the created file of 0 bytes is needed.
    Kiv::ScopedDescriptor f(::open(dir_.file("empty").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600));
    ASSERT_TRUE(f.valid());
    ASSERT_EQ(::mkfifo(dir_.file("fifo").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(dir_.file("dir").c_str(), 0700), 0);
  }
  HwTest::TempDir dir_;
};

TEST_P(RegisterMappedFailureTest, RaisesAClearError) {
  MapFailure const& c = GetParam();
  std::string path = dir_.file(c.file);
  auto make = [&] { Kiv::Ptr<Fru::MappedFile> m = new Fru::MappedFile(path, c.size); };
  // Refusals decided by MappedFile's own checks arrive as RangeException, failed system calls as
  // ErrnoException. The two need different checks because only the latter carries an errno value.
  if (c.expectedErrno == 0) {
    EXPECT_THAT(make, ThrowsMessage<Kiv::RangeException>(AllOf(HasSubstr(path), HasSubstr(c.text))));
    return;
  }
  try {
    make();
    // Without this a mapping that succeeds would leave the try block quietly and the test would
    // pass.
    ADD_FAILURE() << "mapped " << path;
  } catch (Kiv::ErrnoException const& e) {
    EXPECT_EQ(e.errnoValue(), c.expectedErrno);
    EXPECT_THAT(e.what(), AllOf(HasSubstr(path), HasSubstr(c.text)));
  }
}

// The fifo appears twice to reach two stages: without a size it is refused because it has none to
// report, while with 0x100 given it gets as far as the mapping call, which fails with ENODEV. The
// missing file and the directory already fail at the open.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegisterMappedFailureTest,
    ::testing::Values(MapFailure{"Missing", "resource9", 0, ENOENT, "Failed to open register file"},
                      MapFailure{"Directory", "dir", 0x100, EISDIR, "Failed to open register file"},
                      MapFailure{"EmptyFileWholly", "empty", 0, 0, "is empty"},
                      MapFailure{"FifoWithoutSize", "fifo", 0, 0, "not a regular file"},
                      MapFailure{"FifoCannotBeMapped", "fifo", 0x100, ENODEV, "Failed to map register file"}),
    [](auto const& info) { return std::string(info.param.name); });

// ---- Windows ----

class RegisterWindowTest : public ::testing::Test {
 protected:
  Kiv::Ptr<Fru::RegisterFile> base_ = new Fru::RegisterFile(0x1000);
};

TEST_F(RegisterWindowTest, ReachesTheBaseAtItsOffset) {
  Kiv::Ptr<Fru::RegisterWindow> irq = new Fru::RegisterWindow(base_, 0x400, 0x30);
  EXPECT_EQ(irq->size(), 0x30u);
  irq->write32(0x10, 0x20);
  // Window offset plus register offset: 0x400 + 0x10 = 0x410.
  EXPECT_EQ(base_->peek32(0x410), 0x20u);
  base_->poke32(0x420, 0x3F);
  EXPECT_EQ(irq->read32(0x20), 0x3Fu);
  EXPECT_EQ(irq->read32(0x00), 0u);
}

TEST_F(RegisterWindowTest, SizeZeroReachesToTheEndOfTheBase) {
  Kiv::Ptr<Fru::RegisterWindow> w = new Fru::RegisterWindow(base_, 0x400, 0);
  // 0x1000 - 0x400 = 0xC00 bytes remain, so the last register is 0xBFC, at 0xFFC in the base.
  EXPECT_EQ(w->size(), 0xC00u);
  w->write32(0xBFC, 1);
  EXPECT_EQ(base_->peek32(0xFFC), 1u);
  EXPECT_THROW(w->write32(0xC00, 1), Kiv::RangeException);
}

TEST_F(RegisterWindowTest, WindowBoundsHoldInsideTheBase) {
  Kiv::Ptr<Fru::RegisterWindow> w = new Fru::RegisterWindow(base_, 0x400, 0x30);
  AccessLog baseLog;
  baseLog.attach(*base_);
  // The base has a register at 0x400 + 0x30 = 0x430, so the base's own check would accept this
  // write; the window must refuse it by its own size.
  EXPECT_THROW(w->write32(0x30, 0xFFFFFFFF), Kiv::RangeException);
  EXPECT_THROW(w->write32(0xFFFFFC00, 0xFFFFFFFF), Kiv::RangeException) << "offset + window offset wraps to 0";
  EXPECT_EQ(base_->peek32(0x430), 0u);
  EXPECT_EQ(base_->peek32(0x0), 0u);
  EXPECT_TRUE(baseLog.writes.empty());
}

TEST_F(RegisterWindowTest, NestedWindowsAddTheirOffsetsAndEachLevelHearsItsOwn) {
  // Covers 0x800 to the end of the base. The inner window adds its 0x100, so its 0x20 is 0x120
  // here and 0x920 in the base.
  Kiv::Ptr<Fru::RegisterWindow> bar = new Fru::RegisterWindow(base_, 0x800, 0);
  Kiv::Ptr<Fru::RegisterWindow> irq = new Fru::RegisterWindow(bar, 0x100, 0x30);
  AccessLog baseLog, barLog, irqLog;
  baseLog.attach(*base_);
  barLog.attach(*bar);
  irqLog.attach(*irq);

  irq->write32(0x20, 0x8);
  EXPECT_EQ(base_->peek32(0x920), 0x8u);
  EXPECT_THAT(irqLog.writes, ElementsAre(Pair(0x20u, 0x8u)));
  EXPECT_THAT(barLog.writes, ElementsAre(Pair(0x120u, 0x8u)));
  EXPECT_THAT(baseLog.writes, ElementsAre(Pair(0x920u, 0x8u)));
}

// Unobserved accesses are made straight at the memory; an observer set later, at any level of the
// nesting, must hear the next access through the window, and one removed must no longer hear.
TEST_F(RegisterWindowTest, ObserversSetOrRemovedLaterAtAnyLevelHearTheWindowsAccesses) {
  struct Case {
    char const* level;
    uint32_t heardAt;  // the offset of irq's 0x20 at that level
  };
  for (Case const c : {Case{"base", 0x920}, Case{"bar", 0x120}, Case{"irq", 0x20}}) {
    SCOPED_TRACE(c.level);
    // New spaces for each level, so no observer from an earlier round can influence the next.
    Kiv::Ptr<Fru::RegisterFile> base = new Fru::RegisterFile(0x1000);
    Kiv::Ptr<Fru::RegisterWindow> bar = new Fru::RegisterWindow(base, 0x800, 0);
    Kiv::Ptr<Fru::RegisterWindow> irq = new Fru::RegisterWindow(bar, 0x100, 0x30);
    Fru::RegisterSpace& observed = std::string_view(c.level) == "base"  ? static_cast<Fru::RegisterSpace&>(*base)
                                   : std::string_view(c.level) == "bar" ? static_cast<Fru::RegisterSpace&>(*bar)
                                                                        : *irq;
    // Made before any observer exists, so that whatever direct path the window uses is already in
    // use when the observer arrives.
    irq->write32(0x20, 1);
    AccessLog log;
    log.attach(observed);
    irq->write32(0x20, 2);
    EXPECT_EQ(irq->read32(0x20), 2u);
    observed.onReadIs(nullptr);
    observed.onWriteIs(nullptr);
    irq->write32(0x20, 3);
    EXPECT_EQ(irq->read32(0x20), 3u);
    // Only the access with value 2 is heard: 1 came before the observer was set and 3 after it was
    // removed. The final peek shows that the unheard write still reached the base.
    EXPECT_THAT(log.writes, ElementsAre(Pair(c.heardAt, 2u)));
    EXPECT_THAT(log.reads, ElementsAre(Pair(c.heardAt, 2u)));
    EXPECT_EQ(base->peek32(0x920), 3u);
  }
}

TEST_F(RegisterWindowTest, KeepsItsBaseAlive) {
  Kiv::Ptr<Fru::RegisterWindow> w = new Fru::RegisterWindow(base_, 0x10, 0x10);
  // A plain pointer holds no reference. Once base_ is cleared the window's own reference keeps the
  // object alive, so raw may be used only while w exists.
  Fru::RegisterFile* raw = base_.ptr();
  base_ = nullptr;
  w->write32(0x0, 3);
  EXPECT_EQ(raw->peek32(0x10), 3u);
  EXPECT_EQ(w->base().ptr(), raw);
}

struct BadWindow {
  char const* name;
  friend std::ostream& operator<<(std::ostream& os, BadWindow const& c) { return os << c.name; }
  bool nullBase;
  uint32_t offset;
  uint32_t size;
  char const* text;
};

class RegisterWindowRefusalTest : public RegisterWindowTest, public ::testing::WithParamInterface<BadWindow> {};

TEST_P(RegisterWindowRefusalTest, RefusesAWindowOutsideItsBase) {
  BadWindow const& c = GetParam();
  // The explicit conversion gives both arms of the conditional one type, a pointer to the general
  // register space.
  Kiv::Ptr<Fru::RegisterSpace> base = c.nullBase ? nullptr : Kiv::Ptr<Fru::RegisterSpace>(base_);
  EXPECT_THAT([&] { Kiv::Ptr<Fru::RegisterWindow> w = new Fru::RegisterWindow(base, c.offset, c.size); },
              ThrowsMessage<Kiv::RangeException>(HasSubstr(c.text)));
}

// EndsBeyond: 0xFF0 + 0x20 = 0x1010, past 0x1000. SizeWrapsAround: 0x400 + 0xFFFFFF00 is 0x300 in
// 32 bits, which would look inside the base if the sum were not guarded. StartsAtTheEnd asks for
// the rest of the base, but no byte is left there.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegisterWindowRefusalTest,
    ::testing::Values(BadWindow{"NoBase", true, 0x400, 0x30, "has no base"},
                      BadWindow{"MisalignedOffset", false, 0x402, 0x30, "misaligned offset 0x402"},
                      BadWindow{"StartsAtTheEnd", false, 0x1000, 0, "does not lie inside its base of 0x1000 bytes"},
                      BadWindow{"StartsBeyond", false, 0x2000, 0x10, "does not lie inside"},
                      BadWindow{"EndsBeyond", false, 0xFF0, 0x20, "of 0x20 bytes at offset 0xff0 does not lie inside"},
                      BadWindow{"SizeWrapsAround", false, 0x400, 0xFFFFFF00, "does not lie inside"}),
    [](auto const& info) { return std::string(info.param.name); });

// ---- Interrupt device paths ----

struct PathCase {
  char const* name;
  friend std::ostream& operator<<(std::ostream& os, PathCase const& c) { return os << c.name; }
  // The first %u takes the register index and the second, if present, the bit; %% yields one
  // percent sign.
  char const* tmpl;
  uint32_t registerIndex;
  uint32_t bit;
  char const* path;
};

class RegisterDevicePathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(RegisterDevicePathTest, ExpandsTheTemplate) {
  PathCase const& c = GetParam();
  EXPECT_EQ(Fru::InterruptDevicePath(c.tmpl).path(c.registerIndex, c.bit), Kiv::String8(c.path));
}

// 4294967295 is the largest uint32_t; formatted as a signed number it would come out as -1. A
// template may also use only the index or neither number.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegisterDevicePathTest,
    ::testing::Values(PathCase{"Default", Fru::InterruptDevicePath::kDefaultTemplate, 3, 5, "/dev/uio3"},
                      PathCase{"IndexAndBit", "/run/irq%u-%u", 2, 7, "/run/irq2-7"},
                      PathCase{"Fixed", "/run/irq", 1, 2, "/run/irq"},
                      PathCase{"Percent", "/run/100%%-%u", 4, 0, "/run/100%-4"},
                      PathCase{"LargeNumbers", "/run/%u/%u", 4294967295u, 31, "/run/4294967295/31"}),
    [](auto const& info) { return std::string(info.param.name); });

TEST(RegisterDevicePathDefaultTest, DefaultIsOneUioDevicePerRegisterIndex) {
  Fru::InterruptDevicePath devices;
  EXPECT_EQ(devices.pathTemplate(), Kiv::String8("/dev/uio%u"));
  // The bit, 9, does not appear in the path: with the default template all bits of one register
  // index share a device.
  EXPECT_EQ(devices.path(2, 9), Kiv::String8("/dev/uio2"));
}

TEST(RegisterDevicePathRefusalTest, RefusesTemplatesItCannotExpandSafely) {
  // Refused at construction, before any path is expanded: an empty template, conversions other
  // than %u, a third %u when only two numbers are supplied, and a percent sign with nothing after
  // it.
  for (char const* bad : {"", "/dev/uio%d", "/run/%s", "/run/%u%u%u", "/run/irq%", "/run/%n"}) {
    EXPECT_THROW(Fru::InterruptDevicePath{bad}, Kiv::RangeException) << '"' << bad << '"';
  }
}

TEST(RegisterDevicePathOpenTest, OpensTheDeviceOfTheRegisterIndexForReading) {
  HwTest::TempDir dir;
  HwTest::FifoInterruptDevice irq(dir.file("uio3"));
  Fru::InterruptDevicePath devices(dir.file("uio%u"));

  // open() returns a plain descriptor that the caller must close; the wrapper takes that over.
  Kiv::ScopedDescriptor fd(devices.open(3, 0));
  ASSERT_TRUE(fd.valid()) << strerror(errno);
  // O_ACCMODE keeps only the access mode, so other status flags do not affect the comparison.
  // Close-on-exec belongs to the descriptor rather than the open file, hence the separate F_GETFD
  // query.
  EXPECT_EQ(::fcntl(fd.get(), F_GETFL) & O_ACCMODE, O_RDONLY);
  EXPECT_NE(::fcntl(fd.get(), F_GETFD) & FD_CLOEXEC, 0);

  // Cleared so that ENOENT can only come from the call below. A failed open is reported as -1 with
  // errno set, not as an exception as with MappedFile.
  errno = 0;
  EXPECT_EQ(devices.open(4, 0), -1);
  EXPECT_EQ(errno, ENOENT);
}

}  // namespace
