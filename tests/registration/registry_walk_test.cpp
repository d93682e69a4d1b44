// Walks the type registry after the three schema registrations and compares every one of the 39
// types with a table of expected values written line by line, independently of the schema tables:
// its kind, base, size and constructor arguments, its attribute queue (copies of the base's
// attributes, then its own rows in order) and each own row's number, flag words, introspection
// flags, value and key type, form, argument pairs and key attribute.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <hwmox/model/HwMox.h>
#include <hwmox/platform/fru/Gpo.h>
#include <hwmox/platform/fru/Ham.h>
#include <hwmox/platform/fru/IntCtrl.h>
#include <hwmox/platform/fru/PciHam.h>
#include <hwmox/platform/kiv/Registry.h>
#include <hwmox/platform/neighbours/FpgaProgrammer.h>
#include <hwmox/platform/neighbours/Led.h>
#include <hwmox/platform/neighbours/Mdio.h>
#include <hwmox/platform/neighbours/ReloadCause.h>
#include <hwmox/platform/neighbours/Temperature.h>
#include <hwmox/platform/neighbours/Units.h>
#include <hwmox/platform/neighbours/XcvrController.h>

namespace {

using Getter = Kiv::KivType const* (*)();

// One block per type: "T|full name|kind|base|constructor arguments", then one line per own
// attribute in registration order: "name|id|form|value type|key type|w0|w1|introspection|argument
// pairs|key attribute name". "-" marks nothing; "S|source" opens a source's types.
constexpr char const* kExpected = R"(
S|HwMox
T|Hardware::Mox::InterruptBlockBit|entity|Fru::IntCtrl|name:Kiv::Name,ham:Fru::Ham,offset:U32,bit:U8,registerIndex:U32
  kivHasAttrLogInterface|154|plain|Kiv::Builtin<bool>|-|0x00022001|0x00000400|0x8|-|-
  doMakeImpl|262|plain|Kiv::Builtin<void*>|-|0x00020001|0x00000400|0x8|-|-
  ham|386|plain|Fru::Ham|-|0x08220109|0x40000400|0x2|-|-
  offset|387|plain|Kiv::Builtin<unsigned int>|-|0x00220109|0x40000400|0x2|-|-
  bit|388|plain|Kiv::Builtin<unsigned char>|-|0x00220109|0x40000400|0x2|-|-
  registerIndex|389|plain|Kiv::Builtin<unsigned int>|-|0x00220109|0x40000400|0x2|-|-
  fwkKey|0|plain|Kiv::Name|-|0x00200001|0x00000400|0x0|-|-
T|Hardware::Mox::InterruptBlockBitImpl|entity|Fru::IntCtrlImpl|name:Kiv::Name
  doMask|258|plain|Kiv::Builtin<void*>|-|0x00020001|0x00000400|0x8|-|-
  doUnmask|259|plain|Kiv::Builtin<void*>|-|0x00020001|0x00000400|0x8|-|-
  doClear|260|plain|Kiv::Builtin<void*>|-|0x00020001|0x00000400|0x8|-|-
  readStatus|261|plain|U1|-|0x00020001|0x00000400|0x8|-|-
  doWait|262|plain|Kiv::Builtin<void*>|-|0x00020001|0x00000400|0x8|-|-
  doOpenFile|263|plain|Kiv::Builtin<void*>|-|0x00020001|0x00000400|0x8|-|-
  maskSetOffset|386|plain|Kiv::Builtin<unsigned int>|-|0x00220001|0x40000410|0x0|-|-
  maskClearOffset|387|plain|Kiv::Builtin<unsigned int>|-|0x00220001|0x40000410|0x0|-|-
  statusOffset|388|plain|Kiv::Builtin<unsigned int>|-|0x00220001|0x40000410|0x0|-|-
  ham|389|single|Fru::Ham|-|0x08220141|0x10000400|-|name:Kiv::Name,kind:Fru::HamType,base:Fru::Ham,offset:U32,size:U32,filename:Kiv::String|-
  bit|390|plain|Kiv::Builtin<unsigned int>|-|0x00220141|0x00000400|0x2|-|-
  registerIndex|391|plain|Kiv::Builtin<unsigned int>|-|0x00220141|0x00000400|0x2|-|-
  irqHamImplPresentReactor|392|single|IrqHamImplPresentReactor|-|0x08220143|0x10000400|-|notifier:Fru::HamImpl,irqImpl:Fru::IntCtrlImpl|-
T|Hardware::Mox::SystemReset|entity|Kiv::Entity|name:Kiv::Name,ham:Fru::Ham,offset:U32,resetType:Hardware::Mox::SystemReset::ResetType
  kivHasAttrLogInterface|154|plain|Kiv::Builtin<bool>|-|0x00022001|0x00000400|0x8|-|-
  ham|258|plain|Fru::Ham|-|0x08220109|0x40000400|0x2|-|-
  offset|259|plain|Kiv::Builtin<unsigned int>|-|0x00220109|0x40000400|0x2|-|-
  resetType|260|plain|Hardware::Mox::SystemReset::ResetType|-|0x00220109|0x40000400|0x2|-|-
  reset|261|plain|Kiv::Builtin<bool>|-|0x00020002|0x00000000|0x0|-|-
T|Hardware::Mox::SystemReset::ResetType|enum|-|-
  soft|0|plain|Hardware::Mox::SystemReset::ResetType|-|0x00020001|0x40200400|0x0|-|-
  hard|1|plain|Hardware::Mox::SystemReset::ResetType|-|0x00020001|0x40200400|0x0|-|-
T|Hardware::Mox::NmiHandlerType|enum|-|-
  pchGpio|1|plain|Hardware::Mox::NmiHandlerType|-|0x00020001|0x40200400|0x0|-|-
  kabiniGpio|2|plain|Hardware::Mox::NmiHandlerType|-|0x00020001|0x40200400|0x0|-|-
  sb800Gpio|3|plain|Hardware::Mox::NmiHandlerType|-|0x00020001|0x40200400|0x0|-|-
  broadwellPchGpio|4|plain|Hardware::Mox::NmiHandlerType|-|0x00020001|0x40200400|0x0|-|-
T|Hardware::Mox::DriverConfig|entity|Kiv::Entity|name:Kiv::Name,interruptIrqConfigured:bool,interruptIrq:U32,crcErrorInterruptConfigured:bool,crcErrorInterruptIrq:U32,crcErrorInterruptPanic:bool,ptpOffsetsConfigured:bool,ptpHighOffset:U32,ptpLowOffset:U32,msiConfigured:bool,msiRearmOffset:U32,setIntrPoll:bool,watchdogConfigured:bool,watchdogBlockOffset:U32,nmiHandlerConfigured:bool,nmiHandlerType:Hardware::Mox::NmiHandlerType,nmiGpioBit:U32
  kivHasAttrLogInterface|154|plain|Kiv::Builtin<bool>|-|0x00022001|0x00000400|0x8|-|-
  interruptIrqConfigured|258|plain|Kiv::Builtin<bool>|-|0x00220109|0x40000400|0x2|-|-
  interruptIrq|259|plain|Kiv::Builtin<unsigned int>|-|0x00220109|0x40000400|0x2|-|-
  interruptBlockOffset|260|plain|Kiv::Builtin<unsigned int>|Kiv::Builtin<unsigned int>|0x01a20143|0x01000400|0x2|-|-
  interruptMaskWatchdog|261|plain|Kiv::Builtin<unsigned int>|Kiv::Builtin<unsigned int>|0x01a20143|0x01000400|0x2|-|-
  interruptMask|262|plain|Kiv::Builtin<unsigned int>|Kiv::Builtin<unsigned int>|0x01a20143|0x01000400|0x2|-|-
  acLossInterruptMask|263|plain|Kiv::Builtin<unsigned int>|Kiv::Builtin<unsigned int>|0x01a20143|0x01000400|0x2|-|-
  crcErrorInterruptConfigured|264|plain|Kiv::Builtin<bool>|-|0x00220109|0x40000400|0x2|-|-
  crcErrorInterruptIrq|265|plain|Kiv::Builtin<unsigned int>|-|0x00220109|0x40000400|0x2|-|-
  crcErrorInterruptPanic|266|plain|Kiv::Builtin<bool>|-|0x00220109|0x40000400|0x2|-|-
  ptpOffsetsConfigured|267|plain|Kiv::Builtin<bool>|-|0x00220109|0x40000400|0x2|-|-
  ptpHighOffset|268|plain|Kiv::Builtin<unsigned int>|-|0x00220109|0x40000400|0x2|-|-
  ptpLowOffset|269|plain|Kiv::Builtin<unsigned int>|-|0x00220109|0x40000400|0x2|-|-
  msiConfigured|270|plain|Kiv::Builtin<bool>|-|0x00220109|0x40000400|0x2|-|-
  msiRearmOffset|271|plain|Kiv::Builtin<unsigned int>|-|0x00220109|0x40000400|0x2|-|-
  setIntrPoll|272|plain|Kiv::Builtin<bool>|-|0x00220109|0x40000400|0x2|-|-
  watchdogConfigured|273|plain|Kiv::Builtin<bool>|-|0x00220109|0x40000400|0x2|-|-
  watchdogBlockOffset|274|plain|Kiv::Builtin<unsigned int>|-|0x00220109|0x40000400|0x2|-|-
  toldmaConfigured|275|plain|Kiv::Builtin<bool>|-|0x00220143|0x01000400|0x2|-|-
  toldmaBlockOffset|276|plain|Kiv::Builtin<unsigned int>|-|0x00220143|0x01000400|0x2|-|-
  toldmaTxInterruptBit|277|plain|Kiv::Builtin<unsigned int>|-|0x00220143|0x01000400|0x2|-|-
  toldmaRxInterruptBit|278|plain|Kiv::Builtin<unsigned int>|-|0x00220143|0x01000400|0x2|-|-
  nmiHandlerConfigured|279|plain|Kiv::Builtin<bool>|-|0x00220109|0x40000400|0x2|-|-
  nmiHandlerType|280|plain|Hardware::Mox::NmiHandlerType|-|0x00220109|0x40000400|0x2|-|-
  nmiGpioBit|281|plain|Kiv::Builtin<unsigned int>|-|0x00220109|0x40000400|0x2|-|-
T|Hardware::Mox::FlashRate|entity|Kiv::Entity|name:Kiv::Name,offset:U32
  kivHasAttrLogInterface|154|plain|Kiv::Builtin<bool>|-|0x00022001|0x00000400|0x8|-|-
  offset|258|plain|Kiv::Builtin<unsigned int>|-|0x00220109|0x40000400|0x2|-|-
  rate|259|plain|Kiv::Builtin<double>|-|0x00220143|0x01000400|0x2|-|-
  fwkKey|0|plain|Kiv::Name|-|0x00200001|0x00000400|0x0|-|-
T|Hardware::Mox::LedBlock|entity|Kiv::Entity|name:Kiv::Name,offset:U32,ledConfig:Hardware::Led::LedConfig
  kivHasAttrLogInterface|154|plain|Kiv::Builtin<bool>|-|0x00022001|0x00000400|0x8|-|-
  offset|258|plain|Kiv::Builtin<unsigned int>|-|0x00220109|0x40000400|0x2|-|-
  ledConfig|259|plain|Hardware::Led::LedConfig|-|0x08220149|0x01000400|0x2|-|-
  blueLedOffset|260|plain|Kiv::Builtin<unsigned int>|-|0x00220143|0x01000400|0x2|-|-
  fwkKey|0|plain|Kiv::Name|-|0x00200001|0x00000400|0x0|-|-
T|Hardware::Mox::ExtResetCauseConfig|entity|Kiv::Entity|name:Kiv::Name,regOffset:U32
  kivHasAttrLogInterface|154|plain|Kiv::Builtin<bool>|-|0x00022001|0x00000400|0x8|-|-
  regOffset|258|plain|Kiv::Builtin<unsigned int>|-|0x00220109|0x40000400|0x2|-|-
  reasons|259|keyed-noargs|ReloadCause::ExtResetReason|Kiv::Builtin<unsigned char>|0x01a20143|0x01000400|-|-|causeId
T|Hardware::Mox::MoxTempSensorConfig|entity|Kiv::Entity|name:Kiv::Name,regOffset:U32,tempSensorEnvConfig:Environment::Temperature::TempSensorConfig
  kivHasAttrLogInterface|154|plain|Kiv::Builtin<bool>|-|0x00022001|0x00000400|0x8|-|-
  regOffset|258|plain|Kiv::Builtin<unsigned int>|-|0x00220109|0x40000400|0x2|-|-
  tempSensorEnvConfig|259|plain|Environment::Temperature::TempSensorConfig|-|0x08220109|0x40000400|0x2|-|-
  offset|260|plain|Units::Celsius|-|0x00220143|0x01000400|0x2|-|-
  defaultOffset|261|plain|Units::Celsius|-|0x00220001|0x40000410|0x0|-|-
  fwkKey|0|plain|Kiv::Name|-|0x00200001|0x00000400|0x0|-|-
T|Hardware::Mox::UserFpgaError|entity|Kiv::Entity|name:Kiv::Name
  kivHasAttrLogInterface|154|plain|Kiv::Builtin<bool>|-|0x00022001|0x00000400|0x8|-|-
  errorReset|258|plain|Hardware::RegisterGpo|-|0x08220143|0x01000400|0x2|-|-
T|Hardware::Mox::UserFpgaConfig|entity|Kiv::Entity|name:Kiv::Name,revisionRegOffset:U32,scratchRegOffset:U32,pollInterval:Kiv::Seconds
  kivHasAttrLogInterface|154|plain|Kiv::Builtin<bool>|-|0x00022001|0x00000400|0x8|-|-
  revisionRegOffset|258|plain|Kiv::Builtin<unsigned int>|-|0x00220109|0x40000400|0x2|-|-
  scratchRegOffset|259|plain|Kiv::Builtin<unsigned int>|-|0x00220109|0x40000400|0x2|-|-
  pollInterval|260|plain|Kiv::Builtin<double>|-|0x00220109|0x40000400|0x2|-|-
  errorBlock|261|single|Hardware::Mox::UserFpgaError|-|0x08220143|0x11000400|-|name:Kiv::Name|-
  programmingBlock|262|single|Hardware::UserFpgaProgrammingBlock|-|0x08220143|0x11000400|-|name:Kiv::Name,ctrlRegAddr:U32|-
  statusBlock|263|single|Hardware::UserFpgaStatusBlock|-|0x08220143|0x11000400|-|name:Kiv::Name,offset:U32|-
  resetGpo|264|plain|Hardware::SetClearGpo|Kiv::Builtin<Kiv::String8>|0x09a20143|0x01000400|0x2|-|-
  pcieAccessGpo|265|plain|Hardware::RegisterGpo|-|0x08220143|0x01000400|0x2|-|-
  fwkKey|0|plain|Kiv::Name|-|0x00200001|0x00000400|0x0|-|-
T|Hardware::Mox::UserFpgaStatus|entity|Kiv::Entity|name:Kiv::Name
  kivHasAttrLogInterface|154|plain|Kiv::Builtin<bool>|-|0x00022001|0x00000400|0x8|-|-
  revision|258|plain|Kiv::Builtin<unsigned int>|-|0x00220143|0x01000400|0x2|-|-
  valid|259|plain|Kiv::Builtin<bool>|-|0x00220143|0x01000400|0x2|-|-
  fwkKey|0|plain|Kiv::Name|-|0x00200001|0x00000400|0x0|-|-
T|Hardware::Mox::MoxXcvrConfig|entity|Kiv::Entity|name:Kiv::Name,offset:U32
  kivHasAttrLogInterface|154|plain|Kiv::Builtin<bool>|-|0x00022001|0x00000400|0x8|-|-
  offset|258|plain|Kiv::Builtin<unsigned int>|-|0x00220109|0x40000400|0x2|-|-
  interruptBlockBit|259|plain|Hardware::Mox::InterruptBlockBit|-|0x08222143|0x01000400|0x2|-|-
  portLogicEnable|260|plain|Hardware::RegisterGpo|-|0x08222143|0x01000400|0x2|-|-
T|Hardware::Mox::SfpPlusConfig|entity|Hardware::Mox::MoxXcvrConfig|name:Kiv::Name,offset:U32
  kivHasAttrLogInterface|154|plain|Kiv::Builtin<bool>|-|0x00022001|0x00000400|0x8|-|-
  controllerConfig|386|plain|Hardware::XcvrController::SfpPlusControllerConfig|-|0x08220143|0x01000400|0x2|-|-
  fwkKey|0|plain|Kiv::Name|-|0x00200001|0x00000400|0x0|-|-
T|Hardware::Mox::SfpPlusStatus|entity|Kiv::Entity|name:Kiv::Name
  kivHasAttrLogInterface|154|plain|Kiv::Builtin<bool>|-|0x00022001|0x00000400|0x8|-|-
  controllerStatus|258|plain|Hardware::XcvrController::SfpPlusControllerStatus|-|0x08220143|0x01000400|0x2|-|-
  fwkKey|0|plain|Kiv::Name|-|0x00200001|0x00000400|0x0|-|-
T|Hardware::Mox::QsfpPlusConfig|entity|Hardware::Mox::MoxXcvrConfig|name:Kiv::Name,offset:U32
  kivHasAttrLogInterface|154|plain|Kiv::Builtin<bool>|-|0x00022001|0x00000400|0x8|-|-
  controllerConfig|386|plain|Hardware::XcvrController::QsfpPlusControllerConfig|-|0x08220143|0x01000400|0x2|-|-
  fwkKey|0|plain|Kiv::Name|-|0x00200001|0x00000400|0x0|-|-
T|Hardware::Mox::QsfpPlusStatus|entity|Kiv::Entity|name:Kiv::Name
  kivHasAttrLogInterface|154|plain|Kiv::Builtin<bool>|-|0x00022001|0x00000400|0x8|-|-
  controllerStatus|258|plain|Hardware::XcvrController::QsfpPlusControllerStatus|-|0x08220143|0x01000400|0x2|-|-
  fwkKey|0|plain|Kiv::Name|-|0x00200001|0x00000400|0x0|-|-
T|Hardware::Mox::MboConfig|entity|Hardware::Mox::MoxXcvrConfig|name:Kiv::Name,offset:U32,reset:Fru::Gpo
  kivHasAttrLogInterface|154|plain|Kiv::Builtin<bool>|-|0x00022001|0x00000400|0x8|-|-
  reset|386|plain|Fru::Gpo|-|0x08220109|0x40000400|0x2|-|-
  controllerConfig|387|plain|Hardware::XcvrController::MboControllerConfig|-|0x08220143|0x01000400|0x2|-|-
  fwkKey|0|plain|Kiv::Name|-|0x00200001|0x00000400|0x0|-|-
T|Hardware::Mox::MboStatus|entity|Kiv::Entity|name:Kiv::Name
  kivHasAttrLogInterface|154|plain|Kiv::Builtin<bool>|-|0x00022001|0x00000400|0x8|-|-
  controllerStatus|258|plain|Hardware::XcvrController::MboControllerStatus|-|0x08220143|0x01000400|0x2|-|-
  fwkKey|0|plain|Kiv::Name|-|0x00200001|0x00000400|0x0|-|-
T|Hardware::Mox::Cfp2Config|entity|Hardware::Mox::MoxXcvrConfig|name:Kiv::Name,offset:U32
  kivHasAttrLogInterface|154|plain|Kiv::Builtin<bool>|-|0x00022001|0x00000400|0x8|-|-
  controllerConfig|386|plain|Hardware::XcvrController::Cfp2ControllerConfig|-|0x08220143|0x01000400|0x2|-|-
  mdioAhamDesc|387|single|MoxMdio::AhamDesc|-|0x08220143|0x11000400|-|name:Kiv::Name,tolbusAccelId:Hardware::TolbusAccelId,busId:Hardware::Mdio::BusId,portAddr:Hardware::Mdio::PortAddr|-
  fwkKey|0|plain|Kiv::Name|-|0x00200001|0x00000400|0x0|-|-
T|Hardware::Mox::Cfp2Status|entity|Kiv::Entity|name:Kiv::Name
  kivHasAttrLogInterface|154|plain|Kiv::Builtin<bool>|-|0x00022001|0x00000400|0x8|-|-
  controllerStatus|258|plain|Hardware::XcvrController::Cfp2ControllerStatus|-|0x08220143|0x01000400|0x2|-|-
  fwkKey|0|plain|Kiv::Name|-|0x00200001|0x00000400|0x0|-|-
T|Hardware::Mox::MicroblazeConfig|entity|Kiv::Entity|name:Kiv::Name,controlBitOffset:U32,imemOffset:U32,dmemOffset:U32
  kivHasAttrLogInterface|154|plain|Kiv::Builtin<bool>|-|0x00022001|0x00000400|0x8|-|-
  controlBitOffset|258|plain|Kiv::Builtin<unsigned int>|-|0x00220109|0x40000400|0x2|-|-
  imemOffset|259|plain|Kiv::Builtin<unsigned int>|-|0x00220109|0x40000400|0x2|-|-
  dmemOffset|260|plain|Kiv::Builtin<unsigned int>|-|0x00220109|0x40000400|0x2|-|-
T|Hardware::Mox::ModeControlBlock|entity|Kiv::Entity|name:Kiv::Name
  kivHasAttrLogInterface|154|plain|Kiv::Builtin<bool>|-|0x00022001|0x00000400|0x8|-|-
  driveResetsGpo|258|plain|Hardware::RegisterGpo|-|0x08220143|0x01000400|0x2|-|-
  portLogicQsfpGpo|259|plain|Hardware::RegisterGpo|-|0x08220143|0x01000400|0x2|-|-
T|Hardware::Mox::VoltageRailBlock|entity|Kiv::Entity|name:Kiv::Name
  kivHasAttrLogInterface|154|plain|Kiv::Builtin<bool>|-|0x00022001|0x00000400|0x8|-|-
  description|258|plain|Kiv::Builtin<Kiv::String8>|-|0x00220143|0x01000400|0x2|-|-
  regOffset|259|plain|Kiv::Builtin<unsigned int>|-|0x00220143|0x01000400|0x2|-|-
  controlBitOffset|260|plain|Kiv::Builtin<unsigned char>|-|0x00220143|0x01000400|0x2|-|-
  voltageMarginBitOffset|261|plain|Kiv::Builtin<unsigned char>|-|0x00220143|0x01000400|0x2|-|-
  voltageMarginValue|262|plain|Kiv::Builtin<unsigned short>|-|0x00220143|0x01000400|0x2|-|-
  fwkKey|0|plain|Kiv::Name|-|0x00200001|0x00000400|0x0|-|-
T|Hardware::Mox::MoxStatus::ResetCause|value|-|value:U32
  soft|2|plain|Kiv::Builtin<bool>|-|0x00220007|0x00400400|0x2|-|-
  watchdog|3|plain|Kiv::Builtin<bool>|-|0x00220007|0x00400400|0x2|-|-
  power|4|plain|Kiv::Builtin<bool>|-|0x00220007|0x00400400|0x2|-|-
  value|5|plain|Kiv::Builtin<unsigned int>|-|0x0022010d|0x00000400|0x2|-|-
  hash|0|plain|Kiv::Builtin<unsigned int>|-|0x00200001|0x00000400|0x0|-|-
  soft_|6|plain|Hardware::Mox::MoxStatus::ResetCause|-|0x00000001|0x40400010|0x0|-|-
  watchdog_|7|plain|Hardware::Mox::MoxStatus::ResetCause|-|0x00000001|0x40400010|0x0|-|-
  power_|8|plain|Hardware::Mox::MoxStatus::ResetCause|-|0x00000001|0x40400010|0x0|-|-
  kivUniversal|9|plain|Hardware::Mox::MoxStatus::ResetCause|-|0x00000001|0x00400010|0x0|-|-
  kivEmpty|10|plain|Hardware::Mox::MoxStatus::ResetCause|-|0x00000001|0x00400010|0x0|-|-
T|Hardware::Mox::MoxStatus|entity|Kiv::Entity|name:Kiv::Name
  kivHasAttrLogInterface|154|plain|Kiv::Builtin<bool>|-|0x00022001|0x00000400|0x8|-|-
  hardwareMajorRev|258|plain|Kiv::Builtin<unsigned int>|-|0x00220143|0x01000400|0x2|-|-
  firmwareRev|259|plain|Kiv::Builtin<unsigned int>|-|0x00220143|0x01000400|0x2|-|-
  resetCause|260|plain|Hardware::Mox::MoxStatus::ResetCause|-|0x00220143|0x01000400|0x2|-|-
  soft|261|plain|Kiv::Builtin<bool>|-|0x00220007|0x00000400|0x0|-|-
  watchdog|262|plain|Kiv::Builtin<bool>|-|0x00220007|0x00000400|0x0|-|-
  power|263|plain|Kiv::Builtin<bool>|-|0x00220007|0x00000400|0x0|-|-
  extResetCause|264|plain|Kiv::Builtin<unsigned int>|-|0x00220143|0x01000400|0x2|-|-
  initErrorCode|265|plain|Kiv::Builtin<unsigned int>|-|0x00220143|0x01000400|0x2|-|-
  fpgaProgrammer|266|keyed|Hardware::FpgaProgrammerStatus|Kiv::Name|0x09a20143|0x11000400|-|name:Kiv::Name|name
  sfpPlusStatus|267|keyed|Hardware::Mox::SfpPlusStatus|Kiv::Name|0x09a20143|0x11000400|-|name:Kiv::Name|name
  tempSensorEnvStatus|268|keyed-noargs|Environment::Temperature::TempSensorStatus|Kiv::Name|0x09a20143|0x01000400|-|-|name
  qsfpPlusStatus|269|keyed|Hardware::Mox::QsfpPlusStatus|Kiv::Name|0x09a20143|0x11000400|-|name:Kiv::Name|name
  mboStatus|270|keyed|Hardware::Mox::MboStatus|Kiv::Name|0x09a20143|0x11000400|-|name:Kiv::Name|name
  cfp2Status|271|keyed|Hardware::Mox::Cfp2Status|Kiv::Name|0x09a20143|0x11000400|-|name:Kiv::Name|name
  userFpgaStatus|272|keyed|Hardware::Mox::UserFpgaStatus|Kiv::Name|0x09a20143|0x11000400|-|name:Kiv::Name|name
  nmiDisabled|273|plain|Kiv::Builtin<bool>|-|0x00220143|0x01000400|0x2|-|-
  fwkKey|0|plain|Kiv::Name|-|0x00200001|0x00000400|0x0|-|-
T|Hardware::Mox::MoxConfig|entity|Kiv::Entity|name:Kiv::Name,status:Hardware::Mox::MoxStatus
  kivHasAttrLogInterface|154|plain|Kiv::Builtin<bool>|-|0x00022001|0x00000400|0x8|-|-
  ham|258|single|Fru::PciHam|-|0x08220143|0x11000400|-|name:Kiv::Name,offset:U32,size:U32,filename:Kiv::String,deviceName:Kiv::Name,pciDeviceStatusDirName:Kiv::String,address:Inventory::PciAddress,pciId:Inventory::PciId,terminateOnHardwareRemoval:bool|-
  localBusHam|259|keyed|Fru::PciHam|Kiv::Name|0x09a20143|0x11000400|-|name:Kiv::Name,offset:U32,size:U32,filename:Kiv::String,deviceName:Kiv::Name,pciDeviceStatusDirName:Kiv::String,address:Inventory::PciAddress,pciId:Inventory::PciId,terminateOnHardwareRemoval:bool|name
  status|260|plain|Hardware::Mox::MoxStatus|-|0x08220109|0x40000400|0x2|-|-
  setClearGpo|261|keyed|Hardware::SetClearGpo|Kiv::Name|0x09a20143|0x11000400|-|name:Kiv::Name,ham:Fru::Ham,offset:U32,bit:U8|name
  registerGpo|262|keyed|Hardware::RegisterGpo|Kiv::Name|0x09a20143|0x11000400|-|name:Kiv::Name,ham:Fru::Ham,offset:U32,bit:U8|name
  interruptBlockBit|263|keyed|Hardware::Mox::InterruptBlockBit|Kiv::Name|0x09a20143|0x11000400|-|name:Kiv::Name,ham:Fru::Ham,offset:U32,bit:U8,registerIndex:U32|name
  ledBlock|264|keyed|Hardware::Mox::LedBlock|Kiv::Name|0x09a20143|0x11000400|-|name:Kiv::Name,offset:U32,ledConfig:Hardware::Led::LedConfig|name
  flashRate|265|keyed|Hardware::Mox::FlashRate|Kiv::Name|0x09a20143|0x11000400|-|name:Kiv::Name,offset:U32|name
  tempSensor|266|keyed|Hardware::Mox::MoxTempSensorConfig|Kiv::Name|0x09a20143|0x11000400|-|name:Kiv::Name,regOffset:U32,tempSensorEnvConfig:Environment::Temperature::TempSensorConfig|name
  fpgaProgrammer|267|keyed|Hardware::FpgaProgrammerConfig|Kiv::Name|0x09a20143|0x11000400|-|name:Kiv::Name,ham_Name:Kiv::Name,ham_Kind:Fru::HamType,ham_Base:Fru::Ham,ham_Offset:U32,ham_Size:U32,ham_Filename:Kiv::String|name
  userFpgaConfig|268|keyed|Hardware::Mox::UserFpgaConfig|Kiv::Name|0x09a20143|0x11000400|-|name:Kiv::Name,revisionRegOffset:U32,scratchRegOffset:U32,pollInterval:Kiv::Seconds|name
  sfpPlusConfig|269|keyed|Hardware::Mox::SfpPlusConfig|Kiv::Name|0x09a20143|0x11000400|-|name:Kiv::Name,offset:U32|name
  qsfpPlusConfig|270|keyed|Hardware::Mox::QsfpPlusConfig|Kiv::Name|0x09a20143|0x11000400|-|name:Kiv::Name,offset:U32|name
  mboConfig|271|keyed|Hardware::Mox::MboConfig|Kiv::Name|0x09a20143|0x11000400|-|name:Kiv::Name,offset:U32,reset:Fru::Gpo|name
  cfp2Config|272|keyed|Hardware::Mox::Cfp2Config|Kiv::Name|0x09a20143|0x11000400|-|name:Kiv::Name,offset:U32|name
  modeControlBlock|273|single|Hardware::Mox::ModeControlBlock|-|0x08220143|0x11000400|-|name:Kiv::Name|-
  voltageRailBlock|274|keyed|Hardware::Mox::VoltageRailBlock|Kiv::Name|0x09a20143|0x11000400|-|name:Kiv::Name|name
  revisionRegisterOffset|275|plain|Kiv::Builtin<unsigned int>|-|0x00220143|0x01000400|0x2|-|-
  phyTxEnableOffset|276|plain|Kiv::Builtin<unsigned int>|-|0x00220143|0x01000400|0x2|-|-
  scratchRegisterOffset|277|plain|Kiv::Builtin<unsigned int>|-|0x00220143|0x01000400|0x2|-|-
  testFeaturesRegisterOffset|278|plain|Kiv::Builtin<unsigned int>|-|0x00220143|0x01000400|0x2|-|-
  moduleTypeRegisterOffset|279|plain|Kiv::Builtin<unsigned int>|-|0x00220143|0x01000400|0x2|-|-
  dmaApertureRegisterOffset|280|plain|Kiv::Builtin<unsigned int>|-|0x00220143|0x01000400|0x2|-|-
  peluErrorRegisterOffset|281|plain|Kiv::Builtin<unsigned int>|-|0x00220143|0x01000400|0x2|-|-
  microblazeBlock|282|single|Hardware::Mox::MicroblazeConfig|-|0x08220143|0x11000400|-|name:Kiv::Name,controlBitOffset:U32,imemOffset:U32,dmemOffset:U32|-
  driverConfig|283|single|Hardware::Mox::DriverConfig|-|0x08220143|0x11000400|-|name:Kiv::Name,interruptIrqConfigured:bool,interruptIrq:U32,crcErrorInterruptConfigured:bool,crcErrorInterruptIrq:U32,crcErrorInterruptPanic:bool,ptpOffsetsConfigured:bool,ptpHighOffset:U32,ptpLowOffset:U32,msiConfigured:bool,msiRearmOffset:U32,setIntrPoll:bool,watchdogConfigured:bool,watchdogBlockOffset:U32,nmiHandlerConfigured:bool,nmiHandlerType:Hardware::Mox::NmiHandlerType,nmiGpioBit:U32|-
  systemSoftReset|284|single|Hardware::Mox::SystemReset|-|0x08220143|0x11000400|-|name:Kiv::Name,ham:Fru::Ham,offset:U32,resetType:Hardware::Mox::SystemReset::ResetType|-
  systemHardReset|285|single|Hardware::Mox::SystemReset|-|0x08220143|0x11000400|-|name:Kiv::Name,ham:Fru::Ham,offset:U32,resetType:Hardware::Mox::SystemReset::ResetType|-
  resetCauseRegisterOffset|286|plain|Kiv::Builtin<unsigned int>|-|0x00220143|0x01000400|0x2|-|-
  extResetCauseConfig|287|single|Hardware::Mox::ExtResetCauseConfig|-|0x08220143|0x11000400|-|name:Kiv::Name,regOffset:U32|-
  satelliteHam|288|keyed|Fru::SatelliteHam|Kiv::Name|0x09a20143|0x11000400|-|name:Kiv::Name,offset:U32,size:U32,pageReg:U32,pageOffsetReg:U32,pageMask:U32,underlyingHam:Fru::Ham|name
  configReady|289|plain|Kiv::Builtin<bool>|-|0x00220143|0x01000400|0x2|-|-
  fwkKey|0|plain|Kiv::Name|-|0x00200001|0x00000400|0x0|-|-
T|Hardware::Mox::Config|entity|Kiv::Entity|name:Kiv::Name
  kivHasAttrLogInterface|154|plain|Kiv::Builtin<bool>|-|0x00022001|0x00000400|0x8|-|-
  moxConfig|258|keyed|Hardware::Mox::MoxConfig|Kiv::Name|0x09a20143|0x11000400|-|name:Kiv::Name,status:Hardware::Mox::MoxStatus|name
T|Hardware::Mox::Status|entity|Kiv::Entity|name:Kiv::Name
  kivHasAttrLogInterface|154|plain|Kiv::Builtin<bool>|-|0x00022001|0x00000400|0x8|-|-
  moxStatus|258|keyed|Hardware::Mox::MoxStatus|Kiv::Name|0x09a20143|0x11000400|-|name:Kiv::Name|name
S|MoxIrqHam
T|IrqHamImplPresentReactor|reactor|Kiv::Entity::NotifieeConst|notifier:Fru::HamImpl,irqImpl:Fru::IntCtrlImpl
  kivFwkActivity|0|plain|Kiv::ActivityConfig|-|0x8000001|0x400|0|-|-
  hamImplInput|262|plain|Fru::HamImpl|-|0x8220001|0x400|0|-|-
  name|133|plain|Kiv::Name|-|0x220001|0x400|0|-|-
  irqImpl|264|plain|Fru::IntCtrlImpl|-|0x8220109|0x40000400|2|-|-
  handleHardwarePresent|265|plain|Kiv::Builtin<void*>|-|0x20001|0x400|8|-|-
  hasNotificationActiveIs|0|procedure|Kiv::Builtin<bool>|-|0x1|0x400|-|hasNotificationActiveIs:bool|-
  kivDoZombieReactors|0|procedure|Kiv::Builtin<void*>|-|0x1|0x400|-|on:bool|-
T|GpoHamImplPresentReactor|reactor|Kiv::Entity::NotifieeConst|notifier:Fru::HamImpl,gpoImpl:Fru::GpoImpl
  kivFwkActivity|0|plain|Kiv::ActivityConfig|-|0x8000001|0x400|0|-|-
  hamImplInput|262|plain|Fru::HamImpl|-|0x8220001|0x400|0|-|-
  name|133|plain|Kiv::Name|-|0x220001|0x400|0|-|-
  gpoImpl|264|plain|Fru::GpoImpl|-|0x8220109|0x40000400|2|-|-
  handleHardwarePresent|265|plain|Kiv::Builtin<void*>|-|0x20001|0x400|8|-|-
  hasNotificationActiveIs|0|procedure|Kiv::Builtin<bool>|-|0x1|0x400|-|hasNotificationActiveIs:bool|-
  kivDoZombieReactors|0|procedure|Kiv::Builtin<void*>|-|0x1|0x400|-|on:bool|-
S|HwFpga
T|Hardware::SetClearGpo|entity|Fru::Gpo|name:Kiv::Name,ham:Fru::Ham,offset:U32,bit:U8
  kivHasAttrLogInterface|154|plain|Kiv::Builtin<bool>|-|0x22001|0x400|8|-|-
  doMakeImpl|261|plain|Kiv::Builtin<void*>|-|0x20001|0x400|8|-|-
  ham|386|plain|Fru::Ham|-|0x8220109|0x40000400|2|-|-
  offset|387|plain|Kiv::Builtin<unsigned int>|-|0x220109|0x40000400|2|-|-
  bit|388|plain|Kiv::Builtin<unsigned char>|-|0x220109|0x40000400|2|-|-
T|Hardware::SetClearGpoImpl|entity|Fru::GpoImpl|name:Kiv::Name
  doSet|259|plain|Kiv::Builtin<void*>|-|0x20001|0x400|8|-|-
  doClear|260|plain|Kiv::Builtin<void*>|-|0x20001|0x400|8|-|-
  doRead|264|plain|Kiv::Builtin<void*>|-|0x20001|0x400|8|-|-
  setOffset|386|plain|Kiv::Builtin<unsigned int>|-|0x220001|0x40000410|0|-|-
  clearOffset|387|plain|Kiv::Builtin<unsigned int>|-|0x220001|0x40000410|0|-|-
  ham|388|single|Fru::Ham|-|0x8220101|0x10000400|-|name:Kiv::Name,kind:Fru::HamType,base:Fru::Ham,offset:U32,size:U32,filename:Kiv::String|-
  bit|389|plain|Kiv::Builtin<unsigned char>|-|0x220101|0x400|2|-|-
  gpoHamImplPresentReactor|390|single|GpoHamImplPresentReactor|-|0x8220103|0x10000400|-|notifier:Fru::HamImpl,gpoImpl:Fru::GpoImpl|-
T|Hardware::RegisterGpo|entity|Fru::Gpo|name:Kiv::Name,ham:Fru::Ham,offset:U32,bit:U8
  kivHasAttrLogInterface|154|plain|Kiv::Builtin<bool>|-|0x22001|0x400|8|-|-
  doMakeImpl|261|plain|Kiv::Builtin<void*>|-|0x20001|0x400|8|-|-
  ham|386|plain|Fru::Ham|-|0x8220109|0x40000400|2|-|-
  offset|387|plain|Kiv::Builtin<unsigned int>|-|0x220109|0x40000400|2|-|-
  bit|388|plain|Kiv::Builtin<unsigned char>|-|0x220109|0x40000400|2|-|-
T|Hardware::RegisterGpoImpl|entity|Fru::GpoImpl|name:Kiv::Name
  doSet|259|plain|Kiv::Builtin<void*>|-|0x20001|0x400|8|-|-
  doClear|260|plain|Kiv::Builtin<void*>|-|0x20001|0x400|8|-|-
  doRead|264|plain|Kiv::Builtin<void*>|-|0x20001|0x400|8|-|-
  ham|386|single|Fru::Ham|-|0x8220101|0x10000400|-|name:Kiv::Name,kind:Fru::HamType,base:Fru::Ham,offset:U32,size:U32,filename:Kiv::String|-
  bit|387|plain|Kiv::Builtin<unsigned char>|-|0x220101|0x400|2|-|-
  gpoHamImplPresentReactor|388|single|GpoHamImplPresentReactor|-|0x8220103|0x10000400|-|notifier:Fru::HamImpl,gpoImpl:Fru::GpoImpl|-
T|Hardware::UserFpgaStatusBlock|entity|Kiv::Entity|name:Kiv::Name,offset:U32
  kivHasAttrLogInterface|154|plain|Kiv::Builtin<bool>|-|0x22001|0x400|8|-|-
  offset|258|plain|Kiv::Builtin<unsigned int>|-|0x220109|0x40000400|2|-|-
  statusGpo|259|plain|Hardware::RegisterGpo|Kiv::Builtin<Kiv::String8>|0x9a20143|0x1000400|2|-|-
T|Hardware::UserFpgaProgrammingBlock|entity|Kiv::Entity|name:Kiv::Name,ctrlRegAddr:U32
  kivHasAttrLogInterface|154|plain|Kiv::Builtin<bool>|-|0x22001|0x400|8|-|-
  ctrlRegAddr|258|plain|Kiv::Builtin<unsigned int>|-|0x220109|0x40000400|2|-|-
  programmingDone|259|plain|Hardware::RegisterGpo|-|0x8220143|0x1000400|2|-|-
T|Hardware::HwFpgaBogon|entity|Kiv::Entity|name:Kiv::Name
  kivHasAttrLogInterface|154|plain|Kiv::Builtin<bool>|-|0x22001|0x400|8|-|-
  dummySetClearGpo|258|keyed|Hardware::SetClearGpo|Kiv::Name|0x9a20143|0x11000400|-|name:Kiv::Name,ham:Fru::Ham,offset:U32,bit:U8|name
  dummyRegisterGpo|259|keyed|Hardware::RegisterGpo|Kiv::Name|0x9a20143|0x11000400|-|name:Kiv::Name,ham:Fru::Ham,offset:U32,bit:U8|name
)";

