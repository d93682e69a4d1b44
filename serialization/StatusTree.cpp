// The stream adapters of the status tree: the root Status, each device's MoxStatus with its seven
// member collections, the user-FPGA status and the four transceiver statuses, and the adapters of
// the outside entities the tree holds (FPGA programmer statuses) or names (controller statuses,
// temperature sensors), which have no logged attribute of their own.
//
// Everything but two things is the engine's pattern: a reset cause travels as its whole word and
// a word above 7 is refused before anything is applied or resent; and tempSensorEnvStatus, a
// collection of references filed under the referenced entity's own name, sends an added
// reference as the referenced entity's id alone and a removed one as the name alone.
#include "model/roots/Status.h"
#include "model/status/MoxStatus.h"
#include "serialization/Register.h"

namespace Hardware::AttrLog {

// The whole word, variable length. The reader refuses a word with bits beyond power.
template <>
struct Codec<Hardware::Mox::MoxStatusResetCause> {
  static constexpr Form form{true, 0};
  static void write(Out& out, Hardware::Mox::MoxStatusResetCause v) { out.bigEndianIs(v.value(), 4); }
  static Hardware::Mox::MoxStatusResetCause read(In& in) {
    uint32_t const word = in.nextU32();
    if (word > 7) Kiv::throwRangeException("ResetCause::value > 0x7 not allowed");
    return Hardware::Mox::MoxStatusResetCause(word);
  }
};

namespace {

using namespace Hardware::Mox;
using Environment::Temperature::TempSensorStatus;

// A collection of references to entities of class T, each filed under its target's own name:
// kIter walks the records, kGet finds a target by name, kIs adds a target, kDel removes a name.
//   +id  the target's entity id on this log (it is not announced here: a target without an id is
//        held back until it has one)
//   -id  the name
template <class E, class T, auto kIter, auto kGet, auto kIs, auto kDel>
class ReferenceCollectionRow : public Row {
 public:
  explicit ReferenceCollectionRow(AttributeId id) : Row(id, Kind::kReferenceMap) {}
  std::vector<Key> keys(Entity const& e) const override {
    std::vector<Key> v;
    for (auto it = (static_cast<E const&>(e).*kIter)(); it; ++it) v.push_back(Key::of(Kiv::String8(it->key)));
    return v;
  }
  bool present(Entity const& e, Key const& k) const override { return bool(target(e, k)); }
  void writeMember(Adapter& sa, Entity const& e, Key const& k) const override {
    sa.nboAttrLogOut()->bigEndianIs(sa.idOf(target(e, k).ptr(), false), 8);
  }
  void writeDeletion(Adapter& sa, Key const& k) const override { Codec<Kiv::String8>::write(*sa.nboAttrLogOut(), k.text); }
  Key readMember(Adapter& sa, In& in, Entity& e, bool apply, std::size_t) const override {
    // Another class is "Entity is the wrong type"; an id the log does not know names nothing.
    Ptr<T> const t = Adapter::readEntity<T>(in);
    sa.requireEnd(in, *this);
    // Filed under its name, so a record that names nothing files nothing: the mutator refuses it
    // when applied, and there is nothing to send again for it.
    if (apply) {
      (static_cast<E&>(e).*kIs)(t);
    } else if (!t) {
      Kiv::throwRangeException(Kiv::format("attribute log record %d names no entity to send again", id()));
    }
    return Key::of(Kiv::String8(t->name()));
  }
  Key readDeletion(Adapter& sa, In& in, Entity& e, bool apply) const override {
    Kiv::Name const name(in.nextString());
    sa.requireEnd(in, *this);
    if (apply) (static_cast<E&>(e).*kDel)(name);
    return Key::of(Kiv::String8(name));
  }
  void del(Adapter&, Entity& e, Key const& k) const override { (static_cast<E&>(e).*kDel)(Kiv::Name(k.text)); }

