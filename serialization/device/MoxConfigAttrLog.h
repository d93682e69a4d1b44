// Hardware::Mox::MoxConfig::KivNboAttrLogSa: the stream adapter of one device configuration on one
// output log, on the stream-adapter engine (AttrLogAdapter.h) with the rows of MoxConfig's
// description (Rows.h).
//
// It logs the 31 attributes of a MoxConfig: the eight register offsets and configReady as values,
// the seven single children and the fifteen keyed collections as instantiation records (name,
// constructor arguments, the entity id of the child's own stream adapter on the same log) and
// deletion records. A collection is sent whole between a begin and an end transaction marker
// after a backlog or on a new log; the peer's end marker deletes the members it was not sent.
// Where the device departs from the pattern is fpgaProgrammer: a programmer keeps no arguments of
// its own, so its record carries those of its hardware-access method and ends with the ids of both
// adapters, the programmer's first.
//
//   Kiv::Ptr<Kiv::AttrLogConnection> c = ...;
//   c->mount(config);                    // the Config root; each device gets its adapter from it
//   device->flashRateIs("fr0", 0x40);    // {device's id, 265, var, 0, 151} "fr0" 0x40 <fr0's id>
#pragma once

#include <hwmox/hardware/InterruptBlockBit.h>
#include <hwmox/model/device/DriverConfig.h>
#include <hwmox/model/device/MoxConfig.h>
#include <hwmox/platform/kiv/attrlog/NamedAdapter.h>
#include <hwmox/platform/kiv/attrlog/Rows.h>
#include <hwmox/serialization/blocks/BlocksAttrLog.h>
#include <hwmox/serialization/outputs/OutputsAttrLog.h>
#include <hwmox/serialization/userfpga/UserFpgaAttrLog.h>
#include <hwmox/serialization/xcvr/XcvrAttrLog.h>

namespace Hardware::Mox {

// Logs the eight attributes of a driver configuration: four keyed by a 32-bit number and four
// single ones. The class names itself as the second template argument of its base, which gives the
// base the exact adapter type to work with. It takes over the base's constructors as they are and
// hands over no plan, where MoxConfig's adapter below passes its own. A device reaches this
// adapter through its driverConfig methods further down.
class DriverConfig::KivNboAttrLogSa
    : public Kiv::AttrLog::NamedAdapter<DriverConfig, DriverConfig::KivNboAttrLogSa> {
 public:
  using NamedAdapter::NamedAdapter;

  // This nested class hides the engine's class of the same name, so the base has to be spelled in
  // full. A bare FlowOut inside this adapter means the nested one. It adds no data members: each
  // method is a typed front for a base call that takes an attribute id.
  class FlowOut : public Kiv::AttrLog::FlowOut {
   public:
    using Kiv::AttrLog::FlowOut::FlowOut;
    // One bit per logged attribute: a dirty bit, or a keyed attribute's has-synced bit.
    struct KivDirtyBitSet0 : Kiv::AttrLog::DirtyBits {
      // A keyed attribute has no single dirty bit, because its changes are tracked member by
      // member in the entries that the methods below set and remove. The has-synced bit is about
      // the collection as a whole, which is why no key is taken.
      void kivInterruptBlockOffsetHasSyncedIs(bool b) const { hasSyncedIs(DriverConfig::kInterruptBlockOffset, b); }
      void kivInterruptMaskWatchdogHasSyncedIs(bool b) const { hasSyncedIs(DriverConfig::kInterruptMaskWatchdog, b); }
      void kivInterruptMaskHasSyncedIs(bool b) const { hasSyncedIs(DriverConfig::kInterruptMask, b); }
      void kivAcLossInterruptMaskHasSyncedIs(bool b) const { hasSyncedIs(DriverConfig::kAcLossInterruptMask, b); }
      // The four Toldma attributes are single, so one dirty bit covers each of them. Whether an
      // attribute uses dirtyIs or hasSyncedIs has to agree with its flow-out handler: a handler
      // without a key goes with a dirty bit, a handler with a key goes with a has-synced bit.
      void kivIsToldmaConfiguredDirtyIs(bool b) const { dirtyIs(DriverConfig::kToldmaConfigured, b); }
      void kivIsToldmaBlockOffsetDirtyIs(bool b) const { dirtyIs(DriverConfig::kToldmaBlockOffset, b); }
      void kivIsToldmaTxInterruptBitDirtyIs(bool b) const { dirtyIs(DriverConfig::kToldmaTxInterruptBit, b); }
      void kivIsToldmaRxInterruptBitDirtyIs(bool b) const { dirtyIs(DriverConfig::kToldmaRxInterruptBit, b); }
    };
    // Returns a small view by value, made anew from this flow-out's pointer on each call. Its
    // setters are const because they change the flow-out's bits and not the view, so the view must
    // not be used after the flow-out is gone.
    KivDirtyBitSet0 kivDirtyBitSet0() { return {this}; }
    // The dirty entry of one member: set (made when absent), removed (answering its flag).
    void kivIsInterruptBlockOffsetDirtyIs(uint32_t key, bool b) {
      // The number is wrapped in the engine's Key, the form in which both number keys and name
      // keys reach keyDirtyIs. An entry is identified by attribute id and key together, so key 2
      // here and key 2 of kInterruptMask are different entries.
      keyDirtyIs(DriverConfig::kInterruptBlockOffset, Kiv::AttrLog::Key::of(key), b);
    }
    // Removal is not the same as setting the flag to false, which leaves an entry behind with its
    // flag cleared. Use the returned flag if it matters whether the member was still pending,
    // since the entry can no longer be asked afterwards.
    bool kivIsInterruptBlockOffsetDirtyDel(uint32_t key) {
      return keyDirtyDel(DriverConfig::kInterruptBlockOffset, Kiv::AttrLog::Key::of(key));
    }
    // The signature is the same as for the other three keyed attributes, so the compiler does not
    // notice a call meant for one of them. Only the attribute id in the body keeps their entries
    // apart.
    void kivIsInterruptMaskWatchdogDirtyIs(uint32_t key, bool b) {
      keyDirtyIs(DriverConfig::kInterruptMaskWatchdog, Kiv::AttrLog::Key::of(key), b);
    }
    bool kivIsInterruptMaskWatchdogDirtyDel(uint32_t key) {
      return keyDirtyDel(DriverConfig::kInterruptMaskWatchdog, Kiv::AttrLog::Key::of(key));
    }
    // Passing false for a key that has no entry still makes one, with its flag clear. To leave no
    // trace of a key, use the Del method instead.
    void kivIsInterruptMaskDirtyIs(uint32_t key, bool b) {
      keyDirtyIs(DriverConfig::kInterruptMask, Kiv::AttrLog::Key::of(key), b);
    }
    bool kivIsInterruptMaskDirtyDel(uint32_t key) {
      return keyDirtyDel(DriverConfig::kInterruptMask, Kiv::AttrLog::Key::of(key));
    }
    // The key is passed on as it comes: no range is checked here, and 0 is a key like any other.
    void kivIsAcLossInterruptMaskDirtyIs(uint32_t key, bool b) {
      keyDirtyIs(DriverConfig::kAcLossInterruptMask, Kiv::AttrLog::Key::of(key), b);
    }
    bool kivIsAcLossInterruptMaskDirtyDel(uint32_t key) {
      return keyDirtyDel(DriverConfig::kAcLossInterruptMask, Kiv::AttrLog::Key::of(key));
    }
  };

  // The flow-out handlers, one per logged attribute.
  void onInterruptBlockOffset(uint32_t key) { flowOutOf(DriverConfig::kInterruptBlockOffset, key); }
  void onInterruptMaskWatchdog(uint32_t key) { flowOutOf(DriverConfig::kInterruptMaskWatchdog, key); }
  // The handler says which member changed and carries no value. A change under key 3 arrives as
  // onInterruptMask(3) and goes on as flowOutOf(kInterruptMask, 3); the mask itself has to be read
  // from the entity when the record is written.
  void onInterruptMask(uint32_t key) { flowOutOf(DriverConfig::kInterruptMask, key); }
  void onAcLossInterruptMask(uint32_t key) { flowOutOf(DriverConfig::kAcLossInterruptMask, key); }
  // With no key the whole attribute is the unit of change, so this uses the form of flowOutOf that
  // takes the id alone, in step with the attribute's dirty bit in KivDirtyBitSet0.
  void onToldmaConfigured() { flowOutOf(DriverConfig::kToldmaConfigured); }
  void onToldmaBlockOffset() { flowOutOf(DriverConfig::kToldmaBlockOffset); }
  // The transmit and receive bits are separate attributes, and a change of one reports only its
  // own id. Code that changes both has to have both handlers run.
  void onToldmaTxInterruptBit() { flowOutOf(DriverConfig::kToldmaTxInterruptBit); }
  void onToldmaRxInterruptBit() { flowOutOf(DriverConfig::kToldmaRxInterruptBit); }
};

// This adapter has no handlers, as there is no change of an attribute to report after the bit has
// been made. It is still needed: the device's record for an interrupt block bit carries the entity
// id of the child's adapter, and the interruptBlockBit methods of MoxConfig's adapter return this
// type.
class InterruptBlockBit::KivNboAttrLogSa
    : public Kiv::AttrLog::NamedAdapter<InterruptBlockBit, InterruptBlockBit::KivNboAttrLogSa> {
 public:
  using NamedAdapter::NamedAdapter;

  // Nothing of its own is logged: its constructor parameters travel in its orphan record.
  using FlowOut = Kiv::AttrLog::FlowOut;
};


// Three parts meet here under the same attribute ids: the plan's rows, which read and write the
// records; the bits and entries of FlowOut, which say what is pending; and the handlers, which
// take in the device's changes. A new attribute needs its place in all three, with the same choice
// of keyed or single in each. One that holds a child also needs the four adapter methods at the
// end of the class.
class MoxConfig::KivNboAttrLogSa : public Kiv::AttrLog::NamedAdapter<MoxConfig, MoxConfig::KivNboAttrLogSa> {
 public:
  // Calling plan() in the initializer list works because it is static and touches no part of the
  // object being built. The first call builds the rows and later calls return the same object, so
  // all device adapters share one plan. It is never freed, so a reference to it stays valid
  // however long an adapter lives. makeAdapter in the .cpp supplies these five arguments.
  KivNboAttrLogSa(Kiv_BitSet bits, Kiv::Ptr<MoxConfig> const& entity, uint32_t n,
                  Kiv::Ptr<Kiv::NboAttrLog::Out> const& out, Kiv::PtrInterface* context)
      : NamedAdapter(bits, entity, n, out, context, plan()) {}
  // One row per logged attribute, in attribute order.
  static Kiv::AttrLog::Plan const& plan();

