// Hardware::Mox::MoxStatus: the status of one device: revisions, the reset cause, the external reset
// cause, an initialisation error code, the NMI flag, the status children of its FPGA programmers,
// transceivers and user FPGAs, and references to temperature-sensor status entities filed under
// their own names. A member of Status's collection moxStatus.
#pragma once

#include <tuple>

#include <hwmox/model/ValueTypes.h>
#include <hwmox/model/status/StatusLeaves.h>
#include <hwmox/platform/kiv/Pattern.h>
#include <hwmox/platform/kiv/Table.h>
#include <hwmox/platform/kiv/Type.h>
#include <hwmox/platform/neighbours/FpgaProgrammer.h>
#include <hwmox/platform/neighbours/Temperature.h>

namespace Hardware::Mox {

// Holds one device's state as scalar fields, a reset-cause word, six collections of child entities
// and one map of references to entities it does not own. Scalar writes go through
// Kiv::setAttribute with the field, its id and its handler; calls on a collection are forwarded to
// the member that keeps it, usually with this object passed as the owner. Single bits of the reset
// cause take a separate path, which edits the word in place and then tells the reactors.
// kivDescription offers the same attributes to the runtime as a table, so ids, handlers, accessors
// and rows have to be changed together.
class MoxStatus : public Kiv::EntityOf<MoxStatus>, public Kiv::HashLink {
 public:
  using ResetCause = MoxStatusResetCause;
  using TempSensorStatus = Environment::Temperature::TempSensorStatus;

  // The ids run without a gap from 258 to 273. Each one is used again in kivDescription, and those
  // of the settable and keyed attributes also reach setAttribute or a collection's template
  // arguments, so renumbering through these constants keeps the uses in step while a literal
  // number elsewhere would not.
  static constexpr Kiv::AttributeId kHardwareMajorRev = 258;
  static constexpr Kiv::AttributeId kFirmwareRev = 259;
  static constexpr Kiv::AttributeId kResetCause = 260;
  // The next three have an id and a table row but no field and no handler of their own: they are
  // bits of the reset-cause word. A change to one through kivResetCauseBitIs is announced under
  // kResetCause.
  static constexpr Kiv::AttributeId kSoft = 261;
  static constexpr Kiv::AttributeId kWatchdog = 262;
  static constexpr Kiv::AttributeId kPower = 263;
  static constexpr Kiv::AttributeId kExtResetCause = 264;
  static constexpr Kiv::AttributeId kInitErrorCode = 265;
  static constexpr Kiv::AttributeId kFpgaProgrammer = 266;
  static constexpr Kiv::AttributeId kSfpPlusStatus = 267;
  static constexpr Kiv::AttributeId kTempSensorEnvStatus = 268;
  static constexpr Kiv::AttributeId kQsfpPlusStatus = 269;
  static constexpr Kiv::AttributeId kMboStatus = 270;
  static constexpr Kiv::AttributeId kCfp2Status = 271;
  static constexpr Kiv::AttributeId kUserFpgaStatus = 272;
  static constexpr Kiv::AttributeId kNmiDisabled = 273;

