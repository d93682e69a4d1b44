// The model's value types: conversions, text forms and parsers.
#include <hwmox/model/ValueTypes.h>

#include <ostream>
#include <string>
#include <string_view>

#include <hwmox/platform/kiv/Exception.h>

namespace Hardware::Mox {

namespace {

using It = Kiv::String8::IteratorConst;

struct NmiName {
  NmiHandlerType value;
  char const* name;
};
constexpr NmiName kNmiNames[] = {
    {NmiHandlerType::pchGpio, "pchGpio"},
    {NmiHandlerType::kabiniGpio, "kabiniGpio"},
    {NmiHandlerType::sb800Gpio, "sb800Gpio"},
    {NmiHandlerType::broadwellPchGpio, "broadwellPchGpio"},
};

// The fallback names print the word as a signed int.
int signedWord(uint32_t w) { return static_cast<int>(w); }

}  // namespace

SystemResetType resetTypeInstance(unsigned int v) {
  if (v > static_cast<unsigned int>(SystemResetType::hard)) Kiv::throwRangeException("SystemReset::ResetType");
  return static_cast<SystemResetType>(v);
}

SystemResetType resetTypeInstance(Kiv::String8 name) {
  if (name.view() == "soft") return SystemResetType::soft;
  if (name.view() == "hard") return SystemResetType::hard;
  Kiv::throwRangeException("ResetType");
}

NmiHandlerType NmiHandlerTypeInstance(unsigned int v) {
  for (NmiName const& n : kNmiNames) {
    if (static_cast<unsigned int>(n.value) == v) return n.value;
  }
  Kiv::throwRangeException("NmiHandlerType");
}

NmiHandlerType NmiHandlerTypeInstance(Kiv::String8 name) {
  for (NmiName const& n : kNmiNames) {
    if (name.view() == n.name) return n.value;
  }
  Kiv::throwRangeException("NmiHandlerType");
}

Kiv::String8 stringValue(SystemResetType v) {
  switch (v) {
    case SystemResetType::soft:
      return "soft";
    case SystemResetType::hard:
      return "hard";
  }
  return Kiv::format("SystemReset::ResetType(%d)", signedWord(static_cast<uint32_t>(v)));
}

Kiv::String8 stringValue(NmiHandlerType v) {
  for (NmiName const& n : kNmiNames) {
    if (n.value == v) return n.name;
  }
  return Kiv::format("NmiHandlerType(%d)", signedWord(static_cast<uint32_t>(v)));
}

Kiv::String8 valueToStrep(SystemResetType const& v) { return "'" + stringValue(v) + std::string_view("'"); }
Kiv::String8 valueToStrep(NmiHandlerType const& v) { return "'" + stringValue(v) + std::string_view("'"); }

std::ostream& operator<<(std::ostream& os, SystemResetType const& v) { return os << stringValue(v); }
std::ostream& operator<<(std::ostream& os, NmiHandlerType const& v) { return os << stringValue(v); }

SystemResetType sequenceToValue(It& it, It const& end, SystemResetType*) {
  It p = it;
  SystemResetType v = resetTypeInstance(Kiv::sequenceToValue(p, end, static_cast<Kiv::String8*>(nullptr)));
  it = p;
  return v;
}

NmiHandlerType sequenceToValue(It& it, It const& end, NmiHandlerType*) {
  It p = it;
  NmiHandlerType v = NmiHandlerTypeInstance(Kiv::sequenceToValue(p, end, static_cast<Kiv::String8*>(nullptr)));
  it = p;
  return v;
}

MoxStatusResetCause::MoxStatusResetCause(It& it, It const& end) {
  // Read on a copy so that a failure leaves the caller's position alone.
  It p = it;
  Kiv::needString(p, end, " Value");
  Kiv::needString(p, end, " (");
  Kiv::needString(p, end, " 'Hardware::Mox::MoxStatus::ResetCause'");
  Kiv::needString(p, end, " ,");
  Kiv::needString(p, end, " **");
  Kiv::needString(p, end, " {");
  // The word is built in 64 bits: `value` takes the whole number read, so that a number above
  // 2^32 or below 0 cannot pass the limit check through its low 32 bits.
  uint64_t word = 0;
  for (bool first = true;; first = false) {
    Kiv::needString(p, end, " ");
    if (p >= end) Kiv::throwRangeException("premature end of value type ResetCause");
    if (*p == '}') {
      Kiv::needString(p, end, "} ");
      Kiv::needString(p, end, ") ");
      if (word > kivUniversal) Kiv::throwRangeException("ResetCause::value > 0x7 not allowed");
      break;
    }
    if (!first) Kiv::needString(p, end, ", ");
    Kiv::String8 name = Kiv::sequenceToValue(p, end, static_cast<Kiv::String8*>(nullptr));
    Kiv::needString(p, end, " : ");
    uint64_t bit = 0;
    if (name.view() == "soft") {
      bit = soft_;
    } else if (name.view() == "watchdog") {
      bit = watchdog_;
    } else if (name.view() == "power") {
      bit = power_;
    } else if (name.view() == "value") {
      long long n;
      try {
        n = Kiv::sequenceToValue(p, end, static_cast<long long*>(nullptr));
      } catch (Kiv::RangeException const& e) {
        Kiv::rethrowFromDeserializeAttr(e, name.c_str());
      }
      word = static_cast<uint64_t>(n);
      continue;
    } else {
      Kiv::throwRangeException("ResetCause has no such attribute: " + name);
    }
    bool set = false;
    Kiv::deserializeAttr<bool>(p, end, &set, name.c_str());
    word = set ? (word | bit) : (word & ~bit);
  }
  value_ = static_cast<uint32_t>(word);
  it = p;
}

Kiv::String8 valueToStrep(MoxStatusResetCause const& v) {
  std::string s = "Value('Hardware::Mox::MoxStatus::ResetCause', ** {'soft': ";
  s += Kiv::valueToStrep(v.soft()).view();
  s += ", 'watchdog': ";
  s += Kiv::valueToStrep(v.watchdog()).view();
  s += ", 'power': ";
  s += Kiv::valueToStrep(v.power()).view();
  s += ", 'value': ";
  s += Kiv::valueToStrep(static_cast<unsigned long long>(v.value())).view();
  s += "})";
  return Kiv::String8(s);
}

std::ostream& operator<<(std::ostream& os, MoxStatusResetCause const& v) { return os << valueToStrep(v); }

}  // namespace Hardware::Mox
