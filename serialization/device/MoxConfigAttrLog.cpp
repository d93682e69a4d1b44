// The MoxConfig stream adapter: its rows, and the adapters of the children whose types log nothing
// of their own.
#include "serialization/device/MoxConfigAttrLog.h"

#include "serialization/Register.h"

namespace Hardware::AttrLog {
namespace {

using namespace Hardware::Mox;
using Kiv::Name;

// A collection's removal by name (its mutator also has a form by iterator).
template <class C>
using DelByName = Ptr<C> (MoxConfig::*)(Name const&);

// ---- fpgaProgrammer ---------------------------------------------------------------------------
// A programmer is matched by name alone and keeps no arguments of its own: the six values of its
// record are those of its hardware-access method (name, kind, base, offset, size, file name), and
// the record ends with the ids of both adapters, the programmer's first. A programmer without a
// hardware-access method is written with empty values and 0 as the second id.
class ProgrammerRow : public Row {
 public:
  using P = Hardware::FpgaProgrammerConfig;
  ProgrammerRow() : Row(MoxConfig::kFpgaProgrammer, Kind::kChildCollection) {}

  std::vector<Key> keys(Entity const& e) const override {
    std::vector<Key> v;
    for (auto it = static_cast<MoxConfig const&>(e).fpgaProgrammerIter(); it; ++it) {
      v.push_back(Key::of(Kiv::String8(it->kivName())));
    }
    return v;
  }
  bool present(Entity const& e, Key const& k) const override { return bool(find(e, k)); }
  Ptr<Entity> member(Entity const& e, Key const& k) const override { return Ptr<Entity>(find(e, k).ptr()); }
  void writeMember(Adapter& sa, Entity const& e, Key const& k) const override {
    Ptr<P> const p = find(e, k);
    if (!p) return;
    Out& out = *sa.nboAttrLogOut();
    Ptr<Fru::Ham> const ham = p->ham();
    Codec<Kiv::String8>::write(out, p->name());
    Codec<Kiv::String8>::write(out, ham ? Kiv::String8(ham->name()) : Kiv::String8());
    Codec<Fru::HamType>::write(out, ham ? ham->kind() : Fru::HamType::plain);
    writeArgument(sa, ham ? ham->base() : Ptr<Fru::Ham>());
    Codec<uint32_t>::write(out, ham ? ham->offset() : 0);
    Codec<uint32_t>::write(out, ham ? ham->size() : 0);
    Codec<Kiv::String8>::write(out, ham ? ham->filename() : Kiv::String8());
    out.bigEndianIs(sa.childAdapter(*p)->entityId(), 8);
    out.bigEndianIs(ham ? sa.childAdapter(*ham)->entityId() : 0, 8);
  }
  void writeDeletion(Adapter& sa, Key const& k) const override { Codec<Kiv::String8>::write(*sa.nboAttrLogOut(), k.text); }
  Key readMember(Adapter& sa, In& in, Entity& e, bool apply, std::size_t skipTo) const override {
    Name const name(in.nextString());
    Name const hamName(in.nextString());
    Fru::HamType const kind = readKind(sa, in);
    Ptr<Fru::Ham> const base = in.nextEntity<Fru::Ham>();
    uint32_t const offset = in.nextU32();
    uint32_t const size = in.nextU32();
    Kiv::String8 const filename = in.nextString();
    if (skipTo != 0) {
      if (in.position() > skipTo) Kiv::throwRangeException("instantiation record's arguments run past the wrapper's end");
      in.nextBytes(skipTo - in.position());
    }
    Kiv::EntityId const id = in.nextEntityId();
    auto& d = static_cast<MoxConfig&>(e);
    Ptr<P> const existing = d.fpgaProgrammer(name);
    Kiv::EntityId const hamId = readChildId(sa, in, *this, existing ? existing->ham().ptr() : nullptr);
    checkId(sa, id, existing.ptr());
    Key const key = Key::of(Kiv::String8(name));
    if (!apply) return key;
    // By name alone: a programmer of that name is kept with its own values.
    Ptr<P> const p = d.fpgaProgrammerIs(name, hamName, kind, base, offset, size, filename);
    if (!p) return key;
    sa.childAdapter(*p, id);
    if (Ptr<Fru::Ham> const ham = p->ham()) sa.childAdapter(*ham, hamId);
    return key;
  }
  Key readDeletion(Adapter& sa, In& in, Entity& e, bool apply) const override {
    Name const name(in.nextString());
    sa.requireEnd(in, *this);
    if (apply) static_cast<MoxConfig&>(e).fpgaProgrammerDel(name);
    return Key::of(Kiv::String8(name));
  }
  void del(Adapter&, Entity& e, Key const& k) const override { static_cast<MoxConfig&>(e).fpgaProgrammerDel(Name(k.text)); }