  // The shape is that of DriverConfig's flow-out, with names as keys in place of numbers. Of the
  // 31 attributes, 15 are keyed and have a has-synced bit and entries per member; the other 16 are
  // single and have a dirty bit only.
  class FlowOut : public Kiv::AttrLog::FlowOut {
   public:
    using Kiv::AttrLog::FlowOut::FlowOut;
    // One bit per logged attribute: a dirty bit, or a keyed attribute's has-synced bit.
    struct KivDirtyBitSet0 : Kiv::AttrLog::DirtyBits {
      // The method names show the kind of bit: the form kivIs...DirtyIs belongs to a single
      // attribute and kiv...HasSyncedIs to a keyed one. The two kinds are mixed in this list, so
      // an attribute's neighbours say nothing about its own kind.
      void kivIsHamDirtyIs(bool b) const { dirtyIs(MoxConfig::kHam, b); }
      // The children under kLocalBusHam are of the same class as the one under kHam, but they form
      // a collection. Hence the has-synced bit here and the dirty bit above.
      void kivLocalBusHamHasSyncedIs(bool b) const { hasSyncedIs(MoxConfig::kLocalBusHam, b); }
      void kivSetClearGpoHasSyncedIs(bool b) const { hasSyncedIs(MoxConfig::kSetClearGpo, b); }
      void kivRegisterGpoHasSyncedIs(bool b) const { hasSyncedIs(MoxConfig::kRegisterGpo, b); }
      void kivInterruptBlockBitHasSyncedIs(bool b) const { hasSyncedIs(MoxConfig::kInterruptBlockBit, b); }
      void kivLedBlockHasSyncedIs(bool b) const { hasSyncedIs(MoxConfig::kLedBlock, b); }
      void kivFlashRateHasSyncedIs(bool b) const { hasSyncedIs(MoxConfig::kFlashRate, b); }
      void kivTempSensorHasSyncedIs(bool b) const { hasSyncedIs(MoxConfig::kTempSensor, b); }
      // Programmers are synced as the other collections are, although their row is written by
      // hand. ProgrammerRow is built with this same id and the kind kChildCollection, and it is
      // added to the plan next to the rows that come from the description. The id is what ties the
      // bit and the row together.
      void kivFpgaProgrammerHasSyncedIs(bool b) const { hasSyncedIs(MoxConfig::kFpgaProgrammer, b); }
      void kivUserFpgaConfigHasSyncedIs(bool b) const { hasSyncedIs(MoxConfig::kUserFpgaConfig, b); }
      void kivSfpPlusConfigHasSyncedIs(bool b) const { hasSyncedIs(MoxConfig::kSfpPlusConfig, b); }
      void kivQsfpPlusConfigHasSyncedIs(bool b) const { hasSyncedIs(MoxConfig::kQsfpPlusConfig, b); }
      void kivMboConfigHasSyncedIs(bool b) const { hasSyncedIs(MoxConfig::kMboConfig, b); }
      void kivCfp2ConfigHasSyncedIs(bool b) const { hasSyncedIs(MoxConfig::kCfp2Config, b); }
      // The device holds one mode control block and not a collection, so there is no name to track
      // and a dirty bit is enough.
      void kivIsModeControlBlockDirtyIs(bool b) const { dirtyIs(MoxConfig::kModeControlBlock, b); }
      void kivVoltageRailBlockHasSyncedIs(bool b) const { hasSyncedIs(MoxConfig::kVoltageRailBlock, b); }
      // The register offsets are plain values. No child stands behind them, so they have a bit and
      // a handler but no adapter methods further down.
      void kivIsRevisionRegisterOffsetDirtyIs(bool b) const { dirtyIs(MoxConfig::kRevisionRegisterOffset, b); }
      void kivIsPhyTxEnableOffsetDirtyIs(bool b) const { dirtyIs(MoxConfig::kPhyTxEnableOffset, b); }
      void kivIsScratchRegisterOffsetDirtyIs(bool b) const { dirtyIs(MoxConfig::kScratchRegisterOffset, b); }
      void kivIsTestFeaturesRegisterOffsetDirtyIs(bool b) const { dirtyIs(MoxConfig::kTestFeaturesRegisterOffset, b); }
      void kivIsModuleTypeRegisterOffsetDirtyIs(bool b) const { dirtyIs(MoxConfig::kModuleTypeRegisterOffset, b); }
      void kivIsDmaApertureRegisterOffsetDirtyIs(bool b) const { dirtyIs(MoxConfig::kDmaApertureRegisterOffset, b); }
      void kivIsPeluErrorRegisterOffsetDirtyIs(bool b) const { dirtyIs(MoxConfig::kPeluErrorRegisterOffset, b); }
      void kivIsMicroblazeBlockDirtyIs(bool b) const { dirtyIs(MoxConfig::kMicroblazeBlock, b); }
      void kivIsDriverConfigDirtyIs(bool b) const { dirtyIs(MoxConfig::kDriverConfig, b); }
      // Soft and hard reset are children of one class, SystemReset, held under two attributes.
      // Each has its own bit, so one can be pending while the other is not.
      void kivIsSystemSoftResetDirtyIs(bool b) const { dirtyIs(MoxConfig::kSystemSoftReset, b); }
      void kivIsSystemHardResetDirtyIs(bool b) const { dirtyIs(MoxConfig::kSystemHardReset, b); }
      void kivIsResetCauseRegisterOffsetDirtyIs(bool b) const { dirtyIs(MoxConfig::kResetCauseRegisterOffset, b); }
      void kivIsExtResetCauseConfigDirtyIs(bool b) const { dirtyIs(MoxConfig::kExtResetCauseConfig, b); }
      void kivSatelliteHamHasSyncedIs(bool b) const { hasSyncedIs(MoxConfig::kSatelliteHam, b); }
      // Nothing in this class ties this bit to the others: setting or clearing it neither waits
      // for the other attributes nor changes their bits.
      void kivIsConfigReadyDirtyIs(bool b) const { dirtyIs(MoxConfig::kConfigReady, b); }
    };
    // The view's type has the same name as the one in DriverConfig's flow-out but is a separate
    // type whose setters use MoxConfig's ids. The two cannot stand in for each other.
    KivDirtyBitSet0 kivDirtyBitSet0() { return {this}; }
    // The dirty entry of one member: set (made when absent), removed (answering its flag).
    void kivIsLocalBusHamDirtyIs(Kiv::Name const& key, bool b) {
      // The name becomes a String8 and then a Key. ProgrammerRow builds its keys in the same way
      // in keys() and keyOf(), and an entry can match its member only if both sides do so. Keep
      // this conversion the same in all the methods below.
      keyDirtyIs(MoxConfig::kLocalBusHam, Kiv::AttrLog::Key::of(Kiv::String8(key)), b);
    }
    // Nothing here looks the member up in the device, so the name may be that of a member that has
    // already been removed.
    bool kivIsLocalBusHamDirtyDel(Kiv::Name const& key) {
      return keyDirtyDel(MoxConfig::kLocalBusHam, Kiv::AttrLog::Key::of(Kiv::String8(key)));
    }
    void kivIsSetClearGpoDirtyIs(Kiv::Name const& key, bool b) {
      keyDirtyIs(MoxConfig::kSetClearGpo, Kiv::AttrLog::Key::of(Kiv::String8(key)), b);
    }
    bool kivIsSetClearGpoDirtyDel(Kiv::Name const& key) {
      return keyDirtyDel(MoxConfig::kSetClearGpo, Kiv::AttrLog::Key::of(Kiv::String8(key)));
    }
    void kivIsRegisterGpoDirtyIs(Kiv::Name const& key, bool b) {
      // Set-clear and register GPOs are two collections with separate entries. A name that occurs
      // in both gives two entries, told apart by the attribute id, and clearing one leaves the
      // other as it was.
      keyDirtyIs(MoxConfig::kRegisterGpo, Kiv::AttrLog::Key::of(Kiv::String8(key)), b);
    }
    bool kivIsRegisterGpoDirtyDel(Kiv::Name const& key) {
      return keyDirtyDel(MoxConfig::kRegisterGpo, Kiv::AttrLog::Key::of(Kiv::String8(key)));
    }
    void kivIsInterruptBlockBitDirtyIs(Kiv::Name const& key, bool b) {
      keyDirtyIs(MoxConfig::kInterruptBlockBit, Kiv::AttrLog::Key::of(Kiv::String8(key)), b);
    }
    bool kivIsInterruptBlockBitDirtyDel(Kiv::Name const& key) {
      return keyDirtyDel(MoxConfig::kInterruptBlockBit, Kiv::AttrLog::Key::of(Kiv::String8(key)));
    }
    void kivIsLedBlockDirtyIs(Kiv::Name const& key, bool b) {
      keyDirtyIs(MoxConfig::kLedBlock, Kiv::AttrLog::Key::of(Kiv::String8(key)), b);
    }
    bool kivIsLedBlockDirtyDel(Kiv::Name const& key) {
      return keyDirtyDel(MoxConfig::kLedBlock, Kiv::AttrLog::Key::of(Kiv::String8(key)));
    }
    void kivIsFlashRateDirtyIs(Kiv::Name const& key, bool b) {
      // The entry holds the member's name and a flag, not the rate. If "fr0" is set to 0x40 and
      // then to 0x80 before anything is written, both changes concern the one entry (kFlashRate,
      // "fr0").
      keyDirtyIs(MoxConfig::kFlashRate, Kiv::AttrLog::Key::of(Kiv::String8(key)), b);
    }
    bool kivIsFlashRateDirtyDel(Kiv::Name const& key) {
      return keyDirtyDel(MoxConfig::kFlashRate, Kiv::AttrLog::Key::of(Kiv::String8(key)));
    }
    void kivIsTempSensorDirtyIs(Kiv::Name const& key, bool b) {
      keyDirtyIs(MoxConfig::kTempSensor, Kiv::AttrLog::Key::of(Kiv::String8(key)), b);
    }
    bool kivIsTempSensorDirtyDel(Kiv::Name const& key) {
      return keyDirtyDel(MoxConfig::kTempSensor, Kiv::AttrLog::Key::of(Kiv::String8(key)));
    }
    // One entry stands for a programmer together with its hardware-access method, because both
    // travel in one record. The key is the programmer's name alone; ProgrammerRow::find turns the
    // key's text back into a Name to look the programmer up.
    void kivIsFpgaProgrammerDirtyIs(Kiv::Name const& key, bool b) {
      keyDirtyIs(MoxConfig::kFpgaProgrammer, Kiv::AttrLog::Key::of(Kiv::String8(key)), b);
    }
    bool kivIsFpgaProgrammerDirtyDel(Kiv::Name const& key) {
      // The name is enough even when the programmer is gone: ProgrammerRow::present answers false
      // for a name the device does not hold, and writeDeletion writes only the key's text.
      return keyDirtyDel(MoxConfig::kFpgaProgrammer, Kiv::AttrLog::Key::of(Kiv::String8(key)));
    }
    void kivIsUserFpgaConfigDirtyIs(Kiv::Name const& key, bool b) {
      keyDirtyIs(MoxConfig::kUserFpgaConfig, Kiv::AttrLog::Key::of(Kiv::String8(key)), b);
    }
    bool kivIsUserFpgaConfigDirtyDel(Kiv::Name const& key) {
      return keyDirtyDel(MoxConfig::kUserFpgaConfig, Kiv::AttrLog::Key::of(Kiv::String8(key)));
    }
    void kivIsSfpPlusConfigDirtyIs(Kiv::Name const& key, bool b) {
      keyDirtyIs(MoxConfig::kSfpPlusConfig, Kiv::AttrLog::Key::of(Kiv::String8(key)), b);
    }
    bool kivIsSfpPlusConfigDirtyDel(Kiv::Name const& key) {
      return keyDirtyDel(MoxConfig::kSfpPlusConfig, Kiv::AttrLog::Key::of(Kiv::String8(key)));
    }
    void kivIsQsfpPlusConfigDirtyIs(Kiv::Name const& key, bool b) {
      keyDirtyIs(MoxConfig::kQsfpPlusConfig, Kiv::AttrLog::Key::of(Kiv::String8(key)), b);
    }
    bool kivIsQsfpPlusConfigDirtyDel(Kiv::Name const& key) {
      return keyDirtyDel(MoxConfig::kQsfpPlusConfig, Kiv::AttrLog::Key::of(Kiv::String8(key)));
    }
    // Each transceiver type (SFP+, QSFP+, MBO, CFP2) is a collection with entries of its own. An
    // entry made through one pair of methods is not found through another, even under the same
    // name.
    void kivIsMboConfigDirtyIs(Kiv::Name const& key, bool b) {
      keyDirtyIs(MoxConfig::kMboConfig, Kiv::AttrLog::Key::of(Kiv::String8(key)), b);
    }
    bool kivIsMboConfigDirtyDel(Kiv::Name const& key) {
      return keyDirtyDel(MoxConfig::kMboConfig, Kiv::AttrLog::Key::of(Kiv::String8(key)));
    }
    void kivIsCfp2ConfigDirtyIs(Kiv::Name const& key, bool b) {
      keyDirtyIs(MoxConfig::kCfp2Config, Kiv::AttrLog::Key::of(Kiv::String8(key)), b);
    }
    bool kivIsCfp2ConfigDirtyDel(Kiv::Name const& key) {
      return keyDirtyDel(MoxConfig::kCfp2Config, Kiv::AttrLog::Key::of(Kiv::String8(key)));
    }
    void kivIsVoltageRailBlockDirtyIs(Kiv::Name const& key, bool b) {
      keyDirtyIs(MoxConfig::kVoltageRailBlock, Kiv::AttrLog::Key::of(Kiv::String8(key)), b);
    }
    bool kivIsVoltageRailBlockDirtyDel(Kiv::Name const& key) {
      return keyDirtyDel(MoxConfig::kVoltageRailBlock, Kiv::AttrLog::Key::of(Kiv::String8(key)));
    }
    void kivIsSatelliteHamDirtyIs(Kiv::Name const& key, bool b) {
      keyDirtyIs(MoxConfig::kSatelliteHam, Kiv::AttrLog::Key::of(Kiv::String8(key)), b);
    }
    // This closes the fifteen pairs of entry methods, one pair for each keyed attribute. The
    // single attributes have no such pair, since their bit in KivDirtyBitSet0 already says
    // everything there is to track.
    bool kivIsSatelliteHamDirtyDel(Kiv::Name const& key) {
      return keyDirtyDel(MoxConfig::kSatelliteHam, Kiv::AttrLog::Key::of(Kiv::String8(key)));
    }
  };

