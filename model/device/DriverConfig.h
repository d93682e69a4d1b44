// Hardware::Mox::DriverConfig: the settings of a device's driver. Sixteen constructor parameters,
// four settable DMA-engine values and four value maps from a u32 key to a u32 register value. The
// single child driverConfig of a MoxConfig.
#pragma once

#include <tuple>

#include <hwmox/model/ValueTypes.h>
#include <hwmox/platform/kiv/Pattern.h>
#include <hwmox/platform/kiv/Table.h>
#include <hwmox/platform/kiv/Type.h>

namespace Hardware::Mox {

// Keeps what a driver has to know about its device in three groups that differ in how they change.
// Sixteen values arrive through the constructor and sit in const fields, four DMA-engine values
// start at zero or false and go through Kiv::setAttribute, and four maps take entries by key at
// run time. The last two groups have handlers in NotifieeConst, through which reactors hear of a
// change; the first has none. kivDescription ties ids, names and accessors together for generic
// code. To alter a constructor value the object must be replaced.
class DriverConfig : public Kiv::EntityOf<DriverConfig> {
 public:
  // The ids follow the attribute order, not the constructor's: 260 to 263 are the maps and 275 to
  // 278 the DMA-engine values, and both runs are missing from the parameter list. A new attribute
  // needs its id here, a row in kivDescription and a row in the _Type table, with the same number
  // and name in both.
  static constexpr Kiv::AttributeId kInterruptIrqConfigured = 258;
  static constexpr Kiv::AttributeId kInterruptIrq = 259;
  static constexpr Kiv::AttributeId kInterruptBlockOffset = 260;
  static constexpr Kiv::AttributeId kInterruptMaskWatchdog = 261;
  static constexpr Kiv::AttributeId kInterruptMask = 262;
  static constexpr Kiv::AttributeId kAcLossInterruptMask = 263;
  static constexpr Kiv::AttributeId kCrcErrorInterruptConfigured = 264;
  static constexpr Kiv::AttributeId kCrcErrorInterruptIrq = 265;
  static constexpr Kiv::AttributeId kCrcErrorInterruptPanic = 266;
  static constexpr Kiv::AttributeId kPtpOffsetsConfigured = 267;
  static constexpr Kiv::AttributeId kPtpHighOffset = 268;
  static constexpr Kiv::AttributeId kPtpLowOffset = 269;
  static constexpr Kiv::AttributeId kMsiConfigured = 270;
  static constexpr Kiv::AttributeId kMsiRearmOffset = 271;
  static constexpr Kiv::AttributeId kSetIntrPoll = 272;
  static constexpr Kiv::AttributeId kWatchdogConfigured = 273;
  static constexpr Kiv::AttributeId kWatchdogBlockOffset = 274;
  static constexpr Kiv::AttributeId kToldmaConfigured = 275;
  static constexpr Kiv::AttributeId kToldmaBlockOffset = 276;
  static constexpr Kiv::AttributeId kToldmaTxInterruptBit = 277;
  static constexpr Kiv::AttributeId kToldmaRxInterruptBit = 278;
  static constexpr Kiv::AttributeId kNmiHandlerConfigured = 279;
  static constexpr Kiv::AttributeId kNmiHandlerType = 280;
  static constexpr Kiv::AttributeId kNmiGpioBit = 281;

  // Handlers have empty bodies, so a reactor overrides just those it cares about. Constructor
  // values get no handler, as their fields are const. Each map has three forms under related
  // names, and a derived class that overrides one overload hides the other overload of that name
  // unless it brings it in with a using declaration.
  class NotifieeConst : public Kiv::NotifieeConstOf<DriverConfig> {
   public:
    // This keyed form is the one bound to the map below, through Kiv::keyed; the key tells the
    // reactor which entry to look up.
    virtual void onInterruptBlockOffset(uint32_t) {}
    virtual void onInterruptBlockOffsetkivImmediate() {}
    virtual void onInterruptBlockOffset() {}
    virtual void onInterruptMaskWatchdog(uint32_t) {}
    virtual void onInterruptMaskWatchdogkivImmediate() {}
    virtual void onInterruptMaskWatchdog() {}
    virtual void onInterruptMask(uint32_t) {}
    virtual void onInterruptMaskkivImmediate() {}
    virtual void onInterruptMask() {}
    virtual void onAcLossInterruptMask(uint32_t) {}
    virtual void onAcLossInterruptMaskkivImmediate() {}
    virtual void onAcLossInterruptMask() {}
    // DMA-engine handlers carry no value, so a reactor calls the getter to learn the new one.
    virtual void onToldmaConfigured() {}
    virtual void onToldmaBlockOffset() {}
    virtual void onToldmaTxInterruptBit() {}
    virtual void onToldmaRxInterruptBit() {}