 private:
  static Ptr<P> find(Entity const& e, Key const& k) { return static_cast<MoxConfig const&>(e).fpgaProgrammer(Name(k.text)); }
  // A kind the enum does not know is kept as its number and counted.
  static Fru::HamType readKind(Adapter& sa, In& in) {
    uint32_t const raw = in.nextU32();
    Kiv::Expect scope(12);
    try {
      return Fru::HamTypeInstance(raw);
    } catch (Kiv::RangeException const&) {
      if (Kiv::NboAttrLog::Demuxer* d = sa.streamDemuxer()) d->unknownEnumsInc(1);
      return static_cast<Fru::HamType>(raw);
    }
  }
  // The programmer's own id: as readChildId checks the last one.
  void checkId(Adapter& sa, Kiv::EntityId id, Entity const* existing) const {
    Kiv::NboAttrLog::Demuxer* d = sa.streamDemuxer();
    if (!d) return;
    if ((id & 1) == 0 || !d->isPeerEntityId(id)) {
      Kiv::throwRangeException(Kiv::format("instantiation record %d names child entity id %llu, which the peer cannot give",
                                           this->id(), static_cast<unsigned long long>(id)));
    }
    if (Ptr<Kiv::StreamAdapter> other = d->adapter(id); other && other->kivNotifierEntity() != existing) {
      Kiv::throwRangeException(Kiv::format("instantiation record %d names child entity id %llu, which is in use",
                                           this->id(), static_cast<unsigned long long>(id)));
    }
  }
};

// ---- the children whose types log nothing of their own -------------------------------------
// Hardware-access methods and programmers: their adapters give them an entity id on the log, so
// that their records name them and references to them resolve.
Registered<Fru::PciHam, ReactorOf<Fru::PciHam>> const pciHam({});
Registered<Fru::SatelliteHam, ReactorOf<Fru::SatelliteHam>> const satelliteHam({});
Registered<Fru::Ham, ReactorOf<Fru::Ham>> const ham({});
Registered<Hardware::FpgaProgrammerConfig, ReactorOf<Hardware::FpgaProgrammerConfig>> const programmer({});

// ---- the device ------------------------------------------------------------------------------
Ptr<Kiv::Entity::KivNboAttrLogSa> makeAdapter(Entity& e, uint32_t bits, uint32_t n, Ptr<Out> const& out,
                                              Kiv::PtrInterface* context) {
  return Kiv::kivAttrLogAdapterNew<MoxConfig::KivNboAttrLogSa>(bits, Ptr<MoxConfig>(static_cast<MoxConfig*>(&e)), n,
                                                               out, context);
}
struct RegisterDevice {
  RegisterDevice() {
    Kiv::kivAttrLogFactoryIs(typeid(MoxConfig),
                             Kiv::AttrLogAdapterFactory{&typeid(MoxConfig::KivNboAttrLogSa), &makeAdapter});
  }
} const registerDevice;

}  // namespace
}  // namespace Hardware::AttrLog