  // The flow-out handlers, one per logged attribute.
  void onHam() { flowOutOf(MoxConfig::kHam); }
  // The handler is not told whether the member was added, replaced or removed. That has to be
  // found out by asking the device for the name, as ProgrammerRow::present does. The name is
  // passed as it is; the conversion to a Key seen in FlowOut is not repeated here.
  void onLocalBusHam(Kiv::Name const& key) { flowOutOf(MoxConfig::kLocalBusHam, key); }
  void onSetClearGpo(Kiv::Name const& key) { flowOutOf(MoxConfig::kSetClearGpo, key); }
  void onRegisterGpo(Kiv::Name const& key) { flowOutOf(MoxConfig::kRegisterGpo, key); }
  void onInterruptBlockBit(Kiv::Name const& key) { flowOutOf(MoxConfig::kInterruptBlockBit, key); }
  void onLedBlock(Kiv::Name const& key) { flowOutOf(MoxConfig::kLedBlock, key); }
  // For flashRateIs("fr0", 0x40) the matching call is onFlashRate("fr0"), which goes on as
  // flowOutOf(kFlashRate, "fr0"). The value 0x40 takes no part in it.
  void onFlashRate(Kiv::Name const& key) { flowOutOf(MoxConfig::kFlashRate, key); }
  void onTempSensor(Kiv::Name const& key) { flowOutOf(MoxConfig::kTempSensor, key); }
  // The key is the programmer's name, not its method's. The method has no handler in this class:
  // its name and constructor arguments go out only as part of the programmer's record, which
  // ProgrammerRow::writeChildHead fills in.
  void onFpgaProgrammer(Kiv::Name const& key) { flowOutOf(MoxConfig::kFpgaProgrammer, key); }
  void onUserFpgaConfig(Kiv::Name const& key) { flowOutOf(MoxConfig::kUserFpgaConfig, key); }
  void onSfpPlusConfig(Kiv::Name const& key) { flowOutOf(MoxConfig::kSfpPlusConfig, key); }
  void onQsfpPlusConfig(Kiv::Name const& key) { flowOutOf(MoxConfig::kQsfpPlusConfig, key); }
  void onMboConfig(Kiv::Name const& key) { flowOutOf(MoxConfig::kMboConfig, key); }
  void onCfp2Config(Kiv::Name const& key) { flowOutOf(MoxConfig::kCfp2Config, key); }
  // Setting, replacing and clearing the one child all look the same from here, as neither a key
  // nor the child is passed on.
  void onModeControlBlock() { flowOutOf(MoxConfig::kModeControlBlock); }
  void onVoltageRailBlock(Kiv::Name const& key) { flowOutOf(MoxConfig::kVoltageRailBlock, key); }
  // For a value attribute like this one the id again goes on alone, so whoever writes the record
  // has to read the current offset from the device.
  void onRevisionRegisterOffset() { flowOutOf(MoxConfig::kRevisionRegisterOffset); }
  void onPhyTxEnableOffset() { flowOutOf(MoxConfig::kPhyTxEnableOffset); }
  void onScratchRegisterOffset() { flowOutOf(MoxConfig::kScratchRegisterOffset); }
  void onTestFeaturesRegisterOffset() { flowOutOf(MoxConfig::kTestFeaturesRegisterOffset); }
  void onModuleTypeRegisterOffset() { flowOutOf(MoxConfig::kModuleTypeRegisterOffset); }
  void onDmaApertureRegisterOffset() { flowOutOf(MoxConfig::kDmaApertureRegisterOffset); }
  void onPeluErrorRegisterOffset() { flowOutOf(MoxConfig::kPeluErrorRegisterOffset); }
  void onMicroblazeBlock() { flowOutOf(MoxConfig::kMicroblazeBlock); }
  // This reports that the device's driver configuration as a child has changed. Changes inside
  // that child, such as an interrupt mask, are reported by the handlers of DriverConfig's own
  // adapter.
  void onDriverConfig() { flowOutOf(MoxConfig::kDriverConfig); }
  void onSystemSoftReset() { flowOutOf(MoxConfig::kSystemSoftReset); }
  void onSystemHardReset() { flowOutOf(MoxConfig::kSystemHardReset); }
  void onResetCauseRegisterOffset() { flowOutOf(MoxConfig::kResetCauseRegisterOffset); }
  void onExtResetCauseConfig() { flowOutOf(MoxConfig::kExtResetCauseConfig); }
  // Satellite hardware-access methods are keyed, unlike the reset and offset attributes just
  // before, so the key must be handed on or the changed member could not be told from the others.
  void onSatelliteHam(Kiv::Name const& key) { flowOutOf(MoxConfig::kSatelliteHam, key); }
  // Handled as any other single value. The call reports this attribute alone and does not cause
  // the attributes before it to be reported.
  void onConfigReady() { flowOutOf(MoxConfig::kConfigReady); }

