// Value codecs: what a generic engine (a reflective handle, a stream adapter, a table-driven test)
// needs to act on a value it knows only through its type object. Every value type has one codec,
// made at compile time from the type's ValueTraits, and its type object points to it:
//
//   Kiv::ValueCodec const* c = Kiv::Builtin<unsigned int>::_fwkType()->codec();  // &Kiv::codecOf<uint32_t>
//   uint32_t v = 0x10;
//   std::vector<uint8_t> bytes;
//   Kiv::NboAttrLog::Encoder out(bytes);
//   c->encode(out, &v);                // 00 00 00 10
//   c->text(&v);                       // "16"
//
// A codec works on untyped slots: a slot is an object of the value's C++ type (construct makes the
// empty value in raw storage of size bytes, destroy ends it). Decoding reads from an attribute-log
// input as attrlog/ATTRLOG.md describes it and raises, moving nothing, on a malformed or short record. An
// enum decodes a number its table does not know as that raw number and counts it on the input
// (unknownEnumsInc), so a newer peer's values pass through unchanged; the text reader and the
// range check refuse it.
//
// A type gets its codec by a ValueTraits<T> specialisation beside the type, giving its registered
// name, encode and decode, and for an enum its EnumTable; text and equality come from the type's
// own valueToStrep and ==, the text reader from strepToValue where the type has a reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <span>
#include <string_view>
#include <type_traits>

#include <hwmox/platform/kiv/attrlog/AttrLog.h>
#include <hwmox/platform/kiv/Exception.h>
#include <hwmox/platform/kiv/String.h>
#include <hwmox/platform/kiv/Text.h>

namespace Kiv {

// ---- enum tables ------------------------------------------------------------------------------

struct EnumEntry {
  uint32_t value;
  char const* name;
};

// The enumerators of one enum type, in declaration order.
struct EnumTable {
  char const* typeName;
  std::span<EnumEntry const> entries;

