// The schema of the HwFpga source: the two outputs, their implementations and the user-FPGA block
// entities, in "Hardware", each described by its table beside its class.
#include <hwmox/registration/Schemas.h>
#include <hwmox/registration/Tables.h>

namespace Hardware::Mox::schema {
namespace {

constexpr Getter kEntity = &Kiv::Entity::_fwkType;
constexpr Getter kSetClearGpo = &Hardware::SetClearGpo::_fwkType;
constexpr Getter kRegisterGpo = &Hardware::RegisterGpo::_fwkType;

// In byte order of the full names; the bases fetched here are the ones every type uses.
constexpr Getter kPrefetch[] = {
    &Fru::Gpo::_fwkType,
    &Fru::GpoImpl::_fwkType,
    &Hardware::HwFpgaBogon::_fwkType,
    kRegisterGpo,
    &Hardware::RegisterGpoImpl::_fwkType,
    kSetClearGpo,
    &Hardware::SetClearGpoImpl::_fwkType,
    &Hardware::UserFpgaProgrammingBlock::_fwkType,
    &Hardware::UserFpgaStatusBlock::_fwkType,
    kEntity,
};

constexpr char const* kNamespaces[] = {"Hardware"};

}  // namespace

constexpr SourceDef hwFpgaSchema{"HwFpga", kNamespaces, kPrefetch, tables::kHwFpga};

}  // namespace Hardware::Mox::schema
