// The schema of the MoxIrqHam source: the two presence reactors, in no namespace, described by
// their tables (hardware/PresenceReactors.h), which differ only in the fourth row.
#include <hwmox/registration/Schemas.h>
#include <hwmox/registration/Tables.h>

namespace Hardware::Mox::schema {
namespace {

// Fetched in byte order of the full names, registered in declaration order.
constexpr Getter kPrefetch[] = {&GpoHamImplPresentReactor::_fwkType, &IrqHamImplPresentReactor::_fwkType};

}  // namespace

constexpr SourceDef moxIrqHamSchema{"MoxIrqHam", {}, kPrefetch, tables::kMoxIrqHam};

}  // namespace Hardware::Mox::schema
