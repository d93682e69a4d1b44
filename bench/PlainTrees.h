// The trees of the resynchronisation benchmarks written by hand, as a user without the library
// would: plain structs with the same fields as the library's entities, members owned in maps keyed
// by name, references as pointers; an encoder that writes one record per member (a switch on what
// the member is, nothing generic) and a decoder that builds the mirror's tree from the records.
//
//   PlainConfig::Config source = PlainConfig::build(100, 50);   // what HwMoxTest::buildTree makes
//   std::vector<uint8_t> out;
//   PlainConfig::encode(source, out, [&] { write(socket, out); out.clear(); });
//   PlainConfig::Mirror mirror;
//   std::size_t used = mirror.feed(bytes, n);   // applies the whole records, answers what they took
//   mirror.done();                              // the record that ends the tree has come
//   PlainConfig::digest(mirror.tree) == PlainConfig::digest(source)
//
// The wire: each record a u32 length (of what follows), a u8 kind, then the fields in the order of
// the struct, little-endian as in memory; texts a u16 length and the bytes; a reference the
// target's name (empty for none), or for the status tree's outside entities their u32 number (0
// for none). A member record belongs to the device of the last device record.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace HwMoxBench {

// Bytes a sender has encoded; flush() is called when a record leaves it at 64 KiB or more.
using Flush = std::function<void()>;
constexpr std::size_t kFlushAt = 64 * 1024;

// 64-bit FNV-1a.
uint64_t fnv1a(uint8_t const* p, std::size_t n);