// The combinations of flag words of the HwMox rows: w0 w1 introspection definition count.
constexpr char const* kHwMoxFlagCombinations = R"(
0x00022001 0x00000400 0x8 plain 26
0x00020001 0x00000400 0x8 plain 7
0x08220109 0x40000400 0x2 plain 5
0x00220109 0x40000400 0x2 plain 32
0x00200001 0x00000400 0x0 plain 18
0x00220001 0x40000410 0x0 plain 4
0x00220141 0x00000400 0x2 plain 2
0x00020002 0x00000000 0x0 plain 1
0x00020001 0x40200400 0x0 plain 6
0x01a20143 0x01000400 0x2 plain 4
0x00220143 0x01000400 0x2 plain 29
0x08220149 0x01000400 0x2 plain 1
0x08220143 0x01000400 0x2 plain 12
0x09a20143 0x01000400 0x2 plain 1
0x08222143 0x01000400 0x2 plain 2
0x00220007 0x00000400 0x0 plain 3
0x00220007 0x00400400 0x2 plain 3
0x0022010d 0x00000400 0x2 plain 1
0x00000001 0x40400010 0x0 plain 3
0x00000001 0x00400010 0x0 plain 2
0x08220141 0x10000400 - instantiating 1
0x08220143 0x10000400 - instantiating 1
0x08220143 0x11000400 - instantiating 11
0x09a20143 0x11000400 - instantiating 23
0x09a20143 0x01000400 - instantiating 1
0x01a20143 0x01000400 - instantiating 1
)";

