// The value handles of the reset cause and the two enumerations.
#include <hwmox/reflection/ValueHandles.h>

namespace Hardware::Mox {

using Kiv::GenericIf;
using Kiv::Ptr;

// Backs reflective access to a reset cause held as a bit word, and creates the handles of the two
// enumerations. A handle is built by its type's static maker, which switches notification on after
// construction, so code that calls the constructor directly gets a handle without that step. Names
// are turned into attribute ids first, and attributeOp then serves the ids by arithmetic on their
// position. Writes change only the copy inside the handle, so a caller must read the value back
// from it.
MoxStatusResetCause::GenericIf_::GenericIf_(MoxStatusResetCause value, bool isConst)
    : GenericIf(isConst), value_(value) {
  isRegisteredNotifieeIs(true);
}

Ptr<GenericIf> MoxStatusResetCause::GenericIf_::GenericIf_Is(MoxStatusResetCause value, bool isConst) {
  Ptr<GenericIf> h(new GenericIf_(value, isConst));
  h->hasNotificationActiveIs(true);
  return h;
}

// An empty list gives cause 0. A first argument of 7 is accepted and 8 raises the range error, but
// a second argument is refused before the range is looked at.
Ptr<GenericIf> MoxStatusResetCause::GenericIf_::genericIfListConstructor(Ptr<GenericIf const> const& args) {
  GenericIf::List const list = List_::argumentsOf(args.ptr());
  if (list.empty()) return GenericIf_Is(MoxStatusResetCause(0), false);
  uint32_t const word = Kiv::unbox<uint32_t>(list[0].ptr(), Kiv::Builtin<unsigned int>::_fwkType(), "value");
  if (list.size() > 1) throwUnknownArgException("ResetCause");
  if (word > kivUniversal) Kiv::throwRangeException("ResetCause::value > 0x7 not allowed");
  return GenericIf_Is(MoxStatusResetCause(word), false);
}

void* MoxStatusResetCause::GenericIf_::voidPtrIs(Ptr<Kiv::KivType const> const& t) const {
  if (!t || t.ptr() != MoxStatusResetCause::_fwkType()) throwTypeException("ResetCause");
  // The pointer leads into this handle's own copy, so it is good only while the handle lives.
  return const_cast<MoxStatusResetCause*>(&value_);
}

Kiv::AttributeId MoxStatusResetCause::GenericIf_::attributeId(Kiv::String8 name) const {
  if (Kiv::KivAttr const* a = type()->attribute(name)) return a->id();
  return GenericIf::attributeId(std::move(name));
}

namespace {
// Indexed by id - kSoft, so the order must follow the ids: id 5 gives index 3, "value".
constexpr char const* kNames[] = {"soft",      "watchdog", "power",        "value",   "soft_",
                                  "watchdog_", "power_",   "kivUniversal", "kivEmpty"};
// Indexed by id - kSoftConst: id 8 gives index 2, power_.
constexpr uint32_t kConstants[] = {MoxStatusResetCause::soft_, MoxStatusResetCause::watchdog_,
                                   MoxStatusResetCause::power_, MoxStatusResetCause::kivUniversal,
                                   MoxStatusResetCause::kivEmpty};
}  // namespace

Ptr<GenericIf> MoxStatusResetCause::GenericIf_::attributeOp(AttributeOp const& op, Ptr<GenericIf const> const& key,
                                                            Ptr<GenericIf> const& value) {
  constCheck(op);
  Kiv::AttributeId const id = op.attributeId;
  if (id == 0 && op.opId == AttributeOp::kEqual) {
    MoxStatusResetCause const& other =
        Kiv::unbox<MoxStatusResetCause>(key.ptr(), MoxStatusResetCause::_fwkType(), "kivOpArg");
    return Kiv::box(other == value_, Kiv::Builtin<bool>::_fwkType(), isConst());
  }
  // Id 0 with any code but kEqual, id 1 and ids above 10 go to the base class.
  if (id < kSoft || id > kKivEmpty) return GenericIf::attributeOp(op, key, value);
  char const* const name = kNames[id - kSoft];
  if (key) throwBadIndexAttrException(name);
  // Ids 2, 3 and 4 give masks 1, 2 and 4; zero marks an attribute that is no single bit.
  uint32_t const bit = id <= kPower ? 1u << (id - kSoft) : 0;
  if (op.opId == AttributeOp::kGet) {
    if (bit) return Kiv::box((value_.value() & bit) != 0, Kiv::Builtin<bool>::_fwkType(), isConst());
    if (id == kValue) return Kiv::box(value_.value(), Kiv::Builtin<unsigned int>::_fwkType(), isConst());
    MoxStatusResetCause const constant(kConstants[id - kSoftConst]);
    return Kiv::box(constant, MoxStatusResetCause::_fwkType(), isConst());
  }
  // Only the three bits can be set; the whole word and the constants are read-only here.
  if (op.opId != AttributeOp::kSet || !bit) throwOpNotSupportedException(name, op.opId, false);
  bool const b = Kiv::unbox<bool>(value.ptr(), Kiv::Builtin<bool>::_fwkType(), name);
  // With the word at 5, setting watchdog gives 7, and then clearing power gives 3.
  value_.valueIs(b ? (value_.value() | bit) : (value_.value() & ~bit));
  return nullptr;
}

Ptr<GenericIf> SystemReset::ResetType_GenericIf_::GenericIf_Is(SystemResetType value, bool isConst) {
  Ptr<GenericIf> h(new ResetType_GenericIf_(value, isConst));
  h->hasNotificationActiveIs(true);
  return h;
}

Ptr<GenericIf> NmiHandlerType_GenericIf_::GenericIf_Is(NmiHandlerType value, bool isConst) {
  Ptr<GenericIf> h(new NmiHandlerType_GenericIf_(value, isConst));
  h->hasNotificationActiveIs(true);
  return h;
}

}  // namespace Hardware::Mox
