// The MoxConfig stream adapter: its rows, its reactor adapter and its entity hook.
#include "serialization/device/MoxConfigAttrLog.h"

namespace Hardware::AttrLog {

namespace {
Mox::SystemReset::ResetType resetTypeOf(unsigned int v) { return Mox::SystemReset::ResetTypeInstance(v); }
Mox::NmiHandlerType nmiHandlerTypeOf(unsigned int v) { return Mox::NmiHandlerTypeInstance(v); }
}  // namespace

template <>
struct CodecFor<Mox::SystemReset::ResetType> : EnumArg<Mox::SystemReset::ResetType, &resetTypeOf> {};
template <>
struct CodecFor<Mox::NmiHandlerType> : EnumArg<Mox::NmiHandlerType, &nmiHandlerTypeOf> {};
template <>
struct CodecFor<Fru::HamType> : EnumArg<Fru::HamType, &Fru::HamTypeInstance> {};

}  // namespace Hardware::AttrLog

namespace Hardware::Mox {

namespace {

using namespace Hardware::AttrLog;
using Kiv::Ptr;

// How the rows reach a collection or a single child of the device.
#define HWMOX_COLLECTION_ACCESS(Access, attr, ChildType, kIdName)                                      \
  struct Access {                                                                                     \
    using Parent = MoxConfig;                                                                         \
    using Child = ChildType;                                                                          \
    static constexpr Kiv::AttributeId kId = MoxConfig::kIdName;                                       \
    static Ptr<Child> find(Parent const& p, Kiv::Name const& n) { return p.attr(n); }                  \
    template <class... V>                                                                             \
    static Ptr<Child> make(Parent& p, Kiv::Name const& n, V const&... v) {                            \
      return p.attr##Is(n, v...);                                                                     \
    }                                                                                                 \
    static void del(Parent& p, Kiv::Name const& n) { p.attr##Del(n); }                                 \
    static auto iter(Parent const& p) { return p.attr##Iter(); }                                       \
  }
#define HWMOX_SINGLE_ACCESS(Access, attr, ChildType, kIdName)                                          \
  struct Access {                                                                                     \
    using Parent = MoxConfig;                                                                         \
    using Child = ChildType;                                                                          \
    static constexpr Kiv::AttributeId kId = MoxConfig::kIdName;                                       \
    static Ptr<Child> get(Parent const& p) { return p.attr(); }                                        \
    template <class... V>                                                                             \
    static Ptr<Child> make(Parent& p, Kiv::Name const& n, V const&... v) {                            \
      return p.attr##Is(n, v...);                                                                     \
    }                                                                                                 \
    static void del(Parent& p) { p.attr##Del(); }                                                     \
  }

HWMOX_SINGLE_ACCESS(HamAccess, ham, Fru::PciHam, kHam);
HWMOX_COLLECTION_ACCESS(LocalBusHamAccess, localBusHam, Fru::PciHam, kLocalBusHam);
HWMOX_COLLECTION_ACCESS(SetClearGpoAccess, setClearGpo, Hardware::SetClearGpo, kSetClearGpo);
HWMOX_COLLECTION_ACCESS(RegisterGpoAccess, registerGpo, Hardware::RegisterGpo, kRegisterGpo);
HWMOX_COLLECTION_ACCESS(InterruptBlockBitAccess, interruptBlockBit, InterruptBlockBit, kInterruptBlockBit);
HWMOX_COLLECTION_ACCESS(LedBlockAccess, ledBlock, LedBlock, kLedBlock);
HWMOX_COLLECTION_ACCESS(FlashRateAccess, flashRate, FlashRate, kFlashRate);
HWMOX_COLLECTION_ACCESS(TempSensorAccess, tempSensor, MoxTempSensorConfig, kTempSensor);
HWMOX_COLLECTION_ACCESS(FpgaProgrammerAccess, fpgaProgrammer, Hardware::FpgaProgrammerConfig, kFpgaProgrammer);
HWMOX_COLLECTION_ACCESS(UserFpgaConfigAccess, userFpgaConfig, UserFpgaConfig, kUserFpgaConfig);
HWMOX_COLLECTION_ACCESS(SfpPlusConfigAccess, sfpPlusConfig, SfpPlusConfig, kSfpPlusConfig);
HWMOX_COLLECTION_ACCESS(QsfpPlusConfigAccess, qsfpPlusConfig, QsfpPlusConfig, kQsfpPlusConfig);
HWMOX_COLLECTION_ACCESS(MboConfigAccess, mboConfig, MboConfig, kMboConfig);
HWMOX_COLLECTION_ACCESS(Cfp2ConfigAccess, cfp2Config, Cfp2Config, kCfp2Config);
HWMOX_SINGLE_ACCESS(ModeControlBlockAccess, modeControlBlock, ModeControlBlock, kModeControlBlock);
HWMOX_COLLECTION_ACCESS(VoltageRailBlockAccess, voltageRailBlock, VoltageRailBlock, kVoltageRailBlock);
HWMOX_SINGLE_ACCESS(MicroblazeBlockAccess, microblazeBlock, MicroblazeConfig, kMicroblazeBlock);
HWMOX_SINGLE_ACCESS(DriverConfigAccess, driverConfig, DriverConfig, kDriverConfig);
HWMOX_SINGLE_ACCESS(SystemSoftResetAccess, systemSoftReset, SystemReset, kSystemSoftReset);
HWMOX_SINGLE_ACCESS(SystemHardResetAccess, systemHardReset, SystemReset, kSystemHardReset);
HWMOX_SINGLE_ACCESS(ExtResetCauseConfigAccess, extResetCauseConfig, ExtResetCauseConfig, kExtResetCauseConfig);
HWMOX_COLLECTION_ACCESS(SatelliteHamAccess, satelliteHam, Fru::SatelliteHam, kSatelliteHam);

#undef HWMOX_COLLECTION_ACCESS
#undef HWMOX_SINGLE_ACCESS

// A programmer is matched by name alone and does not keep its arguments: the six values of its
// record are those of its hardware-access method, which the record announces too. A programmer
// without one (the model never makes such a programmer) is written with empty values and id 0.
Kiv::Name programmerHamName(Hardware::FpgaProgrammerConfig const& p) {
  Ptr<Fru::Ham> const h = p.ham();
  return h ? h->name() : Kiv::Name();
}
Fru::HamType programmerHamKind(Hardware::FpgaProgrammerConfig const& p) {
  Ptr<Fru::Ham> const h = p.ham();
  return h ? h->kind() : Fru::HamType::plain;
}
Ptr<Fru::Ham> programmerHamBase(Hardware::FpgaProgrammerConfig const& p) {
  Ptr<Fru::Ham> const h = p.ham();
  return h ? h->base() : nullptr;
}
uint32_t programmerHamOffset(Hardware::FpgaProgrammerConfig const& p) {
  Ptr<Fru::Ham> const h = p.ham();
  return h ? h->offset() : 0;
}
uint32_t programmerHamSize(Hardware::FpgaProgrammerConfig const& p) {
  Ptr<Fru::Ham> const h = p.ham();
  return h ? h->size() : 0;
}
Kiv::String8 programmerHamFilename(Hardware::FpgaProgrammerConfig const& p) {
  Ptr<Fru::Ham> const h = p.ham();
  return h ? h->filename() : Kiv::String8();
}
struct ProgrammerHam {
  static constexpr bool kPresent = true;
  static Fru::Ham* of(Hardware::FpgaProgrammerConfig const& p) { return p.ham().ptr(); }
};
using ProgrammerArgs =
    ArgList<Arg<NameArg, &programmerHamName>, Arg<CodecFor<Fru::HamType>, &programmerHamKind>,
            Arg<CodecFor<Ptr<Fru::Ham>>, &programmerHamBase>, Arg<U32Arg, &programmerHamOffset>,
            Arg<U32Arg, &programmerHamSize>, Arg<TextArg, &programmerHamFilename>>;

template <auto kGet, auto kSet>
using U32Row = ValueRow<MoxConfig, U32Arg, kGet, kSet>;

}  // namespace

Hardware::AttrLog::Plan const& MoxConfig::KivNboAttrLogSa::plan() {
  static SingleChildRow<HamAccess> const ham;
  static CollectionRow<LocalBusHamAccess> const localBusHam;
  static CollectionRow<SetClearGpoAccess> const setClearGpo;
  static CollectionRow<RegisterGpoAccess> const registerGpo;
  static CollectionRow<InterruptBlockBitAccess> const interruptBlockBit;
  static CollectionRow<LedBlockAccess> const ledBlock;
  static CollectionRow<FlashRateAccess> const flashRate;
  static CollectionRow<TempSensorAccess> const tempSensor;
  static CollectionRow<FpgaProgrammerAccess, ProgrammerHam, ProgrammerArgs> const fpgaProgrammer;
  static CollectionRow<UserFpgaConfigAccess> const userFpgaConfig;
  static CollectionRow<SfpPlusConfigAccess> const sfpPlusConfig;
  static CollectionRow<QsfpPlusConfigAccess> const qsfpPlusConfig;
  static CollectionRow<MboConfigAccess> const mboConfig;
  static CollectionRow<Cfp2ConfigAccess> const cfp2Config;
  static SingleChildRow<ModeControlBlockAccess> const modeControlBlock;
  static CollectionRow<VoltageRailBlockAccess> const voltageRailBlock;
  static U32Row<&MoxConfig::revisionRegisterOffset, &MoxConfig::revisionRegisterOffsetIs> const revision(
      kRevisionRegisterOffset);
  static U32Row<&MoxConfig::phyTxEnableOffset, &MoxConfig::phyTxEnableOffsetIs> const phyTxEnable(kPhyTxEnableOffset);
  static U32Row<&MoxConfig::scratchRegisterOffset, &MoxConfig::scratchRegisterOffsetIs> const scratch(
      kScratchRegisterOffset);
  static U32Row<&MoxConfig::testFeaturesRegisterOffset, &MoxConfig::testFeaturesRegisterOffsetIs> const testFeatures(
      kTestFeaturesRegisterOffset);
  static U32Row<&MoxConfig::moduleTypeRegisterOffset, &MoxConfig::moduleTypeRegisterOffsetIs> const moduleType(
      kModuleTypeRegisterOffset);
  static U32Row<&MoxConfig::dmaApertureRegisterOffset, &MoxConfig::dmaApertureRegisterOffsetIs> const dmaAperture(
      kDmaApertureRegisterOffset);
  static U32Row<&MoxConfig::peluErrorRegisterOffset, &MoxConfig::peluErrorRegisterOffsetIs> const peluError(
      kPeluErrorRegisterOffset);
  static SingleChildRow<MicroblazeBlockAccess> const microblazeBlock;
  static SingleChildRow<DriverConfigAccess> const driverConfig;
  static SingleChildRow<SystemSoftResetAccess> const systemSoftReset;
  static SingleChildRow<SystemHardResetAccess> const systemHardReset;
  static U32Row<&MoxConfig::resetCauseRegisterOffset, &MoxConfig::resetCauseRegisterOffsetIs> const resetCause(
      kResetCauseRegisterOffset);
  static SingleChildRow<ExtResetCauseConfigAccess> const extResetCauseConfig;
  static CollectionRow<SatelliteHamAccess> const satelliteHam;
  static ValueRow<MoxConfig, BoolArg, &MoxConfig::configReady, &MoxConfig::configReadyIs> const configReady(
      kConfigReady);

  static Plan const p{
      {"Hardware::Mox::MoxConfig"},
      // The orphan record's arguments: the status the device was made with.
      [](Adapter& sa, Entity const& e) {
        CodecFor<Ptr<MoxStatus>>::write(sa, static_cast<MoxConfig const&>(e).status());
      },
      {&ham,          &localBusHam,     &setClearGpo,     &registerGpo,   &interruptBlockBit, &ledBlock,
       &flashRate,    &tempSensor,      &fpgaProgrammer,  &userFpgaConfig, &sfpPlusConfig,    &qsfpPlusConfig,
       &mboConfig,    &cfp2Config,      &modeControlBlock, &voltageRailBlock, &revision,       &phyTxEnable,
       &scratch,      &testFeatures,    &moduleType,      &dmaAperture,   &peluError,         &microblazeBlock,
       &driverConfig, &systemSoftReset, &systemHardReset, &resetCause,    &extResetCauseConfig, &satelliteHam,
       &configReady}};
  return p;
}

// Forwards every change of the device's 31 logged attributes to the adapter, by attribute and key.
class MoxConfig::KivNboAttrLogSa::KivNboAttrLogSaAdapter_ : public ReactorAdapterOf<MoxConfig> {
 public:
  using ReactorAdapterOf::ReactorAdapterOf;

  void onHam() override { forward(kHam); }
  void onLocalBusHam(Kiv::Name n) override { forward(kLocalBusHam, n); }
  void onSetClearGpo(Kiv::Name n) override { forward(kSetClearGpo, n); }
  void onRegisterGpo(Kiv::Name n) override { forward(kRegisterGpo, n); }
  void onInterruptBlockBit(Kiv::Name n) override { forward(kInterruptBlockBit, n); }
  void onLedBlock(Kiv::Name n) override { forward(kLedBlock, n); }
  void onFlashRate(Kiv::Name n) override { forward(kFlashRate, n); }
  void onTempSensor(Kiv::Name n) override { forward(kTempSensor, n); }
  void onFpgaProgrammer(Kiv::Name n) override { forward(kFpgaProgrammer, n); }
  void onUserFpgaConfig(Kiv::Name n) override { forward(kUserFpgaConfig, n); }
  void onSfpPlusConfig(Kiv::Name n) override { forward(kSfpPlusConfig, n); }
  void onQsfpPlusConfig(Kiv::Name n) override { forward(kQsfpPlusConfig, n); }
  void onMboConfig(Kiv::Name n) override { forward(kMboConfig, n); }
  void onCfp2Config(Kiv::Name n) override { forward(kCfp2Config, n); }
  void onModeControlBlock() override { forward(kModeControlBlock); }
  void onVoltageRailBlock(Kiv::Name n) override { forward(kVoltageRailBlock, n); }
  void onRevisionRegisterOffset() override { forward(kRevisionRegisterOffset); }
  void onPhyTxEnableOffset() override { forward(kPhyTxEnableOffset); }
  void onScratchRegisterOffset() override { forward(kScratchRegisterOffset); }
  void onTestFeaturesRegisterOffset() override { forward(kTestFeaturesRegisterOffset); }
  void onModuleTypeRegisterOffset() override { forward(kModuleTypeRegisterOffset); }
  void onDmaApertureRegisterOffset() override { forward(kDmaApertureRegisterOffset); }
  void onPeluErrorRegisterOffset() override { forward(kPeluErrorRegisterOffset); }
  void onMicroblazeBlock() override { forward(kMicroblazeBlock); }
  void onDriverConfig() override { forward(kDriverConfig); }
  void onSystemSoftReset() override { forward(kSystemSoftReset); }
  void onSystemHardReset() override { forward(kSystemHardReset); }
  void onResetCauseRegisterOffset() override { forward(kResetCauseRegisterOffset); }
  void onExtResetCauseConfig() override { forward(kExtResetCauseConfig); }
  void onSatelliteHam(Kiv::Name n) override { forward(kSatelliteHam, n); }
  void onConfigReady() override { forward(kConfigReady); }
};

MoxConfig::KivNboAttrLogSa::KivNboAttrLogSa(Kiv_BitSet bits, Ptr<MoxConfig> const& entity, uint32_t n,
                                            Ptr<Kiv::NboAttrLog::Out> const& out, Kiv::PtrInterface* context)
    : Adapter(bits, entity.ptr(), n, out, context, plan()), reactor_(new KivNboAttrLogSaAdapter_(this)) {
  reactor_->bind(entity);
  kivReactorAdapterIs(reactor_);
}

MoxConfig::KivNboAttrLogSa::~KivNboAttrLogSa() { reactor_->unbind(); }

Ptr<Kiv::Entity::KivNboAttrLogSa> MoxConfig::kivNboAttrLogSaIs(uint32_t bits, uint32_t n,
                                                               Ptr<Kiv::NboAttrLog::Out> const& out,
                                                               Kiv::PtrInterface* context) {
  if (!out) Kiv::throwRangeException("null ValidPtr");
  if (Ptr<Kiv::Entity::KivNboAttrLogSa> found = kivNboAttrLogSa(out)) {
    if (dynamic_cast<KivNboAttrLogSa*>(found.ptr())) {
      if ((found->kiv_bitSet() & Kiv::StreamAdapter::kNotificationBitMask) !=
          (bits & Kiv::StreamAdapter::kNotificationBitMask)) {
        found->notificationFlagsIs(bits);
      }
      return found;
    }
    kivNboAttrLogSaDel(out);
  }
  return Kiv::kivAttrLogAdapterNew<KivNboAttrLogSa>(bits, Ptr<MoxConfig>(this), n, out, context);
}

}  // namespace Hardware::Mox