   private:
    // Key slots of the four maps, kept for the runtime's deferred delivery.
    [[maybe_unused]] uint32_t kivKeyInterruptBlockOffset_ = 0, kivKeyInterruptMaskWatchdog_ = 0,
                              kivKeyInterruptMask_ = 0, kivKeyAcLossInterruptMask_ = 0;
  };
  class Notifiee : public Kiv::NotifieeOf<DriverConfig, NotifieeConst> {};
  class _Type;
  class GenericIf_;
  // The stream adapter (serialization/, by family).
  class KivNboAttrLogSa;

  // The member records of the four maps.
  class KivInterruptBlockOffset : public Kiv::MapMember<uint32_t, uint32_t> {
    using MapMember::MapMember;
  };
  // The four record classes have the same base and no members of their own. Being separate types,
  // they keep a record of one map from being passed where another's is expected. The inherited
  // constructors keep the access they have in MapMember, although the using line stands in a
  // private section.
  class KivInterruptMaskWatchdog : public Kiv::MapMember<uint32_t, uint32_t> {
    using MapMember::MapMember;
  };
  class KivInterruptMask : public Kiv::MapMember<uint32_t, uint32_t> {
    using MapMember::MapMember;
  };
  class KivAcLossInterruptMask : public Kiv::MapMember<uint32_t, uint32_t> {
    using MapMember::MapMember;
  };

 private:
  using InterruptBlockOffsetMap = Kiv::ValueMap<DriverConfig, KivInterruptBlockOffset, kInterruptBlockOffset,
                                                Kiv::keyed<uint32_t>(&NotifieeConst::onInterruptBlockOffset)>;
  using InterruptMaskWatchdogMap = Kiv::ValueMap<DriverConfig, KivInterruptMaskWatchdog, kInterruptMaskWatchdog,
                                                 Kiv::keyed<uint32_t>(&NotifieeConst::onInterruptMaskWatchdog)>;
  using InterruptMaskMap = Kiv::ValueMap<DriverConfig, KivInterruptMask, kInterruptMask,
                                         Kiv::keyed<uint32_t>(&NotifieeConst::onInterruptMask)>;
  using AcLossInterruptMaskMap = Kiv::ValueMap<DriverConfig, KivAcLossInterruptMask, kAcLossInterruptMask,
                                               Kiv::keyed<uint32_t>(&NotifieeConst::onAcLossInterruptMask)>;

 public:
  using InterruptBlockOffsetIterator = InterruptBlockOffsetMap::Iterator;
  using InterruptMaskWatchdogIterator = InterruptMaskWatchdogMap::Iterator;
  using InterruptMaskIterator = InterruptMaskMap::Iterator;
  using AcLossInterruptMaskIterator = AcLossInterruptMaskMap::Iterator;

  // Flags and numbers sit side by side, and bool and uint32_t convert to one another without an
  // error, so a swapped pair still compiles. Check a call by hand against this list: each
  // Configured flag comes directly before the values it goes with. The initialisers follow the
  // order in which the fields are declared, which is the order the language uses whatever is
  // written here. The maps and the DMA-engine fields are absent and take their default
  // initialisation.
  DriverConfig(Kiv::Name const& name, bool interruptIrqConfigured, uint32_t interruptIrq,
               bool crcErrorInterruptConfigured, uint32_t crcErrorInterruptIrq, bool crcErrorInterruptPanic,
               bool ptpOffsetsConfigured, uint32_t ptpHighOffset, uint32_t ptpLowOffset, bool msiConfigured,
               uint32_t msiRearmOffset, bool setIntrPoll, bool watchdogConfigured, uint32_t watchdogBlockOffset,
               bool nmiHandlerConfigured, NmiHandlerType nmiHandlerType, uint32_t nmiGpioBit)
      : EntityOf(name),
        interruptIrqConfigured_(interruptIrqConfigured),
        interruptIrq_(interruptIrq),
        crcErrorInterruptConfigured_(crcErrorInterruptConfigured),
        crcErrorInterruptIrq_(crcErrorInterruptIrq),
        crcErrorInterruptPanic_(crcErrorInterruptPanic),
        ptpOffsetsConfigured_(ptpOffsetsConfigured),
        ptpHighOffset_(ptpHighOffset),
        ptpLowOffset_(ptpLowOffset),
        msiConfigured_(msiConfigured),
        msiRearmOffset_(msiRearmOffset),
        setIntrPoll_(setIntrPoll),
        watchdogConfigured_(watchdogConfigured),
        watchdogBlockOffset_(watchdogBlockOffset),
        nmiHandlerConfigured_(nmiHandlerConfigured),
        nmiHandlerType_(nmiHandlerType),
        nmiGpioBit_(nmiGpioBit) {}