  // Base for reactors to a device's status. The bodies are empty, so a reactor overrides just the
  // handlers it cares about and ignores the rest at no cost.
  class NotifieeConst : public Kiv::NotifieeConstOf<MoxStatus> {
   public:
    // Scalar handlers carry no value; a reactor that wants the new one reads it back through the
    // getter.
    virtual void onHardwareMajorRev() {}
    virtual void onFirmwareRev() {}
    virtual void onResetCause() {}
    virtual void onExtResetCause() {}
    virtual void onInitErrorCode() {}
    // A keyed attribute has three handlers: one given the key, a kivImmediate one, and one without
    // arguments. The first and last are overloads, so a derived class that declares only one of
    // them hides the other from ordinary calls by name, though virtual dispatch still finds both.
    // The bare address is ambiguous too, hence Kiv::keyed<Kiv::Name> in the collection types
    // below.
    virtual void onFpgaProgrammer(Kiv::Name) {}
    virtual void onFpgaProgrammerkivImmediate() {}
    virtual void onFpgaProgrammer() {}
    virtual void onSfpPlusStatus(Kiv::Name) {}
    virtual void onSfpPlusStatuskivImmediate() {}
    virtual void onSfpPlusStatus() {}
    virtual void onTempSensorEnvStatus(Kiv::Name) {}
    virtual void onTempSensorEnvStatuskivImmediate() {}
    virtual void onTempSensorEnvStatus() {}
    virtual void onQsfpPlusStatus(Kiv::Name) {}
    virtual void onQsfpPlusStatuskivImmediate() {}
    virtual void onQsfpPlusStatus() {}
    virtual void onMboStatus(Kiv::Name) {}
    virtual void onMboStatuskivImmediate() {}
    virtual void onMboStatus() {}
    virtual void onCfp2Status(Kiv::Name) {}
    virtual void onCfp2StatuskivImmediate() {}
    virtual void onCfp2Status() {}
    virtual void onUserFpgaStatus(Kiv::Name) {}
    virtual void onUserFpgaStatuskivImmediate() {}
    virtual void onUserFpgaStatus() {}
    virtual void onNmiDisabled() {}

   private:
    // Key slots of the seven keyed attributes, kept for the runtime's deferred delivery.
    Kiv::Name kivKeyFpgaProgrammer_, kivKeySfpPlusStatus_, kivKeyTempSensorEnvStatus_, kivKeyQsfpPlusStatus_,
        kivKeyMboStatus_, kivKeyCfp2Status_, kivKeyUserFpgaStatus_;
  };
  // Adds no members; the handlers come from NotifieeConst, which is handed to the runtime's base
  // as a template argument.
  class Notifiee : public Kiv::NotifieeOf<MoxStatus, NotifieeConst> {};
  // Nested rather than free-standing, so once defined these classes may reach the private fields
  // and collections of MoxStatus.
  class _Type;
  class GenericIf_;
  // The stream adapter (serialization/, by family).
  class KivNboAttrLogSa;

  // A record of tempSensorEnvStatus: the counted reference, filed under the target's own name.
  class KivTempSensorEnvStatus : public Kiv::MapMember<Kiv::Name, Kiv::Ptr<TempSensorStatus>> {
    using MapMember::MapMember;
  };

 private:
  // Every child is made from its name alone, so a member is matched by name alone.
  template <class Child, Kiv::AttributeId kId, auto kHandler>
  using Collection = Kiv::ChildCollection<MoxStatus, Child, kId, kHandler, Kiv::Match::kByName>;

  using FpgaProgrammerCollection = Collection<Hardware::FpgaProgrammerStatus, kFpgaProgrammer,
                                              Kiv::keyed<Kiv::Name>(&NotifieeConst::onFpgaProgrammer)>;
  using SfpPlusStatusCollection =
      Collection<SfpPlusStatus, kSfpPlusStatus, Kiv::keyed<Kiv::Name>(&NotifieeConst::onSfpPlusStatus)>;
  using TempSensorEnvStatusMap =
      Kiv::ValueMap<MoxStatus, KivTempSensorEnvStatus, kTempSensorEnvStatus,
                    Kiv::keyed<Kiv::Name>(&NotifieeConst::onTempSensorEnvStatus), Kiv::MapKind::kReferences>;
  using QsfpPlusStatusCollection =
      Collection<QsfpPlusStatus, kQsfpPlusStatus, Kiv::keyed<Kiv::Name>(&NotifieeConst::onQsfpPlusStatus)>;
  using MboStatusCollection = Collection<MboStatus, kMboStatus, Kiv::keyed<Kiv::Name>(&NotifieeConst::onMboStatus)>;
  using Cfp2StatusCollection = Collection<Cfp2Status, kCfp2Status, Kiv::keyed<Kiv::Name>(&NotifieeConst::onCfp2Status)>;
  using UserFpgaStatusCollection =
      Collection<UserFpgaStatus, kUserFpgaStatus, Kiv::keyed<Kiv::Name>(&NotifieeConst::onUserFpgaStatus)>;

