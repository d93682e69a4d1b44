// Hardware::FpgaProgrammerConfig and Hardware::FpgaProgrammerStatus: the configuration and the
// status of one FPGA programmer of a device, members of the keyed collections fpgaProgrammer of
// the device configuration and of the device status.
//
// A programmer reaches the FPGA through a HAM of its own, its child ham, made from the six ham_
// arguments of its constructor. The device configuration matches a programmer by name alone and
// never reads those arguments back; what a programmer was made with is what its ham holds:
//
//   Kiv::Ptr<Hardware::FpgaProgrammerConfig> p = new Hardware::FpgaProgrammerConfig(
//       "prog0", "prog0Ham", Fru::HamType::plain, bar, 0x8000, 0x100, "");
//   p->ham()->offset();   // 0x8000; p->ham()->parent() is p
#pragma once

#include <cstdint>

#include <hwmox/platform/fru/Ham.h>
#include <hwmox/platform/kiv/Pattern.h>
#include <hwmox/platform/kiv/Table.h>
#include <hwmox/platform/kiv/Type.h>
#include <hwmox/platform/neighbours/NamedEntity.h>

namespace Hardware {

class FpgaProgrammerConfig : public Kiv::Entity, public Kiv::HashLink {
 public:
  static constexpr Kiv::AttributeId kHam = 258;

  class NotifieeConst : public Kiv::NotifieeConstOf<FpgaProgrammerConfig> {};
  class Notifiee : public Kiv::NotifieeOf<FpgaProgrammerConfig, NotifieeConst> {};
  class _Type;

  FpgaProgrammerConfig(Kiv::Name const& name, Kiv::Name const& ham_Name, Fru::HamType ham_Kind,
                       Kiv::Ptr<Fru::Ham> const& ham_Base, uint32_t ham_Offset, uint32_t ham_Size,
                       Kiv::String8 const& ham_Filename);

  // Never null: made with the programmer, kept for its life.
  Kiv::Ptr<Fru::Ham> ham() const { return kivAccessCountInc(), ham_; }

  Kiv::Name const& kivKey() const { return kivName(); }

  // Made from the six arguments of its ham, which it does not keep.
  static constexpr auto kivCtorSignature() {
    return Kiv::ctorSignature<Kiv::Name, Fru::HamType, Kiv::Ptr<Fru::Ham>, uint32_t, uint32_t, Kiv::String8>(
        "ham_Name", "ham_Kind", "ham_Base", "ham_Offset", "ham_Size", "ham_Filename");
  }
  // The attributes in registration order (platform/kiv/Table.h).
  static constexpr auto kivDescription() {
    return Kiv::describe<FpgaProgrammerConfig>("Hardware::FpgaProgrammerConfig", &Kiv::Entity::_fwkType,
                                               Kiv::singleChildOf<&FpgaProgrammerConfig::ham>(kHam, "ham"));
  }
  static Kiv::KivType const* _fwkType();
  Kiv::KivType const* fwkType() const override { return _fwkType(); }
  void zeroReferencesIs(bool) override { Kiv::notifyZeroReferences<NotifieeConst>(*this); }

 protected:
  ~FpgaProgrammerConfig() override;

 private:
  Kiv::Ptr<Fru::Ham> const ham_;
};

class FpgaProgrammerStatus : public Neighbours::NamedEntity<FpgaProgrammerStatus>, public Kiv::HashLink {
 public:
  using NamedEntity::NamedEntity;
  static constexpr char const* kivTypeName = "Hardware::FpgaProgrammerStatus";
  Kiv::Name const& kivKey() const { return kivName(); }
  static Kiv::KivType const* _fwkType();
};

}  // namespace Hardware
