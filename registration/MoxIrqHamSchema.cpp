// The schema of the MoxIrqHam source: the two presence reactors, in no namespace. The two tables
// differ only in the fourth row.
#include "hardware/PresenceReactors.h"
#include "platform/fru/Gpo.h"
#include "platform/fru/Ham.h"
#include "platform/fru/IntCtrl.h"
#include "platform/kiv/Registry.h"
#include "registration/Schemas.h"

namespace Hardware::Mox::schema {
namespace {

constexpr Getter kBool = &Kiv::Builtin<bool>::_fwkType;
constexpr Getter kVoidPtr = &Kiv::Builtin<void*>::_fwkType;
constexpr Getter kName = &Kiv::Name::_fwkType;
constexpr Getter kReactorBase = &Kiv::Entity::NotifieeConst::_fwkType;

constexpr ArgDef kIrqReactorArgs[] = {{"notifier", "Fru::HamImpl"}, {"irqImpl", "Fru::IntCtrlImpl"}};
constexpr ArgDef kGpoReactorArgs[] = {{"notifier", "Fru::HamImpl"}, {"gpoImpl", "Fru::GpoImpl"}};
constexpr ArgDef kHasNotificationActiveIsArgs[] = {{"hasNotificationActiveIs", "bool"}};
constexpr ArgDef kDoZombieReactorsArgs[] = {{"on", "bool"}};

constexpr AttrDef kIrqHamImplPresentReactorAttrs[] = {
    {"kivFwkActivity", 0, Form::plain, &Kiv::ActivityConfig::_fwkType, nullptr, 0x8000001, 0x400, 0},
    {"hamImplInput", 262, Form::plain, &Fru::HamImpl::_fwkType, nullptr, 0x8220001, 0x400, 0},
    {"name", 133, Form::plain, kName, nullptr, 0x220001, 0x400, 0},
    {"irqImpl", 264, Form::plain, &Fru::IntCtrlImpl::_fwkType, nullptr, 0x8220109, 0x40000400, 2},
    {"handleHardwarePresent", 265, Form::plain, kVoidPtr, nullptr, 0x20001, 0x400, 8},
    {"hasNotificationActiveIs", 0, Form::procedure, kBool, nullptr, 0x1, 0x400, 0, kHasNotificationActiveIsArgs},
    {"kivDoZombieReactors", 0, Form::procedure, kVoidPtr, nullptr, 0x1, 0x400, 0, kDoZombieReactorsArgs},
};
constexpr TypeDef kIrqHamImplPresentReactor{&IrqHamImplPresentReactor::_fwkType, TypeKind::reactor, kReactorBase,
                                            sizeof(IrqHamImplPresentReactor), kIrqReactorArgs,
                                            kIrqHamImplPresentReactorAttrs};

constexpr AttrDef kGpoHamImplPresentReactorAttrs[] = {
    {"kivFwkActivity", 0, Form::plain, &Kiv::ActivityConfig::_fwkType, nullptr, 0x8000001, 0x400, 0},
    {"hamImplInput", 262, Form::plain, &Fru::HamImpl::_fwkType, nullptr, 0x8220001, 0x400, 0},
    {"name", 133, Form::plain, kName, nullptr, 0x220001, 0x400, 0},
    {"gpoImpl", 264, Form::plain, &Fru::GpoImpl::_fwkType, nullptr, 0x8220109, 0x40000400, 2},
    {"handleHardwarePresent", 265, Form::plain, kVoidPtr, nullptr, 0x20001, 0x400, 8},
    {"hasNotificationActiveIs", 0, Form::procedure, kBool, nullptr, 0x1, 0x400, 0, kHasNotificationActiveIsArgs},
    {"kivDoZombieReactors", 0, Form::procedure, kVoidPtr, nullptr, 0x1, 0x400, 0, kDoZombieReactorsArgs},
};
constexpr TypeDef kGpoHamImplPresentReactor{&GpoHamImplPresentReactor::_fwkType, TypeKind::reactor, kReactorBase,
                                            sizeof(GpoHamImplPresentReactor), kGpoReactorArgs,
                                            kGpoHamImplPresentReactorAttrs};

constexpr TypeDef kTypes[] = {kIrqHamImplPresentReactor, kGpoHamImplPresentReactor};

// Fetched in byte order of the full names, registered in declaration order.
constexpr Getter kPrefetch[] = {&GpoHamImplPresentReactor::_fwkType, &IrqHamImplPresentReactor::_fwkType};

}  // namespace

constexpr SourceDef moxIrqHamSchema{"MoxIrqHam", {}, kPrefetch, kTypes};

}  // namespace Hardware::Mox::schema