// The order in which the registry meets the types when HwMox registers first, with MoxIrqHam and
// HwFpga nested at their first use.
constexpr char const* kRegistrationOrder[] = {
    "Hardware::Mox::InterruptBlockBit",
    "Hardware::Mox::InterruptBlockBitImpl",
    "IrqHamImplPresentReactor",
    "GpoHamImplPresentReactor",
    "Hardware::Mox::SystemReset",
    "Hardware::Mox::SystemReset::ResetType",
    "Hardware::Mox::NmiHandlerType",
    "Hardware::Mox::DriverConfig",
    "Hardware::Mox::FlashRate",
    "Hardware::Mox::LedBlock",
    "Hardware::Mox::ExtResetCauseConfig",
    "Hardware::Mox::MoxTempSensorConfig",
    "Hardware::Mox::UserFpgaError",
    "Hardware::SetClearGpo",
    "Hardware::SetClearGpoImpl",
    "Hardware::RegisterGpo",
    "Hardware::RegisterGpoImpl",
    "Hardware::UserFpgaStatusBlock",
    "Hardware::UserFpgaProgrammingBlock",
    "Hardware::HwFpgaBogon",
    "Hardware::Mox::UserFpgaConfig",
    "Hardware::Mox::UserFpgaStatus",
    "Hardware::Mox::MoxXcvrConfig",
    "Hardware::Mox::SfpPlusConfig",
    "Hardware::Mox::SfpPlusStatus",
    "Hardware::Mox::QsfpPlusConfig",
    "Hardware::Mox::QsfpPlusStatus",
    "Hardware::Mox::MicroblazeConfig",
    "Hardware::Mox::MboConfig",
    "Hardware::Mox::MboStatus",
    "Hardware::Mox::Cfp2Config",
    "Hardware::Mox::Cfp2Status",
    "Hardware::Mox::ModeControlBlock",
    "Hardware::Mox::VoltageRailBlock",
    "Hardware::Mox::MoxStatus",
    "Hardware::Mox::MoxStatus::ResetCause",
    "Hardware::Mox::MoxConfig",
    "Hardware::Mox::Config",
    "Hardware::Mox::Status",
};

