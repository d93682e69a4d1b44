// The schema of the HwMox source: 30 types in "Hardware" "Mox", one table per type, in the order of
// registration. Own rows only; the copies of the base's attributes are the procedure's.
#include "hardware/InterruptBlockBit.h"
#include "hardware/PresenceReactors.h"
#include "model/HwFpga.h"
#include "model/blocks/ExtResetCauseConfig.h"
#include "model/blocks/FlashRate.h"
#include "model/blocks/LedBlock.h"
#include "model/blocks/MicroblazeConfig.h"
#include "model/blocks/ModeControlBlock.h"
#include "model/blocks/MoxTempSensorConfig.h"
#include "model/blocks/SystemReset.h"
#include "model/blocks/VoltageRailBlock.h"
#include "model/device/DriverConfig.h"
#include "model/device/MoxConfig.h"
#include "model/roots/Config.h"
#include "model/roots/Status.h"
#include "model/status/MoxStatus.h"
#include "model/status/StatusLeaves.h"
#include "model/userfpga/UserFpgaConfig.h"
#include "model/xcvr/MoxXcvrConfig.h"
#include "platform/fru/Gpo.h"
#include "platform/fru/Ham.h"
#include "platform/fru/IntCtrl.h"
#include "platform/fru/PciHam.h"
#include "platform/kiv/Registry.h"
#include "platform/neighbours/FpgaProgrammer.h"
#include "platform/neighbours/Led.h"
#include "platform/neighbours/Mdio.h"
#include "platform/neighbours/ReloadCause.h"
#include "platform/neighbours/Temperature.h"
#include "platform/neighbours/Units.h"
#include "platform/neighbours/XcvrController.h"
#include "registration/Schemas.h"

