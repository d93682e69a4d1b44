// Hardware::Mox::MoxConfig: the configuration of one device: where its registers lie, its blocks,
// outputs, interrupt bits, transceiver slots and user FPGAs. A member of Config's collection
// moxConfig, tied to the device's MoxStatus by its constructor parameter status.
#pragma once

#include <tuple>

#include "model/blocks/FlashRate.h"
#include "model/blocks/ModeControlBlock.h"
#include "model/device/DriverConfig.h"
#include "model/status/MoxStatus.h"
#include "platform/fru/PciHam.h"
#include "platform/neighbours/FpgaProgrammer.h"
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
    virtual void onHam() {}
    virtual void onLocalBusHam(Kiv::Name) {}
    virtual void onLocalBusHamkivImmediate() {}
    virtual void onLocalBusHam() {}
    virtual void onSetClearGpo(Kiv::Name) {}
    virtual void onSetClearGpokivImmediate() {}
    virtual void onSetClearGpo() {}
    virtual void onRegisterGpo(Kiv::Name) {}
    virtual void onRegisterGpokivImmediate() {}
    virtual void onRegisterGpo() {}
    virtual void onInterruptBlockBit(Kiv::Name) {}
    virtual void onInterruptBlockBitkivImmediate() {}
    virtual void onInterruptBlockBit() {}
    virtual void onLedBlock(Kiv::Name) {}
    virtual void onLedBlockkivImmediate() {}
    virtual void onLedBlock() {}
    virtual void onFlashRate(Kiv::Name) {}
    virtual void onFlashRatekivImmediate() {}
    virtual void onFlashRate() {}
    virtual void onTempSensor(Kiv::Name) {}
    virtual void onTempSensorkivImmediate() {}
    virtual void onTempSensor() {}
    virtual void onFpgaProgrammer(Kiv::Name) {}
    virtual void onFpgaProgrammerkivImmediate() {}
    virtual void onFpgaProgrammer() {}
    virtual void onUserFpgaConfig(Kiv::Name) {}
    virtual void onUserFpgaConfigkivImmediate() {}
    virtual void onUserFpgaConfig() {}
    virtual void onSfpPlusConfig(Kiv::Name) {}
    virtual void onSfpPlusConfigkivImmediate() {}
    virtual void onSfpPlusConfig() {}
    virtual void onQsfpPlusConfig(Kiv::Name) {}
    virtual void onQsfpPlusConfigkivImmediate() {}
    virtual void onQsfpPlusConfig() {}
    virtual void onMboConfig(Kiv::Name) {}
    virtual void onMboConfigkivImmediate() {}
    virtual void onMboConfig() {}
    virtual void onCfp2Config(Kiv::Name) {}
    virtual void onCfp2ConfigkivImmediate() {}
    virtual void onCfp2Config() {}
    virtual void onModeControlBlock() {}
    virtual void onVoltageRailBlock(Kiv::Name) {}
    virtual void onVoltageRailBlockkivImmediate() {}
    virtual void onVoltageRailBlock() {}
    virtual void onRevisionRegisterOffset() {}
    virtual void onPhyTxEnableOffset() {}
    virtual void onScratchRegisterOffset() {}
    virtual void onTestFeaturesRegisterOffset() {}
    virtual void onModuleTypeRegisterOffset() {}
    virtual void onDmaApertureRegisterOffset() {}
    virtual void onPeluErrorRegisterOffset() {}
    virtual void onMicroblazeBlock() {}
    virtual void onDriverConfig() {}
    virtual void onSystemSoftReset() {}
    virtual void onSystemHardReset() {}
    virtual void onResetCauseRegisterOffset() {}
    virtual void onExtResetCauseConfig() {}
    virtual void onSatelliteHam(Kiv::Name) {}
    virtual void onSatelliteHamkivImmediate() {}
    virtual void onSatelliteHam() {}
    virtual void onConfigReady() {}
  };
  class Notifiee : public Kiv::NotifieeOf<MoxConfig, NotifieeConst> {};
  class _Type;

 private:
  template <class Child, Kiv::AttributeId kId, auto kHandler, Kiv::Match kMatch = Kiv::Match::kByArguments>
  using Collection = Kiv::ChildCollection<MoxConfig, Child, kId, kHandler, kMatch>;
  template <class Child, Kiv::AttributeId kId, auto kHandler>
  using Single = Kiv::SingleChild<MoxConfig, Child, kId, kHandler>;

  using HamChild = Single<Fru::PciHam, kHam, &NotifieeConst::onHam>;
  using LocalBusHamCollection = Collection<Fru::PciHam, kLocalBusHam, Kiv::keyed<Kiv::Name>(&NotifieeConst::onLocalBusHam)>;
  using FlashRateCollection = Collection<FlashRate, kFlashRate, Kiv::keyed<Kiv::Name>(&NotifieeConst::onFlashRate)>;
  using FpgaProgrammerCollection = Collection<Hardware::FpgaProgrammerConfig, kFpgaProgrammer,
                                              Kiv::keyed<Kiv::Name>(&NotifieeConst::onFpgaProgrammer), Kiv::Match::kByName>;
  using ModeControlBlockChild = Single<ModeControlBlock, kModeControlBlock, &NotifieeConst::onModeControlBlock>;
  using DriverConfigChild = Single<DriverConfig, kDriverConfig, &NotifieeConst::onDriverConfig>;
  using SatelliteHamCollection =
      Collection<Fru::SatelliteHam, kSatelliteHam, Kiv::keyed<Kiv::Name>(&NotifieeConst::onSatelliteHam)>;

 public:
  using LocalBusHamIterator = LocalBusHamCollection::Iterator;
  using FlashRateIterator = FlashRateCollection::Iterator;
  using FpgaProgrammerIterator = FpgaProgrammerCollection::Iterator;
  using SatelliteHamIterator = SatelliteHamCollection::Iterator;

  MoxConfig(Kiv::Name const& name, Kiv::Ptr<MoxStatus> const& status) : Entity(name), status_(status) {}

  Kiv::Ptr<MoxStatus> status() const { return kivAccessCountInc(), status_; }

  // ham (single child): the device's PCI hardware-access method
  Kiv::Ptr<Fru::PciHam> ham() const { return ham_.get(*this); }
  Kiv::Ptr<Fru::PciHam> hamIs(Kiv::Name const& name, uint32_t offset, uint32_t size, Kiv::String8 filename,
                              Kiv::Name deviceName, Kiv::String8 pciDeviceStatusDirName,
                              Inventory::PciAddress const& address, Inventory::PciId pciId,
                              bool terminateOnHardwareRemoval) {
    return ham_.instantiate(*this, name, offset, size, filename, deviceName, pciDeviceStatusDirName, address, pciId,
                            terminateOnHardwareRemoval);
  }
  Kiv::Ptr<Fru::PciHam> newHam(Kiv::Name const& name, uint32_t offset, uint32_t size, Kiv::String8 filename,
                               Kiv::Name deviceName, Kiv::String8 pciDeviceStatusDirName,
                               Inventory::PciAddress const& address, Inventory::PciId pciId,
                               bool terminateOnHardwareRemoval) {
    return ham_.create(*this, name, offset, size, filename, deviceName, pciDeviceStatusDirName, address, pciId,
                       terminateOnHardwareRemoval);
  }
  Kiv::Ptr<Fru::PciHam> hamDel() { return ham_.del(*this); }

  // localBusHam (keyed collection): further PCI hardware-access methods
  Kiv::Ptr<Fru::PciHam> localBusHam(Kiv::Name const& name) const { return localBusHam_.lookup(*this, name); }
  Kiv::Ptr<Fru::PciHam> localBusHamIs(Kiv::Name const& name, uint32_t offset, uint32_t size, Kiv::String8 filename,
                                      Kiv::Name deviceName, Kiv::String8 pciDeviceStatusDirName,
                                      Inventory::PciAddress const& address, Inventory::PciId pciId,
                                      bool terminateOnHardwareRemoval) {
    return localBusHam_.instantiate(*this, name, offset, size, filename, deviceName, pciDeviceStatusDirName, address,
                                    pciId, terminateOnHardwareRemoval);
  }
  Kiv::Ptr<Fru::PciHam> newLocalBusHam(Kiv::Name const& name, uint32_t offset, uint32_t size, Kiv::String8 filename,
                                       Kiv::Name deviceName, Kiv::String8 pciDeviceStatusDirName,
                                       Inventory::PciAddress const& address, Inventory::PciId pciId,
                                       bool terminateOnHardwareRemoval) {
    return localBusHam_.create(*this, name, offset, size, filename, deviceName, pciDeviceStatusDirName, address,
                               pciId, terminateOnHardwareRemoval);
  }
  Kiv::Ptr<Fru::PciHam> localBusHamDel(Kiv::Name const& name) { return localBusHam_.del(*this, name); }
  Kiv::Ptr<Fru::PciHam> localBusHamDel(LocalBusHamIterator& it) { return localBusHam_.del(*this, it); }
  void localBusHamDelAll() { localBusHam_.delAll(*this); }
  void localBusHamNotify(Kiv::Name const& name) const { localBusHam_.notify(*this, name); }
  LocalBusHamIterator localBusHamIter() const { return localBusHam_.begin(); }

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

  // fpgaProgrammer (keyed collection, matched by name alone)
  Kiv::Ptr<Hardware::FpgaProgrammerConfig> fpgaProgrammer(Kiv::Name const& name) const {
    return fpgaProgrammer_.lookup(*this, name);
  }
  Kiv::Ptr<Hardware::FpgaProgrammerConfig> fpgaProgrammerIs(Kiv::Name const& name, Kiv::Name const& ham_Name,
                                                            Fru::HamType ham_Kind, Kiv::Ptr<Fru::Ham> const& ham_Base,
                                                            uint32_t ham_Offset, uint32_t ham_Size,
                                                            Kiv::String8 const& ham_Filename) {
    return fpgaProgrammer_.instantiate(*this, name, ham_Name, ham_Kind, ham_Base, ham_Offset, ham_Size, ham_Filename);
  }
  Kiv::Ptr<Hardware::FpgaProgrammerConfig> newFpgaProgrammer(Kiv::Name const& name, Kiv::Name const& ham_Name,
                                                             Fru::HamType ham_Kind, Kiv::Ptr<Fru::Ham> const& ham_Base,
                                                             uint32_t ham_Offset, uint32_t ham_Size,
                                                             Kiv::String8 const& ham_Filename) {
    return fpgaProgrammer_.create(*this, name, ham_Name, ham_Kind, ham_Base, ham_Offset, ham_Size, ham_Filename);
  }
  Kiv::Ptr<Hardware::FpgaProgrammerConfig> fpgaProgrammerDel(Kiv::Name const& name) {
    return fpgaProgrammer_.del(*this, name);
  }
  Kiv::Ptr<Hardware::FpgaProgrammerConfig> fpgaProgrammerDel(FpgaProgrammerIterator& it) {
    return fpgaProgrammer_.del(*this, it);
  }
  void fpgaProgrammerDelAll() { fpgaProgrammer_.delAll(*this); }
  void fpgaProgrammerNotify(Kiv::Name const& name) const { fpgaProgrammer_.notify(*this, name); }
  FpgaProgrammerIterator fpgaProgrammerIter() const { return fpgaProgrammer_.begin(); }

  // modeControlBlock (single child)
  Kiv::Ptr<ModeControlBlock> modeControlBlock() const { return modeControlBlock_.get(*this); }
  Kiv::Ptr<ModeControlBlock> modeControlBlockIs(Kiv::Name const& name) {
    return modeControlBlock_.instantiate(*this, name);
  }
  Kiv::Ptr<ModeControlBlock> newModeControlBlock(Kiv::Name const& name) { return modeControlBlock_.create(*this, name); }
  Kiv::Ptr<ModeControlBlock> modeControlBlockDel() { return modeControlBlock_.del(*this); }

  // driverConfig (single child)
  Kiv::Ptr<DriverConfig> driverConfig() const { return driverConfig_.get(*this); }
  Kiv::Ptr<DriverConfig> driverConfigIs(Kiv::Name const& name, bool interruptIrqConfigured, uint32_t interruptIrq,
                                        bool crcErrorInterruptConfigured, uint32_t crcErrorInterruptIrq,
                                        bool crcErrorInterruptPanic, bool ptpOffsetsConfigured, uint32_t ptpHighOffset,
                                        uint32_t ptpLowOffset, bool msiConfigured, uint32_t msiRearmOffset,
                                        bool setIntrPoll, bool watchdogConfigured, uint32_t watchdogBlockOffset,
                                        bool nmiHandlerConfigured, NmiHandlerType nmiHandlerType, uint32_t nmiGpioBit) {
    return driverConfig_.instantiate(*this, name, interruptIrqConfigured, interruptIrq, crcErrorInterruptConfigured,
                                     crcErrorInterruptIrq, crcErrorInterruptPanic, ptpOffsetsConfigured, ptpHighOffset,
                                     ptpLowOffset, msiConfigured, msiRearmOffset, setIntrPoll, watchdogConfigured,
                                     watchdogBlockOffset, nmiHandlerConfigured, nmiHandlerType, nmiGpioBit);
  }
  Kiv::Ptr<DriverConfig> newDriverConfig(Kiv::Name const& name, bool interruptIrqConfigured, uint32_t interruptIrq,
                                         bool crcErrorInterruptConfigured, uint32_t crcErrorInterruptIrq,
                                         bool crcErrorInterruptPanic, bool ptpOffsetsConfigured, uint32_t ptpHighOffset,
                                         uint32_t ptpLowOffset, bool msiConfigured, uint32_t msiRearmOffset,
                                         bool setIntrPoll, bool watchdogConfigured, uint32_t watchdogBlockOffset,
                                         bool nmiHandlerConfigured, NmiHandlerType nmiHandlerType, uint32_t nmiGpioBit) {
    return driverConfig_.create(*this, name, interruptIrqConfigured, interruptIrq, crcErrorInterruptConfigured,
                                crcErrorInterruptIrq, crcErrorInterruptPanic, ptpOffsetsConfigured, ptpHighOffset,
                                ptpLowOffset, msiConfigured, msiRearmOffset, setIntrPoll, watchdogConfigured,
                                watchdogBlockOffset, nmiHandlerConfigured, nmiHandlerType, nmiGpioBit);
  }
  Kiv::Ptr<DriverConfig> driverConfigDel() { return driverConfig_.del(*this); }

  // satelliteHam (keyed collection): paged hardware-access methods
  Kiv::Ptr<Fru::SatelliteHam> satelliteHam(Kiv::Name const& name) const { return satelliteHam_.lookup(*this, name); }
  Kiv::Ptr<Fru::SatelliteHam> satelliteHamIs(Kiv::Name const& name, uint32_t offset, uint32_t size, uint32_t pageReg,
                                             uint32_t pageOffsetReg, uint32_t pageMask,
                                             Kiv::Ptr<Fru::Ham> const& underlyingHam) {
    return satelliteHam_.instantiate(*this, name, offset, size, pageReg, pageOffsetReg, pageMask, underlyingHam);
  }
  Kiv::Ptr<Fru::SatelliteHam> newSatelliteHam(Kiv::Name const& name, uint32_t offset, uint32_t size, uint32_t pageReg,
                                              uint32_t pageOffsetReg, uint32_t pageMask,
                                              Kiv::Ptr<Fru::Ham> const& underlyingHam) {
    return satelliteHam_.create(*this, name, offset, size, pageReg, pageOffsetReg, pageMask, underlyingHam);
  }
  Kiv::Ptr<Fru::SatelliteHam> satelliteHamDel(Kiv::Name const& name) { return satelliteHam_.del(*this, name); }
  Kiv::Ptr<Fru::SatelliteHam> satelliteHamDel(SatelliteHamIterator& it) { return satelliteHam_.del(*this, it); }
  void satelliteHamDelAll() { satelliteHam_.delAll(*this); }
  void satelliteHamNotify(Kiv::Name const& name) const { satelliteHam_.notify(*this, name); }
  SatelliteHamIterator satelliteHamIter() const { return satelliteHam_.begin(); }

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
  HamChild ham_;
  LocalBusHamCollection localBusHam_;
  Kiv::Ptr<MoxStatus> const status_;
  FlashRateCollection flashRate_;
  FpgaProgrammerCollection fpgaProgrammer_;
  ModeControlBlockChild modeControlBlock_;
  DriverConfigChild driverConfig_;
  SatelliteHamCollection satelliteHam_;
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