  // Constructor parameters.
  bool interruptIrqConfigured() const { return kivAccessCountInc(), interruptIrqConfigured_; }
  // The number is returned whether or not interruptIrqConfigured is true, since no check links the
  // two. Callers should read the flag first; with the flag false, the value is just what the
  // creator passed.
  uint32_t interruptIrq() const { return kivAccessCountInc(), interruptIrq_; }
  bool crcErrorInterruptConfigured() const { return kivAccessCountInc(), crcErrorInterruptConfigured_; }
  uint32_t crcErrorInterruptIrq() const { return kivAccessCountInc(), crcErrorInterruptIrq_; }
  bool crcErrorInterruptPanic() const { return kivAccessCountInc(), crcErrorInterruptPanic_; }
  bool ptpOffsetsConfigured() const { return kivAccessCountInc(), ptpOffsetsConfigured_; }
  uint32_t ptpHighOffset() const { return kivAccessCountInc(), ptpHighOffset_; }
  uint32_t ptpLowOffset() const { return kivAccessCountInc(), ptpLowOffset_; }
  bool msiConfigured() const { return kivAccessCountInc(), msiConfigured_; }
  uint32_t msiRearmOffset() const { return kivAccessCountInc(), msiRearmOffset_; }
  bool setIntrPoll() const { return kivAccessCountInc(), setIntrPoll_; }
  bool watchdogConfigured() const { return kivAccessCountInc(), watchdogConfigured_; }
  uint32_t watchdogBlockOffset() const { return kivAccessCountInc(), watchdogBlockOffset_; }
  bool nmiHandlerConfigured() const { return kivAccessCountInc(), nmiHandlerConfigured_; }
  NmiHandlerType nmiHandlerType() const { return kivAccessCountInc(), nmiHandlerType_; }
  uint32_t nmiGpioBit() const { return kivAccessCountInc(), nmiGpioBit_; }

  // DMA-engine settings.
  bool toldmaConfigured() const { return kivAccessCountInc(), toldmaConfigured_; }
  // The flag and the three values after it are stored apart, and setting one does not touch the
  // others. A reactor to the flag that reads the block offset finds whatever was set by then, so a
  // caller that sets the flag last spares it the initial zeros.
  void toldmaConfiguredIs(bool v) {
    Kiv::setAttribute<&NotifieeConst::onToldmaConfigured>(*this, toldmaConfigured_, v, kToldmaConfigured);
  }
  uint32_t toldmaBlockOffset() const { return kivAccessCountInc(), toldmaBlockOffset_; }
  void toldmaBlockOffsetIs(uint32_t v) {
    Kiv::setAttribute<&NotifieeConst::onToldmaBlockOffset>(*this, toldmaBlockOffset_, v, kToldmaBlockOffset);
  }
  uint32_t toldmaTxInterruptBit() const { return kivAccessCountInc(), toldmaTxInterruptBit_; }
  void toldmaTxInterruptBitIs(uint32_t v) {
    Kiv::setAttribute<&NotifieeConst::onToldmaTxInterruptBit>(*this, toldmaTxInterruptBit_, v, kToldmaTxInterruptBit);
  }
  uint32_t toldmaRxInterruptBit() const { return kivAccessCountInc(), toldmaRxInterruptBit_; }
  void toldmaRxInterruptBitIs(uint32_t v) {
    Kiv::setAttribute<&NotifieeConst::onToldmaRxInterruptBit>(*this, toldmaRxInterruptBit_, v, kToldmaRxInterruptBit);
  }