// Every type the table names, by the name it uses there.
struct NamedGetter {
  // Spelling used by kExpected for this type, and the text that lineOf prints for it. The two must
  // agree character for character, since the walk compares strings.
  char const* name;
  // A plain function pointer, so building the table calls nothing. The calls happen in the
  // constructor of Names, inside a running test.
  Getter getter;
};
// Dictionary between the table's spellings and the live type nodes. The entries before the comment
// inside serve as bases, value types and key types; the ones after it are the types walked. A new
// value, key or base type in kExpected needs an entry here, or the walk prints it with a leading
// "?" and fails. Constructor argument types need none, because their names are compared as plain
// text. The two enums have no member functions, so their getters sit in the enclosing scope under
// names of their own.
NamedGetter const kGetters[] = {
    {"Kiv::Builtin<bool>", &Kiv::Builtin<bool>::_fwkType},
    {"Kiv::Builtin<unsigned char>", &Kiv::Builtin<unsigned char>::_fwkType},
    {"Kiv::Builtin<unsigned short>", &Kiv::Builtin<unsigned short>::_fwkType},
    {"Kiv::Builtin<unsigned int>", &Kiv::Builtin<unsigned int>::_fwkType},
    {"Kiv::Builtin<double>", &Kiv::Builtin<double>::_fwkType},
    {"Kiv::Builtin<void*>", &Kiv::Builtin<void*>::_fwkType},
    {"Kiv::Builtin<Kiv::String8>", &Kiv::Builtin<Kiv::String8>::_fwkType},
    {"Kiv::Name", &Kiv::Name::_fwkType},
    {"U1", &Kiv::U1::_fwkType},
    {"Kiv::ActivityConfig", &Kiv::ActivityConfig::_fwkType},
    {"Kiv::Entity", &Kiv::Entity::_fwkType},
    {"Kiv::Entity::NotifieeConst", &Kiv::Entity::NotifieeConst::_fwkType},
    {"Fru::Ham", &Fru::Ham::_fwkType},
    {"Fru::HamImpl", &Fru::HamImpl::_fwkType},
    {"Fru::PciHam", &Fru::PciHam::_fwkType},
    {"Fru::SatelliteHam", &Fru::SatelliteHam::_fwkType},
    {"Fru::IntCtrl", &Fru::IntCtrl::_fwkType},
    {"Fru::IntCtrlImpl", &Fru::IntCtrlImpl::_fwkType},
    {"Fru::Gpo", &Fru::Gpo::_fwkType},
    {"Fru::GpoImpl", &Fru::GpoImpl::_fwkType},
    {"Hardware::Led::LedConfig", &Hardware::Led::LedConfig::_fwkType},
    {"ReloadCause::ExtResetReason", &ReloadCause::ExtResetReason::_fwkType},
    {"Environment::Temperature::TempSensorConfig", &Environment::Temperature::TempSensorConfig::_fwkType},
    {"Environment::Temperature::TempSensorStatus", &Environment::Temperature::TempSensorStatus::_fwkType},
    {"Units::Celsius", &Units::Celsius::_fwkType},
    {"Hardware::FpgaProgrammerConfig", &Hardware::FpgaProgrammerConfig::_fwkType},
    {"Hardware::FpgaProgrammerStatus", &Hardware::FpgaProgrammerStatus::_fwkType},
    {"MoxMdio::AhamDesc", &MoxMdio::AhamDesc::_fwkType},
    {"Hardware::XcvrController::SfpPlusControllerConfig", &Hardware::XcvrController::SfpPlusControllerConfig::_fwkType},
    {"Hardware::XcvrController::SfpPlusControllerStatus", &Hardware::XcvrController::SfpPlusControllerStatus::_fwkType},
    {"Hardware::XcvrController::QsfpPlusControllerConfig",
     &Hardware::XcvrController::QsfpPlusControllerConfig::_fwkType},
    {"Hardware::XcvrController::QsfpPlusControllerStatus",
     &Hardware::XcvrController::QsfpPlusControllerStatus::_fwkType},
    {"Hardware::XcvrController::MboControllerConfig", &Hardware::XcvrController::MboControllerConfig::_fwkType},
    {"Hardware::XcvrController::MboControllerStatus", &Hardware::XcvrController::MboControllerStatus::_fwkType},
    {"Hardware::XcvrController::Cfp2ControllerConfig", &Hardware::XcvrController::Cfp2ControllerConfig::_fwkType},
    {"Hardware::XcvrController::Cfp2ControllerStatus", &Hardware::XcvrController::Cfp2ControllerStatus::_fwkType},
    // The 39 types of the three sources.
    {"Hardware::Mox::InterruptBlockBit", &Hardware::Mox::InterruptBlockBit::_fwkType},
    {"Hardware::Mox::InterruptBlockBitImpl", &Hardware::Mox::InterruptBlockBitImpl::_fwkType},
    {"Hardware::Mox::SystemReset", &Hardware::Mox::SystemReset::_fwkType},
    {"Hardware::Mox::SystemReset::ResetType", &Hardware::Mox::SystemReset::_fwkType_ResetType},
    {"Hardware::Mox::NmiHandlerType", &Hardware::Mox::_fwkType_NmiHandlerType},
    {"Hardware::Mox::DriverConfig", &Hardware::Mox::DriverConfig::_fwkType},
    {"Hardware::Mox::FlashRate", &Hardware::Mox::FlashRate::_fwkType},
    {"Hardware::Mox::LedBlock", &Hardware::Mox::LedBlock::_fwkType},
    {"Hardware::Mox::ExtResetCauseConfig", &Hardware::Mox::ExtResetCauseConfig::_fwkType},
    {"Hardware::Mox::MoxTempSensorConfig", &Hardware::Mox::MoxTempSensorConfig::_fwkType},
    {"Hardware::Mox::UserFpgaError", &Hardware::Mox::UserFpgaError::_fwkType},
    {"Hardware::Mox::UserFpgaConfig", &Hardware::Mox::UserFpgaConfig::_fwkType},
    {"Hardware::Mox::UserFpgaStatus", &Hardware::Mox::UserFpgaStatus::_fwkType},
    {"Hardware::Mox::MoxXcvrConfig", &Hardware::Mox::MoxXcvrConfig::_fwkType},
    {"Hardware::Mox::SfpPlusConfig", &Hardware::Mox::SfpPlusConfig::_fwkType},
    {"Hardware::Mox::SfpPlusStatus", &Hardware::Mox::SfpPlusStatus::_fwkType},
    {"Hardware::Mox::QsfpPlusConfig", &Hardware::Mox::QsfpPlusConfig::_fwkType},
    {"Hardware::Mox::QsfpPlusStatus", &Hardware::Mox::QsfpPlusStatus::_fwkType},
    {"Hardware::Mox::MicroblazeConfig", &Hardware::Mox::MicroblazeConfig::_fwkType},
    {"Hardware::Mox::MboConfig", &Hardware::Mox::MboConfig::_fwkType},
    {"Hardware::Mox::MboStatus", &Hardware::Mox::MboStatus::_fwkType},
    {"Hardware::Mox::Cfp2Config", &Hardware::Mox::Cfp2Config::_fwkType},
    {"Hardware::Mox::Cfp2Status", &Hardware::Mox::Cfp2Status::_fwkType},
    {"Hardware::Mox::ModeControlBlock", &Hardware::Mox::ModeControlBlock::_fwkType},
    {"Hardware::Mox::VoltageRailBlock", &Hardware::Mox::VoltageRailBlock::_fwkType},
    {"Hardware::Mox::MoxStatus", &Hardware::Mox::MoxStatus::_fwkType},
    {"Hardware::Mox::MoxStatus::ResetCause", &Hardware::Mox::MoxStatus::ResetCause::_fwkType},
    {"Hardware::Mox::MoxConfig", &Hardware::Mox::MoxConfig::_fwkType},
    {"Hardware::Mox::Config", &Hardware::Mox::Config::_fwkType},
    {"Hardware::Mox::Status", &Hardware::Mox::Status::_fwkType},
    {"IrqHamImplPresentReactor", &IrqHamImplPresentReactor::_fwkType},
    {"GpoHamImplPresentReactor", &GpoHamImplPresentReactor::_fwkType},
    {"Hardware::SetClearGpo", &Hardware::SetClearGpo::_fwkType},
    {"Hardware::SetClearGpoImpl", &Hardware::SetClearGpoImpl::_fwkType},
    {"Hardware::RegisterGpo", &Hardware::RegisterGpo::_fwkType},
    {"Hardware::RegisterGpoImpl", &Hardware::RegisterGpoImpl::_fwkType},
    {"Hardware::UserFpgaStatusBlock", &Hardware::UserFpgaStatusBlock::_fwkType},
    {"Hardware::UserFpgaProgrammingBlock", &Hardware::UserFpgaProgrammingBlock::_fwkType},
    {"Hardware::HwFpgaBogon", &Hardware::HwFpgaBogon::_fwkType},
};

