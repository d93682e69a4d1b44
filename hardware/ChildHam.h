// The child HAM of an implementation: the HAM at the implementation's register block, through
// which its register accesses go.
#pragma once

#include <cstdint>

#include <hwmox/platform/fru/Ham.h>

namespace Hardware {

// The accessors of the child HAM of an implementation type Self, which derives from this and
// holds the child as ham_ (a Kiv::SingleChild of Fru::Ham, naming this class a friend); Base is the
// implementation's base in the hardware-access layer. Whether a change of the child is told to
// Self's reactors is the slot's to say (its handler).
template <class Self, class Base>
class ChildHamOf : public Base {
 public:
  using Base::Base;

  Kiv::Ptr<Fru::Ham> ham() const { return self().ham_.get(self()); }
  // Keeps the child when name, kind, base (by identity), offset, size and filename are all equal
  // (one change); otherwise the old one loses its parent and a new one takes its place (two
  // changes; one when there was none).
  Kiv::Ptr<Fru::Ham> hamIs(Kiv::Name const& name, Fru::HamType kind, Kiv::Ptr<Fru::Ham> const& base, uint32_t offset,
                           uint32_t size, Kiv::String8 const& filename) {
    return self().ham_.instantiate(self(), name, kind, base, offset, size, filename);
  }
  // A new child HAM with its parent set, not stored.
  Kiv::Ptr<Fru::Ham> newHam(Kiv::Name const& name, Fru::HamType kind, Kiv::Ptr<Fru::Ham> const& base, uint32_t offset,
                            uint32_t size, Kiv::String8 const& filename) {
    return self().ham_.create(self(), name, kind, base, offset, size, filename);
  }
  Kiv::Ptr<Fru::Ham> hamDel() { return self().ham_.del(self()); }

 protected:
  ~ChildHamOf() override = default;
  // The child HAM's implementation, taken afresh for each register access. No HAM, or a HAM
  // without implementation, raises Kiv::RangeException and nothing is accessed.
  Fru::HamImpl& registers() const { return Fru::kivRequireHamImpl(self().ham_.raw(), this->kivName()); }

 private:
  Self& self() { return static_cast<Self&>(*this); }
  Self const& self() const { return static_cast<Self const&>(*this); }
};

}  // namespace Hardware
