// Hardware::SetClearGpo: a general-purpose output driven through a set register (0x00) and a clear
// register (0x10) of its register block, and Hardware::SetClearGpoImpl, the implementation its
// doMakeImpl builds. Each drive is one write of the word with only the output's bit set; an
// active-low output swaps the two registers. The state is read back from the clear register.
//
//   Kiv::Ptr<SetClearGpo> g = config->setClearGpoIs("g1", bar, 0x40, 5);
//   g->doMakeImpl();        // fpgaSetClearGpoImpl, with its child HAM g1GpoImpl at 0x40
//   g->impl()->doSet();     // writes 0x20 at 0x40 + 0x00 of bar
#pragma once

#include <hwmox/hardware/GpoCommon.h>

namespace Hardware {

class SetClearGpoImpl : public HamGpoImpl<SetClearGpoImpl, 388, 389, 390> {
 public:
  static constexpr Kiv::AttributeId kSetOffset = 386;
  static constexpr Kiv::AttributeId kClearOffset = 387;
  static constexpr char kImplName[] = "fpgaSetClearGpoImpl";

  static constexpr uint32_t setOffset() { return 0x00; }
  static constexpr uint32_t clearOffset() { return 0x10; }

  class _Type;
  class GenericIf_;

  using HamGpoImpl::HamGpoImpl;

  // One write of the mask, to the set register (clear register when active low). An active type
  // that is neither raises Kiv::RangeException and writes nothing.
  void doSet() override;
  void doClear() override;
  // Reads the clear register and stores whether the bit is set, whatever the active type.
  void doRead() override;

  // The attributes in registration order (platform/kiv/Table.h): those of the pattern, with the
  // type's own after the three operations.
  static constexpr auto kivDescription() {
    return describeAs("Hardware::SetClearGpoImpl",
        Kiv::staticConstant<&SetClearGpoImpl::setOffset>(kSetOffset, "setOffset"),
        Kiv::staticConstant<&SetClearGpoImpl::clearOffset>(kClearOffset, "clearOffset"));
  }
  static Kiv::KivType const* _fwkType();

 private:
  // The register that drives the output to `asserted`.
  uint32_t driveOffset(bool asserted) const {
    if (activeType() == Fru::ActiveType::activeHigh) return asserted ? setOffset() : clearOffset();
    if (activeType() == Fru::activeLow()) return asserted ? clearOffset() : setOffset();
    refuseActiveType();
  }
  [[noreturn, gnu::noinline]] void refuseActiveType() const;
};

class SetClearGpo : public HamGpo<SetClearGpo, SetClearGpoImpl> {
 public:
  class _Type;
  class GenericIf_;
  // The stream adapter (serialization/, by family).
  class KivNboAttrLogSa;

  using HamGpo::HamGpo;

  // The attributes in registration order (platform/kiv/Table.h): those of the pattern alone.
  static constexpr auto kivDescription() { return describeAs("Hardware::SetClearGpo"); }
  static Kiv::KivType const* _fwkType();
};

}  // namespace Hardware