// Pairs a type's full name with the size the compiler gives it. The size is kept apart from
// kExpected so that the text table holds no number that depends on the platform's layout.
struct NamedSize {
  // Must equal the name on the type's "T" line, because sizeOf looks the entry up by this text.
  char const* name;
  // Compared with what the registered node reports as its own size, which ties the registration to
  // the class as this translation unit sees it.
  std::size_t size;
};
// One entry for each type that has a "T" line in kExpected. The order is free, since sizeOf
// searches by name, but a new "T" line without an entry here makes the walk of that type fail.
NamedSize const kSizes[] = {
    {"Hardware::Mox::InterruptBlockBit", sizeof(Hardware::Mox::InterruptBlockBit)},
    {"Hardware::Mox::InterruptBlockBitImpl", sizeof(Hardware::Mox::InterruptBlockBitImpl)},
    {"Hardware::Mox::SystemReset", sizeof(Hardware::Mox::SystemReset)},
    {"Hardware::Mox::SystemReset::ResetType", sizeof(Hardware::Mox::SystemReset::ResetType)},
    {"Hardware::Mox::NmiHandlerType", sizeof(Hardware::Mox::NmiHandlerType)},
    {"Hardware::Mox::DriverConfig", sizeof(Hardware::Mox::DriverConfig)},
    {"Hardware::Mox::FlashRate", sizeof(Hardware::Mox::FlashRate)},
    {"Hardware::Mox::LedBlock", sizeof(Hardware::Mox::LedBlock)},
    {"Hardware::Mox::ExtResetCauseConfig", sizeof(Hardware::Mox::ExtResetCauseConfig)},
    {"Hardware::Mox::MoxTempSensorConfig", sizeof(Hardware::Mox::MoxTempSensorConfig)},
    {"Hardware::Mox::UserFpgaError", sizeof(Hardware::Mox::UserFpgaError)},
    {"Hardware::Mox::UserFpgaConfig", sizeof(Hardware::Mox::UserFpgaConfig)},
    {"Hardware::Mox::UserFpgaStatus", sizeof(Hardware::Mox::UserFpgaStatus)},
    {"Hardware::Mox::MoxXcvrConfig", sizeof(Hardware::Mox::MoxXcvrConfig)},
    {"Hardware::Mox::SfpPlusConfig", sizeof(Hardware::Mox::SfpPlusConfig)},
    {"Hardware::Mox::SfpPlusStatus", sizeof(Hardware::Mox::SfpPlusStatus)},
    {"Hardware::Mox::QsfpPlusConfig", sizeof(Hardware::Mox::QsfpPlusConfig)},
    {"Hardware::Mox::QsfpPlusStatus", sizeof(Hardware::Mox::QsfpPlusStatus)},
    {"Hardware::Mox::MicroblazeConfig", sizeof(Hardware::Mox::MicroblazeConfig)},
    {"Hardware::Mox::MboConfig", sizeof(Hardware::Mox::MboConfig)},
    {"Hardware::Mox::MboStatus", sizeof(Hardware::Mox::MboStatus)},
    {"Hardware::Mox::Cfp2Config", sizeof(Hardware::Mox::Cfp2Config)},
    {"Hardware::Mox::Cfp2Status", sizeof(Hardware::Mox::Cfp2Status)},
    {"Hardware::Mox::ModeControlBlock", sizeof(Hardware::Mox::ModeControlBlock)},
    {"Hardware::Mox::VoltageRailBlock", sizeof(Hardware::Mox::VoltageRailBlock)},
    {"Hardware::Mox::MoxStatus", sizeof(Hardware::Mox::MoxStatus)},
    {"Hardware::Mox::MoxStatus::ResetCause", sizeof(Hardware::Mox::MoxStatus::ResetCause)},
    {"Hardware::Mox::MoxConfig", sizeof(Hardware::Mox::MoxConfig)},
    {"Hardware::Mox::Config", sizeof(Hardware::Mox::Config)},
    {"Hardware::Mox::Status", sizeof(Hardware::Mox::Status)},
    {"IrqHamImplPresentReactor", sizeof(IrqHamImplPresentReactor)},
    {"GpoHamImplPresentReactor", sizeof(GpoHamImplPresentReactor)},
    {"Hardware::SetClearGpo", sizeof(Hardware::SetClearGpo)},
    {"Hardware::SetClearGpoImpl", sizeof(Hardware::SetClearGpoImpl)},
    {"Hardware::RegisterGpo", sizeof(Hardware::RegisterGpo)},
    {"Hardware::RegisterGpoImpl", sizeof(Hardware::RegisterGpoImpl)},
    {"Hardware::UserFpgaStatusBlock", sizeof(Hardware::UserFpgaStatusBlock)},
    {"Hardware::UserFpgaProgrammingBlock", sizeof(Hardware::UserFpgaProgrammingBlock)},
    {"Hardware::HwFpgaBogon", sizeof(Hardware::HwFpgaBogon)},
};