 private:
  static Ptr<T> target(Entity const& e, Key const& k) { return (static_cast<E const&>(e).*kGet)(Kiv::Name(k.text)); }
};

// The keyed collections whose member type C is made by name: the accessor, the creator and the
// remover by name of E (kIter walks it).
template <class E, class C, auto kIter, Ptr<C> (E::*kLookup)(Kiv::Name const&) const,
          Ptr<C> (E::*kIs)(Kiv::Name const&), Ptr<C> (E::*kDel)(Kiv::Name const&)>
using ByName = ChildCollectionRow<E, C, kIter, kLookup, kIs, kDel>;

// ---- Status -----------------------------------------------------------------------------------
struct StatusReactor : ReactorOf<Status> {
  using ReactorOf::ReactorOf;
  void onMoxStatus(Kiv::Name n) override { forwardKey(Status::kMoxStatus, n); }
};
ByName<Status, MoxStatus, &Status::moxStatusIter, &Status::moxStatus, &Status::moxStatusIs, &Status::moxStatusDel> const
    statusMoxStatus(Status::kMoxStatus);
Registered<Status, StatusReactor> const status({&statusMoxStatus});

// ---- MoxStatus --------------------------------------------------------------------------------
struct MoxStatusReactor : ReactorOf<MoxStatus> {
  using ReactorOf::ReactorOf;
  void onHardwareMajorRev() override { forward(MoxStatus::kHardwareMajorRev); }
  void onFirmwareRev() override { forward(MoxStatus::kFirmwareRev); }
  void onResetCause() override { forward(MoxStatus::kResetCause); }
  void onExtResetCause() override { forward(MoxStatus::kExtResetCause); }
  void onInitErrorCode() override { forward(MoxStatus::kInitErrorCode); }
  void onFpgaProgrammer(Kiv::Name n) override { forwardKey(MoxStatus::kFpgaProgrammer, n); }
  void onSfpPlusStatus(Kiv::Name n) override { forwardKey(MoxStatus::kSfpPlusStatus, n); }
  void onTempSensorEnvStatus(Kiv::Name n) override { forwardKey(MoxStatus::kTempSensorEnvStatus, n); }
  void onQsfpPlusStatus(Kiv::Name n) override { forwardKey(MoxStatus::kQsfpPlusStatus, n); }
  void onMboStatus(Kiv::Name n) override { forwardKey(MoxStatus::kMboStatus, n); }
  void onCfp2Status(Kiv::Name n) override { forwardKey(MoxStatus::kCfp2Status, n); }
  void onUserFpgaStatus(Kiv::Name n) override { forwardKey(MoxStatus::kUserFpgaStatus, n); }
  void onNmiDisabled() override { forward(MoxStatus::kNmiDisabled); }
};
ValueRow<MoxStatus, &MoxStatus::hardwareMajorRev, &MoxStatus::hardwareMajorRevIs> const msHardwareMajorRev(
    MoxStatus::kHardwareMajorRev);
ValueRow<MoxStatus, &MoxStatus::firmwareRev, &MoxStatus::firmwareRevIs> const msFirmwareRev(MoxStatus::kFirmwareRev);
ValueRow<MoxStatus, &MoxStatus::resetCause, &MoxStatus::resetCauseIs> const msResetCause(MoxStatus::kResetCause);
ValueRow<MoxStatus, &MoxStatus::extResetCause, &MoxStatus::extResetCauseIs> const msExtResetCause(
    MoxStatus::kExtResetCause);
ValueRow<MoxStatus, &MoxStatus::initErrorCode, &MoxStatus::initErrorCodeIs> const msInitErrorCode(
    MoxStatus::kInitErrorCode);
ByName<MoxStatus, Hardware::FpgaProgrammerStatus, &MoxStatus::fpgaProgrammerIter, &MoxStatus::fpgaProgrammer,
       &MoxStatus::fpgaProgrammerIs, &MoxStatus::fpgaProgrammerDel> const msFpgaProgrammer(MoxStatus::kFpgaProgrammer);
ByName<MoxStatus, SfpPlusStatus, &MoxStatus::sfpPlusStatusIter, &MoxStatus::sfpPlusStatus, &MoxStatus::sfpPlusStatusIs,
       &MoxStatus::sfpPlusStatusDel> const msSfpPlusStatus(MoxStatus::kSfpPlusStatus);
ReferenceCollectionRow<MoxStatus, TempSensorStatus, &MoxStatus::tempSensorEnvStatusIter, &MoxStatus::tempSensorEnvStatus,
                       &MoxStatus::tempSensorEnvStatusIs,
                       static_cast<Ptr<TempSensorStatus> (MoxStatus::*)(Kiv::Name const&)>(
                           &MoxStatus::tempSensorEnvStatusDel)> const msTempSensorEnvStatus(MoxStatus::kTempSensorEnvStatus);
ByName<MoxStatus, QsfpPlusStatus, &MoxStatus::qsfpPlusStatusIter, &MoxStatus::qsfpPlusStatus,
       &MoxStatus::qsfpPlusStatusIs, &MoxStatus::qsfpPlusStatusDel> const msQsfpPlusStatus(MoxStatus::kQsfpPlusStatus);
ByName<MoxStatus, MboStatus, &MoxStatus::mboStatusIter, &MoxStatus::mboStatus, &MoxStatus::mboStatusIs,
       &MoxStatus::mboStatusDel> const msMboStatus(MoxStatus::kMboStatus);
ByName<MoxStatus, Cfp2Status, &MoxStatus::cfp2StatusIter, &MoxStatus::cfp2Status, &MoxStatus::cfp2StatusIs,
       &MoxStatus::cfp2StatusDel> const msCfp2Status(MoxStatus::kCfp2Status);
ByName<MoxStatus, UserFpgaStatus, &MoxStatus::userFpgaStatusIter, &MoxStatus::userFpgaStatus,
       &MoxStatus::userFpgaStatusIs, &MoxStatus::userFpgaStatusDel> const msUserFpgaStatus(MoxStatus::kUserFpgaStatus);
ValueRow<MoxStatus, &MoxStatus::nmiDisabled, &MoxStatus::nmiDisabledIs> const msNmiDisabled(MoxStatus::kNmiDisabled);
Registered<MoxStatus, MoxStatusReactor> const moxStatus(
    {&msHardwareMajorRev, &msFirmwareRev, &msResetCause, &msExtResetCause, &msInitErrorCode, &msFpgaProgrammer,
     &msSfpPlusStatus, &msTempSensorEnvStatus, &msQsfpPlusStatus, &msMboStatus, &msCfp2Status, &msUserFpgaStatus,
     &msNmiDisabled});

// ---- UserFpgaStatus ---------------------------------------------------------------------------
struct UserFpgaStatusReactor : ReactorOf<UserFpgaStatus> {
  using ReactorOf::ReactorOf;
  void onRevision() override { forward(UserFpgaStatus::kRevision); }
  void onValid() override { forward(UserFpgaStatus::kValid); }
};
ValueRow<UserFpgaStatus, &UserFpgaStatus::revision, &UserFpgaStatus::revisionIs> const ufRevision(
    UserFpgaStatus::kRevision);
ValueRow<UserFpgaStatus, &UserFpgaStatus::valid, &UserFpgaStatus::validIs> const ufValid(UserFpgaStatus::kValid);
Registered<UserFpgaStatus, UserFpgaStatusReactor> const userFpgaStatus({&ufRevision, &ufValid});

// ---- the transceiver statuses: a reference to their controller's status ------------------------
template <class Leaf>
struct XcvrStatusReactor : ReactorOf<Leaf> {
  using ReactorOf<Leaf>::ReactorOf;
  void onControllerStatus() override { this->forward(Leaf::kControllerStatus); }
};
template <class Leaf>
struct XcvrStatusAdapter {
  ValueRow<Leaf, &Leaf::controllerStatus, &Leaf::controllerStatusIs> const controllerStatus{Leaf::kControllerStatus};
  Registered<Leaf, XcvrStatusReactor<Leaf>> const registered{{&controllerStatus}};
};
XcvrStatusAdapter<SfpPlusStatus> const sfpPlusStatus;
XcvrStatusAdapter<QsfpPlusStatus> const qsfpPlusStatus;
XcvrStatusAdapter<MboStatus> const mboStatus;
XcvrStatusAdapter<Cfp2Status> const cfp2Status;

// ---- outside entities: announced by name, nothing logged --------------------------------------
Registered<Hardware::FpgaProgrammerStatus, ReactorOf<Hardware::FpgaProgrammerStatus>> const fpgaProgrammerStatus({});
Registered<TempSensorStatus, ReactorOf<TempSensorStatus>> const tempSensorStatus({});
Registered<Hardware::XcvrController::SfpPlusControllerStatus,
           ReactorOf<Hardware::XcvrController::SfpPlusControllerStatus>> const sfpPlusControllerStatus({});
Registered<Hardware::XcvrController::QsfpPlusControllerStatus,
           ReactorOf<Hardware::XcvrController::QsfpPlusControllerStatus>> const qsfpPlusControllerStatus({});
Registered<Hardware::XcvrController::MboControllerStatus,
           ReactorOf<Hardware::XcvrController::MboControllerStatus>> const mboControllerStatus({});
Registered<Hardware::XcvrController::Cfp2ControllerStatus,
           ReactorOf<Hardware::XcvrController::Cfp2ControllerStatus>> const cfp2ControllerStatus({});

}  // namespace
}  // namespace Hardware::AttrLog
