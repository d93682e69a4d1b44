// Hardware::Mox::MoxConfig: the configuration of one device: where its registers lie, its blocks,
// outputs, interrupt bits, transceiver slots and user FPGAs. A member of Config's collection
// moxConfig, tied to the device's MoxStatus by its constructor parameter status.
#pragma once

#include <tuple>

#include <hwmox/hardware/InterruptBlockBit.h>
#include <hwmox/hardware/RegisterGpo.h>
#include <hwmox/hardware/SetClearGpo.h>
#include <hwmox/model/blocks/ExtResetCauseConfig.h>
#include <hwmox/model/blocks/FlashRate.h>
#include <hwmox/model/blocks/LedBlock.h>
#include <hwmox/model/blocks/MicroblazeConfig.h>
#include <hwmox/model/blocks/ModeControlBlock.h>
#include <hwmox/model/blocks/MoxTempSensorConfig.h>
#include <hwmox/model/blocks/SystemReset.h>
#include <hwmox/model/blocks/VoltageRailBlock.h>
#include <hwmox/model/device/DriverConfig.h>
#include <hwmox/model/status/MoxStatus.h>
#include <hwmox/model/userfpga/UserFpgaConfig.h>
#include <hwmox/model/xcvr/MoxXcvrConfig.h>
#include <hwmox/platform/fru/PciHam.h>
#include <hwmox/platform/kiv/Pattern.h>
#include <hwmox/platform/kiv/Table.h>
#include <hwmox/platform/kiv/Type.h>
#include <hwmox/platform/neighbours/FpgaProgrammer.h>

namespace Hardware::Mox {

// Gathers the description of one device as child objects and register offsets under attribute ids.
// Children come in two shapes: a single child, reached without a name, and a keyed collection,
// reached by name or iterator. For either shape the Is method goes through instantiate, the new
// method through create and the Del method through del, with this object passed as owner. Changes
// are reported through the matching NotifieeConst handlers. A creator passes the MoxStatus and
// then fills in children and offsets one by one. The destructor removes the children before it
// empties the list of reactors.
class MoxConfig : public Kiv::EntityOf<MoxConfig>, public Kiv::HashLink {
 public:
  // The 32 ids run from 258 to 289 without a gap and set the order used by the fields, the
  // kivDescription rows and the destructor's deletions. A new child needs an id, its handlers, an
  // alias, a field, its methods, a row and a deletion in the destructor.
  static constexpr Kiv::AttributeId kHam = 258;
  static constexpr Kiv::AttributeId kLocalBusHam = 259;
  // No handler belongs to this id: status is a constructor parameter in a const field, so it
  // cannot change during the object's life.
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
  // Seven plain register offsets take the ids 275 to 281. The eighth, kResetCauseRegisterOffset,
  // is 286, after the two reset children, so code must not treat the offsets as one run of ids.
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

  // Empty bodies let a reactor override just the handlers it needs. A single child or plain value
  // has one handler without arguments; a keyed collection has a keyed one, one ending in
  // kivImmediate and one without arguments. Overriding onLedBlock with a name in a derived class
  // hides the form without arguments, and the reverse, unless a using declaration brings both in.
  class NotifieeConst : public Kiv::NotifieeConstOf<MoxConfig> {
   public:
    // It brings no child with it, so a reactor calls ham() to see what is there now.
    virtual void onHam() {}
    // This keyed overload is the one handed to the collection's alias below; the name says which
    // entry to look up with localBusHam.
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
    // The new offset is not passed, and a reactor that watches several offsets needs one override
    // for each, as they share no handler.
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
    // True and false go through the same setter, so a reactor must read configReady() and not take
    // the call itself to mean ready.
    virtual void onConfigReady() {}
  };
  // Adds nothing of its own; NotifieeOf gets the handler set as a parameter, so the handlers are
  // declared once for both reactor classes.
  class Notifiee : public Kiv::NotifieeOf<MoxConfig, NotifieeConst> {};
  class _Type;
  class GenericIf_;

 private:
  // Fixes MoxConfig as the owner, so the aliases below name just the child type, id and handler.
  // kHandler is auto so that it can take what Kiv::keyed returns; the collection handlers are
  // overloaded, and a bare address would not tell the compiler which overload is meant. kMatch
  // defaults to kByArguments, and the fpgaProgrammer alias is the one that passes kByName instead.
  template <class Child, Kiv::AttributeId kId, auto kHandler, Kiv::Match kMatch = Kiv::Match::kByArguments>
  using Collection = Kiv::ChildCollection<MoxConfig, Child, kId, kHandler, kMatch>;
  // Takes the bare handler address, which works because a single child's handler has just one
  // form. There is no match parameter to choose here.
  template <class Child, Kiv::AttributeId kId, auto kHandler>
  using Single = Kiv::SingleChild<MoxConfig, Child, kId, kHandler>;

