// The schema of the MoxIrqHam source: the two presence reactors, in no namespace, described by
// their tables (hardware/PresenceReactors.h), which differ only in the fourth row.
#include "hardware/PresenceReactors.h"
#include "platform/fru/Gpo.h"
#include "platform/fru/Ham.h"
#include "platform/fru/IntCtrl.h"
#include "platform/kiv/Registry.h"
#include "registration/Schemas.h"

namespace Hardware::Mox::schema {
namespace {

// Fetched in byte order of the full names, registered in declaration order.
constexpr Getter kPrefetch[] = {&GpoHamImplPresentReactor::_fwkType, &IrqHamImplPresentReactor::_fwkType};

// Registered in declaration order.
constexpr Kiv::TypeTable const* kTypes[] = {&Kiv::tableOf<IrqHamImplPresentReactor>(),
                                                &Kiv::tableOf<GpoHamImplPresentReactor>()};

}  // namespace

constexpr SourceDef moxIrqHamSchema{"MoxIrqHam", {}, kPrefetch, kTypes};

}  // namespace Hardware::Mox::schema
