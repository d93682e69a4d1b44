// A device's register space for the hardware-object tests: a HAM "bar" whose implementation lies
// on the register-file backend or on a mapped temporary file, with every register access recorded
// at its offset in bar.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <hwmox/platform/fru/Ham.h>
#include "tests/support/HwFixtures.h"

namespace HwBenchTest {

enum class Backend { registerFile, mappedFile };

inline std::ostream& operator<<(std::ostream& os, Backend b) {
  return os << (b == Backend::registerFile ? "registerFile" : "mappedFile");
}

struct Access {
  char op;  // 'R' or 'W'
  uint32_t offset;
  uint32_t value;
  friend bool operator==(Access const&, Access const&) = default;
  friend std::ostream& operator<<(std::ostream& os, Access const& a) {
    return os << a.op << "(0x" << std::hex << a.offset << ", 0x" << a.value << std::dec << ")";
  }
};
using Accesses = std::vector<Access>;

class Bench {
 public:
  static constexpr uint32_t kSize = 0x1000;

  explicit Bench(Backend backend = Backend::registerFile, Fru::InterruptDevicePath irqPath = {}) {
    if (backend == Backend::registerFile) {
      barImpl = Fru::HamImpl::registerFile("barImpl", kSize, irqPath);
    } else {
      // An empty file, extended to the register space when it is mapped.
      file_ = std::make_unique<HwTest::TempRegisterFile>(0);
      barImpl =
          Fru::HamImpl::mappedFile("barImpl", file_->path(), kSize, Fru::MappedFile::Sizing::extendRegular, irqPath);
    }
    barImpl->registers()->onReadIs([this](uint32_t o, uint32_t v) { accesses.push_back({'R', o, v}); });
    barImpl->registers()->onWriteIs([this](uint32_t o, uint32_t v) { accesses.push_back({'W', o, v}); });
    bar->hamImplIs(barImpl);
  }
  // The space may outlive the bench in an object a test still holds.
  ~Bench() {
    barImpl->registers()->onReadIs(nullptr);
    barImpl->registers()->onWriteIs(nullptr);
  }
  Bench(Bench const&) = delete;
  Bench& operator=(Bench const&) = delete;

  // The register as the backend holds it, bypassing the HAM: the file itself for a mapped file.
  uint32_t peek(uint32_t offset) const {
    if (file_) return file_->peek32(offset);
    return static_cast<Fru::RegisterFile const*>(barImpl->registers().ptr())->peek32(offset);
  }
  void poke(uint32_t offset, uint32_t value) {
    if (file_) {
      file_->poke32(offset, value);
    } else {
      static_cast<Fru::RegisterFile*>(barImpl->registers().ptr())->poke32(offset, value);
    }
  }

  Kiv::Ptr<Fru::Ham> bar = new Fru::Ham("bar", Fru::HamType::plain, nullptr, 0, 0, "");
  Kiv::Ptr<Fru::HamImpl> barImpl;
  Accesses accesses;

 private:
  std::unique_ptr<HwTest::TempRegisterFile> file_;
};

}  // namespace HwBenchTest