  using HamChild = Single<Fru::PciHam, kHam, &NotifieeConst::onHam>;
  using LocalBusHamCollection =
      Collection<Fru::PciHam, kLocalBusHam, Kiv::keyed<Kiv::Name>(&NotifieeConst::onLocalBusHam)>;
  using FlashRateCollection = Collection<FlashRate, kFlashRate, Kiv::keyed<Kiv::Name>(&NotifieeConst::onFlashRate)>;
  using FpgaProgrammerCollection =
      Collection<Hardware::FpgaProgrammerConfig, kFpgaProgrammer,
                 Kiv::keyed<Kiv::Name>(&NotifieeConst::onFpgaProgrammer), Kiv::Match::kByName>;
  using ModeControlBlockChild = Single<ModeControlBlock, kModeControlBlock, &NotifieeConst::onModeControlBlock>;
  using DriverConfigChild = Single<DriverConfig, kDriverConfig, &NotifieeConst::onDriverConfig>;
  using SatelliteHamCollection =
      Collection<Fru::SatelliteHam, kSatelliteHam, Kiv::keyed<Kiv::Name>(&NotifieeConst::onSatelliteHam)>;
  using SetClearGpoCollection =
      Collection<Hardware::SetClearGpo, kSetClearGpo, Kiv::keyed<Kiv::Name>(&NotifieeConst::onSetClearGpo)>;
  using RegisterGpoCollection =
      Collection<Hardware::RegisterGpo, kRegisterGpo, Kiv::keyed<Kiv::Name>(&NotifieeConst::onRegisterGpo)>;
  using InterruptBlockBitCollection =
      Collection<InterruptBlockBit, kInterruptBlockBit, Kiv::keyed<Kiv::Name>(&NotifieeConst::onInterruptBlockBit)>;
  using LedBlockCollection = Collection<LedBlock, kLedBlock, Kiv::keyed<Kiv::Name>(&NotifieeConst::onLedBlock)>;
  using TempSensorCollection =
      Collection<MoxTempSensorConfig, kTempSensor, Kiv::keyed<Kiv::Name>(&NotifieeConst::onTempSensor)>;
  using UserFpgaConfigCollection =
      Collection<UserFpgaConfig, kUserFpgaConfig, Kiv::keyed<Kiv::Name>(&NotifieeConst::onUserFpgaConfig)>;
  using SfpPlusConfigCollection =
      Collection<SfpPlusConfig, kSfpPlusConfig, Kiv::keyed<Kiv::Name>(&NotifieeConst::onSfpPlusConfig)>;
  using QsfpPlusConfigCollection =
      Collection<QsfpPlusConfig, kQsfpPlusConfig, Kiv::keyed<Kiv::Name>(&NotifieeConst::onQsfpPlusConfig)>;
  using MboConfigCollection = Collection<MboConfig, kMboConfig, Kiv::keyed<Kiv::Name>(&NotifieeConst::onMboConfig)>;
  using Cfp2ConfigCollection = Collection<Cfp2Config, kCfp2Config, Kiv::keyed<Kiv::Name>(&NotifieeConst::onCfp2Config)>;
  using VoltageRailBlockCollection =
      Collection<VoltageRailBlock, kVoltageRailBlock, Kiv::keyed<Kiv::Name>(&NotifieeConst::onVoltageRailBlock)>;
  using MicroblazeBlockChild = Single<MicroblazeConfig, kMicroblazeBlock, &NotifieeConst::onMicroblazeBlock>;
  using SystemSoftResetChild = Single<SystemReset, kSystemSoftReset, &NotifieeConst::onSystemSoftReset>;
  using SystemHardResetChild = Single<SystemReset, kSystemHardReset, &NotifieeConst::onSystemHardReset>;
  using ExtResetCauseConfigChild =
      Single<ExtResetCauseConfig, kExtResetCauseConfig, &NotifieeConst::onExtResetCauseConfig>;

 public:
  using LocalBusHamIterator = LocalBusHamCollection::Iterator;
  using FlashRateIterator = FlashRateCollection::Iterator;
  using FpgaProgrammerIterator = FpgaProgrammerCollection::Iterator;
  using SatelliteHamIterator = SatelliteHamCollection::Iterator;
  using SetClearGpoIterator = SetClearGpoCollection::Iterator;
  using RegisterGpoIterator = RegisterGpoCollection::Iterator;
  using InterruptBlockBitIterator = InterruptBlockBitCollection::Iterator;
  using LedBlockIterator = LedBlockCollection::Iterator;
  using TempSensorIterator = TempSensorCollection::Iterator;
  using UserFpgaConfigIterator = UserFpgaConfigCollection::Iterator;
  using SfpPlusConfigIterator = SfpPlusConfigCollection::Iterator;
  using QsfpPlusConfigIterator = QsfpPlusConfigCollection::Iterator;
  using MboConfigIterator = MboConfigCollection::Iterator;
  using Cfp2ConfigIterator = Cfp2ConfigCollection::Iterator;
  using VoltageRailBlockIterator = VoltageRailBlockCollection::Iterator;

  // Children, offsets and the ready flag are not parameters: they start at their defaults and are
  // filled in through the methods below. The status handle cannot be changed afterwards, and
  // status() returns what was passed here, null included.
  MoxConfig(Kiv::Name const& name, Kiv::Ptr<MoxStatus> const& status) : EntityOf(name), status_(status) {}

  // The comma operator runs the access count first and then yields the field, so a read counts
  // even on a const object. The result is a handle by value, and the MoxStatus behind it is not
  // const: a holder of a const MoxConfig can still change the status.
  Kiv::Ptr<MoxStatus> status() const { return kivAccessCountInc(), status_; }

  // ham (single child): the device's PCI hardware-access method
  Kiv::Ptr<Fru::PciHam> ham() const { return ham_.get(*this); }
  // Takes the parts that describe a PciHam, not a finished one, and returns the child's handle.
  // offset and size are neighbours of the same type, so a swap compiles. The list is forwarded
  // unchanged and in the same order, which is why a new parameter has to appear both in the
  // signature and in the forwarding call.
  Kiv::Ptr<Fru::PciHam> hamIs(Kiv::Name const& name, uint32_t offset, uint32_t size, Kiv::String8 filename,
                              Kiv::Name deviceName, Kiv::String8 pciDeviceStatusDirName,
                              Inventory::PciAddress const& address, Inventory::PciId pciId,
                              bool terminateOnHardwareRemoval) {
    return ham_.instantiate(*this, name, offset, size, filename, deviceName, pciDeviceStatusDirName, address, pciId,
                            terminateOnHardwareRemoval);
  }
  // The one difference from hamIs is create in place of instantiate; the arguments are the same,
  // so a parameter added to one has to be added to the other.
  Kiv::Ptr<Fru::PciHam> newHam(Kiv::Name const& name, uint32_t offset, uint32_t size, Kiv::String8 filename,
                               Kiv::Name deviceName, Kiv::String8 pciDeviceStatusDirName,
                               Inventory::PciAddress const& address, Inventory::PciId pciId,
                               bool terminateOnHardwareRemoval) {
    return ham_.create(*this, name, offset, size, filename, deviceName, pciDeviceStatusDirName, address, pciId,
                       terminateOnHardwareRemoval);
  }
  // The destructor calls this before any other deletion and drops the returned handle. Children
  // such as the setClearGpo entries, which are created with a handle to a Ham, are still in their
  // collections at that moment.
  Kiv::Ptr<Fru::PciHam> hamDel() { return ham_.del(*this); }

