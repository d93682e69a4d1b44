// Hardware::Mox::MoxConfig: the configuration of one device: where its registers lie, its blocks,
// outputs, interrupt bits, transceiver slots and user FPGAs. A member of Config's collection
// moxConfig, tied to the device's MoxStatus by its constructor parameter status.
#pragma once

#include <tuple>

#include "model/blocks/FlashRate.h"
#include "model/blocks/ModeControlBlock.h"
#include "model/status/MoxStatus.h"
#include "platform/kiv/Pattern.h"
#include "platform/kiv/Type.h"

namespace Hardware::Mox {

class MoxConfig : public Kiv::Entity, public Kiv::HashLink {
 public:
  static constexpr Kiv::AttributeId kHam = 258;
  static constexpr Kiv::AttributeId kLocalBusHam = 259;
  static constexpr Kiv::AttributeId kStatus = 260;
  static constexpr Kiv::AttributeId kSetClearGpo = 261;
  static constexpr Kiv::AttributeId kRegisterGpo = 262;
  static constexpr Kiv::AttributeId kInterruptBlockBit = 263;
  static constexpr Kiv::AttributeId kLedBlock = 264;
  static constexpr Kiv::AttributeId kFlashRate = 265;
  static constexpr Kiv::AttributeId kTempSensor = 266;
  static constexpr Kiv::AttributeId kFpgaProgrammer = 267;
  static constexpr Kiv::AttributeId kUserFpgaConfig = 268;
  static constexpr Kiv::AttributeId kSfpPlusConfig = 269;
  static constexpr Kiv::AttributeId kQsfpPlusConfig = 270;
  static constexpr Kiv::AttributeId kMboConfig = 271;
  static constexpr Kiv::AttributeId kCfp2Config = 272;
  static constexpr Kiv::AttributeId kModeControlBlock = 273;
  static constexpr Kiv::AttributeId kVoltageRailBlock = 274;
  static constexpr Kiv::AttributeId kRevisionRegisterOffset = 275;
  static constexpr Kiv::AttributeId kPhyTxEnableOffset = 276;
  static constexpr Kiv::AttributeId kScratchRegisterOffset = 277;
  static constexpr Kiv::AttributeId kTestFeaturesRegisterOffset = 278;
  static constexpr Kiv::AttributeId kModuleTypeRegisterOffset = 279;
  static constexpr Kiv::AttributeId kDmaApertureRegisterOffset = 280;
  static constexpr Kiv::AttributeId kPeluErrorRegisterOffset = 281;
  static constexpr Kiv::AttributeId kMicroblazeBlock = 282;
  static constexpr Kiv::AttributeId kDriverConfig = 283;
  static constexpr Kiv::AttributeId kSystemSoftReset = 284;
  static constexpr Kiv::AttributeId kSystemHardReset = 285;
  static constexpr Kiv::AttributeId kResetCauseRegisterOffset = 286;
  static constexpr Kiv::AttributeId kExtResetCauseConfig = 287;
  static constexpr Kiv::AttributeId kSatelliteHam = 288;
  static constexpr Kiv::AttributeId kConfigReady = 289;

  class NotifieeConst : public Kiv::NotifieeConstOf<MoxConfig> {
   public:
    virtual void onFlashRate(Kiv::Name) {}
    virtual void onFlashRatekivImmediate() {}
    virtual void onFlashRate() {}
    virtual void onModeControlBlock() {}
    virtual void onRevisionRegisterOffset() {}
    virtual void onPhyTxEnableOffset() {}
    virtual void onScratchRegisterOffset() {}
    virtual void onTestFeaturesRegisterOffset() {}
    virtual void onModuleTypeRegisterOffset() {}
    virtual void onDmaApertureRegisterOffset() {}
    virtual void onPeluErrorRegisterOffset() {}
    virtual void onResetCauseRegisterOffset() {}
    virtual void onConfigReady() {}
  };
  class Notifiee : public Kiv::NotifieeOf<MoxConfig, NotifieeConst> {};
  class _Type;

 private:
  using FlashRateCollection = Kiv::ChildCollection<MoxConfig, FlashRate, kFlashRate, Kiv::keyed<Kiv::Name>(&NotifieeConst::onFlashRate)>;
  using ModeControlBlockChild =
      Kiv::SingleChild<MoxConfig, ModeControlBlock, kModeControlBlock, &NotifieeConst::onModeControlBlock>;

 public:
  using FlashRateIterator = FlashRateCollection::Iterator;

  MoxConfig(Kiv::Name const& name, Kiv::Ptr<MoxStatus> const& status) : Entity(name), status_(status) {}

  Kiv::Ptr<MoxStatus> status() const { return kivAccessCountInc(), status_; }

  // flashRate (keyed collection)
  Kiv::Ptr<FlashRate> flashRate(Kiv::Name const& name) const { return flashRate_.lookup(*this, name); }
  Kiv::Ptr<FlashRate> flashRateIs(Kiv::Name const& name, uint32_t offset) {
    return flashRate_.instantiate(*this, name, offset);
  }
  Kiv::Ptr<FlashRate> newFlashRate(Kiv::Name const& name, uint32_t offset) { return flashRate_.create(*this, name, offset); }
  Kiv::Ptr<FlashRate> flashRateDel(Kiv::Name const& name) { return flashRate_.del(*this, name); }
  Kiv::Ptr<FlashRate> flashRateDel(FlashRateIterator& it) { return flashRate_.del(*this, it); }
  void flashRateDelAll() { flashRate_.delAll(*this); }
  void flashRateNotify(Kiv::Name const& name) const { flashRate_.notify(*this, name); }
  FlashRateIterator flashRateIter() const { return flashRate_.begin(); }
  uint32_t flashRates() const { return flashRate_.size(); }