// ---- the expected table ----------------------------------------------------------------------

std::vector<std::string> split(std::string_view s, char sep) {
  // Cuts at each separator and keeps empty fields, so the number of fields is the number of
  // separators plus one. An empty input gives one empty string, not an empty vector, and a
  // trailing separator gives a trailing empty field. "S|HwMox" gives "S" and "HwMox".
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    std::size_t at = s.find(sep, start);
    // For the last field at is npos, and npos - start is still at least as large as the rest of
    // the text, so substr clamps it and returns everything from start to the end. That is why this
    // line comes before the test for npos: the other way round would drop the last field.
    out.emplace_back(s.substr(start, at - start));
    if (at == std::string_view::npos) return out;
    // Skips the one separator character. If it was the last character, start equals the size,
    // which find and substr both accept, and the next round adds the empty last field and returns.
    start = at + 1;
  }
}

// Turns one of the raw string tables into its rows: splits at newlines, removes leading spaces and
// drops lines that are then empty, such as the one right after the opening parenthesis.
// Indentation in the tables is therefore only for the reader. Tabs and trailing spaces are not
// removed and would become part of a field.
std::vector<std::string> lines(std::string_view text) {
  std::vector<std::string> out;
  for (std::string& l : split(text, '\n')) {
    // On a line of nothing but spaces find_first_not_of returns npos, and erase(0, npos) then
    // clears the whole string, so the line is dropped by the next test.
    l.erase(0, l.find_first_not_of(' '));
    if (!l.empty()) out.push_back(l);
  }
  return out;
}

// The one spelling of flag numbers that both sides of the comparisons end up in: lower case,
// without leading zeros. 0x00220109 becomes "0x220109" and zero becomes "0x0".
std::string hex(uint32_t v) {
  std::ostringstream os;
  os << "0x" << std::hex << v;
  return os.str();
}

// Numbers in either spelling (0x8, 0x00000008, 8) compare alike.
std::string number(std::string const& s) {
  // Base 0 lets stoul read the prefix: "0x00000008" and "8" both give 8 and come out as "0x8". By
  // the same rule a leading zero without the x means octal, so "010" would be read as 8. The "-"
  // of an absent value passes through unchanged; other text that does not start with a number
  // makes stoul throw, which ends the test with an error.
  return s == "-" ? s : hex(static_cast<uint32_t>(std::stoul(s, nullptr, 0)));
}

// One attribute row of kExpected with its fields still as text. The id, the flag words and the
// introspection flags have been normalized by expectedTypes, so they can be compared with the
// registry's values as strings.
struct ExpectedAttr {
  std::string name, id, form, valueType, keyType, w0, w1, introspection, args, keyAttrName;
  // Joins the fields in exactly the order that lineOf uses for a live attribute; a change to one
  // needs the same change to the other. The offset row of FlashRate reads
  // "offset|258|plain|Kiv::Builtin<unsigned int>|-|0x220109|0x40000400|0x2|-|-".
  std::string line() const {
    return name + "|" + id + "|" + form + "|" + valueType + "|" + keyType + "|" + w0 + "|" + w1 + "|" + introspection +
           "|" + args + "|" + keyAttrName;
  }
};

// One "T" line with the rows that follow it. The attrs hold only the type's own rows; what it
// takes over from its base is not in the table and is worked out in walkType from the base's live
// queue.
struct ExpectedType {
  std::string source, name, kind, base, ctorArgs;
  std::vector<ExpectedAttr> attrs;
};

// Parses kExpected from top to bottom with two pieces of state: the source named by the latest "S"
// line, which is given to each "T" line after it, and the last type in the result, to which
// attribute rows are added. So an "S" line must come before its types and a "T" line before its
// attributes. The registry is not touched, which lets the count test use the same parser.
std::vector<ExpectedType> expectedTypes() {
  std::vector<ExpectedType> types;
  std::string source;
  for (std::string const& l : lines(kExpected)) {
    // The names and argument lists in the table contain colons and commas but no vertical bar, so
    // a plain split is enough.
    std::vector<std::string> f = split(l, '|');
    // The first field alone decides what a row is, so an attribute named exactly "S" or "T" could
    // not be written in this table.
    if (f[0] == "S") {
      source = f[1];
    } else if (f[0] == "T") {
      // Five fields are read here without a check of their number, so a "T" line has to carry a
      // "-" for a missing base or missing constructor arguments, as the enum lines do with
      // "T|...|enum|-|-".
      types.push_back({source, f[1], f[2], f[3], f[4], {}});
    } else {
      // The non-fatal form is needed because ASSERT_EQ returns without a value and this function
      // returns a vector. The row's text in the message shows which line of the table has a wrong
      // number of bars.
      EXPECT_EQ(f.size(), 10u) << l;
      // Keeps the indexing below in bounds when the check above has failed, and lets the remaining
      // rows still be read. A row with extra fields is cut to ten.
      f.resize(10, "-");
      // Normalizes the numeric fields: the id goes through stol and back, the other three through
      // number. The row "fwkKey|0|plain|Kiv::Name|-|0x00200001|0x00000400|0x0|-|-" is stored with
      // "0x200001", "0x400" and "0x0", so the padded HwMox rows and the unpadded rows of the other
      // two sources end up in one spelling.
      types.back().attrs.push_back({f[0], std::to_string(std::stol(f[1])), f[2], f[3], f[4], number(f[5]), number(f[6]),
                                    number(f[7]), f[8], f[9]});
    }
  }
  return types;
}