  // localBusHam (keyed collection): further PCI hardware-access methods
  Kiv::Ptr<Fru::PciHam> localBusHam(Kiv::Name const& name) const { return localBusHam_.lookup(*this, name); }
  // Same child type and argument list as hamIs. Just the slot differs: here the name picks an
  // entry, so several can stand side by side, and a change is told through onLocalBusHam and not
  // onHam.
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
    return localBusHam_.create(*this, name, offset, size, filename, deviceName, pciDeviceStatusDirName, address, pciId,
                               terminateOnHardwareRemoval);
  }
  Kiv::Ptr<Fru::PciHam> localBusHamDel(Kiv::Name const& name) { return localBusHam_.del(*this, name); }
  // The reference is not const, so the collection can update the iterator while it deletes. A
  // temporary from localBusHamIter() does not bind; keep the iterator in a variable.
  Kiv::Ptr<Fru::PciHam> localBusHamDel(LocalBusHamIterator& it) { return localBusHam_.del(*this, it); }
  // Also run by the destructor, so it has to work while the object is being torn down.
  void localBusHamDelAll() { localBusHam_.delAll(*this); }
  // Const, because it sends the notice for a name without altering the collection, and so it can
  // be called on a const MoxConfig.
  void localBusHamNotify(Kiv::Name const& name) const { localBusHam_.notify(*this, name); }
  // begin gets no owner, unlike lookup and del. LocalBusHamIterator is a public name for a type
  // nested in a private alias, so outside code can store the iterator but cannot name the
  // collection.
  LocalBusHamIterator localBusHamIter() const { return localBusHam_.begin(); }

  // flashRate (keyed collection)
  Kiv::Ptr<FlashRate> flashRate(Kiv::Name const& name) const { return flashRate_.lookup(*this, name); }
  // A flash rate is described by its name and one offset. This class does not compare offsets
  // between entries, so keeping them distinct is up to the caller.
  Kiv::Ptr<FlashRate> flashRateIs(Kiv::Name const& name, uint32_t offset) {
    return flashRate_.instantiate(*this, name, offset);
  }
  Kiv::Ptr<FlashRate> newFlashRate(Kiv::Name const& name, uint32_t offset) {
    return flashRate_.create(*this, name, offset);
  }
  Kiv::Ptr<FlashRate> flashRateDel(Kiv::Name const& name) { return flashRate_.del(*this, name); }
  Kiv::Ptr<FlashRate> flashRateDel(FlashRateIterator& it) { return flashRate_.del(*this, it); }
  void flashRateDelAll() { flashRate_.delAll(*this); }
  void flashRateNotify(Kiv::Name const& name) const { flashRate_.notify(*this, name); }
  FlashRateIterator flashRateIter() const { return flashRate_.begin(); }
  // The one collection of this class with a count method; for the others a caller walks the
  // iterator. It tells how many entries there are, not which names exist.
  uint32_t flashRates() const { return flashRate_.size(); }

  // fpgaProgrammer (keyed collection, matched by name alone)
  Kiv::Ptr<Hardware::FpgaProgrammerConfig> fpgaProgrammer(Kiv::Name const& name) const {
    return fpgaProgrammer_.lookup(*this, name);
  }
  // The ham_ parameters spell out a Ham piece by piece: name, kind, base, offset, size and file
  // name, where setClearGpoIs takes a finished handle. Because the match is by name alone, the
  // ham_ values play no part in it: a call with a known name but ham_Offset 0x100 in place of
  // 0x200 still counts as a match. Do not rely on this call to notice that the values differ.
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
  // Takes a name though the slot holds one child and modeControlBlock() needs none to find it.
  // Whatever else a ModeControlBlock holds has to be set through the returned handle.
  Kiv::Ptr<ModeControlBlock> modeControlBlockIs(Kiv::Name const& name) {
    return modeControlBlock_.instantiate(*this, name);
  }
  Kiv::Ptr<ModeControlBlock> newModeControlBlock(Kiv::Name const& name) {
    return modeControlBlock_.create(*this, name);
  }
  Kiv::Ptr<ModeControlBlock> modeControlBlockDel() { return modeControlBlock_.del(*this); }

  // driverConfig (single child)
  Kiv::Ptr<DriverConfig> driverConfig() const { return driverConfig_.get(*this); }
  // After the name come the sixteen constructor values of DriverConfig, forwarded in that
  // constructor's order. The DMA-engine values and the four maps are not among them; set those
  // through the returned handle, for example with toldmaBlockOffsetIs or interruptMaskIs. Bools
  // and uint32_t values are mixed, so compare a call with DriverConfig's parameter list.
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
  // Must keep step with driverConfigIs: adding a DriverConfig parameter means changing the
  // signature and the forwarded list in both.
  Kiv::Ptr<DriverConfig> newDriverConfig(Kiv::Name const& name, bool interruptIrqConfigured, uint32_t interruptIrq,
                                         bool crcErrorInterruptConfigured, uint32_t crcErrorInterruptIrq,
                                         bool crcErrorInterruptPanic, bool ptpOffsetsConfigured, uint32_t ptpHighOffset,
                                         uint32_t ptpLowOffset, bool msiConfigured, uint32_t msiRearmOffset,
                                         bool setIntrPoll, bool watchdogConfigured, uint32_t watchdogBlockOffset,
                                         bool nmiHandlerConfigured, NmiHandlerType nmiHandlerType,
                                         uint32_t nmiGpioBit) {
    return driverConfig_.create(*this, name, interruptIrqConfigured, interruptIrq, crcErrorInterruptConfigured,
                                crcErrorInterruptIrq, crcErrorInterruptPanic, ptpOffsetsConfigured, ptpHighOffset,
                                ptpLowOffset, msiConfigured, msiRearmOffset, setIntrPoll, watchdogConfigured,
                                watchdogBlockOffset, nmiHandlerConfigured, nmiHandlerType, nmiGpioBit);
  }
  // The maps and DMA-engine values belong to the child, so a replacement made with other
  // constructor values starts without them and has to be filled again.
  Kiv::Ptr<DriverConfig> driverConfigDel() { return driverConfig_.del(*this); }

  // satelliteHam (keyed collection): paged hardware-access methods
  Kiv::Ptr<Fru::SatelliteHam> satelliteHam(Kiv::Name const& name) const { return satelliteHam_.lookup(*this, name); }
  // The last argument is a handle to another Ham, so that one has to be made first. Before it
  // stand five uint32_t values in a row, offset, size, pageReg, pageOffsetReg and pageMask, whose
  // order the compiler cannot check; compare a call with this list by hand.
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
  // The last deletion in the destructor, in keeping with id 288; the list of reactors is emptied
  // after it. Until then reactors are still in place to be told.
  void satelliteHamDelAll() { satelliteHam_.delAll(*this); }
  void satelliteHamNotify(Kiv::Name const& name) const { satelliteHam_.notify(*this, name); }
  SatelliteHamIterator satelliteHamIter() const { return satelliteHam_.begin(); }