namespace Hardware::Mox {

using namespace Hardware::AttrLog;

Plan const& MoxConfig::KivNboAttrLogSa::plan() {
  using M = MoxConfig;
  static SingleChildRow<M, Fru::PciHam, &M::ham, &M::hamIs, &M::hamDel> const ham(kHam);
  static ChildCollectionRow<M, Fru::PciHam, &M::localBusHamIter, &M::localBusHam, &M::localBusHamIs,
                            static_cast<DelByName<Fru::PciHam>>(&M::localBusHamDel)> const localBusHam(kLocalBusHam);
  static ChildCollectionRow<M, Hardware::SetClearGpo, &M::setClearGpoIter, &M::setClearGpo, &M::setClearGpoIs,
                            static_cast<DelByName<Hardware::SetClearGpo>>(&M::setClearGpoDel)> const setClearGpo(kSetClearGpo);
  static ChildCollectionRow<M, Hardware::RegisterGpo, &M::registerGpoIter, &M::registerGpo, &M::registerGpoIs,
                            static_cast<DelByName<Hardware::RegisterGpo>>(&M::registerGpoDel)> const registerGpo(kRegisterGpo);
  static ChildCollectionRow<M, InterruptBlockBit, &M::interruptBlockBitIter, &M::interruptBlockBit,
                            &M::interruptBlockBitIs, static_cast<DelByName<InterruptBlockBit>>(&M::interruptBlockBitDel)> const
      interruptBlockBit(kInterruptBlockBit);
  static ChildCollectionRow<M, LedBlock, &M::ledBlockIter, &M::ledBlock, &M::ledBlockIs,
                            static_cast<DelByName<LedBlock>>(&M::ledBlockDel)> const ledBlock(kLedBlock);
  static ChildCollectionRow<M, FlashRate, &M::flashRateIter, &M::flashRate, &M::flashRateIs,
                            static_cast<DelByName<FlashRate>>(&M::flashRateDel)> const flashRate(kFlashRate);
  static ChildCollectionRow<M, MoxTempSensorConfig, &M::tempSensorIter, &M::tempSensor, &M::tempSensorIs,
                            static_cast<DelByName<MoxTempSensorConfig>>(&M::tempSensorDel)> const tempSensor(kTempSensor);
  static ProgrammerRow const fpgaProgrammer;
  static ChildCollectionRow<M, UserFpgaConfig, &M::userFpgaConfigIter, &M::userFpgaConfig, &M::userFpgaConfigIs,
                            static_cast<DelByName<UserFpgaConfig>>(&M::userFpgaConfigDel)> const userFpgaConfig(kUserFpgaConfig);
  static ChildCollectionRow<M, SfpPlusConfig, &M::sfpPlusConfigIter, &M::sfpPlusConfig, &M::sfpPlusConfigIs,
                            static_cast<DelByName<SfpPlusConfig>>(&M::sfpPlusConfigDel)> const sfpPlusConfig(kSfpPlusConfig);
  static ChildCollectionRow<M, QsfpPlusConfig, &M::qsfpPlusConfigIter, &M::qsfpPlusConfig, &M::qsfpPlusConfigIs,
                            static_cast<DelByName<QsfpPlusConfig>>(&M::qsfpPlusConfigDel)> const qsfpPlusConfig(kQsfpPlusConfig);
  static ChildCollectionRow<M, MboConfig, &M::mboConfigIter, &M::mboConfig, &M::mboConfigIs,
                            static_cast<DelByName<MboConfig>>(&M::mboConfigDel)> const mboConfig(kMboConfig);
  static ChildCollectionRow<M, Cfp2Config, &M::cfp2ConfigIter, &M::cfp2Config, &M::cfp2ConfigIs,
                            static_cast<DelByName<Cfp2Config>>(&M::cfp2ConfigDel)> const cfp2Config(kCfp2Config);
  static SingleChildRow<M, ModeControlBlock, &M::modeControlBlock, &M::modeControlBlockIs, &M::modeControlBlockDel> const
      modeControlBlock(kModeControlBlock);
  static ChildCollectionRow<M, VoltageRailBlock, &M::voltageRailBlockIter, &M::voltageRailBlock, &M::voltageRailBlockIs,
                            static_cast<DelByName<VoltageRailBlock>>(&M::voltageRailBlockDel)> const
      voltageRailBlock(kVoltageRailBlock);
  static ValueRow<M, &M::revisionRegisterOffset, &M::revisionRegisterOffsetIs> const revision(kRevisionRegisterOffset);
  static ValueRow<M, &M::phyTxEnableOffset, &M::phyTxEnableOffsetIs> const phyTxEnable(kPhyTxEnableOffset);
  static ValueRow<M, &M::scratchRegisterOffset, &M::scratchRegisterOffsetIs> const scratch(kScratchRegisterOffset);
  static ValueRow<M, &M::testFeaturesRegisterOffset, &M::testFeaturesRegisterOffsetIs> const testFeatures(
      kTestFeaturesRegisterOffset);
  static ValueRow<M, &M::moduleTypeRegisterOffset, &M::moduleTypeRegisterOffsetIs> const moduleType(
      kModuleTypeRegisterOffset);
  static ValueRow<M, &M::dmaApertureRegisterOffset, &M::dmaApertureRegisterOffsetIs> const dmaAperture(
      kDmaApertureRegisterOffset);
  static ValueRow<M, &M::peluErrorRegisterOffset, &M::peluErrorRegisterOffsetIs> const peluError(kPeluErrorRegisterOffset);
  static SingleChildRow<M, MicroblazeConfig, &M::microblazeBlock, &M::microblazeBlockIs, &M::microblazeBlockDel> const
      microblazeBlock(kMicroblazeBlock);
  static SingleChildRow<M, DriverConfig, &M::driverConfig, &M::driverConfigIs, &M::driverConfigDel> const driverConfig(
      kDriverConfig);
  static SingleChildRow<M, SystemReset, &M::systemSoftReset, &M::systemSoftResetIs, &M::systemSoftResetDel> const
      systemSoftReset(kSystemSoftReset);
  static SingleChildRow<M, SystemReset, &M::systemHardReset, &M::systemHardResetIs, &M::systemHardResetDel> const
      systemHardReset(kSystemHardReset);
  static ValueRow<M, &M::resetCauseRegisterOffset, &M::resetCauseRegisterOffsetIs> const resetCause(
      kResetCauseRegisterOffset);
  static SingleChildRow<M, ExtResetCauseConfig, &M::extResetCauseConfig, &M::extResetCauseConfigIs,
                        &M::extResetCauseConfigDel> const extResetCauseConfig(kExtResetCauseConfig);
  static ChildCollectionRow<M, Fru::SatelliteHam, &M::satelliteHamIter, &M::satelliteHam, &M::satelliteHamIs,
                            static_cast<DelByName<Fru::SatelliteHam>>(&M::satelliteHamDel)> const satelliteHam(kSatelliteHam);
  static ValueRow<M, &M::configReady, &M::configReadyIs> const configReady(kConfigReady);

  static Plan const p{
      {"Hardware::Mox::MoxConfig"},
      // The orphan record's argument: the status the device was made with.
      [](Adapter& sa, Entity const& e) { writeArguments<MoxConfig>(sa, e); },
      {&ham,          &localBusHam,     &setClearGpo,      &registerGpo,      &interruptBlockBit,   &ledBlock,
       &flashRate,    &tempSensor,      &fpgaProgrammer,   &userFpgaConfig,   &sfpPlusConfig,       &qsfpPlusConfig,
       &mboConfig,    &cfp2Config,      &modeControlBlock, &voltageRailBlock, &revision,            &phyTxEnable,
       &scratch,      &testFeatures,    &moduleType,       &dmaAperture,      &peluError,           &microblazeBlock,
       &driverConfig, &systemSoftReset, &systemHardReset,  &resetCause,       &extResetCauseConfig, &satelliteHam,
       &configReady}};
  return p;
}

}  // namespace Hardware::Mox