  // modeControlBlock (single child)
  Kiv::Ptr<ModeControlBlock> modeControlBlock() const { return modeControlBlock_.get(*this); }
  Kiv::Ptr<ModeControlBlock> modeControlBlockIs(Kiv::Name const& name) {
    return modeControlBlock_.instantiate(*this, name);
  }
  Kiv::Ptr<ModeControlBlock> newModeControlBlock(Kiv::Name const& name) { return modeControlBlock_.create(*this, name); }
  Kiv::Ptr<ModeControlBlock> modeControlBlockDel() { return modeControlBlock_.del(*this); }

  // Register offsets and the ready flag.
  uint32_t revisionRegisterOffset() const { return kivAccessCountInc(), revisionRegisterOffset_; }
  void revisionRegisterOffsetIs(uint32_t v) {
    Kiv::setAttribute(*this, revisionRegisterOffset_, v, kRevisionRegisterOffset, &NotifieeConst::onRevisionRegisterOffset);
  }
  uint32_t phyTxEnableOffset() const { return kivAccessCountInc(), phyTxEnableOffset_; }
  void phyTxEnableOffsetIs(uint32_t v) {
    Kiv::setAttribute(*this, phyTxEnableOffset_, v, kPhyTxEnableOffset, &NotifieeConst::onPhyTxEnableOffset);
  }
  uint32_t scratchRegisterOffset() const { return kivAccessCountInc(), scratchRegisterOffset_; }
  void scratchRegisterOffsetIs(uint32_t v) {
    Kiv::setAttribute(*this, scratchRegisterOffset_, v, kScratchRegisterOffset, &NotifieeConst::onScratchRegisterOffset);
  }
  uint32_t testFeaturesRegisterOffset() const { return kivAccessCountInc(), testFeaturesRegisterOffset_; }
  void testFeaturesRegisterOffsetIs(uint32_t v) {
    Kiv::setAttribute(*this, testFeaturesRegisterOffset_, v, kTestFeaturesRegisterOffset,
                      &NotifieeConst::onTestFeaturesRegisterOffset);
  }
  uint32_t moduleTypeRegisterOffset() const { return kivAccessCountInc(), moduleTypeRegisterOffset_; }
  void moduleTypeRegisterOffsetIs(uint32_t v) {
    Kiv::setAttribute(*this, moduleTypeRegisterOffset_, v, kModuleTypeRegisterOffset,
                      &NotifieeConst::onModuleTypeRegisterOffset);
  }
  uint32_t dmaApertureRegisterOffset() const { return kivAccessCountInc(), dmaApertureRegisterOffset_; }
  void dmaApertureRegisterOffsetIs(uint32_t v) {
    Kiv::setAttribute(*this, dmaApertureRegisterOffset_, v, kDmaApertureRegisterOffset,
                      &NotifieeConst::onDmaApertureRegisterOffset);
  }
  uint32_t peluErrorRegisterOffset() const { return kivAccessCountInc(), peluErrorRegisterOffset_; }
  void peluErrorRegisterOffsetIs(uint32_t v) {
    Kiv::setAttribute(*this, peluErrorRegisterOffset_, v, kPeluErrorRegisterOffset,
                      &NotifieeConst::onPeluErrorRegisterOffset);
  }
  uint32_t resetCauseRegisterOffset() const { return kivAccessCountInc(), resetCauseRegisterOffset_; }
  void resetCauseRegisterOffsetIs(uint32_t v) {
    Kiv::setAttribute(*this, resetCauseRegisterOffset_, v, kResetCauseRegisterOffset,
                      &NotifieeConst::onResetCauseRegisterOffset);
  }
  bool configReady() const { return kivAccessCountInc(), configReady_; }
  void configReadyIs(bool v) { Kiv::setAttribute(*this, configReady_, v, kConfigReady, &NotifieeConst::onConfigReady); }

  Kiv::Name const& kivKey() const { return kivName(); }
  static constexpr auto kivCtorParams() { return std::make_tuple(Kiv::ctorParam<&MoxConfig::status>("status")); }

  static Kiv::KivType const* _fwkType();
  Kiv::KivType const* fwkType() const override { return _fwkType(); }
  void zeroReferencesIs(bool) override { Kiv::notifyZeroReferences<NotifieeConst>(*this); }
  bool kivHasAttrLogInterface() const override { return true; }

 protected:
  ~MoxConfig() override;

 private:
  FlashRateCollection flashRate_;
  Kiv::Ptr<MoxStatus> const status_;
  ModeControlBlockChild modeControlBlock_;
  uint32_t revisionRegisterOffset_ = 0;
  uint32_t phyTxEnableOffset_ = 0;
  uint32_t scratchRegisterOffset_ = 0;
  uint32_t testFeaturesRegisterOffset_ = 0;
  uint32_t moduleTypeRegisterOffset_ = 0;
  uint32_t dmaApertureRegisterOffset_ = 0;
  uint32_t peluErrorRegisterOffset_ = 0;
  uint32_t resetCauseRegisterOffset_ = 0;
  bool configReady_ = false;
};

}  // namespace Hardware::Mox
