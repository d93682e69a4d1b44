// Hardware::Mox::MoxConfig::KivNboAttrLogSa: the stream adapter of one device configuration on one
// output log, on the stream-adapter engine (AttrLogAdapter.h, Rows.h).
//
// It logs the 31 attributes of a MoxConfig: the eight register offsets and configReady as values,
// the seven single children and the fifteen keyed collections as instantiation records (name,
// constructor arguments, the entity id of the child's own stream adapter on the same log) and
// deletion records. A collection is sent whole between a begin and an end transaction marker
// after a backlog or on a new log; the peer's end marker deletes the members it was not sent.
// An fpgaProgrammer record carries, after the programmer's own id, the id of the adapter of the
// programmer's hardware-access method, whose six values stand in for the programmer's arguments.
//
//   Kiv::Ptr<Kiv::AttrLogConnection> c = ...;
//   c->mount(config);                    // the Config root; each device gets its adapter from it
//   device->flashRateIs("fr0", 0x40);    // {device's id, 265, var, 0, 151} "fr0" 0x40 <fr0's id>
#pragma once

#include "model/device/MoxConfig.h"
#include "serialization/Rows.h"

namespace Hardware::Mox {

// The reactor adapter: forwards every change of the 31 logged attributes, by attribute and key.
class MoxConfigAttrLogReactor : public Hardware::AttrLog::ReactorOf<MoxConfig> {
 public:
  using ReactorOf::ReactorOf;

  void onHam() override { forward(MoxConfig::kHam); }
  void onLocalBusHam(Kiv::Name n) override { forwardKey(MoxConfig::kLocalBusHam, n); }
  void onSetClearGpo(Kiv::Name n) override { forwardKey(MoxConfig::kSetClearGpo, n); }
  void onRegisterGpo(Kiv::Name n) override { forwardKey(MoxConfig::kRegisterGpo, n); }
  void onInterruptBlockBit(Kiv::Name n) override { forwardKey(MoxConfig::kInterruptBlockBit, n); }
  void onLedBlock(Kiv::Name n) override { forwardKey(MoxConfig::kLedBlock, n); }
  void onFlashRate(Kiv::Name n) override { forwardKey(MoxConfig::kFlashRate, n); }
  void onTempSensor(Kiv::Name n) override { forwardKey(MoxConfig::kTempSensor, n); }
  void onFpgaProgrammer(Kiv::Name n) override { forwardKey(MoxConfig::kFpgaProgrammer, n); }
  void onUserFpgaConfig(Kiv::Name n) override { forwardKey(MoxConfig::kUserFpgaConfig, n); }
  void onSfpPlusConfig(Kiv::Name n) override { forwardKey(MoxConfig::kSfpPlusConfig, n); }
  void onQsfpPlusConfig(Kiv::Name n) override { forwardKey(MoxConfig::kQsfpPlusConfig, n); }
  void onMboConfig(Kiv::Name n) override { forwardKey(MoxConfig::kMboConfig, n); }
  void onCfp2Config(Kiv::Name n) override { forwardKey(MoxConfig::kCfp2Config, n); }
  void onModeControlBlock() override { forward(MoxConfig::kModeControlBlock); }
  void onVoltageRailBlock(Kiv::Name n) override { forwardKey(MoxConfig::kVoltageRailBlock, n); }
  void onRevisionRegisterOffset() override { forward(MoxConfig::kRevisionRegisterOffset); }
  void onPhyTxEnableOffset() override { forward(MoxConfig::kPhyTxEnableOffset); }
  void onScratchRegisterOffset() override { forward(MoxConfig::kScratchRegisterOffset); }
  void onTestFeaturesRegisterOffset() override { forward(MoxConfig::kTestFeaturesRegisterOffset); }
  void onModuleTypeRegisterOffset() override { forward(MoxConfig::kModuleTypeRegisterOffset); }
  void onDmaApertureRegisterOffset() override { forward(MoxConfig::kDmaApertureRegisterOffset); }
  void onPeluErrorRegisterOffset() override { forward(MoxConfig::kPeluErrorRegisterOffset); }
  void onMicroblazeBlock() override { forward(MoxConfig::kMicroblazeBlock); }
  void onDriverConfig() override { forward(MoxConfig::kDriverConfig); }
  void onSystemSoftReset() override { forward(MoxConfig::kSystemSoftReset); }
  void onSystemHardReset() override { forward(MoxConfig::kSystemHardReset); }
  void onResetCauseRegisterOffset() override { forward(MoxConfig::kResetCauseRegisterOffset); }
  void onExtResetCauseConfig() override { forward(MoxConfig::kExtResetCauseConfig); }
  void onSatelliteHam(Kiv::Name n) override { forwardKey(MoxConfig::kSatelliteHam, n); }
  void onConfigReady() override { forward(MoxConfig::kConfigReady); }
};

class MoxConfig::KivNboAttrLogSa : public Hardware::AttrLog::AdapterOf<MoxConfig, MoxConfigAttrLogReactor> {
 public:
  using KivNboAttrLogSaAdapter_ = MoxConfigAttrLogReactor;

  KivNboAttrLogSa(Kiv_BitSet bits, Kiv::Ptr<MoxConfig> const& entity, uint32_t n,
                  Kiv::Ptr<Kiv::NboAttrLog::Out> const& out, Kiv::PtrInterface* context)
      : AdapterOf(bits, entity, n, out, context, plan()) {}

  // One row per logged attribute, in attribute order.
  static Hardware::AttrLog::Plan const& plan();
};

}  // namespace Hardware::Mox