 public:
  using FpgaProgrammerIterator = FpgaProgrammerCollection::Iterator;
  using SfpPlusStatusIterator = SfpPlusStatusCollection::Iterator;
  using TempSensorEnvStatusIterator = TempSensorEnvStatusMap::Iterator;
  using QsfpPlusStatusIterator = QsfpPlusStatusCollection::Iterator;
  using MboStatusIterator = MboStatusCollection::Iterator;
  using Cfp2StatusIterator = Cfp2StatusCollection::Iterator;
  using UserFpgaStatusIterator = UserFpgaStatusCollection::Iterator;

  // The name is the whole input. The scalar fields get their values from the initialisers at the
  // end of the class, and explicit keeps a bare Kiv::Name from turning into a device by
  // conversion.
  explicit MoxStatus(Kiv::Name const& name) : EntityOf(name) {}

  // The comma operator counts the access first and then yields the field. The other scalar getters
  // have the same shape.
  uint32_t hardwareMajorRev() const { return kivAccessCountInc(), hardwareMajorRev_; }
  // Handler, field, value and id must all name the same attribute. The compiler does not check
  // this: passing firmwareRev_ with kHardwareMajorRev would compile, because both fields are
  // uint32_t and both handlers have the same signature.
  void hardwareMajorRevIs(uint32_t v) {
    Kiv::setAttribute<&NotifieeConst::onHardwareMajorRev>(*this, hardwareMajorRev_, v, kHardwareMajorRev);
  }
  uint32_t firmwareRev() const { return kivAccessCountInc(), firmwareRev_; }
  void firmwareRevIs(uint32_t v) {
    Kiv::setAttribute<&NotifieeConst::onFirmwareRev>(*this, firmwareRev_, v, kFirmwareRev);
  }
  // Compares whole words; the limit 7 is checked where a reset cause is read, not here.
  ResetCause resetCause() const { return kivAccessCountInc(), resetCause_; }
  // Replaces the whole word, so soft, watchdog and power are all overwritten at once. To alter one
  // and leave the others, use kivResetCauseBitIs.
  void resetCauseIs(ResetCause v) {
    Kiv::setAttribute<&NotifieeConst::onResetCause>(*this, resetCause_, v, kResetCause);
  }
  // Tells the reactors of a change made to bits of the stored word in place; counts no change.
  void resetCauseDoEmbeddedWriteConstraints() const {
    // Makes no comparison of its own, so a call tells the reactors whether or not the word
    // differs; the caller decides that first, as kivResetCauseBitIs does. The handler is called
    // without a key, the attribute being a single value.
    Kiv::notifyChange<NotifieeConst>(*this, kResetCause, nullptr, [](NotifieeConst& r) { r.onResetCause(); });
  }
  // Writes one bit of the stored word in place (a reflective write of soft, watchdog or power) and
  // tells the reactors as above when it changed; counts no change.
  void kivResetCauseBitIs(uint32_t bit, bool b) {
    // The parameter bit is a mask, not a position. With the word at 5, mask 2 and true give 7, and
    // mask 4 and false give 1; the other bits are carried over unchanged. A mask of 0 leaves the
    // word as it was.
    uint32_t const word = b ? (resetCause_.value() | bit) : (resetCause_.value() & ~bit);
    // Setting a bit that is already set, or clearing one already clear, ends here and tells
    // nobody: word 5 with mask 4 and true is still 5.
    if (word == resetCause_.value()) return;
    // Stored before the reactors are told, so a handler that calls resetCause() reads the new
    // word. Swapping the two steps would show it the old one.
    resetCause_.valueIs(word);
    resetCauseDoEmbeddedWriteConstraints();
  }
  // A plain number kept apart from resetCause: writing either one leaves the other alone, and no
  // bits of this one are described as attributes.
  uint32_t extResetCause() const { return kivAccessCountInc(), extResetCause_; }
  void extResetCauseIs(uint32_t v) {
    Kiv::setAttribute<&NotifieeConst::onExtResetCause>(*this, extResetCause_, v, kExtResetCause);
  }
  // Reads 0 until a code is written, so a 0 here does not tell a device that reported 0 from one
  // that has reported nothing yet.
  uint32_t initErrorCode() const { return kivAccessCountInc(), initErrorCode_; }
  void initErrorCodeIs(uint32_t v) {
    Kiv::setAttribute<&NotifieeConst::onInitErrorCode>(*this, initErrorCode_, v, kInitErrorCode);
  }