  // setClearGpo (keyed collection)
  Kiv::Ptr<Hardware::SetClearGpo> setClearGpo(Kiv::Name const& name) const { return setClearGpo_.lookup(*this, name); }
  // Unlike fpgaProgrammerIs it takes a finished Ham handle. bit is a uint8_t: a wider argument
  // keeps its low eight bits, so 256 arrives as 0.
  Kiv::Ptr<Hardware::SetClearGpo> setClearGpoIs(Kiv::Name const& name, Kiv::Ptr<Fru::Ham> const& ham, uint32_t offset,
                                                uint8_t bit) {
    return setClearGpo_.instantiate(*this, name, ham, offset, bit);
  }
  Kiv::Ptr<Hardware::SetClearGpo> newSetClearGpo(Kiv::Name const& name, Kiv::Ptr<Fru::Ham> const& ham, uint32_t offset,
                                                 uint8_t bit) {
    return setClearGpo_.create(*this, name, ham, offset, bit);
  }
  Kiv::Ptr<Hardware::SetClearGpo> setClearGpoDel(Kiv::Name const& name) { return setClearGpo_.del(*this, name); }
  Kiv::Ptr<Hardware::SetClearGpo> setClearGpoDel(SetClearGpoIterator& it) { return setClearGpo_.del(*this, it); }
  void setClearGpoDelAll() { setClearGpo_.delAll(*this); }
  void setClearGpoNotify(Kiv::Name const& name) const { setClearGpo_.notify(*this, name); }
  SetClearGpoIterator setClearGpoIter() const { return setClearGpo_.begin(); }

  // registerGpo (keyed collection)
  Kiv::Ptr<Hardware::RegisterGpo> registerGpo(Kiv::Name const& name) const { return registerGpo_.lookup(*this, name); }
  // The argument list equals that of setClearGpoIs, so a call to the wrong one of the two
  // compiles. The child class is what differs, and the collections are separate: the same name may
  // be present in both.
  Kiv::Ptr<Hardware::RegisterGpo> registerGpoIs(Kiv::Name const& name, Kiv::Ptr<Fru::Ham> const& ham, uint32_t offset,
                                                uint8_t bit) {
    return registerGpo_.instantiate(*this, name, ham, offset, bit);
  }
  Kiv::Ptr<Hardware::RegisterGpo> newRegisterGpo(Kiv::Name const& name, Kiv::Ptr<Fru::Ham> const& ham, uint32_t offset,
                                                 uint8_t bit) {
    return registerGpo_.create(*this, name, ham, offset, bit);
  }
  Kiv::Ptr<Hardware::RegisterGpo> registerGpoDel(Kiv::Name const& name) { return registerGpo_.del(*this, name); }
  Kiv::Ptr<Hardware::RegisterGpo> registerGpoDel(RegisterGpoIterator& it) { return registerGpo_.del(*this, it); }
  void registerGpoDelAll() { registerGpo_.delAll(*this); }
  void registerGpoNotify(Kiv::Name const& name) const { registerGpo_.notify(*this, name); }
  RegisterGpoIterator registerGpoIter() const { return registerGpo_.begin(); }

  // interruptBlockBit (keyed collection)
  Kiv::Ptr<InterruptBlockBit> interruptBlockBit(Kiv::Name const& name) const {
    return interruptBlockBit_.lookup(*this, name);
  }
  // Adds registerIndex after bit. The two differ in width but convert silently, so swapping them
  // compiles, and an index of 300 passed as bit would arrive as 44.
  Kiv::Ptr<InterruptBlockBit> interruptBlockBitIs(Kiv::Name const& name, Kiv::Ptr<Fru::Ham> const& ham, uint32_t offset,
                                                  uint8_t bit, uint32_t registerIndex) {
    return interruptBlockBit_.instantiate(*this, name, ham, offset, bit, registerIndex);
  }
  Kiv::Ptr<InterruptBlockBit> newInterruptBlockBit(Kiv::Name const& name, Kiv::Ptr<Fru::Ham> const& ham,
                                                   uint32_t offset, uint8_t bit, uint32_t registerIndex) {
    return interruptBlockBit_.create(*this, name, ham, offset, bit, registerIndex);
  }
  Kiv::Ptr<InterruptBlockBit> interruptBlockBitDel(Kiv::Name const& name) {
    return interruptBlockBit_.del(*this, name);
  }
  Kiv::Ptr<InterruptBlockBit> interruptBlockBitDel(InterruptBlockBitIterator& it) {
    return interruptBlockBit_.del(*this, it);
  }
  void interruptBlockBitDelAll() { interruptBlockBit_.delAll(*this); }
  void interruptBlockBitNotify(Kiv::Name const& name) const { interruptBlockBit_.notify(*this, name); }
  InterruptBlockBitIterator interruptBlockBitIter() const { return interruptBlockBit_.begin(); }

  // ledBlock (keyed collection)
  Kiv::Ptr<LedBlock> ledBlock(Kiv::Name const& name) const { return ledBlock_.lookup(*this, name); }
  // The LED configuration is passed as a handle and has to be made beforehand; offset comes before
  // it, where setClearGpoIs has its handle first.
  Kiv::Ptr<LedBlock> ledBlockIs(Kiv::Name const& name, uint32_t offset,
                                Kiv::Ptr<Hardware::Led::LedConfig> const& ledConfig) {
    return ledBlock_.instantiate(*this, name, offset, ledConfig);
  }
  Kiv::Ptr<LedBlock> newLedBlock(Kiv::Name const& name, uint32_t offset,
                                 Kiv::Ptr<Hardware::Led::LedConfig> const& ledConfig) {
    return ledBlock_.create(*this, name, offset, ledConfig);
  }
  Kiv::Ptr<LedBlock> ledBlockDel(Kiv::Name const& name) { return ledBlock_.del(*this, name); }
  Kiv::Ptr<LedBlock> ledBlockDel(LedBlockIterator& it) { return ledBlock_.del(*this, it); }
  void ledBlockDelAll() { ledBlock_.delAll(*this); }
  void ledBlockNotify(Kiv::Name const& name) const { ledBlock_.notify(*this, name); }
  LedBlockIterator ledBlockIter() const { return ledBlock_.begin(); }