  // Value maps: the value under a key (0 when absent), set, delete, delete all, notify.
  uint32_t interruptBlockOffset(uint32_t key) const { return interruptBlockOffset_.get(*this, key); }
  // The owner is passed along with the pair because the map's handler is a member of NotifieeConst
  // and the reactors belong to the owner. After a 0 is stored, interruptBlockOffset reads the same
  // as for an absent key; walk the iterator to tell the two apart.
  void interruptBlockOffsetIs(uint32_t key, uint32_t value) { interruptBlockOffset_.set(*this, key, value); }
  Kiv::Ptr<KivInterruptBlockOffset> newInterruptBlockOffset(uint32_t key, uint32_t value) {
    return interruptBlockOffset_.create(key, value);
  }
  uint32_t interruptBlockOffsetDel(uint32_t key) { return interruptBlockOffset_.del(*this, key); }
  // The iterator is taken by non-const reference, so the map can change it during the deletion. It
  // has to be a named variable: the temporary returned by interruptBlockOffsetIter does not bind
  // here.
  uint32_t interruptBlockOffsetDel(InterruptBlockOffsetIterator& it) { return interruptBlockOffset_.del(*this, it); }
  void interruptBlockOffsetDelAll() { interruptBlockOffset_.delAll(*this); }
  // Const, since telling reactors about a key changes no entry; it works through a const
  // DriverConfig too.
  void interruptBlockOffsetNotify(uint32_t key) const { interruptBlockOffset_.notify(*this, key); }
  // The iterator type is public while the map type behind it is private, so callers write
  // InterruptBlockOffsetIterator or auto.
  InterruptBlockOffsetIterator interruptBlockOffsetIter() const { return interruptBlockOffset_.begin(); }

  uint32_t interruptMaskWatchdog(uint32_t key) const { return interruptMaskWatchdog_.get(*this, key); }
  // The keys are separate from those of the other maps: setting key 2 here leaves interruptMask
  // under key 2 as it was, so a caller that needs both must set both.
  void interruptMaskWatchdogIs(uint32_t key, uint32_t value) { interruptMaskWatchdog_.set(*this, key, value); }
  Kiv::Ptr<KivInterruptMaskWatchdog> newInterruptMaskWatchdog(uint32_t key, uint32_t value) {
    return interruptMaskWatchdog_.create(key, value);
  }
  uint32_t interruptMaskWatchdogDel(uint32_t key) { return interruptMaskWatchdog_.del(*this, key); }
  uint32_t interruptMaskWatchdogDel(InterruptMaskWatchdogIterator& it) { return interruptMaskWatchdog_.del(*this, it); }
  void interruptMaskWatchdogDelAll() { interruptMaskWatchdog_.delAll(*this); }
  void interruptMaskWatchdogNotify(uint32_t key) const { interruptMaskWatchdog_.notify(*this, key); }
  InterruptMaskWatchdogIterator interruptMaskWatchdogIter() const { return interruptMaskWatchdog_.begin(); }

  uint32_t interruptMask(uint32_t key) const { return interruptMask_.get(*this, key); }
  // The value given stands for the whole mask. To add one bit, read interruptMask for the key,
  // combine the two and pass the result: with 0x5 stored, adding bit 1 means passing 0x7.
  void interruptMaskIs(uint32_t key, uint32_t value) { interruptMask_.set(*this, key, value); }
  Kiv::Ptr<KivInterruptMask> newInterruptMask(uint32_t key, uint32_t value) {
    return interruptMask_.create(key, value);
  }
  uint32_t interruptMaskDel(uint32_t key) { return interruptMask_.del(*this, key); }
  uint32_t interruptMaskDel(InterruptMaskIterator& it) { return interruptMask_.del(*this, it); }
  void interruptMaskDelAll() { interruptMask_.delAll(*this); }
  void interruptMaskNotify(uint32_t key) const { interruptMask_.notify(*this, key); }
  InterruptMaskIterator interruptMaskIter() const { return interruptMask_.begin(); }

