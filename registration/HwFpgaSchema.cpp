// The schema of the HwFpga source: the two outputs, their implementations and the user-FPGA block
// entities, in "Hardware". The redefinitions of base attributes keep the base's numbers.
#include "model/HwFpga.h"
#include "platform/fru/Gpo.h"
#include "platform/fru/Ham.h"
#include "platform/kiv/Registry.h"
#include "registration/Schemas.h"

namespace Hardware::Mox::schema {
namespace {

constexpr Getter kBool = &Kiv::Builtin<bool>::_fwkType;
constexpr Getter kU8 = &Kiv::Builtin<unsigned char>::_fwkType;
constexpr Getter kU32 = &Kiv::Builtin<unsigned int>::_fwkType;
constexpr Getter kVoidPtr = &Kiv::Builtin<void*>::_fwkType;
constexpr Getter kString8 = &Kiv::String8::_fwkType;
constexpr Getter kName = &Kiv::Name::_fwkType;
constexpr Getter kEntity = &Kiv::Entity::_fwkType;
constexpr Getter kHam = &Fru::Ham::_fwkType;
constexpr Getter kSetClearGpo = &Hardware::SetClearGpo::_fwkType;
constexpr Getter kRegisterGpo = &Hardware::RegisterGpo::_fwkType;
constexpr Getter kGpoReactor = &GpoHamImplPresentReactor::_fwkType;

constexpr AttrDef kKivHasAttrLogInterface{"kivHasAttrLogInterface", 154, Form::plain, kBool, nullptr,
                                          0x22001, 0x400, 8};

constexpr ArgDef kNameOnlyArgs[] = {{"name", "Kiv::Name"}};
constexpr ArgDef kGpoArgs[] = {{"name", "Kiv::Name"}, {"ham", "Fru::Ham"}, {"offset", "U32"}, {"bit", "U8"}};
constexpr ArgDef kStatusBlockArgs[] = {{"name", "Kiv::Name"}, {"offset", "U32"}};
constexpr ArgDef kProgrammingBlockArgs[] = {{"name", "Kiv::Name"}, {"ctrlRegAddr", "U32"}};
constexpr ArgDef kHamArgs[] = {{"name", "Kiv::Name"}, {"kind", "Fru::HamType"}, {"base", "Fru::Ham"},
                               {"offset", "U32"},     {"size", "U32"},          {"filename", "Kiv::String"}};
constexpr ArgDef kGpoReactorArgs[] = {{"notifier", "Fru::HamImpl"}, {"gpoImpl", "Fru::GpoImpl"}};

constexpr AttrDef kSetClearGpoAttrs[] = {
    kKivHasAttrLogInterface,
    {"doMakeImpl", 261, Form::plain, kVoidPtr, nullptr, 0x20001, 0x400, 8},
    {"ham", 386, Form::plain, kHam, nullptr, 0x8220109, 0x40000400, 2},
    {"offset", 387, Form::plain, kU32, nullptr, 0x220109, 0x40000400, 2},
    {"bit", 388, Form::plain, kU8, nullptr, 0x220109, 0x40000400, 2},
};
constexpr TypeDef kSetClearGpoDef{kSetClearGpo, TypeKind::entity, &Fru::Gpo::_fwkType, sizeof(Hardware::SetClearGpo),
                                  kGpoArgs, kSetClearGpoAttrs};

constexpr AttrDef kSetClearGpoImplAttrs[] = {
    {"doSet", 259, Form::plain, kVoidPtr, nullptr, 0x20001, 0x400, 8},
    {"doClear", 260, Form::plain, kVoidPtr, nullptr, 0x20001, 0x400, 8},
    {"doRead", 264, Form::plain, kVoidPtr, nullptr, 0x20001, 0x400, 8},
    {"setOffset", 386, Form::plain, kU32, nullptr, 0x220001, 0x40000410, 0},
    {"clearOffset", 387, Form::plain, kU32, nullptr, 0x220001, 0x40000410, 0},
    {"ham", 388, Form::single, kHam, nullptr, 0x8220101, 0x10000400, 0, kHamArgs},
    {"bit", 389, Form::plain, kU8, nullptr, 0x220101, 0x400, 2},
    {"gpoHamImplPresentReactor", 390, Form::single, kGpoReactor, nullptr, 0x8220103, 0x10000400, 0, kGpoReactorArgs},
};
constexpr TypeDef kSetClearGpoImpl{&Hardware::SetClearGpoImpl::_fwkType, TypeKind::entity, &Fru::GpoImpl::_fwkType,
                                   sizeof(Hardware::SetClearGpoImpl), kNameOnlyArgs, kSetClearGpoImplAttrs};

constexpr AttrDef kRegisterGpoAttrs[] = {
    kKivHasAttrLogInterface,
    {"doMakeImpl", 261, Form::plain, kVoidPtr, nullptr, 0x20001, 0x400, 8},
    {"ham", 386, Form::plain, kHam, nullptr, 0x8220109, 0x40000400, 2},
    {"offset", 387, Form::plain, kU32, nullptr, 0x220109, 0x40000400, 2},
    {"bit", 388, Form::plain, kU8, nullptr, 0x220109, 0x40000400, 2},
};
constexpr TypeDef kRegisterGpoDef{kRegisterGpo, TypeKind::entity, &Fru::Gpo::_fwkType, sizeof(Hardware::RegisterGpo),
                                  kGpoArgs, kRegisterGpoAttrs};

// No set/clear constants, so its numbers start at 386 with "ham".
constexpr AttrDef kRegisterGpoImplAttrs[] = {
    {"doSet", 259, Form::plain, kVoidPtr, nullptr, 0x20001, 0x400, 8},
    {"doClear", 260, Form::plain, kVoidPtr, nullptr, 0x20001, 0x400, 8},
    {"doRead", 264, Form::plain, kVoidPtr, nullptr, 0x20001, 0x400, 8},
    {"ham", 386, Form::single, kHam, nullptr, 0x8220101, 0x10000400, 0, kHamArgs},
    {"bit", 387, Form::plain, kU8, nullptr, 0x220101, 0x400, 2},
    {"gpoHamImplPresentReactor", 388, Form::single, kGpoReactor, nullptr, 0x8220103, 0x10000400, 0, kGpoReactorArgs},
};
constexpr TypeDef kRegisterGpoImpl{&Hardware::RegisterGpoImpl::_fwkType, TypeKind::entity, &Fru::GpoImpl::_fwkType,
                                   sizeof(Hardware::RegisterGpoImpl), kNameOnlyArgs, kRegisterGpoImplAttrs};

constexpr AttrDef kUserFpgaStatusBlockAttrs[] = {
    kKivHasAttrLogInterface,
    {"offset", 258, Form::plain, kU32, nullptr, 0x220109, 0x40000400, 2},
    {"statusGpo", 259, Form::plain, kRegisterGpo, kString8, 0x9a20143, 0x1000400, 2},
};
constexpr TypeDef kUserFpgaStatusBlock{&Hardware::UserFpgaStatusBlock::_fwkType, TypeKind::entity, kEntity,
                                       sizeof(Hardware::UserFpgaStatusBlock), kStatusBlockArgs,
                                       kUserFpgaStatusBlockAttrs};

constexpr AttrDef kUserFpgaProgrammingBlockAttrs[] = {
    kKivHasAttrLogInterface,
    {"ctrlRegAddr", 258, Form::plain, kU32, nullptr, 0x220109, 0x40000400, 2},
    {"programmingDone", 259, Form::plain, kRegisterGpo, nullptr, 0x8220143, 0x1000400, 2},
};
constexpr TypeDef kUserFpgaProgrammingBlock{&Hardware::UserFpgaProgrammingBlock::_fwkType, TypeKind::entity, kEntity,
                                            sizeof(Hardware::UserFpgaProgrammingBlock), kProgrammingBlockArgs,
                                            kUserFpgaProgrammingBlockAttrs};

constexpr AttrDef kHwFpgaBogonAttrs[] = {
    kKivHasAttrLogInterface,
    {"dummySetClearGpo", 258, Form::keyed, kSetClearGpo, kName, 0x9a20143, 0x11000400, 0, kGpoArgs, "name"},
    {"dummyRegisterGpo", 259, Form::keyed, kRegisterGpo, kName, 0x9a20143, 0x11000400, 0, kGpoArgs, "name"},
};
constexpr TypeDef kHwFpgaBogon{&Hardware::HwFpgaBogon::_fwkType, TypeKind::entity, kEntity,
                               sizeof(Hardware::HwFpgaBogon), kNameOnlyArgs, kHwFpgaBogonAttrs};

constexpr TypeDef kTypes[] = {kSetClearGpoDef,      kSetClearGpoImpl,          kRegisterGpoDef, kRegisterGpoImpl,
                              kUserFpgaStatusBlock, kUserFpgaProgrammingBlock, kHwFpgaBogon};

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

constexpr SourceDef hwFpgaSchema{"HwFpga", kNamespaces, kPrefetch, kTypes};

}  // namespace Hardware::Mox::schema