  // tempSensor (keyed collection)
  Kiv::Ptr<MoxTempSensorConfig> tempSensor(Kiv::Name const& name) const { return tempSensor_.lookup(*this, name); }
  // The handle points to a const TempSensorConfig, so the sensor entry can read that configuration
  // but not change it through this handle.
  Kiv::Ptr<MoxTempSensorConfig> tempSensorIs(
      Kiv::Name const& name, uint32_t regOffset,
      Kiv::Ptr<Environment::Temperature::TempSensorConfig const> const& tempSensorEnvConfig) {
    return tempSensor_.instantiate(*this, name, regOffset, tempSensorEnvConfig);
  }
  Kiv::Ptr<MoxTempSensorConfig> newTempSensor(
      Kiv::Name const& name, uint32_t regOffset,
      Kiv::Ptr<Environment::Temperature::TempSensorConfig const> const& tempSensorEnvConfig) {
    return tempSensor_.create(*this, name, regOffset, tempSensorEnvConfig);
  }
  Kiv::Ptr<MoxTempSensorConfig> tempSensorDel(Kiv::Name const& name) { return tempSensor_.del(*this, name); }
  Kiv::Ptr<MoxTempSensorConfig> tempSensorDel(TempSensorIterator& it) { return tempSensor_.del(*this, it); }
  void tempSensorDelAll() { tempSensor_.delAll(*this); }
  void tempSensorNotify(Kiv::Name const& name) const { tempSensor_.notify(*this, name); }
  TempSensorIterator tempSensorIter() const { return tempSensor_.begin(); }

  // userFpgaConfig (keyed collection)
  Kiv::Ptr<UserFpgaConfig> userFpgaConfig(Kiv::Name const& name) const { return userFpgaConfig_.lookup(*this, name); }
  // Two offsets of the same type follow the name, revision first and scratch second; the compiler
  // does not notice a swap. They belong to the user FPGA entry and are apart from
  // revisionRegisterOffset and scratchRegisterOffset of the device itself.
  Kiv::Ptr<UserFpgaConfig> userFpgaConfigIs(Kiv::Name const& name, uint32_t revisionRegOffset,
                                            uint32_t scratchRegOffset, Kiv::Seconds const& pollInterval) {
    return userFpgaConfig_.instantiate(*this, name, revisionRegOffset, scratchRegOffset, pollInterval);
  }
  Kiv::Ptr<UserFpgaConfig> newUserFpgaConfig(Kiv::Name const& name, uint32_t revisionRegOffset,
                                             uint32_t scratchRegOffset, Kiv::Seconds const& pollInterval) {
    return userFpgaConfig_.create(*this, name, revisionRegOffset, scratchRegOffset, pollInterval);
  }
  Kiv::Ptr<UserFpgaConfig> userFpgaConfigDel(Kiv::Name const& name) { return userFpgaConfig_.del(*this, name); }
  Kiv::Ptr<UserFpgaConfig> userFpgaConfigDel(UserFpgaConfigIterator& it) { return userFpgaConfig_.del(*this, it); }
  void userFpgaConfigDelAll() { userFpgaConfig_.delAll(*this); }
  void userFpgaConfigNotify(Kiv::Name const& name) const { userFpgaConfig_.notify(*this, name); }
  UserFpgaConfigIterator userFpgaConfigIter() const { return userFpgaConfig_.begin(); }

  // sfpPlusConfig (keyed collection)
  Kiv::Ptr<SfpPlusConfig> sfpPlusConfig(Kiv::Name const& name) const { return sfpPlusConfig_.lookup(*this, name); }
  // SFP+, QSFP+ and CFP2 entries take the same two arguments, a name and an offset, but live in
  // three collections with their own handlers. A name is looked up in one collection only, so a
  // caller has to ask the right one.
  Kiv::Ptr<SfpPlusConfig> sfpPlusConfigIs(Kiv::Name const& name, uint32_t offset) {
    return sfpPlusConfig_.instantiate(*this, name, offset);
  }
  Kiv::Ptr<SfpPlusConfig> newSfpPlusConfig(Kiv::Name const& name, uint32_t offset) {
    return sfpPlusConfig_.create(*this, name, offset);
  }
  Kiv::Ptr<SfpPlusConfig> sfpPlusConfigDel(Kiv::Name const& name) { return sfpPlusConfig_.del(*this, name); }
  Kiv::Ptr<SfpPlusConfig> sfpPlusConfigDel(SfpPlusConfigIterator& it) { return sfpPlusConfig_.del(*this, it); }
  void sfpPlusConfigDelAll() { sfpPlusConfig_.delAll(*this); }
  void sfpPlusConfigNotify(Kiv::Name const& name) const { sfpPlusConfig_.notify(*this, name); }
  SfpPlusConfigIterator sfpPlusConfigIter() const { return sfpPlusConfig_.begin(); }

  // qsfpPlusConfig (keyed collection)
  Kiv::Ptr<QsfpPlusConfig> qsfpPlusConfig(Kiv::Name const& name) const { return qsfpPlusConfig_.lookup(*this, name); }
  Kiv::Ptr<QsfpPlusConfig> qsfpPlusConfigIs(Kiv::Name const& name, uint32_t offset) {
    return qsfpPlusConfig_.instantiate(*this, name, offset);
  }
  Kiv::Ptr<QsfpPlusConfig> newQsfpPlusConfig(Kiv::Name const& name, uint32_t offset) {
    return qsfpPlusConfig_.create(*this, name, offset);
  }
  Kiv::Ptr<QsfpPlusConfig> qsfpPlusConfigDel(Kiv::Name const& name) { return qsfpPlusConfig_.del(*this, name); }
  Kiv::Ptr<QsfpPlusConfig> qsfpPlusConfigDel(QsfpPlusConfigIterator& it) { return qsfpPlusConfig_.del(*this, it); }
  void qsfpPlusConfigDelAll() { qsfpPlusConfig_.delAll(*this); }
  void qsfpPlusConfigNotify(Kiv::Name const& name) const { qsfpPlusConfig_.notify(*this, name); }
  QsfpPlusConfigIterator qsfpPlusConfigIter() const { return qsfpPlusConfig_.begin(); }

  // mboConfig (keyed collection)
  Kiv::Ptr<MboConfig> mboConfig(Kiv::Name const& name) const { return mboConfig_.lookup(*this, name); }
  // Takes one argument more than the other transceiver entries: a handle to the Gpo for its reset,
  // which therefore has to be made first.
  Kiv::Ptr<MboConfig> mboConfigIs(Kiv::Name const& name, uint32_t offset, Kiv::Ptr<Fru::Gpo> const& reset) {
    return mboConfig_.instantiate(*this, name, offset, reset);
  }
  Kiv::Ptr<MboConfig> newMboConfig(Kiv::Name const& name, uint32_t offset, Kiv::Ptr<Fru::Gpo> const& reset) {
    return mboConfig_.create(*this, name, offset, reset);
  }
  Kiv::Ptr<MboConfig> mboConfigDel(Kiv::Name const& name) { return mboConfig_.del(*this, name); }
  Kiv::Ptr<MboConfig> mboConfigDel(MboConfigIterator& it) { return mboConfig_.del(*this, it); }
  void mboConfigDelAll() { mboConfig_.delAll(*this); }
  void mboConfigNotify(Kiv::Name const& name) const { mboConfig_.notify(*this, name); }
  MboConfigIterator mboConfigIter() const { return mboConfig_.begin(); }