  uint32_t acLossInterruptMask(uint32_t key) const { return acLossInterruptMask_.get(*this, key); }
  // Shaped like the other three maps but bound to onAcLossInterruptMask, so a reactor can watch
  // these masks without hearing about the rest.
  void acLossInterruptMaskIs(uint32_t key, uint32_t value) { acLossInterruptMask_.set(*this, key, value); }
  Kiv::Ptr<KivAcLossInterruptMask> newAcLossInterruptMask(uint32_t key, uint32_t value) {
    return acLossInterruptMask_.create(key, value);
  }
  uint32_t acLossInterruptMaskDel(uint32_t key) { return acLossInterruptMask_.del(*this, key); }
  uint32_t acLossInterruptMaskDel(AcLossInterruptMaskIterator& it) { return acLossInterruptMask_.del(*this, it); }
  void acLossInterruptMaskDelAll() { acLossInterruptMask_.delAll(*this); }
  void acLossInterruptMaskNotify(uint32_t key) const { acLossInterruptMask_.notify(*this, key); }
  AcLossInterruptMaskIterator acLossInterruptMaskIter() const { return acLossInterruptMask_.begin(); }

  static constexpr auto kivCtorParams() {
    // These sixteen entries stand in the constructor's order, without the name. A parameter added
    // to or moved in the constructor has to be added or moved here as well, and in driverConfigIs
    // and newDriverConfig of MoxConfig, which forward the same list.
    return std::make_tuple(Kiv::ctorParam<&DriverConfig::interruptIrqConfigured>("interruptIrqConfigured"),
                           Kiv::ctorParam<&DriverConfig::interruptIrq>("interruptIrq"),
                           Kiv::ctorParam<&DriverConfig::crcErrorInterruptConfigured>("crcErrorInterruptConfigured"),
                           Kiv::ctorParam<&DriverConfig::crcErrorInterruptIrq>("crcErrorInterruptIrq"),
                           Kiv::ctorParam<&DriverConfig::crcErrorInterruptPanic>("crcErrorInterruptPanic"),
                           Kiv::ctorParam<&DriverConfig::ptpOffsetsConfigured>("ptpOffsetsConfigured"),
                           Kiv::ctorParam<&DriverConfig::ptpHighOffset>("ptpHighOffset"),
                           Kiv::ctorParam<&DriverConfig::ptpLowOffset>("ptpLowOffset"),
                           Kiv::ctorParam<&DriverConfig::msiConfigured>("msiConfigured"),
                           Kiv::ctorParam<&DriverConfig::msiRearmOffset>("msiRearmOffset"),
                           Kiv::ctorParam<&DriverConfig::setIntrPoll>("setIntrPoll"),
                           Kiv::ctorParam<&DriverConfig::watchdogConfigured>("watchdogConfigured"),
                           Kiv::ctorParam<&DriverConfig::watchdogBlockOffset>("watchdogBlockOffset"),
                           Kiv::ctorParam<&DriverConfig::nmiHandlerConfigured>("nmiHandlerConfigured"),
                           Kiv::ctorParam<&DriverConfig::nmiHandlerType>("nmiHandlerType"),
                           Kiv::ctorParam<&DriverConfig::nmiGpioBit>("nmiGpioBit"));
  }

