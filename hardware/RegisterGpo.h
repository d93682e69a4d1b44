// Hardware::RegisterGpo: a general-purpose output that is one bit of a read-write register (offset
// 0x00 of its register block), and Hardware::RegisterGpoImpl, the implementation its doMakeImpl
// builds. Driving it reads the register and writes back the word with the bit set or cleared; the
// active type plays no part.
//
//   Kiv::Ptr<RegisterGpo> g = config->registerGpoIs("g2", bar, 0x80, 4);
//   g->doMakeImpl();        // fpgaRegisterGpoImpl, with its child HAM g2GpoImpl at 0x80
//   g->impl()->doSet();     // register 0x0F becomes 0x1F
#pragma once

#include <hwmox/hardware/GpoCommon.h>

namespace Hardware {

class RegisterGpoImpl : public HamGpoImpl<RegisterGpoImpl, 386, 387, 388> {
 public:
  static constexpr char kImplName[] = "fpgaRegisterGpoImpl";
  class _Type;
  class GenericIf_;

  using HamGpoImpl::HamGpoImpl;

  // Read the register, then write it back with the bit set or cleared. A read that fails raises and
  // nothing is written.
  void doSet() override;
  void doClear() override;
  // Reads the register and stores whether the bit is set.
  void doRead() override;

  // The attributes in registration order (platform/kiv/Table.h): those of the pattern alone.
  static constexpr auto kivDescription() { return describeAs("Hardware::RegisterGpoImpl"); }
  static Kiv::KivType const* _fwkType();

 private:
  static constexpr uint32_t kRegister = 0x00;
};

class RegisterGpo : public HamGpo<RegisterGpo, RegisterGpoImpl> {
 public:
  class _Type;
  class GenericIf_;
  // The stream adapter (serialization/, by family).
  class KivNboAttrLogSa;

  using HamGpo::HamGpo;

  // The attributes in registration order (platform/kiv/Table.h): those of the pattern alone.
  static constexpr auto kivDescription() { return describeAs("Hardware::RegisterGpo"); }
  static Kiv::KivType const* _fwkType();
};

}  // namespace Hardware