  // cfp2Config (keyed collection)
  Kiv::Ptr<Cfp2Config> cfp2Config(Kiv::Name const& name) const { return cfp2Config_.lookup(*this, name); }
  Kiv::Ptr<Cfp2Config> cfp2ConfigIs(Kiv::Name const& name, uint32_t offset) {
    return cfp2Config_.instantiate(*this, name, offset);
  }
  Kiv::Ptr<Cfp2Config> newCfp2Config(Kiv::Name const& name, uint32_t offset) {
    return cfp2Config_.create(*this, name, offset);
  }
  Kiv::Ptr<Cfp2Config> cfp2ConfigDel(Kiv::Name const& name) { return cfp2Config_.del(*this, name); }
  Kiv::Ptr<Cfp2Config> cfp2ConfigDel(Cfp2ConfigIterator& it) { return cfp2Config_.del(*this, it); }
  void cfp2ConfigDelAll() { cfp2Config_.delAll(*this); }
  void cfp2ConfigNotify(Kiv::Name const& name) const { cfp2Config_.notify(*this, name); }
  Cfp2ConfigIterator cfp2ConfigIter() const { return cfp2Config_.begin(); }

  // voltageRailBlock (keyed collection)
  Kiv::Ptr<VoltageRailBlock> voltageRailBlock(Kiv::Name const& name) const {
    return voltageRailBlock_.lookup(*this, name);
  }
  // Just the name is given, so a new rail starts with its offsets at 0. The caller goes on with
  // the returned handle, calling regOffsetIs, controlBitOffsetIs and so on. An onVoltageRailBlock
  // reactor may therefore meet a rail that is not filled in yet and should watch the rail itself
  // through VoltageRailBlock's handlers.
  Kiv::Ptr<VoltageRailBlock> voltageRailBlockIs(Kiv::Name const& name) {
    return voltageRailBlock_.instantiate(*this, name);
  }
  Kiv::Ptr<VoltageRailBlock> newVoltageRailBlock(Kiv::Name const& name) {
    return voltageRailBlock_.create(*this, name);
  }
  Kiv::Ptr<VoltageRailBlock> voltageRailBlockDel(Kiv::Name const& name) { return voltageRailBlock_.del(*this, name); }
  Kiv::Ptr<VoltageRailBlock> voltageRailBlockDel(VoltageRailBlockIterator& it) {
    return voltageRailBlock_.del(*this, it);
  }
  void voltageRailBlockDelAll() { voltageRailBlock_.delAll(*this); }
  void voltageRailBlockNotify(Kiv::Name const& name) const { voltageRailBlock_.notify(*this, name); }
  VoltageRailBlockIterator voltageRailBlockIter() const { return voltageRailBlock_.begin(); }

  // microblazeBlock (single child)
  Kiv::Ptr<MicroblazeConfig> microblazeBlock() const { return microblazeBlock_.get(*this); }
  // controlBitOffset is a uint32_t here while the attribute of the same name in VoltageRailBlock
  // is a uint8_t, so a value above 255 fits here but not there. The three numbers share one type
  // and are forwarded in the order control bit, imem, dmem.
  Kiv::Ptr<MicroblazeConfig> microblazeBlockIs(Kiv::Name const& name, uint32_t controlBitOffset, uint32_t imemOffset,
                                               uint32_t dmemOffset) {
    return microblazeBlock_.instantiate(*this, name, controlBitOffset, imemOffset, dmemOffset);
  }
  Kiv::Ptr<MicroblazeConfig> newMicroblazeBlock(Kiv::Name const& name, uint32_t controlBitOffset, uint32_t imemOffset,
                                                uint32_t dmemOffset) {
    return microblazeBlock_.create(*this, name, controlBitOffset, imemOffset, dmemOffset);
  }
  Kiv::Ptr<MicroblazeConfig> microblazeBlockDel() { return microblazeBlock_.del(*this); }

  // systemSoftReset (single child)
  Kiv::Ptr<SystemReset> systemSoftReset() const { return systemSoftReset_.get(*this); }
  // Soft and hard reset use the same child class in two slots. The slot does not set the reset
  // type: the caller passes resetType, and this class does not compare it with the slot.
  Kiv::Ptr<SystemReset> systemSoftResetIs(Kiv::Name const& name, Kiv::Ptr<Fru::Ham> const& ham, uint32_t offset,
                                          SystemReset::ResetType resetType) {
    return systemSoftReset_.instantiate(*this, name, ham, offset, resetType);
  }
  Kiv::Ptr<SystemReset> newSystemSoftReset(Kiv::Name const& name, Kiv::Ptr<Fru::Ham> const& ham, uint32_t offset,
                                           SystemReset::ResetType resetType) {
    return systemSoftReset_.create(*this, name, ham, offset, resetType);
  }
  Kiv::Ptr<SystemReset> systemSoftResetDel() { return systemSoftReset_.del(*this); }

  // systemHardReset (single child)
  Kiv::Ptr<SystemReset> systemHardReset() const { return systemHardReset_.get(*this); }
  // Independent of the soft reset slot: creating or deleting one leaves the other in place.
  // Reactors hear of it through onSystemHardReset.
  Kiv::Ptr<SystemReset> systemHardResetIs(Kiv::Name const& name, Kiv::Ptr<Fru::Ham> const& ham, uint32_t offset,
                                          SystemReset::ResetType resetType) {
    return systemHardReset_.instantiate(*this, name, ham, offset, resetType);
  }
  Kiv::Ptr<SystemReset> newSystemHardReset(Kiv::Name const& name, Kiv::Ptr<Fru::Ham> const& ham, uint32_t offset,
                                           SystemReset::ResetType resetType) {
    return systemHardReset_.create(*this, name, ham, offset, resetType);
  }
  Kiv::Ptr<SystemReset> systemHardResetDel() { return systemHardReset_.del(*this); }