  constexpr EnumEntry const* find(uint32_t value) const {
    for (EnumEntry const& e : entries) {
      if (e.value == value) return &e;
    }
    return nullptr;
  }
  constexpr EnumEntry const* find(std::string_view name) const {
    for (EnumEntry const& e : entries) {
      if (name == e.name) return &e;
    }
    return nullptr;
  }
  constexpr bool contains(uint32_t value) const { return find(value) != nullptr; }
  // The value, or RangeException naming the type for a number that is no enumerator.
  uint32_t checked(uint32_t value) const {
    if (!contains(value)) throwRangeException(String8(typeName) + "(" + valueToStrep(value) + ") is no enumerator");
    return value;
  }
};

// ---- value traits -----------------------------------------------------------------------------

// Specialised per value type: static constexpr char const* name (the name the type is registered
// under), static void encode(NboAttrLog::Encoder&, T const&), static T decode(NboAttrLog::In&) and,
// for enums, static constexpr EnumTable const* enums. How a value's record travels is the type's
// too: static constexpr uint32_t kFixedLength, the bytes of a value whose record has a fixed
// length (none: a variable-length record, the default), and static constexpr bool kText for a
// text, which travels in pieces. A value whose every encoding takes the same bytes although its
// record is variable-length (a double) says so with static constexpr uint32_t kEncodedSize.
template <class T>
struct ValueTraits;

template <class T>
concept HasValueTraits = requires {
  ValueTraits<T>::name;
};

template <>
struct ValueTraits<bool> {
  static constexpr char const* name = "bool";
  static constexpr uint32_t kFixedLength = 1;
  static void encode(NboAttrLog::Encoder& out, bool v) { out.boolean(v); }
  static bool decode(NboAttrLog::In& in) { return in.nextbool(); }
};
template <>
struct ValueTraits<uint8_t> {
  static constexpr char const* name = "U8";
  static constexpr uint32_t kFixedLength = 1;
  static void encode(NboAttrLog::Encoder& out, uint8_t v) { out.u8(v); }
  static uint8_t decode(NboAttrLog::In& in) { return in.nextU8(); }
};
template <>
struct ValueTraits<uint16_t> {
  static constexpr char const* name = "U16";
  static constexpr uint32_t kFixedLength = 2;
  static void encode(NboAttrLog::Encoder& out, uint16_t v) { out.u16(v); }
  static uint16_t decode(NboAttrLog::In& in) { return in.nextU16(); }
};
template <>
struct ValueTraits<uint32_t> {
  static constexpr char const* name = "U32";
  static constexpr uint32_t kFixedLength = 4;
  static void encode(NboAttrLog::Encoder& out, uint32_t v) { out.u32(v); }
  static uint32_t decode(NboAttrLog::In& in) { return in.nextU32(); }
};
// On the log: the two's-complement bits as a u32.
template <>
struct ValueTraits<int> {
  static constexpr char const* name = "I32";
  static constexpr uint32_t kFixedLength = 4;
  static void encode(NboAttrLog::Encoder& out, int v) { out.u32(static_cast<uint32_t>(v)); }
  static int decode(NboAttrLog::In& in) { return static_cast<int>(in.nextU32()); }
};
template <>
struct ValueTraits<unsigned long long> {
  static constexpr char const* name = "U64";
  static constexpr uint32_t kFixedLength = 8;
  static void encode(NboAttrLog::Encoder& out, unsigned long long v) { out.u64(v); }
  static unsigned long long decode(NboAttrLog::In& in) { return in.nextU64(); }
};
// Kiv::Seconds is a double; the constructor-argument lists name it so. Its records are marked
// variable-length, as every value's that is neither a number of a fixed width nor an enum.
template <>
struct ValueTraits<double> {
  static constexpr char const* name = "double";
  static constexpr uint32_t kEncodedSize = 8;
  static void encode(NboAttrLog::Encoder& out, double v) { out.real(v); }
  static double decode(NboAttrLog::In& in) { return in.nextDouble(); }
};
template <>
struct ValueTraits<String8> {
  static constexpr char const* name = "Kiv::String";
  static constexpr bool kText = true;
  static void encode(NboAttrLog::Encoder& out, String8 const& v) { out.string(std::string_view(v.data(), v.size())); }
  static String8 decode(NboAttrLog::In& in) { return in.nextString(); }
};
template <>
struct ValueTraits<Name> {
  static constexpr char const* name = "Kiv::Name";
  static constexpr bool kText = true;
  static void encode(NboAttrLog::Encoder& out, Name const& v) { out.string(std::string_view(v.data(), v.size())); }
  static Name decode(NboAttrLog::In& in) { return Name(in.nextString()); }
};

// The traits of an enum held in a u32 whose enumerators kTable lists.
template <class E, EnumTable const& kTable>
struct EnumValueTraits {
  static constexpr char const* name = kTable.typeName;
  static constexpr EnumTable const* enums = &kTable;
  static constexpr uint32_t kFixedLength = 4;
  static void encode(NboAttrLog::Encoder& out, E v) { out.u32(static_cast<uint32_t>(v)); }
  static E decode(NboAttrLog::In& in) {
    uint32_t const raw = in.nextU32();
    if (!kTable.contains(raw)) in.unknownEnumsInc(1);
    return static_cast<E>(raw);
  }
};

// ---- the codec --------------------------------------------------------------------------------

struct ValueCodec {
  char const* typeName;
  std::size_t size;
  std::size_t align;
  void (*construct)(void* slot);
  void (*destroy)(void* slot) noexcept;
  void (*copy)(void* to, void const* from);
  bool (*equal)(void const* a, void const* b);
  void (*encode)(NboAttrLog::Encoder& out, void const* slot);
  void (*decode)(NboAttrLog::In& in, void* slot);
  String8 (*text)(void const* slot);
  // Reads a whole text into the slot; null for a type without a text reader.
  void (*read)(String8 const& text, void* slot);
  EnumTable const* enums;  // null unless an enum
  // A number or an enum: a value made by zeroing its bytes (what construct does) and gone without
  // a call (what destroy does).
  bool scalar;
  // The form of the value's record on the log: its fixed length in bytes, 0 for a variable-length
  // record; and whether the value is a text, sent in pieces.
  uint32_t fixedLength;
  bool isText;
};

namespace detail {

template <class T>
constexpr bool kHasEnums = requires {
  ValueTraits<T>::enums;
};

template <class T>
constexpr EnumTable const* enumsOf() {
  if constexpr (requires { ValueTraits<T>::enums; }) {
    return ValueTraits<T>::enums;
  } else {
    return nullptr;
  }
}

template <class T>
constexpr uint32_t fixedLengthOf() {
  if constexpr (requires { ValueTraits<T>::kFixedLength; }) {
    return ValueTraits<T>::kFixedLength;
  } else {
    return 0;
  }
}

// The bytes every encoding of a T takes, 0 when they differ from value to value.
template <class T>
constexpr uint32_t encodedSizeOf() {
  if constexpr (requires { ValueTraits<T>::kEncodedSize; }) {
    return ValueTraits<T>::kEncodedSize;
  } else {
    return fixedLengthOf<T>();
  }
}

template <class T>
constexpr bool isTextOf() {
  if constexpr (requires { ValueTraits<T>::kText; }) {
    return ValueTraits<T>::kText;
  } else {
    return false;
  }
}

template <class T>
String8 textOf(void const* slot) {
  T const& v = *static_cast<T const*>(slot);
  if constexpr (std::is_same_v<T, uint8_t> || std::is_same_v<T, uint16_t> || std::is_same_v<T, uint32_t>) {
    return Kiv::valueToStrep(static_cast<unsigned long long>(v));
  } else {
    using Kiv::valueToStrep;
    return valueToStrep(v);
  }
}

template <class T>
void readOf(String8 const& text, void* slot) {
  T value;
  if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    long long const wide = strepToValue(text, static_cast<long long*>(nullptr));
    if (wide < std::numeric_limits<T>::min() || wide > std::numeric_limits<T>::max()) {
      throwRangeException(String8(ValueTraits<T>::name) + " " + text + " out of range");
    }
    value = static_cast<T>(wide);
  } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
    unsigned long long const wide = strepToValue(text, static_cast<unsigned long long*>(nullptr));
    if (wide > static_cast<unsigned long long>(static_cast<T>(~T(0)))) {
      throwRangeException(String8(ValueTraits<T>::name) + " " + text + " out of range");
    }
    value = static_cast<T>(wide);
  } else {
    value = strepToValue(text, static_cast<T*>(nullptr));
  }
  *static_cast<T*>(slot) = value;
}