  // fpgaProgrammer (keyed collection)
  Kiv::Ptr<Hardware::FpgaProgrammerStatus> fpgaProgrammer(Kiv::Name const& name) const {
    // The collection is passed its owner with the call. Being const, lookup, notification and
    // iteration are open to a holder of a const MoxStatus, while adding and deleting are not.
    return fpgaProgrammer_.lookup(*this, name);
  }
  // Members match by name alone, so asking for a name already present keeps that entry; there are
  // no further constructor arguments that could differ and force a new one.
  Kiv::Ptr<Hardware::FpgaProgrammerStatus> fpgaProgrammerIs(Kiv::Name const& name) {
    return fpgaProgrammer_.instantiate(*this, name);
  }
  Kiv::Ptr<Hardware::FpgaProgrammerStatus> newFpgaProgrammer(Kiv::Name const& name) {
    return fpgaProgrammer_.create(*this, name);
  }
  // The result is a counted pointer, so a child taken out of the collection can live on for as
  // long as someone holds it.
  Kiv::Ptr<Hardware::FpgaProgrammerStatus> fpgaProgrammerDel(Kiv::Name const& name) {
    return fpgaProgrammer_.del(*this, name);
  }
  // Takes the iterator by non-const reference, so it must be a named variable; the result of
  // fpgaProgrammerIter() cannot be passed in directly.
  Kiv::Ptr<Hardware::FpgaProgrammerStatus> fpgaProgrammerDel(FpgaProgrammerIterator& it) {
    return fpgaProgrammer_.del(*this, it);
  }
  void fpgaProgrammerDelAll() { fpgaProgrammer_.delAll(*this); }
  void fpgaProgrammerNotify(Kiv::Name const& name) const { fpgaProgrammer_.notify(*this, name); }
  FpgaProgrammerIterator fpgaProgrammerIter() const { return fpgaProgrammer_.begin(); }

  // sfpPlusStatus (keyed collection)
  Kiv::Ptr<SfpPlusStatus> sfpPlusStatus(Kiv::Name const& name) const { return sfpPlusStatus_.lookup(*this, name); }
  Kiv::Ptr<SfpPlusStatus> sfpPlusStatusIs(Kiv::Name const& name) { return sfpPlusStatus_.instantiate(*this, name); }
  Kiv::Ptr<SfpPlusStatus> newSfpPlusStatus(Kiv::Name const& name) { return sfpPlusStatus_.create(*this, name); }
  Kiv::Ptr<SfpPlusStatus> sfpPlusStatusDel(Kiv::Name const& name) { return sfpPlusStatus_.del(*this, name); }
  Kiv::Ptr<SfpPlusStatus> sfpPlusStatusDel(SfpPlusStatusIterator& it) { return sfpPlusStatus_.del(*this, it); }
  void sfpPlusStatusDelAll() { sfpPlusStatus_.delAll(*this); }
  void sfpPlusStatusNotify(Kiv::Name const& name) const { sfpPlusStatus_.notify(*this, name); }
  SfpPlusStatusIterator sfpPlusStatusIter() const { return sfpPlusStatus_.begin(); }