  // extResetCauseConfig (single child)
  Kiv::Ptr<ExtResetCauseConfig> extResetCauseConfig() const { return extResetCauseConfig_.get(*this); }
  // Not the same as resetCauseRegisterOffset, a plain number of the MoxConfig itself; this one is
  // a child with its own regOffset, and setting one does not affect the other.
  Kiv::Ptr<ExtResetCauseConfig> extResetCauseConfigIs(Kiv::Name const& name, uint32_t regOffset) {
    return extResetCauseConfig_.instantiate(*this, name, regOffset);
  }
  Kiv::Ptr<ExtResetCauseConfig> newExtResetCauseConfig(Kiv::Name const& name, uint32_t regOffset) {
    return extResetCauseConfig_.create(*this, name, regOffset);
  }
  Kiv::Ptr<ExtResetCauseConfig> extResetCauseConfigDel() { return extResetCauseConfig_.del(*this); }

  // Register offsets and the ready flag.
  uint32_t revisionRegisterOffset() const { return kivAccessCountInc(), revisionRegisterOffset_; }
  // The setters of this group hand owner, field, value and id to Kiv::setAttribute, with the
  // handler as a template argument. Handler, field and id must name the same attribute; the
  // compiler does not catch a mix-up between two uint32_t offsets, and reactors would then be told
  // of the wrong one. Copying a setter therefore means changing all three.
  void revisionRegisterOffsetIs(uint32_t v) {
    Kiv::setAttribute<&NotifieeConst::onRevisionRegisterOffset>(*this, revisionRegisterOffset_, v,
                                                                kRevisionRegisterOffset);
  }
  // 0 is both the starting value and a possible offset, so the getter alone cannot show that an
  // offset was never set.
  uint32_t phyTxEnableOffset() const { return kivAccessCountInc(), phyTxEnableOffset_; }
  void phyTxEnableOffsetIs(uint32_t v) {
    Kiv::setAttribute<&NotifieeConst::onPhyTxEnableOffset>(*this, phyTxEnableOffset_, v, kPhyTxEnableOffset);
  }
  uint32_t scratchRegisterOffset() const { return kivAccessCountInc(), scratchRegisterOffset_; }
  void scratchRegisterOffsetIs(uint32_t v) {
    Kiv::setAttribute<&NotifieeConst::onScratchRegisterOffset>(*this, scratchRegisterOffset_, v,
                                                               kScratchRegisterOffset);
  }
  uint32_t testFeaturesRegisterOffset() const { return kivAccessCountInc(), testFeaturesRegisterOffset_; }
  void testFeaturesRegisterOffsetIs(uint32_t v) {
    Kiv::setAttribute<&NotifieeConst::onTestFeaturesRegisterOffset>(*this, testFeaturesRegisterOffset_, v,
                                                                    kTestFeaturesRegisterOffset);
  }
  uint32_t moduleTypeRegisterOffset() const { return kivAccessCountInc(), moduleTypeRegisterOffset_; }
  // This class checks neither range nor alignment and does not compare the offset with the size
  // given to ham, so the caller answers for it.
  void moduleTypeRegisterOffsetIs(uint32_t v) {
    Kiv::setAttribute<&NotifieeConst::onModuleTypeRegisterOffset>(*this, moduleTypeRegisterOffset_, v,
                                                                  kModuleTypeRegisterOffset);
  }
  uint32_t dmaApertureRegisterOffset() const { return kivAccessCountInc(), dmaApertureRegisterOffset_; }
  void dmaApertureRegisterOffsetIs(uint32_t v) {
    Kiv::setAttribute<&NotifieeConst::onDmaApertureRegisterOffset>(*this, dmaApertureRegisterOffset_, v,
                                                                   kDmaApertureRegisterOffset);
  }
  uint32_t peluErrorRegisterOffset() const { return kivAccessCountInc(), peluErrorRegisterOffset_; }
  void peluErrorRegisterOffsetIs(uint32_t v) {
    Kiv::setAttribute<&NotifieeConst::onPeluErrorRegisterOffset>(*this, peluErrorRegisterOffset_, v,
                                                                 kPeluErrorRegisterOffset);
  }
  uint32_t resetCauseRegisterOffset() const { return kivAccessCountInc(), resetCauseRegisterOffset_; }
  // Grouped with the other offsets, although its id, 286, puts its field and table row among the
  // reset children.
  void resetCauseRegisterOffsetIs(uint32_t v) {
    Kiv::setAttribute<&NotifieeConst::onResetCauseRegisterOffset>(*this, resetCauseRegisterOffset_, v,
                                                                  kResetCauseRegisterOffset);
  }
  bool configReady() const { return kivAccessCountInc(), configReady_; }
  // No other method in this class reads or sets the flag, and nothing checks that ham or the
  // offsets are present when it turns true. Code that fills in the configuration should call this
  // after the rest; changes made afterwards leave the flag as it is.
  void configReadyIs(bool v) { Kiv::setAttribute<&NotifieeConst::onConfigReady>(*this, configReady_, v, kConfigReady); }

  // One entry, matching the constructor without the name; the getter status stands for the
  // parameter.
  static constexpr auto kivCtorParams() { return std::make_tuple(Kiv::ctorParam<&MoxConfig::status>("status")); }