namespace PlainConfig {

// An entity of another tree that a reference may name (none does in these trees).
struct Outside {
  std::string name;
};

struct PciAddress {
  uint32_t domain = 0;
  uint8_t bus = 0, device = 0, function = 0;
};
struct PciId {
  uint16_t vendor = 0, device = 0;
};

struct PciHam {
  std::string name;
  PciHam* base = nullptr;
  uint32_t offset = 0, size = 0;
  std::string filename, deviceName, pciDeviceStatusDirName;
  PciAddress address;
  PciId pciId;
  bool terminateOnHardwareRemoval = false;
};
struct SatelliteHam {
  std::string name;
  PciHam* base = nullptr;
  uint32_t offset = 0, size = 0;
  std::string filename;
  uint32_t pageReg = 0, pageOffsetReg = 0, pageMask = 0;
  PciHam* underlyingHam = nullptr;
};
// A programmer's own register window.
struct Ham {
  std::string name;
  uint8_t kind = 0;  // 0 plain, 1 pci, 2 satellite
  PciHam* base = nullptr;
  uint32_t offset = 0, size = 0;
  std::string filename;
};
// A set/clear or a register output.
struct Gpo {
  std::string name;
  uint8_t activeType = 0;  // 0 active high, 1 active low
  PciHam* ham = nullptr;
  uint32_t offset = 0;
  uint8_t bit = 0;
};
struct InterruptBlockBit {
  std::string name;
  PciHam* ham = nullptr;
  uint32_t offset = 0;
  uint8_t bit = 0;
  uint32_t registerIndex = 0;
};
struct LedBlock {
  std::string name;
  uint32_t offset = 0;
  Outside* ledConfig = nullptr;
  uint32_t blueLedOffset = 0;
};
struct FlashRate {
  std::string name;
  uint32_t offset = 0;
  double rate = 0;
};
struct TempSensor {
  std::string name;
  uint32_t regOffset = 0;
  Outside* tempSensorEnvConfig = nullptr;
  double offset = 0, defaultOffset = 0;
};
struct FpgaProgrammer {
  std::string name;
  std::unique_ptr<Ham> ham;
};
struct UserFpgaError {
  std::string name;
  Gpo* errorReset = nullptr;
};
struct UserFpgaProgrammingBlock {
  std::string name;
  uint32_t ctrlRegAddr = 0;
  Gpo* programmingDone = nullptr;
};
struct UserFpgaStatusBlock {
  std::string name;
  uint32_t offset = 0;
  std::map<std::string, std::unique_ptr<Gpo>> statusGpo;
};
struct UserFpgaConfig {
  std::string name;
  uint32_t revisionRegOffset = 0, scratchRegOffset = 0;
  double pollInterval = 0;
  std::unique_ptr<UserFpgaError> errorBlock;
  std::unique_ptr<UserFpgaProgrammingBlock> programmingBlock;
  std::unique_ptr<UserFpgaStatusBlock> statusBlock;
  std::map<std::string, std::unique_ptr<Gpo>> resetGpo;
  Gpo* pcieAccessGpo = nullptr;
};
// A transceiver slot (SFP+, QSFP+, MBO, CFP2).
struct Xcvr {
  std::string name;
  uint32_t offset = 0;
  InterruptBlockBit* interruptBlockBit = nullptr;
  Gpo* portLogicEnable = nullptr;
  Outside* controllerConfig = nullptr;
  Gpo* reset = nullptr;                  // MBO only
  std::unique_ptr<Outside> mdioAhamDesc;  // CFP2 only
};
struct VoltageRailBlock {
  std::string name;
  std::string description;
  uint32_t regOffset = 0;
  uint8_t controlBitOffset = 0, voltageMarginBitOffset = 0;
  uint16_t voltageMarginValue = 0;
};
struct ModeControlBlock {
  std::string name;
  Gpo* driveResetsGpo = nullptr;
  Gpo* portLogicQsfpGpo = nullptr;
};
struct MicroblazeConfig {
  std::string name;
  uint32_t controlBitOffset = 0, imemOffset = 0, dmemOffset = 0;
};
struct DriverConfig {
  std::string name;
  bool interruptIrqConfigured = false;
  uint32_t interruptIrq = 0;
  std::map<uint32_t, uint32_t> interruptBlockOffset, interruptMaskWatchdog, interruptMask, acLossInterruptMask;
  bool crcErrorInterruptConfigured = false;
  uint32_t crcErrorInterruptIrq = 0;
  bool crcErrorInterruptPanic = false, ptpOffsetsConfigured = false;
  uint32_t ptpHighOffset = 0, ptpLowOffset = 0;
  bool msiConfigured = false;
  uint32_t msiRearmOffset = 0;
  bool setIntrPoll = false, watchdogConfigured = false;
  uint32_t watchdogBlockOffset = 0;
  bool toldmaConfigured = false;
  uint32_t toldmaBlockOffset = 0, toldmaTxInterruptBit = 0, toldmaRxInterruptBit = 0;
  bool nmiHandlerConfigured = false;
  uint8_t nmiHandlerType = 0;
  uint32_t nmiGpioBit = 0;
};
struct SystemReset {
  std::string name;
  PciHam* ham = nullptr;
  uint32_t offset = 0;
  uint8_t resetType = 0;  // 0 soft, 1 hard
};
struct ExtResetReason {
  uint8_t causeId = 0;
  std::string description;
};
struct ExtResetCauseConfig {
  std::string name;
  uint32_t regOffset = 0;
  std::map<uint8_t, ExtResetReason> reasons;
};

template <class T>
using Members = std::map<std::string, std::unique_ptr<T>>;

struct MoxConfig {
  std::string name;
  Outside* status = nullptr;
  std::unique_ptr<PciHam> ham;
  Members<PciHam> localBusHam;
  Members<Gpo> setClearGpo, registerGpo;
  Members<InterruptBlockBit> interruptBlockBit;
  Members<LedBlock> ledBlock;
  Members<FlashRate> flashRate;
  Members<TempSensor> tempSensor;
  Members<FpgaProgrammer> fpgaProgrammer;
  Members<UserFpgaConfig> userFpgaConfig;
  Members<Xcvr> sfpPlusConfig, qsfpPlusConfig, mboConfig, cfp2Config;
  std::unique_ptr<ModeControlBlock> modeControlBlock;
  Members<VoltageRailBlock> voltageRailBlock;
  uint32_t revisionRegisterOffset = 0, phyTxEnableOffset = 0, scratchRegisterOffset = 0,
           testFeaturesRegisterOffset = 0, moduleTypeRegisterOffset = 0, dmaApertureRegisterOffset = 0,
           peluErrorRegisterOffset = 0;
  std::unique_ptr<MicroblazeConfig> microblazeBlock;
  std::unique_ptr<DriverConfig> driverConfig;
  std::unique_ptr<SystemReset> systemSoftReset, systemHardReset;
  uint32_t resetCauseRegisterOffset = 0;
  std::unique_ptr<ExtResetCauseConfig> extResetCauseConfig;
  Members<SatelliteHam> satelliteHam;
  bool configReady = false;
};

struct Config {
  std::string name;
  Members<MoxConfig> moxConfig;
};

// The tree HwMoxTest::buildTree(config, nullptr, devices, members) makes, with the same members
// and values (tests/support/DeviceTree.cpp).
std::unique_ptr<Config> build(int devices, int members);

// Every record of the tree, devices in name order, then the record that ends it.
void encode(Config const& tree, std::vector<uint8_t>& out, Flush const& flush);
// The digest of the tree's records: equal for equal trees.
uint64_t digest(Config const& tree);
// Entities in the tree, counted as the library would (every member, single child and child of a
// member, the root too), and members of the devices' fifteen collections.
std::size_t entities(Config const& tree);
std::size_t members(Config const& tree);

class Mirror {
 public:
  Mirror() : tree(std::make_unique<Config>()) {}
  // Applies the whole records of p[0..n) and returns the bytes they took.
  std::size_t feed(uint8_t const* p, std::size_t n);
  bool done() const { return done_; }
  void doneIs(bool b) { done_ = b; }
  uint64_t errors() const { return errors_; }
  std::unique_ptr<Config> tree;