namespace Hardware::Mox::schema {
namespace {

// Built-in and outside value types.
constexpr Getter kBool = &Kiv::Builtin<bool>::_fwkType;
constexpr Getter kU8 = &Kiv::Builtin<unsigned char>::_fwkType;
constexpr Getter kU16 = &Kiv::Builtin<unsigned short>::_fwkType;
constexpr Getter kU32 = &Kiv::Builtin<unsigned int>::_fwkType;
constexpr Getter kDouble = &Kiv::Builtin<double>::_fwkType;
constexpr Getter kVoidPtr = &Kiv::Builtin<void*>::_fwkType;
constexpr Getter kString8 = &Kiv::String8::_fwkType;
constexpr Getter kName = &Kiv::Name::_fwkType;
constexpr Getter kU1 = &Kiv::U1::_fwkType;
constexpr Getter kEntity = &Kiv::Entity::_fwkType;

// Types of this source.
constexpr Getter kResetType = &SystemReset::_fwkType_ResetType;
constexpr Getter kNmiHandlerType = &_fwkType_NmiHandlerType;
constexpr Getter kResetCause = &MoxStatus::ResetCause::_fwkType;

constexpr AttrDef kKivHasAttrLogInterface{"kivHasAttrLogInterface", 154, Form::plain, kBool, nullptr,
                                          0x00022001, 0x00000400, 0x8};
constexpr AttrDef kFwkKey{"fwkKey", 0, Form::plain, kName, nullptr, 0x00200001, 0x00000400, 0x0};

// Constructor-argument lists; a member type's list is also that of the rows that make it.
constexpr ArgDef kNameOnlyArgs[] = {{"name", "Kiv::Name"}};
constexpr ArgDef kInterruptBlockBitArgs[] = {
    {"name", "Kiv::Name"}, {"ham", "Fru::Ham"}, {"offset", "U32"}, {"bit", "U8"}, {"registerIndex", "U32"}};
constexpr ArgDef kSystemResetArgs[] = {{"name", "Kiv::Name"},
                                       {"ham", "Fru::Ham"},
                                       {"offset", "U32"},
                                       {"resetType", "Hardware::Mox::SystemReset::ResetType"}};
constexpr ArgDef kDriverConfigArgs[] = {
    {"name", "Kiv::Name"},
    {"interruptIrqConfigured", "bool"},
    {"interruptIrq", "U32"},
    {"crcErrorInterruptConfigured", "bool"},
    {"crcErrorInterruptIrq", "U32"},
    {"crcErrorInterruptPanic", "bool"},
    {"ptpOffsetsConfigured", "bool"},
    {"ptpHighOffset", "U32"},
    {"ptpLowOffset", "U32"},
    {"msiConfigured", "bool"},
    {"msiRearmOffset", "U32"},
    {"setIntrPoll", "bool"},
    {"watchdogConfigured", "bool"},
    {"watchdogBlockOffset", "U32"},
    {"nmiHandlerConfigured", "bool"},
    {"nmiHandlerType", "Hardware::Mox::NmiHandlerType"},
    {"nmiGpioBit", "U32"},
};
constexpr ArgDef kFlashRateArgs[] = {{"name", "Kiv::Name"}, {"offset", "U32"}};
constexpr ArgDef kLedBlockArgs[] = {
    {"name", "Kiv::Name"}, {"offset", "U32"}, {"ledConfig", "Hardware::Led::LedConfig"}};
constexpr ArgDef kExtResetCauseConfigArgs[] = {{"name", "Kiv::Name"}, {"regOffset", "U32"}};
constexpr ArgDef kMoxTempSensorConfigArgs[] = {
    {"name", "Kiv::Name"}, {"regOffset", "U32"}, {"tempSensorEnvConfig", "Environment::Temperature::TempSensorConfig"}};
constexpr ArgDef kUserFpgaConfigArgs[] = {
    {"name", "Kiv::Name"}, {"revisionRegOffset", "U32"}, {"scratchRegOffset", "U32"}, {"pollInterval", "Kiv::Seconds"}};
constexpr ArgDef kXcvrConfigArgs[] = {{"name", "Kiv::Name"}, {"offset", "U32"}};
constexpr ArgDef kMboConfigArgs[] = {{"name", "Kiv::Name"}, {"offset", "U32"}, {"reset", "Fru::Gpo"}};
constexpr ArgDef kMicroblazeConfigArgs[] = {
    {"name", "Kiv::Name"}, {"controlBitOffset", "U32"}, {"imemOffset", "U32"}, {"dmemOffset", "U32"}};
constexpr ArgDef kResetCauseArgs[] = {{"value", "U32"}};
constexpr ArgDef kMoxConfigArgs[] = {{"name", "Kiv::Name"}, {"status", "Hardware::Mox::MoxStatus"}};

// Argument lists of member types outside this source.
constexpr ArgDef kHamArgs[] = {{"name", "Kiv::Name"}, {"kind", "Fru::HamType"}, {"base", "Fru::Ham"},
                               {"offset", "U32"},     {"size", "U32"},          {"filename", "Kiv::String"}};
constexpr ArgDef kIrqReactorArgs[] = {{"notifier", "Fru::HamImpl"}, {"irqImpl", "Fru::IntCtrlImpl"}};
constexpr ArgDef kProgrammingBlockArgs[] = {{"name", "Kiv::Name"}, {"ctrlRegAddr", "U32"}};
constexpr ArgDef kStatusBlockArgs[] = {{"name", "Kiv::Name"}, {"offset", "U32"}};
constexpr ArgDef kAhamDescArgs[] = {{"name", "Kiv::Name"},
                                    {"tolbusAccelId", "Hardware::TolbusAccelId"},
                                    {"busId", "Hardware::Mdio::BusId"},
                                    {"portAddr", "Hardware::Mdio::PortAddr"}};
constexpr ArgDef kPciHamArgs[] = {{"name", "Kiv::Name"},
                                  {"offset", "U32"},
                                  {"size", "U32"},
                                  {"filename", "Kiv::String"},
                                  {"deviceName", "Kiv::Name"},
                                  {"pciDeviceStatusDirName", "Kiv::String"},
                                  {"address", "Inventory::PciAddress"},
                                  {"pciId", "Inventory::PciId"},
                                  {"terminateOnHardwareRemoval", "bool"}};
constexpr ArgDef kGpoArgs[] = {{"name", "Kiv::Name"}, {"ham", "Fru::Ham"}, {"offset", "U32"}, {"bit", "U8"}};
constexpr ArgDef kFpgaProgrammerArgs[] = {{"name", "Kiv::Name"},
                                          {"ham_Name", "Kiv::Name"},
                                          {"ham_Kind", "Fru::HamType"},
                                          {"ham_Base", "Fru::Ham"},
                                          {"ham_Offset", "U32"},
                                          {"ham_Size", "U32"},
                                          {"ham_Filename", "Kiv::String"}};
constexpr ArgDef kSatelliteHamArgs[] = {{"name", "Kiv::Name"}, {"offset", "U32"},        {"size", "U32"},
                                        {"pageReg", "U32"},     {"pageOffsetReg", "U32"}, {"pageMask", "U32"},
                                        {"underlyingHam", "Fru::Ham"}};

// 1. InterruptBlockBit
constexpr AttrDef kInterruptBlockBitAttrs[] = {
    kKivHasAttrLogInterface,
    {"doMakeImpl", 262, Form::plain, kVoidPtr, nullptr, 0x00020001, 0x00000400, 0x8},
    {"ham", 386, Form::plain, &Fru::Ham::_fwkType, nullptr, 0x08220109, 0x40000400, 0x2},
    {"offset", 387, Form::plain, kU32, nullptr, 0x00220109, 0x40000400, 0x2},
    {"bit", 388, Form::plain, kU8, nullptr, 0x00220109, 0x40000400, 0x2},
    {"registerIndex", 389, Form::plain, kU32, nullptr, 0x00220109, 0x40000400, 0x2},
    kFwkKey,
};
constexpr TypeDef kInterruptBlockBit{&InterruptBlockBit::_fwkType, TypeKind::entity, &Fru::IntCtrl::_fwkType,
                                     sizeof(InterruptBlockBit), kInterruptBlockBitArgs, kInterruptBlockBitAttrs};

// 2. InterruptBlockBitImpl: no attribute log, no key.
constexpr AttrDef kInterruptBlockBitImplAttrs[] = {
    {"doMask", 258, Form::plain, kVoidPtr, nullptr, 0x00020001, 0x00000400, 0x8},
    {"doUnmask", 259, Form::plain, kVoidPtr, nullptr, 0x00020001, 0x00000400, 0x8},
    {"doClear", 260, Form::plain, kVoidPtr, nullptr, 0x00020001, 0x00000400, 0x8},
    {"readStatus", 261, Form::plain, kU1, nullptr, 0x00020001, 0x00000400, 0x8},
    {"doWait", 262, Form::plain, kVoidPtr, nullptr, 0x00020001, 0x00000400, 0x8},
    {"doOpenFile", 263, Form::plain, kVoidPtr, nullptr, 0x00020001, 0x00000400, 0x8},
    {"maskSetOffset", 386, Form::plain, kU32, nullptr, 0x00220001, 0x40000410, 0x0},
    {"maskClearOffset", 387, Form::plain, kU32, nullptr, 0x00220001, 0x40000410, 0x0},
    {"statusOffset", 388, Form::plain, kU32, nullptr, 0x00220001, 0x40000410, 0x0},
    {"ham", 389, Form::single, &Fru::Ham::_fwkType, nullptr, 0x08220141, 0x10000400, 0, kHamArgs},
    {"bit", 390, Form::plain, kU32, nullptr, 0x00220141, 0x00000400, 0x2},
    {"registerIndex", 391, Form::plain, kU32, nullptr, 0x00220141, 0x00000400, 0x2},
    {"irqHamImplPresentReactor", 392, Form::single, &IrqHamImplPresentReactor::_fwkType, nullptr, 0x08220143,
     0x10000400, 0, kIrqReactorArgs},
};
constexpr TypeDef kInterruptBlockBitImpl{&InterruptBlockBitImpl::_fwkType, TypeKind::entity,
                                         &Fru::IntCtrlImpl::_fwkType, sizeof(InterruptBlockBitImpl), kNameOnlyArgs,
                                         kInterruptBlockBitImplAttrs};

// 4. SystemReset::ResetType, nested in SystemReset.
constexpr AttrDef kResetTypeAttrs[] = {
    {"soft", 0, Form::plain, kResetType, nullptr, 0x00020001, 0x40200400, 0x0},
    {"hard", 1, Form::plain, kResetType, nullptr, 0x00020001, 0x40200400, 0x0},
};
constexpr TypeDef kResetTypeDef{kResetType, TypeKind::enumType, nullptr, sizeof(SystemReset::ResetType), {},
                                kResetTypeAttrs};

// 3. SystemReset
constexpr AttrDef kSystemResetAttrs[] = {
    kKivHasAttrLogInterface,
    {nullptr, 0, Form::nestedType, nullptr, nullptr, 0, 0, 0, {}, nullptr, &kResetTypeDef},
    {"ham", 258, Form::plain, &Fru::Ham::_fwkType, nullptr, 0x08220109, 0x40000400, 0x2},
    {"offset", 259, Form::plain, kU32, nullptr, 0x00220109, 0x40000400, 0x2},
    {"resetType", 260, Form::plain, kResetType, nullptr, 0x00220109, 0x40000400, 0x2},
    {"reset", 261, Form::plain, kBool, nullptr, 0x00020002, 0x00000000, 0x0},
};
constexpr TypeDef kSystemReset{&SystemReset::_fwkType, TypeKind::entity, kEntity, sizeof(SystemReset),
                               kSystemResetArgs, kSystemResetAttrs};

// 5. NmiHandlerType: no enumerator 0.
constexpr AttrDef kNmiHandlerTypeAttrs[] = {
    {"pchGpio", 1, Form::plain, kNmiHandlerType, nullptr, 0x00020001, 0x40200400, 0x0},
    {"kabiniGpio", 2, Form::plain, kNmiHandlerType, nullptr, 0x00020001, 0x40200400, 0x0},
    {"sb800Gpio", 3, Form::plain, kNmiHandlerType, nullptr, 0x00020001, 0x40200400, 0x0},
    {"broadwellPchGpio", 4, Form::plain, kNmiHandlerType, nullptr, 0x00020001, 0x40200400, 0x0},
};
constexpr TypeDef kNmiHandlerTypeDef{kNmiHandlerType, TypeKind::enumType, nullptr, sizeof(NmiHandlerType), {},
                                     kNmiHandlerTypeAttrs};

// 6. DriverConfig: the ids follow the declaration order, which the argument list skips.
constexpr AttrDef kDriverConfigAttrs[] = {
    kKivHasAttrLogInterface,
    {"interruptIrqConfigured", 258, Form::plain, kBool, nullptr, 0x00220109, 0x40000400, 0x2},
    {"interruptIrq", 259, Form::plain, kU32, nullptr, 0x00220109, 0x40000400, 0x2},
    {"interruptBlockOffset", 260, Form::plain, kU32, kU32, 0x01a20143, 0x01000400, 0x2},
    {"interruptMaskWatchdog", 261, Form::plain, kU32, kU32, 0x01a20143, 0x01000400, 0x2},
    {"interruptMask", 262, Form::plain, kU32, kU32, 0x01a20143, 0x01000400, 0x2},
    {"acLossInterruptMask", 263, Form::plain, kU32, kU32, 0x01a20143, 0x01000400, 0x2},
    {"crcErrorInterruptConfigured", 264, Form::plain, kBool, nullptr, 0x00220109, 0x40000400, 0x2},
    {"crcErrorInterruptIrq", 265, Form::plain, kU32, nullptr, 0x00220109, 0x40000400, 0x2},
    {"crcErrorInterruptPanic", 266, Form::plain, kBool, nullptr, 0x00220109, 0x40000400, 0x2},
    {"ptpOffsetsConfigured", 267, Form::plain, kBool, nullptr, 0x00220109, 0x40000400, 0x2},
    {"ptpHighOffset", 268, Form::plain, kU32, nullptr, 0x00220109, 0x40000400, 0x2},
    {"ptpLowOffset", 269, Form::plain, kU32, nullptr, 0x00220109, 0x40000400, 0x2},
    {"msiConfigured", 270, Form::plain, kBool, nullptr, 0x00220109, 0x40000400, 0x2},
    {"msiRearmOffset", 271, Form::plain, kU32, nullptr, 0x00220109, 0x40000400, 0x2},
    {"setIntrPoll", 272, Form::plain, kBool, nullptr, 0x00220109, 0x40000400, 0x2},
    {"watchdogConfigured", 273, Form::plain, kBool, nullptr, 0x00220109, 0x40000400, 0x2},
    {"watchdogBlockOffset", 274, Form::plain, kU32, nullptr, 0x00220109, 0x40000400, 0x2},
    {"toldmaConfigured", 275, Form::plain, kBool, nullptr, 0x00220143, 0x01000400, 0x2},
    {"toldmaBlockOffset", 276, Form::plain, kU32, nullptr, 0x00220143, 0x01000400, 0x2},
    {"toldmaTxInterruptBit", 277, Form::plain, kU32, nullptr, 0x00220143, 0x01000400, 0x2},
    {"toldmaRxInterruptBit", 278, Form::plain, kU32, nullptr, 0x00220143, 0x01000400, 0x2},
    {"nmiHandlerConfigured", 279, Form::plain, kBool, nullptr, 0x00220109, 0x40000400, 0x2},
    {"nmiHandlerType", 280, Form::plain, kNmiHandlerType, nullptr, 0x00220109, 0x40000400, 0x2},
    {"nmiGpioBit", 281, Form::plain, kU32, nullptr, 0x00220109, 0x40000400, 0x2},
};
constexpr TypeDef kDriverConfig{&DriverConfig::_fwkType, TypeKind::entity, kEntity, sizeof(DriverConfig),
                                kDriverConfigArgs, kDriverConfigAttrs};

// 7. FlashRate
constexpr AttrDef kFlashRateAttrs[] = {
    kKivHasAttrLogInterface,
    {"offset", 258, Form::plain, kU32, nullptr, 0x00220109, 0x40000400, 0x2},
    {"rate", 259, Form::plain, kDouble, nullptr, 0x00220143, 0x01000400, 0x2},
    kFwkKey,
};
constexpr TypeDef kFlashRate{&FlashRate::_fwkType, TypeKind::entity, kEntity, sizeof(FlashRate), kFlashRateArgs,
                             kFlashRateAttrs};

// 8. LedBlock
constexpr AttrDef kLedBlockAttrs[] = {
    kKivHasAttrLogInterface,
    {"offset", 258, Form::plain, kU32, nullptr, 0x00220109, 0x40000400, 0x2},
    {"ledConfig", 259, Form::plain, &Hardware::Led::LedConfig::_fwkType, nullptr, 0x08220149, 0x01000400, 0x2},
    {"blueLedOffset", 260, Form::plain, kU32, nullptr, 0x00220143, 0x01000400, 0x2},
    kFwkKey,
};
constexpr TypeDef kLedBlock{&LedBlock::_fwkType, TypeKind::entity, kEntity, sizeof(LedBlock), kLedBlockArgs,
                            kLedBlockAttrs};

// 9. ExtResetCauseConfig: "reasons" is keyed by the member's own "causeId".
constexpr AttrDef kExtResetCauseConfigAttrs[] = {
    kKivHasAttrLogInterface,
    {"regOffset", 258, Form::plain, kU32, nullptr, 0x00220109, 0x40000400, 0x2},
    {"reasons", 259, Form::keyedNoArgs, &ReloadCause::ExtResetReason::_fwkType, kU8, 0x01a20143, 0x01000400, 0, {},
     "causeId"},
};
constexpr TypeDef kExtResetCauseConfig{&ExtResetCauseConfig::_fwkType, TypeKind::entity, kEntity,
                                       sizeof(ExtResetCauseConfig), kExtResetCauseConfigArgs,
                                       kExtResetCauseConfigAttrs};

// 10. MoxTempSensorConfig
constexpr AttrDef kMoxTempSensorConfigAttrs[] = {
    kKivHasAttrLogInterface,
    {"regOffset", 258, Form::plain, kU32, nullptr, 0x00220109, 0x40000400, 0x2},
    {"tempSensorEnvConfig", 259, Form::plain, &Environment::Temperature::TempSensorConfig::_fwkType, nullptr,
     0x08220109, 0x40000400, 0x2},
    {"offset", 260, Form::plain, &Units::Celsius::_fwkType, nullptr, 0x00220143, 0x01000400, 0x2},
    {"defaultOffset", 261, Form::plain, &Units::Celsius::_fwkType, nullptr, 0x00220001, 0x40000410, 0x0},
    kFwkKey,
};
constexpr TypeDef kMoxTempSensorConfig{&MoxTempSensorConfig::_fwkType, TypeKind::entity, kEntity,
                                       sizeof(MoxTempSensorConfig), kMoxTempSensorConfigArgs,
                                       kMoxTempSensorConfigAttrs};

// 11. UserFpgaError
constexpr AttrDef kUserFpgaErrorAttrs[] = {
    kKivHasAttrLogInterface,
    {"errorReset", 258, Form::plain, &Hardware::RegisterGpo::_fwkType, nullptr, 0x08220143, 0x01000400, 0x2},
};
constexpr TypeDef kUserFpgaError{&UserFpgaError::_fwkType, TypeKind::entity, kEntity, sizeof(UserFpgaError),
                                 kNameOnlyArgs, kUserFpgaErrorAttrs};

// 12. UserFpgaConfig
constexpr AttrDef kUserFpgaConfigAttrs[] = {
    kKivHasAttrLogInterface,
    {"revisionRegOffset", 258, Form::plain, kU32, nullptr, 0x00220109, 0x40000400, 0x2},
    {"scratchRegOffset", 259, Form::plain, kU32, nullptr, 0x00220109, 0x40000400, 0x2},
    {"pollInterval", 260, Form::plain, kDouble, nullptr, 0x00220109, 0x40000400, 0x2},
    {"errorBlock", 261, Form::single, &UserFpgaError::_fwkType, nullptr, 0x08220143, 0x11000400, 0, kNameOnlyArgs},
    {"programmingBlock", 262, Form::single, &Hardware::UserFpgaProgrammingBlock::_fwkType, nullptr, 0x08220143,
     0x11000400, 0, kProgrammingBlockArgs},
    {"statusBlock", 263, Form::single, &Hardware::UserFpgaStatusBlock::_fwkType, nullptr, 0x08220143, 0x11000400, 0,
     kStatusBlockArgs},
    {"resetGpo", 264, Form::plain, &Hardware::SetClearGpo::_fwkType, kString8, 0x09a20143, 0x01000400, 0x2},
    {"pcieAccessGpo", 265, Form::plain, &Hardware::RegisterGpo::_fwkType, nullptr, 0x08220143, 0x01000400, 0x2},
    kFwkKey,
};
constexpr TypeDef kUserFpgaConfig{&UserFpgaConfig::_fwkType, TypeKind::entity, kEntity, sizeof(UserFpgaConfig),
                                  kUserFpgaConfigArgs, kUserFpgaConfigAttrs};

// 13. UserFpgaStatus
constexpr AttrDef kUserFpgaStatusAttrs[] = {
    kKivHasAttrLogInterface,
    {"revision", 258, Form::plain, kU32, nullptr, 0x00220143, 0x01000400, 0x2},
    {"valid", 259, Form::plain, kBool, nullptr, 0x00220143, 0x01000400, 0x2},
    kFwkKey,
};
constexpr TypeDef kUserFpgaStatus{&UserFpgaStatus::_fwkType, TypeKind::entity, kEntity, sizeof(UserFpgaStatus),
                                  kNameOnlyArgs, kUserFpgaStatusAttrs};

// 14. MoxXcvrConfig: the base of the four transceiver configurations, in no collection.
constexpr AttrDef kMoxXcvrConfigAttrs[] = {
    kKivHasAttrLogInterface,
    {"offset", 258, Form::plain, kU32, nullptr, 0x00220109, 0x40000400, 0x2},
    {"interruptBlockBit", 259, Form::plain, &InterruptBlockBit::_fwkType, nullptr, 0x08222143, 0x01000400, 0x2},
    {"portLogicEnable", 260, Form::plain, &Hardware::RegisterGpo::_fwkType, nullptr, 0x08222143, 0x01000400, 0x2},
};
constexpr TypeDef kMoxXcvrConfig{&MoxXcvrConfig::_fwkType, TypeKind::entity, kEntity, sizeof(MoxXcvrConfig),
                                 kXcvrConfigArgs, kMoxXcvrConfigAttrs};

// 15. SfpPlusConfig
constexpr AttrDef kSfpPlusConfigAttrs[] = {
    kKivHasAttrLogInterface,
    {"controllerConfig", 386, Form::plain, &Hardware::XcvrController::SfpPlusControllerConfig::_fwkType, nullptr,
     0x08220143, 0x01000400, 0x2},
    kFwkKey,
};
constexpr TypeDef kSfpPlusConfig{&SfpPlusConfig::_fwkType, TypeKind::entity, &MoxXcvrConfig::_fwkType,
                                 sizeof(SfpPlusConfig), kXcvrConfigArgs, kSfpPlusConfigAttrs};

// 16. SfpPlusStatus
constexpr AttrDef kSfpPlusStatusAttrs[] = {
    kKivHasAttrLogInterface,
    {"controllerStatus", 258, Form::plain, &Hardware::XcvrController::SfpPlusControllerStatus::_fwkType, nullptr,
     0x08220143, 0x01000400, 0x2},
    kFwkKey,
};
constexpr TypeDef kSfpPlusStatus{&SfpPlusStatus::_fwkType, TypeKind::entity, kEntity, sizeof(SfpPlusStatus),
                                 kNameOnlyArgs, kSfpPlusStatusAttrs};

// 17. QsfpPlusConfig
constexpr AttrDef kQsfpPlusConfigAttrs[] = {
    kKivHasAttrLogInterface,
    {"controllerConfig", 386, Form::plain, &Hardware::XcvrController::QsfpPlusControllerConfig::_fwkType, nullptr,
     0x08220143, 0x01000400, 0x2},
    kFwkKey,
};
constexpr TypeDef kQsfpPlusConfig{&QsfpPlusConfig::_fwkType, TypeKind::entity, &MoxXcvrConfig::_fwkType,
                                  sizeof(QsfpPlusConfig), kXcvrConfigArgs, kQsfpPlusConfigAttrs};

// 18. QsfpPlusStatus
constexpr AttrDef kQsfpPlusStatusAttrs[] = {
    kKivHasAttrLogInterface,
    {"controllerStatus", 258, Form::plain, &Hardware::XcvrController::QsfpPlusControllerStatus::_fwkType, nullptr,
     0x08220143, 0x01000400, 0x2},
    kFwkKey,
};
constexpr TypeDef kQsfpPlusStatus{&QsfpPlusStatus::_fwkType, TypeKind::entity, kEntity, sizeof(QsfpPlusStatus),
                                  kNameOnlyArgs, kQsfpPlusStatusAttrs};

// 19. MicroblazeConfig
constexpr AttrDef kMicroblazeConfigAttrs[] = {
    kKivHasAttrLogInterface,
    {"controlBitOffset", 258, Form::plain, kU32, nullptr, 0x00220109, 0x40000400, 0x2},
    {"imemOffset", 259, Form::plain, kU32, nullptr, 0x00220109, 0x40000400, 0x2},
    {"dmemOffset", 260, Form::plain, kU32, nullptr, 0x00220109, 0x40000400, 0x2},
};
constexpr TypeDef kMicroblazeConfig{&MicroblazeConfig::_fwkType, TypeKind::entity, kEntity,
                                    sizeof(MicroblazeConfig), kMicroblazeConfigArgs, kMicroblazeConfigAttrs};

// 20. MboConfig: its own constructor parameter "reset" comes first, so "controllerConfig" is 387.
constexpr AttrDef kMboConfigAttrs[] = {
    kKivHasAttrLogInterface,
    {"reset", 386, Form::plain, &Fru::Gpo::_fwkType, nullptr, 0x08220109, 0x40000400, 0x2},
    {"controllerConfig", 387, Form::plain, &Hardware::XcvrController::MboControllerConfig::_fwkType, nullptr,
     0x08220143, 0x01000400, 0x2},
    kFwkKey,
};
constexpr TypeDef kMboConfig{&MboConfig::_fwkType, TypeKind::entity, &MoxXcvrConfig::_fwkType, sizeof(MboConfig),
                             kMboConfigArgs, kMboConfigAttrs};

// 21. MboStatus
constexpr AttrDef kMboStatusAttrs[] = {
    kKivHasAttrLogInterface,
    {"controllerStatus", 258, Form::plain, &Hardware::XcvrController::MboControllerStatus::_fwkType, nullptr,
     0x08220143, 0x01000400, 0x2},
    kFwkKey,
};
constexpr TypeDef kMboStatus{&MboStatus::_fwkType, TypeKind::entity, kEntity, sizeof(MboStatus), kNameOnlyArgs,
                             kMboStatusAttrs};

// 22. Cfp2Config
constexpr AttrDef kCfp2ConfigAttrs[] = {
    kKivHasAttrLogInterface,
    {"controllerConfig", 386, Form::plain, &Hardware::XcvrController::Cfp2ControllerConfig::_fwkType, nullptr,
     0x08220143, 0x01000400, 0x2},
    {"mdioAhamDesc", 387, Form::single, &MoxMdio::AhamDesc::_fwkType, nullptr, 0x08220143, 0x11000400, 0,
     kAhamDescArgs},
    kFwkKey,
};
constexpr TypeDef kCfp2Config{&Cfp2Config::_fwkType, TypeKind::entity, &MoxXcvrConfig::_fwkType, sizeof(Cfp2Config),
                              kXcvrConfigArgs, kCfp2ConfigAttrs};

// 23. Cfp2Status
constexpr AttrDef kCfp2StatusAttrs[] = {
    kKivHasAttrLogInterface,
    {"controllerStatus", 258, Form::plain, &Hardware::XcvrController::Cfp2ControllerStatus::_fwkType, nullptr,
     0x08220143, 0x01000400, 0x2},
    kFwkKey,
};
constexpr TypeDef kCfp2Status{&Cfp2Status::_fwkType, TypeKind::entity, kEntity, sizeof(Cfp2Status), kNameOnlyArgs,
                              kCfp2StatusAttrs};

// 24. ModeControlBlock
constexpr AttrDef kModeControlBlockAttrs[] = {
    kKivHasAttrLogInterface,
    {"driveResetsGpo", 258, Form::plain, &Hardware::RegisterGpo::_fwkType, nullptr, 0x08220143, 0x01000400, 0x2},
    {"portLogicQsfpGpo", 259, Form::plain, &Hardware::RegisterGpo::_fwkType, nullptr, 0x08220143, 0x01000400, 0x2},
};
constexpr TypeDef kModeControlBlock{&ModeControlBlock::_fwkType, TypeKind::entity, kEntity,
                                    sizeof(ModeControlBlock), kNameOnlyArgs, kModeControlBlockAttrs};

// 25. VoltageRailBlock
constexpr AttrDef kVoltageRailBlockAttrs[] = {
    kKivHasAttrLogInterface,
    {"description", 258, Form::plain, kString8, nullptr, 0x00220143, 0x01000400, 0x2},
    {"regOffset", 259, Form::plain, kU32, nullptr, 0x00220143, 0x01000400, 0x2},
    {"controlBitOffset", 260, Form::plain, kU8, nullptr, 0x00220143, 0x01000400, 0x2},
    {"voltageMarginBitOffset", 261, Form::plain, kU8, nullptr, 0x00220143, 0x01000400, 0x2},
    {"voltageMarginValue", 262, Form::plain, kU16, nullptr, 0x00220143, 0x01000400, 0x2},
    kFwkKey,
};
constexpr TypeDef kVoltageRailBlock{&VoltageRailBlock::_fwkType, TypeKind::entity, kEntity,
                                    sizeof(VoltageRailBlock), kNameOnlyArgs, kVoltageRailBlockAttrs};

// 27. MoxStatus::ResetCause, nested in MoxStatus; numbered from 2, "hash" 0.
constexpr AttrDef kResetCauseAttrs[] = {
    {"soft", 2, Form::plain, kBool, nullptr, 0x00220007, 0x00400400, 0x2},
    {"watchdog", 3, Form::plain, kBool, nullptr, 0x00220007, 0x00400400, 0x2},
    {"power", 4, Form::plain, kBool, nullptr, 0x00220007, 0x00400400, 0x2},
    {"value", 5, Form::plain, kU32, nullptr, 0x0022010d, 0x00000400, 0x2},
    {"hash", 0, Form::plain, kU32, nullptr, 0x00200001, 0x00000400, 0x0},
    {"soft_", 6, Form::plain, kResetCause, nullptr, 0x00000001, 0x40400010, 0x0},
    {"watchdog_", 7, Form::plain, kResetCause, nullptr, 0x00000001, 0x40400010, 0x0},
    {"power_", 8, Form::plain, kResetCause, nullptr, 0x00000001, 0x40400010, 0x0},
    {"kivUniversal", 9, Form::plain, kResetCause, nullptr, 0x00000001, 0x00400010, 0x0},
    {"kivEmpty", 10, Form::plain, kResetCause, nullptr, 0x00000001, 0x00400010, 0x0},
};
constexpr TypeDef kResetCauseDef{kResetCause, TypeKind::value, nullptr, sizeof(MoxStatus::ResetCause),
                                 kResetCauseArgs, kResetCauseAttrs};

// 26. MoxStatus: the nested value type comes before "kivHasAttrLogInterface".
constexpr AttrDef kMoxStatusAttrs[] = {
    {nullptr, 0, Form::nestedType, nullptr, nullptr, 0, 0, 0, {}, nullptr, &kResetCauseDef},
    kKivHasAttrLogInterface,
    {"hardwareMajorRev", 258, Form::plain, kU32, nullptr, 0x00220143, 0x01000400, 0x2},
    {"firmwareRev", 259, Form::plain, kU32, nullptr, 0x00220143, 0x01000400, 0x2},
    {"resetCause", 260, Form::plain, kResetCause, nullptr, 0x00220143, 0x01000400, 0x2},
    {"soft", 261, Form::plain, kBool, nullptr, 0x00220007, 0x00000400, 0x0},
    {"watchdog", 262, Form::plain, kBool, nullptr, 0x00220007, 0x00000400, 0x0},
    {"power", 263, Form::plain, kBool, nullptr, 0x00220007, 0x00000400, 0x0},
    {"extResetCause", 264, Form::plain, kU32, nullptr, 0x00220143, 0x01000400, 0x2},
    {"initErrorCode", 265, Form::plain, kU32, nullptr, 0x00220143, 0x01000400, 0x2},
    {"fpgaProgrammer", 266, Form::keyed, &Hardware::FpgaProgrammerStatus::_fwkType, kName, 0x09a20143, 0x11000400, 0,
     kNameOnlyArgs, "name"},
    {"sfpPlusStatus", 267, Form::keyed, &SfpPlusStatus::_fwkType, kName, 0x09a20143, 0x11000400, 0, kNameOnlyArgs,
     "name"},
    {"tempSensorEnvStatus", 268, Form::keyedNoArgs, &Environment::Temperature::TempSensorStatus::_fwkType, kName,
     0x09a20143, 0x01000400, 0, {}, "name"},
    {"qsfpPlusStatus", 269, Form::keyed, &QsfpPlusStatus::_fwkType, kName, 0x09a20143, 0x11000400, 0, kNameOnlyArgs,
     "name"},
    {"mboStatus", 270, Form::keyed, &MboStatus::_fwkType, kName, 0x09a20143, 0x11000400, 0, kNameOnlyArgs, "name"},
    {"cfp2Status", 271, Form::keyed, &Cfp2Status::_fwkType, kName, 0x09a20143, 0x11000400, 0, kNameOnlyArgs, "name"},
    {"userFpgaStatus", 272, Form::keyed, &UserFpgaStatus::_fwkType, kName, 0x09a20143, 0x11000400, 0, kNameOnlyArgs,
     "name"},
    {"nmiDisabled", 273, Form::plain, kBool, nullptr, 0x00220143, 0x01000400, 0x2},
    kFwkKey,
};
constexpr TypeDef kMoxStatus{&MoxStatus::_fwkType, TypeKind::entity, kEntity, sizeof(MoxStatus), kNameOnlyArgs,
                             kMoxStatusAttrs};

// 28. MoxConfig
constexpr AttrDef kMoxConfigAttrs[] = {
    kKivHasAttrLogInterface,
    {"ham", 258, Form::single, &Fru::PciHam::_fwkType, nullptr, 0x08220143, 0x11000400, 0, kPciHamArgs},
    {"localBusHam", 259, Form::keyed, &Fru::PciHam::_fwkType, kName, 0x09a20143, 0x11000400, 0, kPciHamArgs, "name"},
    {"status", 260, Form::plain, &MoxStatus::_fwkType, nullptr, 0x08220109, 0x40000400, 0x2},
    {"setClearGpo", 261, Form::keyed, &Hardware::SetClearGpo::_fwkType, kName, 0x09a20143, 0x11000400, 0, kGpoArgs,
     "name"},
    {"registerGpo", 262, Form::keyed, &Hardware::RegisterGpo::_fwkType, kName, 0x09a20143, 0x11000400, 0, kGpoArgs,
     "name"},
    {"interruptBlockBit", 263, Form::keyed, &InterruptBlockBit::_fwkType, kName, 0x09a20143, 0x11000400, 0,
     kInterruptBlockBitArgs, "name"},
    {"ledBlock", 264, Form::keyed, &LedBlock::_fwkType, kName, 0x09a20143, 0x11000400, 0, kLedBlockArgs, "name"},
    {"flashRate", 265, Form::keyed, &FlashRate::_fwkType, kName, 0x09a20143, 0x11000400, 0, kFlashRateArgs, "name"},
    {"tempSensor", 266, Form::keyed, &MoxTempSensorConfig::_fwkType, kName, 0x09a20143, 0x11000400, 0,
     kMoxTempSensorConfigArgs, "name"},
    {"fpgaProgrammer", 267, Form::keyed, &Hardware::FpgaProgrammerConfig::_fwkType, kName, 0x09a20143, 0x11000400, 0,
     kFpgaProgrammerArgs, "name"},
    {"userFpgaConfig", 268, Form::keyed, &UserFpgaConfig::_fwkType, kName, 0x09a20143, 0x11000400, 0,
     kUserFpgaConfigArgs, "name"},
    {"sfpPlusConfig", 269, Form::keyed, &SfpPlusConfig::_fwkType, kName, 0x09a20143, 0x11000400, 0, kXcvrConfigArgs,
     "name"},
    {"qsfpPlusConfig", 270, Form::keyed, &QsfpPlusConfig::_fwkType, kName, 0x09a20143, 0x11000400, 0,
     kXcvrConfigArgs, "name"},
    {"mboConfig", 271, Form::keyed, &MboConfig::_fwkType, kName, 0x09a20143, 0x11000400, 0, kMboConfigArgs, "name"},
    {"cfp2Config", 272, Form::keyed, &Cfp2Config::_fwkType, kName, 0x09a20143, 0x11000400, 0, kXcvrConfigArgs,
     "name"},
    {"modeControlBlock", 273, Form::single, &ModeControlBlock::_fwkType, nullptr, 0x08220143, 0x11000400, 0,
     kNameOnlyArgs},
    {"voltageRailBlock", 274, Form::keyed, &VoltageRailBlock::_fwkType, kName, 0x09a20143, 0x11000400, 0,
     kNameOnlyArgs, "name"},
    {"revisionRegisterOffset", 275, Form::plain, kU32, nullptr, 0x00220143, 0x01000400, 0x2},
    {"phyTxEnableOffset", 276, Form::plain, kU32, nullptr, 0x00220143, 0x01000400, 0x2},
    {"scratchRegisterOffset", 277, Form::plain, kU32, nullptr, 0x00220143, 0x01000400, 0x2},
    {"testFeaturesRegisterOffset", 278, Form::plain, kU32, nullptr, 0x00220143, 0x01000400, 0x2},
    {"moduleTypeRegisterOffset", 279, Form::plain, kU32, nullptr, 0x00220143, 0x01000400, 0x2},
    {"dmaApertureRegisterOffset", 280, Form::plain, kU32, nullptr, 0x00220143, 0x01000400, 0x2},
    {"peluErrorRegisterOffset", 281, Form::plain, kU32, nullptr, 0x00220143, 0x01000400, 0x2},
    {"microblazeBlock", 282, Form::single, &MicroblazeConfig::_fwkType, nullptr, 0x08220143, 0x11000400, 0,
     kMicroblazeConfigArgs},
    {"driverConfig", 283, Form::single, &DriverConfig::_fwkType, nullptr, 0x08220143, 0x11000400, 0,
     kDriverConfigArgs},
    {"systemSoftReset", 284, Form::single, &SystemReset::_fwkType, nullptr, 0x08220143, 0x11000400, 0,
     kSystemResetArgs},
    {"systemHardReset", 285, Form::single, &SystemReset::_fwkType, nullptr, 0x08220143, 0x11000400, 0,
     kSystemResetArgs},
    {"resetCauseRegisterOffset", 286, Form::plain, kU32, nullptr, 0x00220143, 0x01000400, 0x2},
    {"extResetCauseConfig", 287, Form::single, &ExtResetCauseConfig::_fwkType, nullptr, 0x08220143, 0x11000400, 0,
     kExtResetCauseConfigArgs},
    {"satelliteHam", 288, Form::keyed, &Fru::SatelliteHam::_fwkType, kName, 0x09a20143, 0x11000400, 0,
     kSatelliteHamArgs, "name"},
    {"configReady", 289, Form::plain, kBool, nullptr, 0x00220143, 0x01000400, 0x2},
    kFwkKey,
};
constexpr TypeDef kMoxConfig{&MoxConfig::_fwkType, TypeKind::entity, kEntity, sizeof(MoxConfig), kMoxConfigArgs,
                             kMoxConfigAttrs};

// 29. Config
constexpr AttrDef kConfigAttrs[] = {
    kKivHasAttrLogInterface,
    {"moxConfig", 258, Form::keyed, &MoxConfig::_fwkType, kName, 0x09a20143, 0x11000400, 0, kMoxConfigArgs, "name"},
};
constexpr TypeDef kConfig{&Config::_fwkType, TypeKind::entity, kEntity, sizeof(Config), kNameOnlyArgs, kConfigAttrs};

// 30. Status
constexpr AttrDef kStatusAttrs[] = {
    kKivHasAttrLogInterface,
    {"moxStatus", 258, Form::keyed, &MoxStatus::_fwkType, kName, 0x09a20143, 0x11000400, 0, kNameOnlyArgs, "name"},
};
constexpr TypeDef kStatus{&Status::_fwkType, TypeKind::entity, kEntity, sizeof(Status), kNameOnlyArgs, kStatusAttrs};

// Top-level types; the two nested ones stand in the rows of SystemReset and MoxStatus.
constexpr TypeDef kTypes[] = {
    kInterruptBlockBit,
    kInterruptBlockBitImpl,
    kSystemReset,
    kNmiHandlerTypeDef,
    kDriverConfig,
    kFlashRate,
    kLedBlock,
    kExtResetCauseConfig,
    kMoxTempSensorConfig,
    kUserFpgaError,
    kUserFpgaConfig,
    kUserFpgaStatus,
    kMoxXcvrConfig,
    kSfpPlusConfig,
    kSfpPlusStatus,
    kQsfpPlusConfig,
    kQsfpPlusStatus,
    kMicroblazeConfig,
    kMboConfig,
    kMboStatus,
    kCfp2Config,
    kCfp2Status,
    kModeControlBlock,
    kVoltageRailBlock,
    kMoxStatus,
    kMoxConfig,
    kConfig,
    kStatus,
};

// The 33 type objects fetched first; the three without base are the ones not forced.
constexpr Getter kPrefetch[] = {
    &Fru::IntCtrl::_fwkType,
    &Fru::IntCtrlImpl::_fwkType,
    &Cfp2Config::_fwkType,
    &Cfp2Status::_fwkType,
    &Config::_fwkType,
    &DriverConfig::_fwkType,
    &ExtResetCauseConfig::_fwkType,
    &FlashRate::_fwkType,
    &InterruptBlockBit::_fwkType,
    &InterruptBlockBitImpl::_fwkType,
    &LedBlock::_fwkType,
    &MboConfig::_fwkType,
    &MboStatus::_fwkType,
    &MicroblazeConfig::_fwkType,
    &ModeControlBlock::_fwkType,
    kNmiHandlerType,
    &QsfpPlusConfig::_fwkType,
    &QsfpPlusStatus::_fwkType,
    &MoxConfig::_fwkType,
    &MoxStatus::_fwkType,
    kResetCause,
    &MoxTempSensorConfig::_fwkType,
    &MoxXcvrConfig::_fwkType,
    &SfpPlusConfig::_fwkType,
    &SfpPlusStatus::_fwkType,
    &Status::_fwkType,
    &SystemReset::_fwkType,
    kResetType,
    &UserFpgaConfig::_fwkType,
    &UserFpgaError::_fwkType,
    &UserFpgaStatus::_fwkType,
    &VoltageRailBlock::_fwkType,
    kEntity,
};

constexpr char const* kNamespaces[] = {"Hardware", "Mox"};

}  // namespace

constexpr SourceDef hwMoxSchema{"HwMox", kNamespaces, kPrefetch, kTypes};

}  // namespace Hardware::Mox::schema