  // tempSensorEnvStatus (reference collection, keyed by the target's own name): the targets are
  // not children; a record only keeps its target alive.
  Kiv::Ptr<TempSensorStatus> tempSensorEnvStatus(Kiv::Name const& name) const {
    // Returns the target itself, not the KivTempSensorEnvStatus record that files it.
    return tempSensorEnvStatus_.get(*this, name);
  }
  // Adds the reference, or replaces another entity of the same name; null is refused.
  void tempSensorEnvStatusIs(Kiv::Ptr<TempSensorStatus> const& target);
  // Files a record without counting or telling; null is refused here too, as a record must always
  // have a target to be keyed by.
  Kiv::Ptr<KivTempSensorEnvStatus> newTempSensorEnvStatus(Kiv::Ptr<TempSensorStatus> const& target);
  // Drops the record and with it this device's reference. The sensor entity belongs elsewhere and
  // stays alive if others still hold it.
  Kiv::Ptr<TempSensorStatus> tempSensorEnvStatusDel(Kiv::Name const& name) {
    return tempSensorEnvStatus_.del(*this, name);
  }
  Kiv::Ptr<TempSensorStatus> tempSensorEnvStatusDel(TempSensorEnvStatusIterator& it) {
    return tempSensorEnvStatus_.del(*this, it);
  }
  // Releases references only; unlike the DelAll of the child collections, it takes no entity away
  // from its parent.
  void tempSensorEnvStatusDelAll() { tempSensorEnvStatus_.delAll(*this); }
  // The key is the target's own name, since both setters file a record under target->name().
  void tempSensorEnvStatusNotify(Kiv::Name const& name) const { tempSensorEnvStatus_.notify(*this, name); }
  TempSensorEnvStatusIterator tempSensorEnvStatusIter() const { return tempSensorEnvStatus_.begin(); }

  // qsfpPlusStatus (keyed collection)
  Kiv::Ptr<QsfpPlusStatus> qsfpPlusStatus(Kiv::Name const& name) const { return qsfpPlusStatus_.lookup(*this, name); }
  Kiv::Ptr<QsfpPlusStatus> qsfpPlusStatusIs(Kiv::Name const& name) { return qsfpPlusStatus_.instantiate(*this, name); }
  Kiv::Ptr<QsfpPlusStatus> newQsfpPlusStatus(Kiv::Name const& name) { return qsfpPlusStatus_.create(*this, name); }
  Kiv::Ptr<QsfpPlusStatus> qsfpPlusStatusDel(Kiv::Name const& name) { return qsfpPlusStatus_.del(*this, name); }
  Kiv::Ptr<QsfpPlusStatus> qsfpPlusStatusDel(QsfpPlusStatusIterator& it) { return qsfpPlusStatus_.del(*this, it); }
  void qsfpPlusStatusDelAll() { qsfpPlusStatus_.delAll(*this); }
  void qsfpPlusStatusNotify(Kiv::Name const& name) const { qsfpPlusStatus_.notify(*this, name); }
  QsfpPlusStatusIterator qsfpPlusStatusIter() const { return qsfpPlusStatus_.begin(); }

  // mboStatus (keyed collection)
  Kiv::Ptr<MboStatus> mboStatus(Kiv::Name const& name) const { return mboStatus_.lookup(*this, name); }
  Kiv::Ptr<MboStatus> mboStatusIs(Kiv::Name const& name) { return mboStatus_.instantiate(*this, name); }
  Kiv::Ptr<MboStatus> newMboStatus(Kiv::Name const& name) { return mboStatus_.create(*this, name); }
  Kiv::Ptr<MboStatus> mboStatusDel(Kiv::Name const& name) { return mboStatus_.del(*this, name); }
  Kiv::Ptr<MboStatus> mboStatusDel(MboStatusIterator& it) { return mboStatus_.del(*this, it); }
  void mboStatusDelAll() { mboStatus_.delAll(*this); }
  void mboStatusNotify(Kiv::Name const& name) const { mboStatus_.notify(*this, name); }
  MboStatusIterator mboStatusIter() const { return mboStatus_.begin(); }