  // Per child attribute: the maker of the child's adapter on this log (announcing the child),
  // its removal from the log, and the lookup, which finds nothing: a child's adapter is found
  // through the child's own hook (kivNboAttrLogSa).
  Kiv::Ptr<::Fru::PciHam::KivNboAttrLogSa> hamNboAttrLogAdapterIs(Kiv_BitSet bits, Kiv::Ptr<::Fru::PciHam> const& child,
                                                                  uint32_t n, Kiv::Ptr<Kiv::NboAttrLog::Out> const&,
                                                                  Kiv::PtrInterface* context) {
    // The output log in the parameter list is unnamed and unused: childAdapterIs is given none,
    // and the child goes on the log that this adapter itself belongs to. A caller cannot place the
    // child on another log by passing one. The attribute id says which of the device's attributes
    // the child is held under.
    return childAdapterIs(MoxConfig::kHam, bits, child, n, context);
  }
  Kiv::Ptr<::Fru::PciHam::KivNboAttrLogSa> hamNboAttrLogAdapterDel(Kiv::Ptr<::Fru::PciHam> const& child) {
    // No attribute id is needed to remove an adapter; the child alone identifies it. That is why
    // the Del methods of all the child attributes have the same body.
    return childAdapterDel(child);
  }
  // Null here does not mean that the child has no adapter. The answer is the same for every child,
  // so do not use this lookup to decide whether one has to be made.
  Kiv::Ptr<::Fru::PciHam::KivNboAttrLogSa> hamNboAttrLogAdapter(Kiv::Ptr<::Fru::PciHam const> const&) {
    return nullptr;
  }
  // The lookup exists in a const and a non-const form so that it can be called on either kind of
  // adapter. Both give the same answer, and the two should stay alike.
  Kiv::Ptr<::Fru::PciHam::KivNboAttrLogSa> hamNboAttrLogAdapter(Kiv::Ptr<::Fru::PciHam const> const&) const {
    return nullptr;
  }
  Kiv::Ptr<::Fru::PciHam::KivNboAttrLogSa> localBusHamNboAttrLogAdapterIs(Kiv_BitSet bits,
                                                                          Kiv::Ptr<::Fru::PciHam> const& child,
                                                                          uint32_t n,
                                                                          Kiv::Ptr<Kiv::NboAttrLog::Out> const&,
                                                                          Kiv::PtrInterface* context) {
    // The body differs from that of hamNboAttrLogAdapterIs only in the attribute id. Both
    // attributes hold children of class PciHam, so the compiler would accept the wrong id, and the
    // child would then be announced as the device's single ham. The member's name is not passed;
    // only the child is.
    return childAdapterIs(MoxConfig::kLocalBusHam, bits, child, n, context);
  }
  Kiv::Ptr<::Fru::PciHam::KivNboAttrLogSa> localBusHamNboAttrLogAdapterDel(Kiv::Ptr<::Fru::PciHam> const& child) {
    return childAdapterDel(child);
  }
  Kiv::Ptr<::Fru::PciHam::KivNboAttrLogSa> localBusHamNboAttrLogAdapter(Kiv::Ptr<::Fru::PciHam const> const&) {
    return nullptr;
  }
  Kiv::Ptr<::Fru::PciHam::KivNboAttrLogSa> localBusHamNboAttrLogAdapter(Kiv::Ptr<::Fru::PciHam const> const&) const {
    return nullptr;
  }
  // The leading :: makes the lookup of the class start at the global namespace. SetClearGpo
  // belongs to Hardware and not to Hardware::Mox, and the full name rules out a match with a
  // nearer name inside this class or its namespace.
  Kiv::Ptr<::Hardware::SetClearGpo::KivNboAttrLogSa> setClearGpoNboAttrLogAdapterIs(
      Kiv_BitSet bits, Kiv::Ptr<::Hardware::SetClearGpo> const& child, uint32_t n,
      Kiv::Ptr<Kiv::NboAttrLog::Out> const&, Kiv::PtrInterface* context) {
    return childAdapterIs(MoxConfig::kSetClearGpo, bits, child, n, context);
  }
  Kiv::Ptr<::Hardware::SetClearGpo::KivNboAttrLogSa> setClearGpoNboAttrLogAdapterDel(
      Kiv::Ptr<::Hardware::SetClearGpo> const& child) {
    return childAdapterDel(child);
  }
  Kiv::Ptr<::Hardware::SetClearGpo::KivNboAttrLogSa> setClearGpoNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::SetClearGpo const> const&) {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::SetClearGpo::KivNboAttrLogSa> setClearGpoNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::SetClearGpo const> const&) const {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::RegisterGpo::KivNboAttrLogSa> registerGpoNboAttrLogAdapterIs(
      Kiv_BitSet bits, Kiv::Ptr<::Hardware::RegisterGpo> const& child, uint32_t n,
      Kiv::Ptr<Kiv::NboAttrLog::Out> const&, Kiv::PtrInterface* context) {
    // bits, n and context are handed on unchanged, here as in the other makers; this layer neither
    // checks them nor gives them a meaning.
    return childAdapterIs(MoxConfig::kRegisterGpo, bits, child, n, context);
  }
  Kiv::Ptr<::Hardware::RegisterGpo::KivNboAttrLogSa> registerGpoNboAttrLogAdapterDel(
      Kiv::Ptr<::Hardware::RegisterGpo> const& child) {
    return childAdapterDel(child);
  }
  Kiv::Ptr<::Hardware::RegisterGpo::KivNboAttrLogSa> registerGpoNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::RegisterGpo const> const&) {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::RegisterGpo::KivNboAttrLogSa> registerGpoNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::RegisterGpo const> const&) const {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::Mox::InterruptBlockBit::KivNboAttrLogSa> interruptBlockBitNboAttrLogAdapterIs(
      Kiv_BitSet bits, Kiv::Ptr<::Hardware::Mox::InterruptBlockBit> const& child, uint32_t n,
      Kiv::Ptr<Kiv::NboAttrLog::Out> const&, Kiv::PtrInterface* context) {
    // The adapter made here is the one defined above without handlers. What counts is the
    // announcement, which gives the bit an entity id on the log.
    return childAdapterIs(MoxConfig::kInterruptBlockBit, bits, child, n, context);
  }
  Kiv::Ptr<::Hardware::Mox::InterruptBlockBit::KivNboAttrLogSa> interruptBlockBitNboAttrLogAdapterDel(
      Kiv::Ptr<::Hardware::Mox::InterruptBlockBit> const& child) {
    return childAdapterDel(child);
  }
  Kiv::Ptr<::Hardware::Mox::InterruptBlockBit::KivNboAttrLogSa> interruptBlockBitNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::InterruptBlockBit const> const&) {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::Mox::InterruptBlockBit::KivNboAttrLogSa> interruptBlockBitNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::InterruptBlockBit const> const&) const {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::Mox::LedBlock::KivNboAttrLogSa> ledBlockNboAttrLogAdapterIs(
      Kiv_BitSet bits, Kiv::Ptr<::Hardware::Mox::LedBlock> const& child, uint32_t n,
      Kiv::Ptr<Kiv::NboAttrLog::Out> const&, Kiv::PtrInterface* context) {
    return childAdapterIs(MoxConfig::kLedBlock, bits, child, n, context);
  }
  Kiv::Ptr<::Hardware::Mox::LedBlock::KivNboAttrLogSa> ledBlockNboAttrLogAdapterDel(
      Kiv::Ptr<::Hardware::Mox::LedBlock> const& child) {
    // The type of the result comes from the child's class, so the caller gets a LedBlock adapter
    // without a cast although the shared helper serves all child classes.
    return childAdapterDel(child);
  }
  Kiv::Ptr<::Hardware::Mox::LedBlock::KivNboAttrLogSa> ledBlockNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::LedBlock const> const&) {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::Mox::LedBlock::KivNboAttrLogSa> ledBlockNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::LedBlock const> const&) const {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::Mox::FlashRate::KivNboAttrLogSa> flashRateNboAttrLogAdapterIs(
      Kiv_BitSet bits, Kiv::Ptr<::Hardware::Mox::FlashRate> const& child, uint32_t n,
      Kiv::Ptr<Kiv::NboAttrLog::Out> const&, Kiv::PtrInterface* context) {
    return childAdapterIs(MoxConfig::kFlashRate, bits, child, n, context);
  }
  Kiv::Ptr<::Hardware::Mox::FlashRate::KivNboAttrLogSa> flashRateNboAttrLogAdapterDel(
      Kiv::Ptr<::Hardware::Mox::FlashRate> const& child) {
    return childAdapterDel(child);
  }
  Kiv::Ptr<::Hardware::Mox::FlashRate::KivNboAttrLogSa> flashRateNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::FlashRate const> const&) {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::Mox::FlashRate::KivNboAttrLogSa> flashRateNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::FlashRate const> const&) const {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::Mox::MoxTempSensorConfig::KivNboAttrLogSa> tempSensorNboAttrLogAdapterIs(
      Kiv_BitSet bits, Kiv::Ptr<::Hardware::Mox::MoxTempSensorConfig> const& child, uint32_t n,
      Kiv::Ptr<Kiv::NboAttrLog::Out> const&, Kiv::PtrInterface* context) {
    // The attribute is called tempSensor but its children are of class MoxTempSensorConfig. The
    // method takes its name from the attribute and its types from the class, and the id has to
    // follow the attribute.
    return childAdapterIs(MoxConfig::kTempSensor, bits, child, n, context);
  }
  Kiv::Ptr<::Hardware::Mox::MoxTempSensorConfig::KivNboAttrLogSa> tempSensorNboAttrLogAdapterDel(
      Kiv::Ptr<::Hardware::Mox::MoxTempSensorConfig> const& child) {
    return childAdapterDel(child);
  }
  Kiv::Ptr<::Hardware::Mox::MoxTempSensorConfig::KivNboAttrLogSa> tempSensorNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::MoxTempSensorConfig const> const&) {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::Mox::MoxTempSensorConfig::KivNboAttrLogSa> tempSensorNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::MoxTempSensorConfig const> const&) const {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::FpgaProgrammerConfig::KivNboAttrLogSa> fpgaProgrammerNboAttrLogAdapterIs(
      Kiv_BitSet bits, Kiv::Ptr<::Hardware::FpgaProgrammerConfig> const& child, uint32_t n,
      Kiv::Ptr<Kiv::NboAttrLog::Out> const&, Kiv::PtrInterface* context) {
    // Only the programmer is passed in, not its hardware-access method, which has an entity id of
    // its own. The record needs both ids: on writing, ProgrammerRow::writeMember gets them through
    // childAnnouncedBy, and on reading, readMember passes each to childAdapter.
    return childAdapterIs(MoxConfig::kFpgaProgrammer, bits, child, n, context);
  }
  Kiv::Ptr<::Hardware::FpgaProgrammerConfig::KivNboAttrLogSa> fpgaProgrammerNboAttrLogAdapterDel(
      Kiv::Ptr<::Hardware::FpgaProgrammerConfig> const& child) {
    // The call names the programmer alone. Its method is a separate entity and is not mentioned
    // here.
    return childAdapterDel(child);
  }
  Kiv::Ptr<::Hardware::FpgaProgrammerConfig::KivNboAttrLogSa> fpgaProgrammerNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::FpgaProgrammerConfig const> const&) {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::FpgaProgrammerConfig::KivNboAttrLogSa> fpgaProgrammerNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::FpgaProgrammerConfig const> const&) const {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::Mox::UserFpgaConfig::KivNboAttrLogSa> userFpgaConfigNboAttrLogAdapterIs(
      Kiv_BitSet bits, Kiv::Ptr<::Hardware::Mox::UserFpgaConfig> const& child, uint32_t n,
      Kiv::Ptr<Kiv::NboAttrLog::Out> const&, Kiv::PtrInterface* context) {
    // The child is a whole entity whose own adapter logs its state. The device's record only
    // introduces it, with its name, its constructor arguments and its id.
    return childAdapterIs(MoxConfig::kUserFpgaConfig, bits, child, n, context);
  }
  Kiv::Ptr<::Hardware::Mox::UserFpgaConfig::KivNboAttrLogSa> userFpgaConfigNboAttrLogAdapterDel(
      Kiv::Ptr<::Hardware::Mox::UserFpgaConfig> const& child) {
    return childAdapterDel(child);
  }
  Kiv::Ptr<::Hardware::Mox::UserFpgaConfig::KivNboAttrLogSa> userFpgaConfigNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::UserFpgaConfig const> const&) {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::Mox::UserFpgaConfig::KivNboAttrLogSa> userFpgaConfigNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::UserFpgaConfig const> const&) const {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::Mox::SfpPlusConfig::KivNboAttrLogSa> sfpPlusConfigNboAttrLogAdapterIs(
      Kiv_BitSet bits, Kiv::Ptr<::Hardware::Mox::SfpPlusConfig> const& child, uint32_t n,
      Kiv::Ptr<Kiv::NboAttrLog::Out> const&, Kiv::PtrInterface* context) {
    // The transceiver collections use the same code with different ids. Because their classes
    // differ, a child of the wrong type is refused when the code is compiled; a wrong id is not.
    return childAdapterIs(MoxConfig::kSfpPlusConfig, bits, child, n, context);
  }
  Kiv::Ptr<::Hardware::Mox::SfpPlusConfig::KivNboAttrLogSa> sfpPlusConfigNboAttrLogAdapterDel(
      Kiv::Ptr<::Hardware::Mox::SfpPlusConfig> const& child) {
    return childAdapterDel(child);
  }
  Kiv::Ptr<::Hardware::Mox::SfpPlusConfig::KivNboAttrLogSa> sfpPlusConfigNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::SfpPlusConfig const> const&) {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::Mox::SfpPlusConfig::KivNboAttrLogSa> sfpPlusConfigNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::SfpPlusConfig const> const&) const {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::Mox::QsfpPlusConfig::KivNboAttrLogSa> qsfpPlusConfigNboAttrLogAdapterIs(
      Kiv_BitSet bits, Kiv::Ptr<::Hardware::Mox::QsfpPlusConfig> const& child, uint32_t n,
      Kiv::Ptr<Kiv::NboAttrLog::Out> const&, Kiv::PtrInterface* context) {
    return childAdapterIs(MoxConfig::kQsfpPlusConfig, bits, child, n, context);
  }
  Kiv::Ptr<::Hardware::Mox::QsfpPlusConfig::KivNboAttrLogSa> qsfpPlusConfigNboAttrLogAdapterDel(
      Kiv::Ptr<::Hardware::Mox::QsfpPlusConfig> const& child) {
    return childAdapterDel(child);
  }
  Kiv::Ptr<::Hardware::Mox::QsfpPlusConfig::KivNboAttrLogSa> qsfpPlusConfigNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::QsfpPlusConfig const> const&) {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::Mox::QsfpPlusConfig::KivNboAttrLogSa> qsfpPlusConfigNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::QsfpPlusConfig const> const&) const {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::Mox::MboConfig::KivNboAttrLogSa> mboConfigNboAttrLogAdapterIs(
      Kiv_BitSet bits, Kiv::Ptr<::Hardware::Mox::MboConfig> const& child, uint32_t n,
      Kiv::Ptr<Kiv::NboAttrLog::Out> const&, Kiv::PtrInterface* context) {
    return childAdapterIs(MoxConfig::kMboConfig, bits, child, n, context);
  }
  Kiv::Ptr<::Hardware::Mox::MboConfig::KivNboAttrLogSa> mboConfigNboAttrLogAdapterDel(
      Kiv::Ptr<::Hardware::Mox::MboConfig> const& child) {
    return childAdapterDel(child);
  }
  Kiv::Ptr<::Hardware::Mox::MboConfig::KivNboAttrLogSa> mboConfigNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::MboConfig const> const&) {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::Mox::MboConfig::KivNboAttrLogSa> mboConfigNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::MboConfig const> const&) const {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::Mox::Cfp2Config::KivNboAttrLogSa> cfp2ConfigNboAttrLogAdapterIs(
      Kiv_BitSet bits, Kiv::Ptr<::Hardware::Mox::Cfp2Config> const& child, uint32_t n,
      Kiv::Ptr<Kiv::NboAttrLog::Out> const&, Kiv::PtrInterface* context) {
    return childAdapterIs(MoxConfig::kCfp2Config, bits, child, n, context);
  }
  Kiv::Ptr<::Hardware::Mox::Cfp2Config::KivNboAttrLogSa> cfp2ConfigNboAttrLogAdapterDel(
      Kiv::Ptr<::Hardware::Mox::Cfp2Config> const& child) {
    return childAdapterDel(child);
  }
  Kiv::Ptr<::Hardware::Mox::Cfp2Config::KivNboAttrLogSa> cfp2ConfigNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::Cfp2Config const> const&) {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::Mox::Cfp2Config::KivNboAttrLogSa> cfp2ConfigNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::Cfp2Config const> const&) const {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::Mox::ModeControlBlock::KivNboAttrLogSa> modeControlBlockNboAttrLogAdapterIs(
      Kiv_BitSet bits, Kiv::Ptr<::Hardware::Mox::ModeControlBlock> const& child, uint32_t n,
      Kiv::Ptr<Kiv::NboAttrLog::Out> const&, Kiv::PtrInterface* context) {
    // A single child is announced through the same helper as a collection's member. Nothing in the
    // call says which it is; that follows from the row the plan holds for this id.
    return childAdapterIs(MoxConfig::kModeControlBlock, bits, child, n, context);
  }
  Kiv::Ptr<::Hardware::Mox::ModeControlBlock::KivNboAttrLogSa> modeControlBlockNboAttrLogAdapterDel(
      Kiv::Ptr<::Hardware::Mox::ModeControlBlock> const& child) {
    return childAdapterDel(child);
  }
  Kiv::Ptr<::Hardware::Mox::ModeControlBlock::KivNboAttrLogSa> modeControlBlockNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::ModeControlBlock const> const&) {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::Mox::ModeControlBlock::KivNboAttrLogSa> modeControlBlockNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::ModeControlBlock const> const&) const {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::Mox::VoltageRailBlock::KivNboAttrLogSa> voltageRailBlockNboAttrLogAdapterIs(
      Kiv_BitSet bits, Kiv::Ptr<::Hardware::Mox::VoltageRailBlock> const& child, uint32_t n,
      Kiv::Ptr<Kiv::NboAttrLog::Out> const&, Kiv::PtrInterface* context) {
    return childAdapterIs(MoxConfig::kVoltageRailBlock, bits, child, n, context);
  }
  Kiv::Ptr<::Hardware::Mox::VoltageRailBlock::KivNboAttrLogSa> voltageRailBlockNboAttrLogAdapterDel(
      Kiv::Ptr<::Hardware::Mox::VoltageRailBlock> const& child) {
    return childAdapterDel(child);
  }
  // As with the other lookups, the parameter is unnamed because the child is never looked at. To
  // get the adapter, ask the child through its kivNboAttrLogSa hook.
  Kiv::Ptr<::Hardware::Mox::VoltageRailBlock::KivNboAttrLogSa> voltageRailBlockNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::VoltageRailBlock const> const&) {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::Mox::VoltageRailBlock::KivNboAttrLogSa> voltageRailBlockNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::VoltageRailBlock const> const&) const {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::Mox::MicroblazeConfig::KivNboAttrLogSa> microblazeBlockNboAttrLogAdapterIs(
      Kiv_BitSet bits, Kiv::Ptr<::Hardware::Mox::MicroblazeConfig> const& child, uint32_t n,
      Kiv::Ptr<Kiv::NboAttrLog::Out> const&, Kiv::PtrInterface* context) {
    // The attribute is microblazeBlock and the child's class is MicroblazeConfig, so the method's
    // name and its types differ on purpose. The id follows the attribute.
    return childAdapterIs(MoxConfig::kMicroblazeBlock, bits, child, n, context);
  }
  Kiv::Ptr<::Hardware::Mox::MicroblazeConfig::KivNboAttrLogSa> microblazeBlockNboAttrLogAdapterDel(
      Kiv::Ptr<::Hardware::Mox::MicroblazeConfig> const& child) {
    return childAdapterDel(child);
  }
  Kiv::Ptr<::Hardware::Mox::MicroblazeConfig::KivNboAttrLogSa> microblazeBlockNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::MicroblazeConfig const> const&) {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::Mox::MicroblazeConfig::KivNboAttrLogSa> microblazeBlockNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::MicroblazeConfig const> const&) const {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::Mox::DriverConfig::KivNboAttrLogSa> driverConfigNboAttrLogAdapterIs(
      Kiv_BitSet bits, Kiv::Ptr<::Hardware::Mox::DriverConfig> const& child, uint32_t n,
      Kiv::Ptr<Kiv::NboAttrLog::Out> const&, Kiv::PtrInterface* context) {
    // This makes the DriverConfig adapter defined at the top of the header. From then on the
    // driver configuration reports its own changes on this log, and the device's adapter only
    // reports which configuration it holds.
    return childAdapterIs(MoxConfig::kDriverConfig, bits, child, n, context);
  }
  Kiv::Ptr<::Hardware::Mox::DriverConfig::KivNboAttrLogSa> driverConfigNboAttrLogAdapterDel(
      Kiv::Ptr<::Hardware::Mox::DriverConfig> const& child) {
    return childAdapterDel(child);
  }
  Kiv::Ptr<::Hardware::Mox::DriverConfig::KivNboAttrLogSa> driverConfigNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::DriverConfig const> const&) {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::Mox::DriverConfig::KivNboAttrLogSa> driverConfigNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::DriverConfig const> const&) const {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::Mox::SystemReset::KivNboAttrLogSa> systemSoftResetNboAttrLogAdapterIs(
      Kiv_BitSet bits, Kiv::Ptr<::Hardware::Mox::SystemReset> const& child, uint32_t n,
      Kiv::Ptr<Kiv::NboAttrLog::Out> const&, Kiv::PtrInterface* context) {
    // Soft and hard reset share the class SystemReset, so the id is the only thing that tells the
    // peer which of the two this child is. Swapping the ids here and in
    // systemHardResetNboAttrLogAdapterIs would still compile.
    return childAdapterIs(MoxConfig::kSystemSoftReset, bits, child, n, context);
  }
  Kiv::Ptr<::Hardware::Mox::SystemReset::KivNboAttrLogSa> systemSoftResetNboAttrLogAdapterDel(
      Kiv::Ptr<::Hardware::Mox::SystemReset> const& child) {
    return childAdapterDel(child);
  }
  Kiv::Ptr<::Hardware::Mox::SystemReset::KivNboAttrLogSa> systemSoftResetNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::SystemReset const> const&) {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::Mox::SystemReset::KivNboAttrLogSa> systemSoftResetNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::SystemReset const> const&) const {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::Mox::SystemReset::KivNboAttrLogSa> systemHardResetNboAttrLogAdapterIs(
      Kiv_BitSet bits, Kiv::Ptr<::Hardware::Mox::SystemReset> const& child, uint32_t n,
      Kiv::Ptr<Kiv::NboAttrLog::Out> const&, Kiv::PtrInterface* context) {
    return childAdapterIs(MoxConfig::kSystemHardReset, bits, child, n, context);
  }
  Kiv::Ptr<::Hardware::Mox::SystemReset::KivNboAttrLogSa> systemHardResetNboAttrLogAdapterDel(
      Kiv::Ptr<::Hardware::Mox::SystemReset> const& child) {
    // The body is the same as for the soft reset. The two removals differ only in the child
    // passed, so the caller must pass the hard reset's own object; the method's name does not
    // select it.
    return childAdapterDel(child);
  }
  Kiv::Ptr<::Hardware::Mox::SystemReset::KivNboAttrLogSa> systemHardResetNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::SystemReset const> const&) {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::Mox::SystemReset::KivNboAttrLogSa> systemHardResetNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::SystemReset const> const&) const {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::Mox::ExtResetCauseConfig::KivNboAttrLogSa> extResetCauseConfigNboAttrLogAdapterIs(
      Kiv_BitSet bits, Kiv::Ptr<::Hardware::Mox::ExtResetCauseConfig> const& child, uint32_t n,
      Kiv::Ptr<Kiv::NboAttrLog::Out> const&, Kiv::PtrInterface* context) {
    // Although the record for this attribute can hold a single child only, replacing that child
    // means a new object, and a new object needs an adapter made for it through this call.
    return childAdapterIs(MoxConfig::kExtResetCauseConfig, bits, child, n, context);
  }
  Kiv::Ptr<::Hardware::Mox::ExtResetCauseConfig::KivNboAttrLogSa> extResetCauseConfigNboAttrLogAdapterDel(
      Kiv::Ptr<::Hardware::Mox::ExtResetCauseConfig> const& child) {
    return childAdapterDel(child);
  }
  Kiv::Ptr<::Hardware::Mox::ExtResetCauseConfig::KivNboAttrLogSa> extResetCauseConfigNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::ExtResetCauseConfig const> const&) {
    return nullptr;
  }
  Kiv::Ptr<::Hardware::Mox::ExtResetCauseConfig::KivNboAttrLogSa> extResetCauseConfigNboAttrLogAdapter(
      Kiv::Ptr<::Hardware::Mox::ExtResetCauseConfig const> const&) const {
    return nullptr;
  }
  Kiv::Ptr<::Fru::SatelliteHam::KivNboAttrLogSa> satelliteHamNboAttrLogAdapterIs(
      Kiv_BitSet bits, Kiv::Ptr<::Fru::SatelliteHam> const& child, uint32_t n, Kiv::Ptr<Kiv::NboAttrLog::Out> const&,
      Kiv::PtrInterface* context) {
    // Satellite methods have their own class, SatelliteHam, so they cannot be mixed up with the
    // PciHam children of ham and localBusHam, where only the id makes the difference.
    return childAdapterIs(MoxConfig::kSatelliteHam, bits, child, n, context);
  }
  Kiv::Ptr<::Fru::SatelliteHam::KivNboAttrLogSa> satelliteHamNboAttrLogAdapterDel(
      Kiv::Ptr<::Fru::SatelliteHam> const& child) {
    return childAdapterDel(child);
  }
  Kiv::Ptr<::Fru::SatelliteHam::KivNboAttrLogSa> satelliteHamNboAttrLogAdapter(
      Kiv::Ptr<::Fru::SatelliteHam const> const&) {
    // Constant null, as for the other 21 child attributes. If one of these lookups were made to
    // answer, its const form would have to change with it.
    return nullptr;
  }
  Kiv::Ptr<::Fru::SatelliteHam::KivNboAttrLogSa> satelliteHamNboAttrLogAdapter(
      Kiv::Ptr<::Fru::SatelliteHam const> const&) const {
    return nullptr;
  }
};

}  // namespace Hardware::Mox