// ---- what the registry holds, in the same spelling -----------------------------------------

class Names {
 public:
  // Calls each getter of kGetters in table order and fills both directions of the lookup. Getters
  // can register types on their first call, so building this object may itself change the
  // registry; a test that cares about registration order has to trigger the source it wants first
  // before making a Names.
  Names() {
    for (NamedGetter const& g : kGetters) {
      Kiv::KivType const* t = g.getter();
      // A name that occurs twice in kGetters would end up with the later type here.
      byName_[g.name] = t;
      // Unlike the assignment above, emplace keeps the first entry: if two names led to the same
      // type node, name() would print the one listed first in kGetters.
      byType_.emplace(t, g.name);
    }
  }
  // Gives null for a name that is not in kGetters. walkType relies on this for the base "-" of the
  // enums and the value type, which means there is no base queue to expect copies from.
  Kiv::KivType const* type(std::string const& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
  }
  // The reverse lookup, used to print live types in the table's spelling. Null gives "-", the
  // table's sign for no type. A type that is not in kGetters gives "?" and its full name, which
  // equals no entry of the table, so the comparison fails and the message still says which type
  // was found.
  std::string name(Kiv::KivType const* t) const {
    if (!t) return "-";
    auto it = byType_.find(t);
    return it == byType_.end() ? "?" + t->fullName().str() : it->second;
  }

 private:
  // Filled once in the constructor and only read afterwards.
  std::map<std::string, Kiv::KivType const*> byName_;
  // Keyed by address, so a lookup finds a type by the identity of its node and not by the name it
  // reports.
  std::map<Kiv::KivType const*, std::string> byType_;
};

// Prints constructor arguments as the table writes them: the names {name, offset} with the types
// {Kiv::Name, U32} give "name:Kiv::Name,offset:U32". Both lists empty give "-". The types are
// names here, not type nodes, so they appear as registered; that is why the table says U32 in an
// argument list and Kiv::Builtin<unsigned int> in a value type column.
std::string pairs(std::vector<Kiv::Name> const& names, std::vector<Kiv::Name> const& types) {
  if (names.empty() && types.empty()) return "-";
  std::string out;
  // Runs to the longer of the two lists and puts "?" for the missing half of a pair, so lists of
  // different length show up as a mismatch instead of being cut to the shorter one.
  for (std::size_t i = 0; i < std::max(names.size(), types.size()); ++i) {
    if (i) out += ",";
    out += (i < names.size() ? names[i].str() : "?") + ":" + (i < types.size() ? types[i].str() : "?");
  }
  return out;
}

// Reduces the type's predicates to the one word of the table. The order of the tests matters:
// entity is asked first, then enum, then value, and "reactor" is what remains when none of the
// three holds. Contradictory answers get words that do not occur in the table, such as
// "entity+value" or "enum-without-value", so they fail the comparison instead of passing as the
// first kind that fits.
std::string kindOf(Kiv::KivType const* t) {
  std::string kind = t->isEntity()     ? (t->isValue() || t->isEnumType() ? "entity+value" : "entity")
                     : t->isEnumType() ? (t->isValue() ? "enum" : "enum-without-value")
                     : t->isValue()    ? "value"
                                       : "reactor";
  // The table's types are all expected to have generic interface support. A type without it gets a
  // suffix that no table entry has, so this property is checked without a column of its own.
  return t->hasGenericIfSupport() ? kind : kind + "(no generic interface)";
}

// Maps the attribute's numeric kind to the table's word for its form. Only the keyed form looks at
// something else as well: it is divided by whether constructor arguments were registered.
std::string formOf(Kiv::KivAttr const* a) {
  switch (a->attrKind()) {
    case 0:
      return "plain";
    case 2:
      return "single";
    case 8:
      return "procedure";
    case 0x22:
      // Within MoxStatus, fpgaProgrammer has the argument name:Kiv::Name and prints as "keyed",
      // while tempSensorEnvStatus has no arguments and prints as "keyed-noargs".
      return a->constructorArgNames().empty() ? "keyed-noargs" : "keyed";
    default:
      // A kind that the table has no word for is printed with its number, so the failure message
      // shows the value that was met.
      return "kind " + hex(a->attrKind());
  }
}

// Writes a live attribute as one line with the same ten fields in the same order as
// ExpectedAttr::line. Comparing whole lines makes a failure show the complete row beside the
// expected one, not just the field that differs.
std::string lineOf(Kiv::KivAttr const* a, Names const& names) {
  std::string form = formOf(a);
  // Plain rows print the flags even when they are zero, as "0x0". The other forms are expected to
  // have none and print "-"; if such an attribute does have flags, the number is printed and the
  // comparison with "-" fails.
  std::string introspection = form == "plain" || a->introspectionFlags() != 0 ? hex(a->introspectionFlags()) : "-";
  // This is the name as registered, whether or not an attribute of that name can be found;
  // walkType checks the lookup separately through keyAttr.
  std::string keyAttrName = a->keyAttrName().empty() ? "-" : a->keyAttrName().str();
  return a->name().str() + "|" + std::to_string(a->id()) + "|" + form + "|" + names.name(a->valueType()) + "|" +
         names.name(a->keyType()) + "|" + hex(a->flags().w0) + "|" + hex(a->flags().w1) + "|" + introspection + "|" +
         pairs(a->constructorArgNames(), a->constructorArgTypes()) + "|" + keyAttrName;
}

// The shorter form for attributes taken over from a base: name, id and the two flag words. It is
// applied both to the base's entry and to the derived type's entry, so it checks that these four
// values are carried over unchanged, and it needs no table rows for bases that lie outside the
// three sources.
std::string copyLineOf(Kiv::KivAttr const* a) {
  return a->name().str() + "|" + std::to_string(a->id()) + "|" + hex(a->flags().w0) + "|" + hex(a->flags().w1);
}

// Finds the compiled size by searching kSizes from the front; with so few entries a linear search
// is enough.
std::size_t sizeOf(std::string const& name) {
  for (NamedSize const& s : kSizes)
    if (name == s.name) return s.size;
  // Reports the gap by name and lets the walk go on. The 0 returned below also goes into the kind
  // line of walkType, where it is compared with the size the registry reports.
  ADD_FAILURE() << "no size for " << name;
  return 0;
}