  // cfp2Status (keyed collection)
  Kiv::Ptr<Cfp2Status> cfp2Status(Kiv::Name const& name) const { return cfp2Status_.lookup(*this, name); }
  Kiv::Ptr<Cfp2Status> cfp2StatusIs(Kiv::Name const& name) { return cfp2Status_.instantiate(*this, name); }
  Kiv::Ptr<Cfp2Status> newCfp2Status(Kiv::Name const& name) { return cfp2Status_.create(*this, name); }
  Kiv::Ptr<Cfp2Status> cfp2StatusDel(Kiv::Name const& name) { return cfp2Status_.del(*this, name); }
  Kiv::Ptr<Cfp2Status> cfp2StatusDel(Cfp2StatusIterator& it) { return cfp2Status_.del(*this, it); }
  void cfp2StatusDelAll() { cfp2Status_.delAll(*this); }
  void cfp2StatusNotify(Kiv::Name const& name) const { cfp2Status_.notify(*this, name); }
  Cfp2StatusIterator cfp2StatusIter() const { return cfp2Status_.begin(); }

  // userFpgaStatus (keyed collection)
  Kiv::Ptr<UserFpgaStatus> userFpgaStatus(Kiv::Name const& name) const { return userFpgaStatus_.lookup(*this, name); }
  Kiv::Ptr<UserFpgaStatus> userFpgaStatusIs(Kiv::Name const& name) { return userFpgaStatus_.instantiate(*this, name); }
  Kiv::Ptr<UserFpgaStatus> newUserFpgaStatus(Kiv::Name const& name) { return userFpgaStatus_.create(*this, name); }
  Kiv::Ptr<UserFpgaStatus> userFpgaStatusDel(Kiv::Name const& name) { return userFpgaStatus_.del(*this, name); }
  Kiv::Ptr<UserFpgaStatus> userFpgaStatusDel(UserFpgaStatusIterator& it) { return userFpgaStatus_.del(*this, it); }
  void userFpgaStatusDelAll() { userFpgaStatus_.delAll(*this); }
  void userFpgaStatusNotify(Kiv::Name const& name) const { userFpgaStatus_.notify(*this, name); }
  UserFpgaStatusIterator userFpgaStatusIter() const { return userFpgaStatus_.begin(); }

  bool nmiDisabled() const { return kivAccessCountInc(), nmiDisabled_; }
  void nmiDisabledIs(bool v) { Kiv::setAttribute<&NotifieeConst::onNmiDisabled>(*this, nmiDisabled_, v, kNmiDisabled); }

  // Empty because nothing but the name is needed to build a device. A new constructor parameter
  // would have to appear here, and would also upset Status, which creates its members from a name
  // and matches them by name alone.
  static constexpr auto kivCtorParams() { return std::tuple<>(); }

