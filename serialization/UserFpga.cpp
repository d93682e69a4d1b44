// The stream adapters of a user FPGA's configuration and blocks, and of the outputs.
#include "hardware/RegisterGpo.h"
#include "hardware/SetClearGpo.h"
#include "hardware/UserFpgaBlocks.h"
#include "model/userfpga/UserFpgaConfig.h"
#include "serialization/Register.h"

namespace Hardware::AttrLog {
namespace {

using namespace Hardware;
using Hardware::Mox::UserFpgaConfig;
using Hardware::Mox::UserFpgaError;

// ---- outputs: the active type their base declares ----------------------------------------------
template <class E>
struct GpoReactor : ReactorOf<E> {
  using ReactorOf<E>::ReactorOf;
  void onActiveType() override { this->forward(Fru::Gpo::kActiveType); }
};
ValueRow<Fru::Gpo, &Fru::Gpo::activeType, &Fru::Gpo::activeTypeIs> const activeType(Fru::Gpo::kActiveType);
Registered<SetClearGpo, GpoReactor<SetClearGpo>> const setClearGpo({&activeType});
Registered<RegisterGpo, GpoReactor<RegisterGpo>> const registerGpo({&activeType});

// ---- the blocks ---------------------------------------------------------------------------------
struct ErrorReactor : ReactorOf<UserFpgaError> {
  using ReactorOf::ReactorOf;
  void onErrorReset() override { forward(UserFpgaError::kErrorReset); }
};
ValueRow<UserFpgaError, &UserFpgaError::errorReset, &UserFpgaError::errorResetIs> const errorReset(
    UserFpgaError::kErrorReset);
Registered<UserFpgaError, ErrorReactor> const userFpgaError({&errorReset});

struct ProgrammingReactor : ReactorOf<UserFpgaProgrammingBlock> {
  using ReactorOf::ReactorOf;
  void onProgrammingDone() override { forward(UserFpgaProgrammingBlock::kProgrammingDone); }
};
ValueRow<UserFpgaProgrammingBlock, &UserFpgaProgrammingBlock::programmingDone,
         &UserFpgaProgrammingBlock::programmingDoneIs> const programmingDone(UserFpgaProgrammingBlock::kProgrammingDone);
Registered<UserFpgaProgrammingBlock, ProgrammingReactor> const programmingBlock({&programmingDone});

struct StatusReactor : ReactorOf<UserFpgaStatusBlock> {
  using ReactorOf::ReactorOf;
  void onStatusGpo(Kiv::String8 k) override { forwardKey(UserFpgaStatusBlock::kStatusGpo, k); }
};
MapRow<UserFpgaStatusBlock, Kiv::String8, Ptr<RegisterGpo>, &UserFpgaStatusBlock::statusGpoIter,
       &UserFpgaStatusBlock::statusGpoIs,
       static_cast<Ptr<RegisterGpo> (UserFpgaStatusBlock::*)(Kiv::String8 const&)>(&UserFpgaStatusBlock::statusGpoDel)> const
    statusGpo(UserFpgaStatusBlock::kStatusGpo);
Registered<UserFpgaStatusBlock, StatusReactor> const statusBlock({&statusGpo});

// ---- the user FPGA: three single children, a text-keyed map of outputs, a reference ------------
struct UserFpgaReactor : ReactorOf<UserFpgaConfig> {
  using ReactorOf::ReactorOf;
  void onErrorBlock() override { forward(UserFpgaConfig::kErrorBlock); }
  void onProgrammingBlock() override { forward(UserFpgaConfig::kProgrammingBlock); }
  void onStatusBlock() override { forward(UserFpgaConfig::kStatusBlock); }
  void onResetGpo(Kiv::String8 k) override { forwardKey(UserFpgaConfig::kResetGpo, k); }
  void onPcieAccessGpo() override { forward(UserFpgaConfig::kPcieAccessGpo); }
};
SingleChildRow<UserFpgaConfig, UserFpgaError, &UserFpgaConfig::errorBlock, &UserFpgaConfig::errorBlockIs,
               &UserFpgaConfig::errorBlockDel> const errorBlockRow(UserFpgaConfig::kErrorBlock);
SingleChildRow<UserFpgaConfig, UserFpgaProgrammingBlock, &UserFpgaConfig::programmingBlock,
               &UserFpgaConfig::programmingBlockIs, &UserFpgaConfig::programmingBlockDel> const
    programmingBlockRow(UserFpgaConfig::kProgrammingBlock);
SingleChildRow<UserFpgaConfig, UserFpgaStatusBlock, &UserFpgaConfig::statusBlock, &UserFpgaConfig::statusBlockIs,
               &UserFpgaConfig::statusBlockDel> const statusBlockRow(UserFpgaConfig::kStatusBlock);
MapRow<UserFpgaConfig, Kiv::String8, Ptr<SetClearGpo>, &UserFpgaConfig::resetGpoIter, &UserFpgaConfig::resetGpoIs,
       static_cast<Ptr<SetClearGpo> (UserFpgaConfig::*)(Kiv::String8 const&)>(&UserFpgaConfig::resetGpoDel)> const
    resetGpoRow(UserFpgaConfig::kResetGpo);
ValueRow<UserFpgaConfig, &UserFpgaConfig::pcieAccessGpo, &UserFpgaConfig::pcieAccessGpoIs> const pcieRow(
    UserFpgaConfig::kPcieAccessGpo);
Registered<UserFpgaConfig, UserFpgaReactor> const userFpgaConfig(
    {&errorBlockRow, &programmingBlockRow, &statusBlockRow, &resetGpoRow, &pcieRow});

// ---- HwFpgaBogon: two keyed collections of outputs ----------------------------------------------
struct BogonReactor : ReactorOf<HwFpgaBogon> {
  using ReactorOf::ReactorOf;
  void onDummySetClearGpo(Kiv::Name n) override { forwardKey(HwFpgaBogon::kDummySetClearGpo, n); }
  void onDummyRegisterGpo(Kiv::Name n) override { forwardKey(HwFpgaBogon::kDummyRegisterGpo, n); }
};
ChildCollectionRow<HwFpgaBogon, SetClearGpo, &HwFpgaBogon::dummySetClearGpoIter, &HwFpgaBogon::dummySetClearGpo,
                   &HwFpgaBogon::dummySetClearGpoIs,
                   static_cast<Ptr<SetClearGpo> (HwFpgaBogon::*)(Kiv::Name const&)>(&HwFpgaBogon::dummySetClearGpoDel)> const
    dummySetClear(HwFpgaBogon::kDummySetClearGpo);
ChildCollectionRow<HwFpgaBogon, RegisterGpo, &HwFpgaBogon::dummyRegisterGpoIter, &HwFpgaBogon::dummyRegisterGpo,
                   &HwFpgaBogon::dummyRegisterGpoIs,
                   static_cast<Ptr<RegisterGpo> (HwFpgaBogon::*)(Kiv::Name const&)>(&HwFpgaBogon::dummyRegisterGpoDel)> const
    dummyRegister(HwFpgaBogon::kDummyRegisterGpo);
Registered<HwFpgaBogon, BogonReactor> const bogon({&dummySetClear, &dummyRegister});

}  // namespace
}  // namespace Hardware::AttrLog