// Checks one type against its table entry: its identity in the registry, its kind line, its whole
// attribute queue, then owners, key attributes and the value attribute. It returns void because
// the ASSERT macros need that; a failed ASSERT leaves only this call, so the loop in the test goes
// on with the next type. The trace puts the type's name on each failure reported from here.
void walkType(ExpectedType const& e, Names const& names, Kiv::IntrospectionReactor const& registry) {
  SCOPED_TRACE(e.name);
  // Found through the getter, independently of the registry's own lookup by name, so that the
  // comparison of the two nodes below means something.
  Kiv::KivType const* t = names.type(e.name);
  // Fatal because everything after it dereferences t. It fails for a "T" line whose name has no
  // entry in kGetters.
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(registry.type(std::string_view(e.name)), t) << "the registry's node of the full name";
  EXPECT_EQ(t->fullName().str(), e.name);
  // The two states are asked separately, so a type that is marked registered and also marked
  // failed does not pass.
  EXPECT_TRUE(t->registered());
  EXPECT_FALSE(t->registrationFailed());
  // The source may be null, and "(none)" then takes its place so that the name is not read through
  // a null pointer and the check fails with readable text.
  EXPECT_STREQ(t->source() ? t->source()->name : "(none)", e.source.c_str());

  // Kind, base, size and constructor arguments go into one string, so a failure shows all four
  // side by side. For FlashRate it is "entity|Kiv::Entity|", then its sizeof, then
  // "|name:Kiv::Name,offset:U32".
  std::string kindLine = e.kind + "|" + e.base + "|" + std::to_string(sizeOf(e.name)) + "|" + e.ctorArgs;
  EXPECT_EQ(kindOf(t) + "|" + names.name(t->base()) + "|" + std::to_string(t->size()) + "|" +
                pairs(t->constructorArgNames(), t->constructorArgTypes()),
            kindLine);

  // The queue: the base's attributes not defined again, in the base's order, then the own rows.
  std::vector<Kiv::Ptr<Kiv::KivAttr>> const& queue = t->attributeQ();
  // Names the type defines itself. A base attribute of the same name is not expected as a copy,
  // because the own row stands in its place among the own rows. SfpPlusConfig, for example, has a
  // row kivHasAttrLogInterface, and so has its base MoxXcvrConfig.
  std::set<std::string> own;
  for (ExpectedAttr const& a : e.attrs) own.insert(a.name);
  std::vector<std::string> expectedQueue, actualQueue;
  // Takes the base's live queue, which already contains what the base took over from its own base,
  // so one level is enough. For SfpPlusConfig the copies end with offset, interruptBlockBit and
  // portLogicEnable from MoxXcvrConfig; kivHasAttrLogInterface is left out, and the three own rows
  // follow.
  if (Kiv::KivType const* base = names.type(e.base))
    for (Kiv::Ptr<Kiv::KivAttr> const& a : base->attributeQ())
      if (!own.count(a->name().str())) expectedQueue.push_back("copy " + copyLineOf(a.ptr()));
  for (ExpectedAttr const& a : e.attrs) expectedQueue.push_back(a.line());
  // The own rows are expected at the end, so whatever comes before them is treated as copies: ten
  // entries with three own rows give seven copies. The test of the sizes comes first because the
  // subtraction is unsigned and would wrap to a huge number if the queue were shorter than the
  // table's rows.
  std::size_t copies = queue.size() >= e.attrs.size() ? queue.size() - e.attrs.size() : 0;
  // The position alone decides how an entry is printed. If the type lacks one own row, the split
  // moves forward by one: nine entries with three table rows give six copies, the seventh copy is
  // printed as a full line, and the mismatch starts there.
  for (std::size_t i = 0; i < queue.size(); ++i)
    actualQueue.push_back(i < copies ? "copy " + copyLineOf(queue[i].ptr()) : lineOf(queue[i].ptr(), names));
  // Non-fatal, so that after a wrong count the loop below still prints the entries that differ.
  EXPECT_EQ(actualQueue.size(), expectedQueue.size());
  // Goes up to the longer list and sets "(none)" against an entry without a partner, so missing
  // and surplus attributes are each reported with their text. The index in the message counts
  // copies as well as own rows.
  for (std::size_t i = 0; i < std::max(actualQueue.size(), expectedQueue.size()); ++i)
    EXPECT_EQ(i < actualQueue.size() ? actualQueue[i] : "(none)",
              i < expectedQueue.size() ? expectedQueue[i] : "(none)")
        << "queue entry " << i;

  for (Kiv::Ptr<Kiv::KivAttr> const& a : queue) {
    SCOPED_TRACE(a->name().str());
    // Holds for the copies too: each type has its own nodes for the attributes it takes over,
    // owned by the type itself and not by the base.
    EXPECT_EQ(a->owner(), t);
    // Also shows that names are unique within the queue. If two entries had the same name, the
    // lookup could return only one of them and the other would fail here.
    EXPECT_EQ(t->attribute(a->name()), a.ptr()) << "by name in the type's scope";
    EXPECT_FALSE(a->keyOption());
  }
  // Key attributes: "name" from the owner's own scope, or nothing found under "causeId".
  for (ExpectedAttr const& x : e.attrs) {
    // The own rows are looked up by name and not by position, so this part still checks the right
    // attributes when the queue above was out of step.
    Kiv::KivAttr const* a = t->attribute(std::string_view(x.name));
    // A missing attribute has already been reported by the queue comparison; skipping it only
    // avoids reading through null.
    if (!a) continue;
    SCOPED_TRACE(x.name);
    if (x.keyAttrName == "name") {
      // Needed beside the next check: if the owner had no attribute "name", both sides there would
      // be null and would compare equal.
      EXPECT_NE(a->keyAttr(), nullptr);
      EXPECT_EQ(a->keyAttr(), t->attribute("name"));
    } else {
      // Covers the rows with "-" and also the row reasons of ExtResetCauseConfig. Its key
      // attribute name "causeId" is compared as text in the queue, but no attribute node is
      // expected behind it.
      EXPECT_EQ(a->keyAttr(), nullptr);
    }
  }
  // The value type's value attribute is its own "value"; an enum is given one by the runtime, in
  // its scope and not in its queue of enumerators.
  if (e.kind == "value" || e.kind == "enum") {
    // Fatal because the next lines read through the pointer. Leaving early loses nothing further
    // down, since the last check of this function applies only to MoxStatus, which is an entity.
    ASSERT_NE(t->valAttr(), nullptr);
    EXPECT_EQ(t->valAttr()->name().str(), "value");
    // Compares nodes, not just names: the value attribute has to be the very one found under
    // "value" in the type's scope. For ResetCause that is the row with the number 5 in its queue.
    EXPECT_EQ(t->valAttr(), t->attribute("value"));
    if (e.kind == "enum") {
      // The value of an enum has the enum itself as its type, unlike ResetCause, whose "value" row
      // has the type Kiv::Builtin<unsigned int>.
      EXPECT_EQ(t->valAttr()->valueType(), t);
      for (Kiv::Ptr<Kiv::KivAttr> const& a : queue) EXPECT_NE(a.ptr(), t->valAttr());
    }
  } else {
    // Entities and reactors have no value attribute. A change that gave one to them would be
    // noticed here.
    EXPECT_EQ(t->valAttr(), nullptr);
  }
  // What the registry reads each keyed row as: the one collection of references among the device
  // status's collections is a reference map, not a value map.
  if (Kiv::KivAttr const* a = e.name == "Hardware::Mox::MoxStatus" ? t->attribute("tempSensorEnvStatus") : nullptr) {
    // For other types the pointer in the condition is null, and so it is when the attribute is
    // missing, which the queue comparison reports. kind() is a different classification from the
    // attrKind() that formOf prints, so the word "keyed-noargs" in the table does not cover it.
    EXPECT_EQ(a->kind(), Kiv::AttrKind::kReferenceMap);
  }
}

}  // namespace

// Brings the registry into a known state, then walks each type of the table through walkType and
// finally compares the order in which the types were registered. The order is only meaningful if
// nothing in the process has called another source's getter before; the second test of this suite
// calls none, so the two may run in either order.
TEST(RegistryWalk, EveryTypeOfTheThreeSourcesIsRegisteredAsTheTableSays) {
  // The first getter registers HwMox, and MoxIrqHam and HwFpga inside it.
  Hardware::Mox::Config::_fwkType();
  // Fetched after the first getter has run. The walk gets it by reference, and this local keeps
  // hold of it until the end of the test.
  Kiv::Ptr<Kiv::IntrospectionReactor> registry = Kiv::IntrospectionReactor::global();
  // Has to stay below the first getter call: its constructor calls the getters in the order of
  // kGetters, and the starting point of the registration should not depend on how that table is
  // sorted.
  Names names;
  std::vector<ExpectedType> types = expectedTypes();
  // Fatal, because a table that was not read completely would let the walk pass for the types that
  // are left.
  ASSERT_EQ(types.size(), 39u);
  // Walks in the order of the table, which groups the types by source. This is not the order of
  // registration, for which there is a separate list below.
  for (ExpectedType const& e : types) walkType(e, names, *registry);

  // Our types in the order the registry met them.
  std::set<std::string> ours;
  // The registry also holds types that are not in the table, such as the builtins and the bases,
  // so its list is filtered down to these names before the order is compared.
  for (ExpectedType const& e : types) ours.insert(e.name);
  std::vector<std::string> order;
  // Keeps the registry's sequence. It differs from the table's in several places: the four GPO
  // types of HwFpga come right after UserFpgaError, MicroblazeConfig comes before MboConfig, and
  // ResetCause follows MoxStatus instead of preceding it.
  for (Kiv::KivType const* t : registry->types())
    if (ours.count(t->fullName().str())) order.push_back(t->fullName().str());
  // Comparing the complete vectors checks more than the order: a type that is absent from the
  // registry's list or appears in it twice changes the length and fails as well.
  EXPECT_EQ(order, std::vector<std::string>(std::begin(kRegistrationOrder), std::end(kRegistrationOrder)));
}

// The counts stated for the schema, as a check of the transcription above.
TEST(RegistryWalk, TheTableHasTheStatedCounts) {
  // Only the parsed table is used from here on, no getter and no registry. A failure in this test
  // therefore points to the text tables or the stated numbers and not to the registration.
  std::vector<ExpectedType> types = expectedTypes();
  std::map<std::string, int> typesPerSource, attrsPerSource, forms, kinds;
  // Counts rows by first flag word, second flag word, introspection flags and definition, with the
  // numbers in the normalized spelling of expectedTypes.
  std::map<std::tuple<std::string, std::string, std::string, std::string>, int> combinations;
  int withLogInterface = 0, withKey = 0;
  for (ExpectedType const& e : types) {
    ++typesPerSource[e.source];
    attrsPerSource[e.source] += static_cast<int>(e.attrs.size());
    // The two counts above cover all three sources; the kinds, forms, flag combinations and the
    // two named rows below are counted for HwMox alone.
    if (e.source != "HwMox") continue;
    ++kinds[e.kind];
    for (ExpectedAttr const& a : e.attrs) {
      ++forms[a.form];
      // The three forms that are not plain, which are single, keyed and keyed-noargs in HwMox, are
      // counted together as "instantiating", the word used in kHwMoxFlagCombinations.
      std::string definition = a.form == "plain" ? "plain" : "instantiating";
      // The definition belongs in the key because the same two words occur in both groups:
      // 0x09a20143 with 0x01000400 is the plain row resetGpo in one case and the keyed-noargs row
      // tempSensorEnvStatus in the other. Instantiating rows get "-" for the introspection flags,
      // as in the list of combinations.
      ++combinations[{a.w0, a.w1, definition == "plain" ? a.introspection : "-", definition}];
      if (a.name == "kivHasAttrLogInterface") ++withLogInterface;
      if (a.name == "fwkKey") ++withKey;
    }
  }
  EXPECT_EQ(types.size(), 39u);
  // The three numbers add up to the 39 types: 30 + 2 + 7.
  EXPECT_EQ(typesPerSource, (std::map<std::string, int>{{"HwMox", 30}, {"MoxIrqHam", 2}, {"HwFpga", 7}}));
  EXPECT_EQ(kinds, (std::map<std::string, int>{{"entity", 27}, {"enum", 2}, {"value", 1}}));
  EXPECT_EQ(attrsPerSource, (std::map<std::string, int>{{"HwMox", 200}, {"MoxIrqHam", 14}, {"HwFpga", 33}}));
  // These add up to the 200 HwMox rows counted above: 162 + 13 + 23 + 2. The last three make 38,
  // which is also the sum of the "instantiating" lines in the list of combinations.
  EXPECT_EQ(forms, (std::map<std::string, int>{{"plain", 162}, {"single", 13}, {"keyed", 23}, {"keyed-noargs", 2}}));
  // Each of the 27 HwMox entities has this row except InterruptBlockBitImpl.
  EXPECT_EQ(withLogInterface, 26);
  // One less than the 18 given for 0x00200001 0x00000400 0x0 in the list of combinations, because
  // the row hash of ResetCause has the same flags as the fwkKey rows.
  EXPECT_EQ(withKey, 17);

  std::map<std::tuple<std::string, std::string, std::string, std::string>, int> stated;
  // Reads the second text table with the same line splitter, but the fields are separated by
  // spaces here, so a stream takes them apart.
  for (std::string const& l : lines(kHwMoxFlagCombinations)) {
    std::istringstream in(l);
    std::string w0, w1, introspection, definition;
    // A line without its last field leaves this at 0, which can never match, since a combination
    // that was counted has at least 1.
    int count = 0;
    in >> w0 >> w1 >> introspection >> definition >> count;
    // number() brings the padded words of the list into the spelling the parsed rows already have:
    // "0x00022001" becomes "0x22001", and "-" stays as it is.
    stated[{number(w0), number(w1), number(introspection), definition}] = count;
  }
  // Two lines with the same combination would fall on one key and the later count would replace
  // the earlier one. The size check notices that, as well as a line that was left out.
  EXPECT_EQ(stated.size(), 26u);
  // Compares keys and counts in both directions: a combination that occurs in the table but is not
  // listed fails just like a listed one that does not occur.
  EXPECT_EQ(combinations, stated);
}
