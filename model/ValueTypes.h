// The model's plain value types: the kind of a system reset, the NMI handler of the device driver,
// and the cause of the device's last reset.
//
// They live here under their own names because the entities that own them come later;
// SystemReset and MoxStatus expose them under the nested names the model uses:
//
//   class SystemReset ... {
//     using ResetType = SystemResetType;
//     static ResetType ResetTypeInstance(unsigned int v) { return resetTypeInstance(v); }
//     static ResetType ResetTypeInstance(Kiv::String8 v) { return resetTypeInstance(v); }
//   };
//   class MoxStatus ... { using ResetCause = MoxStatusResetCause; };
//
// Text forms: an enumeration is its name in single quotes ('soft'); a reset cause is
//   Value('Hardware::Mox::MoxStatus::ResetCause', ** {'soft': True, 'watchdog': False, 'power': True, 'value': 5})
// and Kiv::strepToValue reads each of them back from a whole text.
#pragma once

#include <compare>
#include <cstdint>
#include <iosfwd>

#include <hwmox/platform/kiv/Codec.h>
#include <hwmox/platform/kiv/String.h>
#include <hwmox/platform/kiv/Table.h>
#include <hwmox/platform/kiv/Text.h>

namespace Kiv {
class KivType;
}

namespace Hardware::Mox {

// Held in a u32; a word that is no enumerator (from a peer's attribute log) is kept as it is.
enum class SystemResetType : uint32_t { soft = 0, hard = 1 };

// Held in a u32; 0 is no enumerator.
enum class NmiHandlerType : uint32_t { pchGpio = 1, kabiniGpio = 2, sb800Gpio = 3, broadwellPchGpio = 4 };

inline constexpr Kiv::EnumEntry kSystemResetTypeEnumerators[] = {{0, "soft"}, {1, "hard"}};
inline constexpr Kiv::EnumTable kSystemResetTypeEnum{"Hardware::Mox::SystemReset::ResetType",
                                                     kSystemResetTypeEnumerators};
inline constexpr Kiv::EnumEntry kNmiHandlerTypeEnumerators[] = {
    {1, "pchGpio"}, {2, "kabiniGpio"}, {3, "sb800Gpio"}, {4, "broadwellPchGpio"}};
inline constexpr Kiv::EnumTable kNmiHandlerTypeEnum{"Hardware::Mox::NmiHandlerType", kNmiHandlerTypeEnumerators};

// The type objects of the two enumerations (registration/), made by their getters:
// SystemReset::_fwkType_ResetType() and _fwkType_NmiHandlerType().
class SystemReset_ResetType__Type;
class NmiHandlerType__Type;
class NmiHandlerType_GenericIf_;  // its value handle (reflection/ValueHandles.h)
Kiv::KivType const* _fwkType_NmiHandlerType();
Kiv::KivType const* _fwkType_SystemResetType();  // the same as SystemReset::_fwkType_ResetType()

// Raise RangeException "SystemReset::ResetType" for a number, "ResetType" for a name that is none.
SystemResetType resetTypeInstance(unsigned int v);
SystemResetType resetTypeInstance(Kiv::String8 name);
// Raise RangeException "NmiHandlerType" for a number or a name that is none.
NmiHandlerType NmiHandlerTypeInstance(unsigned int v);
NmiHandlerType NmiHandlerTypeInstance(Kiv::String8 name);

// The enumerator's name; any other word as "SystemReset::ResetType(2)" or "NmiHandlerType(0)".
Kiv::String8 stringValue(SystemResetType v);
Kiv::String8 stringValue(NmiHandlerType v);
// The name in single quotes.
Kiv::String8 valueToStrep(SystemResetType const& v);
Kiv::String8 valueToStrep(NmiHandlerType const& v);
// The name, without quotes.
std::ostream& operator<<(std::ostream& os, SystemResetType const& v);
std::ostream& operator<<(std::ostream& os, NmiHandlerType const& v);
// Read one quoted name and convert it as the instance functions do; the pointer only selects the type.
SystemResetType sequenceToValue(Kiv::String8::IteratorConst& it, Kiv::String8::IteratorConst const& end,
                                SystemResetType*);
NmiHandlerType sequenceToValue(Kiv::String8::IteratorConst& it, Kiv::String8::IteratorConst const& end,
                               NmiHandlerType*);

// Why the device was last reset: a bit set in one u32 word. Bits 3 and up have no name. A word
// above 7 is refused only where a reset cause is read (text, attribute log, reflective argument
// list); made from a word here, it is held unchecked.
class MoxStatusResetCause {
 public:
  static constexpr uint32_t kivEmpty = 0;
  static constexpr uint32_t soft_ = 1;
  static constexpr uint32_t watchdog_ = 2;
  static constexpr uint32_t power_ = 4;
  static constexpr uint32_t kivUniversal = 7;

  constexpr MoxStatusResetCause() noexcept = default;
  constexpr explicit MoxStatusResetCause(uint32_t word) noexcept : value_(word) {}
  // Reads the text form and the white space after it, and moves `it` behind them. Members may come
  // in any order, repeat or be missing; each acts on the word as the ones before it left it.
  // On failure raises RangeException and leaves `it` where it was.
  MoxStatusResetCause(Kiv::String8::IteratorConst& it, Kiv::String8::IteratorConst const& end);

