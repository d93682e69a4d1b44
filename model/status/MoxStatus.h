// Hardware::Mox::MoxStatus: the status of one device: revisions, the reset cause, the external reset
// cause, an initialisation error code and the NMI flag. A member of Status's collection moxStatus.
#pragma once

#include "model/ValueTypes.h"
#include "platform/kiv/Pattern.h"
#include "platform/kiv/Type.h"

namespace Hardware::Mox {

class MoxStatus : public Kiv::Entity, public Kiv::HashLink {
 public:
  using ResetCause = MoxStatusResetCause;

  static constexpr Kiv::AttributeId kHardwareMajorRev = 258;
  static constexpr Kiv::AttributeId kFirmwareRev = 259;
  static constexpr Kiv::AttributeId kResetCause = 260;
  static constexpr Kiv::AttributeId kSoft = 261;
  static constexpr Kiv::AttributeId kWatchdog = 262;
  static constexpr Kiv::AttributeId kPower = 263;
  static constexpr Kiv::AttributeId kExtResetCause = 264;
  static constexpr Kiv::AttributeId kInitErrorCode = 265;
  static constexpr Kiv::AttributeId kNmiDisabled = 273;

  class NotifieeConst : public Kiv::NotifieeConstOf<MoxStatus> {
   public:
    virtual void onHardwareMajorRev() {}
    virtual void onFirmwareRev() {}
    virtual void onResetCause() {}
    virtual void onExtResetCause() {}
    virtual void onInitErrorCode() {}
    virtual void onNmiDisabled() {}
  };
  class Notifiee : public Kiv::NotifieeOf<MoxStatus, NotifieeConst> {};
  class _Type;

  explicit MoxStatus(Kiv::Name const& name) : Entity(name) {}

  uint32_t hardwareMajorRev() const { return kivAccessCountInc(), hardwareMajorRev_; }
  void hardwareMajorRevIs(uint32_t v) {
    Kiv::setAttribute(*this, hardwareMajorRev_, v, kHardwareMajorRev, &NotifieeConst::onHardwareMajorRev);
  }
  uint32_t firmwareRev() const { return kivAccessCountInc(), firmwareRev_; }
  void firmwareRevIs(uint32_t v) { Kiv::setAttribute(*this, firmwareRev_, v, kFirmwareRev, &NotifieeConst::onFirmwareRev); }
  // Compares whole words; the limit 7 is checked where a reset cause is read, not here.
  ResetCause resetCause() const { return kivAccessCountInc(), resetCause_; }
  void resetCauseIs(ResetCause v) { Kiv::setAttribute(*this, resetCause_, v, kResetCause, &NotifieeConst::onResetCause); }
  uint32_t extResetCause() const { return kivAccessCountInc(), extResetCause_; }
  void extResetCauseIs(uint32_t v) {
    Kiv::setAttribute(*this, extResetCause_, v, kExtResetCause, &NotifieeConst::onExtResetCause);
  }
  uint32_t initErrorCode() const { return kivAccessCountInc(), initErrorCode_; }
  void initErrorCodeIs(uint32_t v) {
    Kiv::setAttribute(*this, initErrorCode_, v, kInitErrorCode, &NotifieeConst::onInitErrorCode);
  }
  bool nmiDisabled() const { return kivAccessCountInc(), nmiDisabled_; }
  void nmiDisabledIs(bool v) { Kiv::setAttribute(*this, nmiDisabled_, v, kNmiDisabled, &NotifieeConst::onNmiDisabled); }

  Kiv::Name const& kivKey() const { return kivName(); }
  static constexpr auto kivCtorParams() { return std::tuple<>(); }

  static Kiv::KivType const* _fwkType();
  Kiv::KivType const* fwkType() const override { return _fwkType(); }
  void zeroReferencesIs(bool) override { Kiv::notifyZeroReferences<NotifieeConst>(*this); }
  bool kivHasAttrLogInterface() const override { return true; }

 private:
  uint32_t hardwareMajorRev_ = 0;
  uint32_t firmwareRev_ = 0;
  ResetCause resetCause_;
  uint32_t extResetCause_ = 0;
  uint32_t initErrorCode_ = 0;
  bool nmiDisabled_ = false;
};

}  // namespace Hardware::Mox
