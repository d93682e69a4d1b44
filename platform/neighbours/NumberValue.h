// Neighbours::NumberValue: what the neighbours' one-number value classes share (Units::Celsius and
// the MDIO addressing bytes of Mdio.h). Self is the class, Number the number it holds; the class
// adds its type object and whatever else is its own.
//
//   class BusId : public Neighbours::NumberValue<BusId, uint8_t> {
//    public:
//     using NumberValue::NumberValue;
//     static Kiv::KivType const* _fwkType();
//   };
#pragma once

namespace Neighbours {

template <class Self, class Number>
class NumberValue {
 public:
  // Zero unless made from a number.
  constexpr NumberValue() noexcept = default;
  constexpr explicit NumberValue(Number v) noexcept : value_(v) {}
  constexpr Number value() const noexcept { return value_; }
  // Equal when the numbers are; for a floating-point number IEEE equality: +0.0 equals -0.0, a NaN
  // equals nothing.
  friend constexpr bool operator==(Self a, Self b) noexcept { return a.value_ == b.value_; }

 private:
  Number value_ = 0;
};

}  // namespace Neighbours