  // The attributes in registration order (platform/kiv/Table.h).
  static constexpr auto kivDescription() {
    // Rows go by id, so maps and settable values stand between constructor values, unlike in
    // kivCtorParams. A map row takes a pointer to the private field itself, which compiles because
    // this function is a member; the settable rows take getter and setter instead. The return type
    // is deduced from the body, so the body must stay visible in the header. No key row closes the
    // list: a MoxConfig holds this object as a single child, not under a key.
    return Kiv::describe<DriverConfig>(
        "Hardware::Mox::DriverConfig", &Kiv::Entity::_fwkType, Kiv::hasAttrLogInterfaceRow(),
        Kiv::ctorParam<&DriverConfig::interruptIrqConfigured>(kInterruptIrqConfigured, "interruptIrqConfigured"),
        Kiv::ctorParam<&DriverConfig::interruptIrq>(kInterruptIrq, "interruptIrq"),
        Kiv::map<&DriverConfig::interruptBlockOffset_>(kInterruptBlockOffset, "interruptBlockOffset"),
        Kiv::map<&DriverConfig::interruptMaskWatchdog_>(kInterruptMaskWatchdog, "interruptMaskWatchdog"),
        Kiv::map<&DriverConfig::interruptMask_>(kInterruptMask, "interruptMask"),
        Kiv::map<&DriverConfig::acLossInterruptMask_>(kAcLossInterruptMask, "acLossInterruptMask"),
        Kiv::ctorParam<&DriverConfig::crcErrorInterruptConfigured>(kCrcErrorInterruptConfigured,
                                                                   "crcErrorInterruptConfigured"),
        Kiv::ctorParam<&DriverConfig::crcErrorInterruptIrq>(kCrcErrorInterruptIrq, "crcErrorInterruptIrq"),
        Kiv::ctorParam<&DriverConfig::crcErrorInterruptPanic>(kCrcErrorInterruptPanic, "crcErrorInterruptPanic"),
        Kiv::ctorParam<&DriverConfig::ptpOffsetsConfigured>(kPtpOffsetsConfigured, "ptpOffsetsConfigured"),
        Kiv::ctorParam<&DriverConfig::ptpHighOffset>(kPtpHighOffset, "ptpHighOffset"),
        Kiv::ctorParam<&DriverConfig::ptpLowOffset>(kPtpLowOffset, "ptpLowOffset"),
        Kiv::ctorParam<&DriverConfig::msiConfigured>(kMsiConfigured, "msiConfigured"),
        Kiv::ctorParam<&DriverConfig::msiRearmOffset>(kMsiRearmOffset, "msiRearmOffset"),
        Kiv::ctorParam<&DriverConfig::setIntrPoll>(kSetIntrPoll, "setIntrPoll"),
        Kiv::ctorParam<&DriverConfig::watchdogConfigured>(kWatchdogConfigured, "watchdogConfigured"),
        Kiv::ctorParam<&DriverConfig::watchdogBlockOffset>(kWatchdogBlockOffset, "watchdogBlockOffset"),
        Kiv::settable<&DriverConfig::toldmaConfigured, &DriverConfig::toldmaConfiguredIs>(kToldmaConfigured,
                                                                                          "toldmaConfigured"),
        Kiv::settable<&DriverConfig::toldmaBlockOffset, &DriverConfig::toldmaBlockOffsetIs>(kToldmaBlockOffset,
                                                                                            "toldmaBlockOffset"),
        Kiv::settable<&DriverConfig::toldmaTxInterruptBit, &DriverConfig::toldmaTxInterruptBitIs>(
            kToldmaTxInterruptBit, "toldmaTxInterruptBit"),
        Kiv::settable<&DriverConfig::toldmaRxInterruptBit, &DriverConfig::toldmaRxInterruptBitIs>(
            kToldmaRxInterruptBit, "toldmaRxInterruptBit"),
        Kiv::ctorParam<&DriverConfig::nmiHandlerConfigured>(kNmiHandlerConfigured, "nmiHandlerConfigured"),
        Kiv::ctorParam<&DriverConfig::nmiHandlerType>(kNmiHandlerType, "nmiHandlerType"),
        Kiv::ctorParam<&DriverConfig::nmiGpioBit>(kNmiGpioBit, "nmiGpioBit"));
  }
  static Kiv::KivType const* _fwkType();

 private:
  // The const fields of this class rule out assignment: one DriverConfig cannot be copied over
  // another, and an update means building a new one.
  bool const interruptIrqConfigured_;
  uint32_t const interruptIrq_;
  // The four maps stand among the fields in id order and need no entry in the constructor's
  // initialiser list.
  InterruptBlockOffsetMap interruptBlockOffset_;
  InterruptMaskWatchdogMap interruptMaskWatchdog_;
  InterruptMaskMap interruptMask_;
  AcLossInterruptMaskMap acLossInterruptMask_;
  bool const crcErrorInterruptConfigured_;
  uint32_t const crcErrorInterruptIrq_;
  bool const crcErrorInterruptPanic_;
  bool const ptpOffsetsConfigured_;
  uint32_t const ptpHighOffset_;
  uint32_t const ptpLowOffset_;
  bool const msiConfigured_;
  uint32_t const msiRearmOffset_;
  bool const setIntrPoll_;
  bool const watchdogConfigured_;
  uint32_t const watchdogBlockOffset_;
  bool toldmaConfigured_ = false;
  uint32_t toldmaBlockOffset_ = 0;
  uint32_t toldmaTxInterruptBit_ = 0;
  uint32_t toldmaRxInterruptBit_ = 0;
  bool const nmiHandlerConfigured_;
  NmiHandlerType const nmiHandlerType_;
  uint32_t const nmiGpioBit_;
};

}  // namespace Hardware::Mox