 private:
  bool apply(uint8_t kind, uint8_t const* p, uint8_t const* end);
  MoxConfig* device_ = nullptr;
  bool done_ = false;
  uint64_t errors_ = 0;
};

}  // namespace PlainConfig

namespace PlainStatus {

// An entity outside the tree that its references name: a controller status or a sensor status.
struct Outside {
  uint8_t kind = 0;  // 0 sfp, 1 qsfp, 2 mbo, 3 cfp2 controller status; 4 sensor
  uint32_t number = 0;
  std::string name;
};
struct FpgaProgrammerStatus {
  std::string name;
};
struct XcvrStatus {
  std::string name;
  Outside* controllerStatus = nullptr;
};
struct UserFpgaStatus {
  std::string name;
  uint32_t revision = 0;
  bool valid = false;
};
template <class T>
using Members = std::map<std::string, std::unique_ptr<T>>;
struct MoxStatus {
  std::string name;
  uint32_t hardwareMajorRev = 0, firmwareRev = 0;
  uint8_t resetCause = 0;
  uint32_t extResetCause = 0, initErrorCode = 0;
  Members<FpgaProgrammerStatus> fpgaProgrammer;
  Members<XcvrStatus> sfpPlusStatus;
  std::map<std::string, Outside*> tempSensorEnvStatus;  // by the sensor's name
  Members<XcvrStatus> qsfpPlusStatus, mboStatus, cfp2Status;
  Members<UserFpgaStatus> userFpgaStatus;
  bool nmiDisabled = false;
};
struct Status {
  std::string name;
  Members<MoxStatus> moxStatus;
  // The outside entities, by their number (1 up; 0 names none).
  std::vector<std::unique_ptr<Outside>> outside;
};

// The tree and references HwTest::statusTree(name, devices, members, StatusReferences(references))
// makes (tests/support/StatusTrees.cpp).
std::unique_ptr<Status> build(std::size_t devices, std::size_t members, std::size_t references);
void encode(Status const& tree, std::vector<uint8_t>& out, Flush const& flush);
uint64_t digest(Status const& tree);
// Entities as the library counts them (the root, devices, members, the outside ones) and members
// of the seven collections.
std::size_t entities(Status const& tree);
std::size_t members(Status const& tree);

class Mirror {
 public:
  Mirror() : tree(std::make_unique<Status>()) {}
  std::size_t feed(uint8_t const* p, std::size_t n);
  bool done() const { return done_; }
  void doneIs(bool b) { done_ = b; }
  uint64_t errors() const { return errors_; }
  std::unique_ptr<Status> tree;

 private:
  bool apply(uint8_t kind, uint8_t const* p, uint8_t const* end);
  MoxStatus* device_ = nullptr;
  bool done_ = false;
  uint64_t errors_ = 0;
};

}  // namespace PlainStatus

}  // namespace HwMoxBench