  // The attributes in registration order (platform/kiv/Table.h).
  static constexpr auto kivDescription() {
    // Row order is registration order, so a new attribute's place in this list matters as well as
    // its id. The rows for soft, watchdog and power name no getter or setter, only a bool type, as
    // no such accessors exist. The tempSensorEnvStatus row alone carries extra settings, including
    // the key attribute "name", because it is a map of references and not a collection of
    // children.
    return Kiv::describe<MoxStatus>(
        "Hardware::Mox::MoxStatus", &Kiv::Entity::_fwkType, Kiv::nestedType<ResetCause>(),
        Kiv::hasAttrLogInterfaceRow(),
        Kiv::settable<&MoxStatus::hardwareMajorRev, &MoxStatus::hardwareMajorRevIs>(kHardwareMajorRev,
                                                                                    "hardwareMajorRev"),
        Kiv::settable<&MoxStatus::firmwareRev, &MoxStatus::firmwareRevIs>(kFirmwareRev, "firmwareRev"),
        Kiv::settable<&MoxStatus::resetCause, &MoxStatus::resetCauseIs>(kResetCause, "resetCause"),
        Kiv::plain(kSoft, "soft", Kiv::AttrForm::kValue, &Kiv::Builtin<bool>::_fwkType, {0x00220007, 0x00000400, 0}),
        Kiv::plain(kWatchdog, "watchdog", Kiv::AttrForm::kValue, &Kiv::Builtin<bool>::_fwkType,
                   {0x00220007, 0x00000400, 0}),
        Kiv::plain(kPower, "power", Kiv::AttrForm::kValue, &Kiv::Builtin<bool>::_fwkType, {0x00220007, 0x00000400, 0}),
        Kiv::settable<&MoxStatus::extResetCause, &MoxStatus::extResetCauseIs>(kExtResetCause, "extResetCause"),
        Kiv::settable<&MoxStatus::initErrorCode, &MoxStatus::initErrorCodeIs>(kInitErrorCode, "initErrorCode"),
        Kiv::collection<&MoxStatus::fpgaProgrammer_>(kFpgaProgrammer, "fpgaProgrammer"),
        Kiv::collection<&MoxStatus::sfpPlusStatus_>(kSfpPlusStatus, "sfpPlusStatus"),
        Kiv::map<&MoxStatus::tempSensorEnvStatus_>(kTempSensorEnvStatus, "tempSensorEnvStatus")
            .withDefinition(Kiv::Definition::kScopeNoArgs)
            .withKeyAttr("name")
            .withFlags(Kiv::flags::kNoArgsEntityCollection),
        Kiv::collection<&MoxStatus::qsfpPlusStatus_>(kQsfpPlusStatus, "qsfpPlusStatus"),
        Kiv::collection<&MoxStatus::mboStatus_>(kMboStatus, "mboStatus"),
        Kiv::collection<&MoxStatus::cfp2Status_>(kCfp2Status, "cfp2Status"),
        Kiv::collection<&MoxStatus::userFpgaStatus_>(kUserFpgaStatus, "userFpgaStatus"),
        Kiv::settable<&MoxStatus::nmiDisabled, &MoxStatus::nmiDisabledIs>(kNmiDisabled, "nmiDisabled"), Kiv::keyRow());
  }
  static Kiv::KivType const* _fwkType();

 protected:
  // Protected, so outside code can neither delete a device directly nor put one on the stack; its
  // life is governed by the counted pointers.
  ~MoxStatus() override;

 private:
  // The initialisers matter: the constructor sets none of the scalars, and without them a getter
  // would read an indeterminate value.
  uint32_t hardwareMajorRev_ = 0;
  uint32_t firmwareRev_ = 0;
  // Has no initialiser, so its starting word is whatever the default constructor of
  // MoxStatusResetCause gives.
  ResetCause resetCause_;
  uint32_t extResetCause_ = 0;
  uint32_t initErrorCode_ = 0;
  // Each collection's type already carries its id and handler, so a member declared with the wrong
  // alias would report under another attribute. Members are destroyed in reverse order of
  // declaration, userFpgaStatus_ first among the collections.
  FpgaProgrammerCollection fpgaProgrammer_;
  SfpPlusStatusCollection sfpPlusStatus_;
  // Holds counted references to sensors, so a target stays alive at least as long as its record
  // does.
  TempSensorEnvStatusMap tempSensorEnvStatus_;
  QsfpPlusStatusCollection qsfpPlusStatus_;
  MboStatusCollection mboStatus_;
  Cfp2StatusCollection cfp2Status_;
  UserFpgaStatusCollection userFpgaStatus_;
  // A new device reads as not disabled until nmiDisabledIs is called with true.
  bool nmiDisabled_ = false;
};

}  // namespace Hardware::Mox