  // The attributes in registration order (platform/kiv/Table.h).
  static constexpr auto kivDescription() {
    // Child rows take pointers to the private fields, which a member function may name; offset
    // rows take getter and setter, so a generic write can go through the same notification as a
    // direct call. status is a constructor row with a getter alone, as it has no setter. The rows
    // keep the order of the ids, with resetCauseRegisterOffset between systemHardReset and
    // extResetCauseConfig. The list closes with keyRow, as in VoltageRailBlock; both classes have
    // HashLink as a base.
    return Kiv::describe<MoxConfig>(
        "Hardware::Mox::MoxConfig", &Kiv::Entity::_fwkType, Kiv::hasAttrLogInterfaceRow(),
        Kiv::singleChild<&MoxConfig::ham_>(kHam, "ham"),
        Kiv::collection<&MoxConfig::localBusHam_>(kLocalBusHam, "localBusHam"),
        Kiv::ctorParam<&MoxConfig::status>(kStatus, "status"),
        Kiv::collection<&MoxConfig::setClearGpo_>(kSetClearGpo, "setClearGpo"),
        Kiv::collection<&MoxConfig::registerGpo_>(kRegisterGpo, "registerGpo"),
        Kiv::collection<&MoxConfig::interruptBlockBit_>(kInterruptBlockBit, "interruptBlockBit"),
        Kiv::collection<&MoxConfig::ledBlock_>(kLedBlock, "ledBlock"),
        Kiv::collection<&MoxConfig::flashRate_>(kFlashRate, "flashRate"),
        Kiv::collection<&MoxConfig::tempSensor_>(kTempSensor, "tempSensor"),
        Kiv::collection<&MoxConfig::fpgaProgrammer_>(kFpgaProgrammer, "fpgaProgrammer"),
        Kiv::collection<&MoxConfig::userFpgaConfig_>(kUserFpgaConfig, "userFpgaConfig"),
        Kiv::collection<&MoxConfig::sfpPlusConfig_>(kSfpPlusConfig, "sfpPlusConfig"),
        Kiv::collection<&MoxConfig::qsfpPlusConfig_>(kQsfpPlusConfig, "qsfpPlusConfig"),
        Kiv::collection<&MoxConfig::mboConfig_>(kMboConfig, "mboConfig"),
        Kiv::collection<&MoxConfig::cfp2Config_>(kCfp2Config, "cfp2Config"),
        Kiv::singleChild<&MoxConfig::modeControlBlock_>(kModeControlBlock, "modeControlBlock"),
        Kiv::collection<&MoxConfig::voltageRailBlock_>(kVoltageRailBlock, "voltageRailBlock"),
        Kiv::settable<&MoxConfig::revisionRegisterOffset, &MoxConfig::revisionRegisterOffsetIs>(
            kRevisionRegisterOffset, "revisionRegisterOffset"),
        Kiv::settable<&MoxConfig::phyTxEnableOffset, &MoxConfig::phyTxEnableOffsetIs>(kPhyTxEnableOffset,
                                                                                      "phyTxEnableOffset"),
        Kiv::settable<&MoxConfig::scratchRegisterOffset, &MoxConfig::scratchRegisterOffsetIs>(kScratchRegisterOffset,
                                                                                              "scratchRegisterOffset"),
        Kiv::settable<&MoxConfig::testFeaturesRegisterOffset, &MoxConfig::testFeaturesRegisterOffsetIs>(
            kTestFeaturesRegisterOffset, "testFeaturesRegisterOffset"),
        Kiv::settable<&MoxConfig::moduleTypeRegisterOffset, &MoxConfig::moduleTypeRegisterOffsetIs>(
            kModuleTypeRegisterOffset, "moduleTypeRegisterOffset"),
        Kiv::settable<&MoxConfig::dmaApertureRegisterOffset, &MoxConfig::dmaApertureRegisterOffsetIs>(
            kDmaApertureRegisterOffset, "dmaApertureRegisterOffset"),
        Kiv::settable<&MoxConfig::peluErrorRegisterOffset, &MoxConfig::peluErrorRegisterOffsetIs>(
            kPeluErrorRegisterOffset, "peluErrorRegisterOffset"),
        Kiv::singleChild<&MoxConfig::microblazeBlock_>(kMicroblazeBlock, "microblazeBlock"),
        Kiv::singleChild<&MoxConfig::driverConfig_>(kDriverConfig, "driverConfig"),
        Kiv::singleChild<&MoxConfig::systemSoftReset_>(kSystemSoftReset, "systemSoftReset"),
        Kiv::singleChild<&MoxConfig::systemHardReset_>(kSystemHardReset, "systemHardReset"),
        Kiv::settable<&MoxConfig::resetCauseRegisterOffset, &MoxConfig::resetCauseRegisterOffsetIs>(
            kResetCauseRegisterOffset, "resetCauseRegisterOffset"),
        Kiv::singleChild<&MoxConfig::extResetCauseConfig_>(kExtResetCauseConfig, "extResetCauseConfig"),
        Kiv::collection<&MoxConfig::satelliteHam_>(kSatelliteHam, "satelliteHam"),
        Kiv::settable<&MoxConfig::configReady, &MoxConfig::configReadyIs>(kConfigReady, "configReady"), Kiv::keyRow());
  }
  static Kiv::KivType const* _fwkType();
  // The stream adapter, in serialization/ (the runtime's hook makes it on a log).
  class KivNboAttrLogSa;

 protected:
  // Protected, so outside code can neither make a MoxConfig as a local variable nor delete one
  // directly. The children are deleted by hand in the body because the fields are destroyed only
  // after it, when the list of reactors is already empty and nobody is left to be told.
  ~MoxConfig() override;

 private:
  // Fields stand in id order, 258 first. Their own destruction runs the other way, from
  // configReady_ back to ham_, but by then the destructor's body has deleted the children.
  HamChild ham_;
  LocalBusHamCollection localBusHam_;
  // The const is on the handle: it cannot be turned to another MoxStatus, though the status object
  // can change. The destructor's body does not mention it; the handle goes with the fields, after
  // the children have been deleted.
  Kiv::Ptr<MoxStatus> const status_;
  SetClearGpoCollection setClearGpo_;
  RegisterGpoCollection registerGpo_;
  InterruptBlockBitCollection interruptBlockBit_;
  LedBlockCollection ledBlock_;
  FlashRateCollection flashRate_;
  TempSensorCollection tempSensor_;
  FpgaProgrammerCollection fpgaProgrammer_;
  UserFpgaConfigCollection userFpgaConfig_;
  SfpPlusConfigCollection sfpPlusConfig_;
  QsfpPlusConfigCollection qsfpPlusConfig_;
  MboConfigCollection mboConfig_;
  Cfp2ConfigCollection cfp2Config_;
  ModeControlBlockChild modeControlBlock_;
  VoltageRailBlockCollection voltageRailBlock_;
  // The initialisers are the only starting values these offsets get, as the constructor has no
  // parameters for them.
  uint32_t revisionRegisterOffset_ = 0;
  uint32_t phyTxEnableOffset_ = 0;
  uint32_t scratchRegisterOffset_ = 0;
  uint32_t testFeaturesRegisterOffset_ = 0;
  uint32_t moduleTypeRegisterOffset_ = 0;
  uint32_t dmaApertureRegisterOffset_ = 0;
  uint32_t peluErrorRegisterOffset_ = 0;
  MicroblazeBlockChild microblazeBlock_;
  DriverConfigChild driverConfig_;
  SystemSoftResetChild systemSoftReset_;
  SystemHardResetChild systemHardReset_;
  uint32_t resetCauseRegisterOffset_ = 0;
  ExtResetCauseConfigChild extResetCauseConfig_;
  SatelliteHamCollection satelliteHam_;
  // Starts false, so a reactor attached early does not take an unfinished configuration for a
  // ready one.
  bool configReady_ = false;
};

}  // namespace Hardware::Mox