template <class T>
constexpr bool kHasTextReader = std::is_integral_v<T> ||
                                requires(String8::IteratorConst& it, String8::IteratorConst const& end) {
  { sequenceToValue(it, end, static_cast<T*>(nullptr)) } -> std::convertible_to<T>;
}
|| std::is_constructible_v<T, String8::IteratorConst&, String8::IteratorConst const&>;

// An enum reads its quoted enumerator name through its table.
template <class T>
void readEnum(String8 const& text, void* slot) {
  String8 const name = strepToValue(text, static_cast<String8*>(nullptr));
  EnumEntry const* e = enumsOf<T>()->find(std::string_view(name.data(), name.size()));
  if (!e) throwRangeException(String8(enumsOf<T>()->typeName) + " has no enumerator " + name);
  *static_cast<T*>(slot) = static_cast<T>(e->value);
}

template <class T>
constexpr auto readerOf() -> void (*)(String8 const&, void*) {
  if constexpr (kHasTextReader<T>) {
    return &readOf<T>;  // the type's own reader, with its own texts
  } else if constexpr (kHasEnums<T>) {
    return &readEnum<T>;
  } else {
    return nullptr;
  }
}

}  // namespace detail

template <HasValueTraits T>
inline constexpr ValueCodec codecOf{
    ValueTraits<T>::name,
    sizeof(T),
    alignof(T),
    [](void* slot) { ::new (slot) T(); },
    [](void* slot) noexcept { static_cast<T*>(slot)->~T(); },
    [](void* to, void const* from) { *static_cast<T*>(to) = *static_cast<T const*>(from); },
    [](void const* a, void const* b) { return *static_cast<T const*>(a) == *static_cast<T const*>(b); },
    [](NboAttrLog::Encoder& out, void const* slot) { ValueTraits<T>::encode(out, *static_cast<T const*>(slot)); },
    [](NboAttrLog::In& in, void* slot) { *static_cast<T*>(slot) = ValueTraits<T>::decode(in); },
    &detail::textOf<T>,
    detail::readerOf<T>(),
    detail::enumsOf<T>(),
    std::is_arithmetic_v<T> || std::is_enum_v<T>,
    detail::fixedLengthOf<T>(),
    detail::isTextOf<T>(),
};

// A slot of the value type a codec describes, for code that holds values it knows only by codec.
class ValueSlot {
 public:
  explicit ValueSlot(ValueCodec const& codec) : codec_(codec) {
    storage_ = ::operator new(codec.size, std::align_val_t(codec.align));
    try {
      codec.construct(storage_);
    } catch (...) {
      ::operator delete(storage_, std::align_val_t(codec_.align));
      throw;
    }
  }
  ~ValueSlot() {
    codec_.destroy(storage_);
    ::operator delete(storage_, std::align_val_t(codec_.align));
  }
  ValueSlot(ValueSlot const&) = delete;
  ValueSlot& operator=(ValueSlot const&) = delete;

  void* get() noexcept { return storage_; }
  void const* get() const noexcept { return storage_; }
  ValueCodec const& codec() const noexcept { return codec_; }

 private:
  ValueCodec const& codec_;
  void* storage_;
};

}  // namespace Kiv