  constexpr bool soft() const noexcept { return (value_ & soft_) != 0; }
  constexpr bool watchdog() const noexcept { return (value_ & watchdog_) != 0; }
  constexpr bool power() const noexcept { return (value_ & power_) != 0; }
  constexpr uint32_t value() const noexcept { return value_; }
  constexpr void softIs(bool b) noexcept { bitIs(soft_, b); }
  constexpr void watchdogIs(bool b) noexcept { bitIs(watchdog_, b); }
  constexpr void powerIs(bool b) noexcept { bitIs(power_, b); }
  constexpr void valueIs(uint32_t word) noexcept { value_ = word; }

  // By the whole word, unsigned.
  constexpr bool operator==(MoxStatusResetCause const&) const noexcept = default;
  constexpr std::strong_ordering operator<=>(MoxStatusResetCause const&) const noexcept = default;

  class _Type;
  class GenericIf_;  // its value handle (reflection/ValueHandles.h)
  static Kiv::KivType const* _fwkType();
  Kiv::KivType const* fwkType() const { return _fwkType(); }

  // Made from its word; the attributes in registration order (platform/kiv/Table.h), "hash" 0 and
  // the constants after the bits and the word.
  static constexpr auto kivCtorSignature() { return Kiv::ctorSignature<uint32_t>("value"); }
  static constexpr auto kivDescription();

 private:
  constexpr void bitIs(uint32_t bit, bool b) noexcept { value_ = b ? (value_ | bit) : (value_ & ~bit); }
  uint32_t value_ = 0;
};

Kiv::String8 valueToStrep(MoxStatusResetCause const& v);
// Writes exactly the text of valueToStrep.
std::ostream& operator<<(std::ostream& os, MoxStatusResetCause const& v);

}  // namespace Hardware::Mox

template <>
struct Kiv::ValueTraits<Hardware::Mox::SystemResetType>
    : Kiv::EnumValueTraits<Hardware::Mox::SystemResetType, Hardware::Mox::kSystemResetTypeEnum> {
  static constexpr KivType const* (*type)() = &Hardware::Mox::_fwkType_SystemResetType;
};
template <>
struct Kiv::ValueTraits<Hardware::Mox::NmiHandlerType>
    : Kiv::EnumValueTraits<Hardware::Mox::NmiHandlerType, Hardware::Mox::kNmiHandlerTypeEnum> {
  static constexpr KivType const* (*type)() = &Hardware::Mox::_fwkType_NmiHandlerType;
};
// On the log: the word as a u32; a word above 7 is refused, moving nothing. The writer refuses it
// too, so that what one end writes the other takes.
template <>
struct Kiv::ValueTraits<Hardware::Mox::MoxStatusResetCause> {
  static constexpr char const* name = "Hardware::Mox::MoxStatus::ResetCause";
  static void encode(NboAttrLog::Encoder& out, Hardware::Mox::MoxStatusResetCause v) {
    if (v.value() > Hardware::Mox::MoxStatusResetCause::kivUniversal) {
      throwRangeException("ResetCause::value > 0x7 not allowed");
    }
    out.u32(v.value());
  }
  static Hardware::Mox::MoxStatusResetCause decode(NboAttrLog::In& in) {
    std::size_t const start = in.position();
    uint32_t const word = in.nextU32();
    if (word > Hardware::Mox::MoxStatusResetCause::kivUniversal) {
      in.rewind(start);
      throwRangeException("ResetCause::value > 0x7 not allowed");
    }
    return Hardware::Mox::MoxStatusResetCause(word);
  }
};

// Defined here, after the traits that give the type its codec.
constexpr auto Hardware::Mox::MoxStatusResetCause::kivDescription() {
  using R = MoxStatusResetCause;
  using Kiv::flags::kValueBit;
  using Kiv::flags::kValueConstant;
  using Kiv::flags::kValueNamedConstant;
  return Kiv::describeValue<R>(
      "Hardware::Mox::MoxStatus::ResetCause",
      Kiv::plain(2, "soft", Kiv::AttrForm::kValue, &Kiv::Builtin<bool>::_fwkType, kValueBit),
      Kiv::plain(3, "watchdog", Kiv::AttrForm::kValue, &Kiv::Builtin<bool>::_fwkType, kValueBit),
      Kiv::plain(4, "power", Kiv::AttrForm::kValue, &Kiv::Builtin<bool>::_fwkType, kValueBit),
      Kiv::plain(5, "value", Kiv::AttrForm::kValue, &Kiv::Builtin<unsigned int>::_fwkType,
                 Kiv::flags::kValueWord),
      Kiv::plain(0, "hash", Kiv::AttrForm::kValue, &Kiv::Builtin<unsigned int>::_fwkType,
                 Kiv::flags::kValueHash),
      Kiv::constantOf<R>(6, "soft_", kValueNamedConstant), Kiv::constantOf<R>(7, "watchdog_", kValueNamedConstant),
      Kiv::constantOf<R>(8, "power_", kValueNamedConstant), Kiv::constantOf<R>(9, "kivUniversal", kValueConstant),
      Kiv::constantOf<R>(10, "kivEmpty", kValueConstant));
}
