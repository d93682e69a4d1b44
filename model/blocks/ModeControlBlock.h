// Hardware::Mox::ModeControlBlock: the mode-control block of a device, the single child
// modeControlBlock of a MoxConfig.
#pragma once

#include <tuple>

#include "platform/kiv/Pattern.h"
#include "platform/kiv/Type.h"

namespace Hardware::Mox {

class ModeControlBlock : public Kiv::Entity {
 public:
  class NotifieeConst : public Kiv::NotifieeConstOf<ModeControlBlock> {};
  class Notifiee : public Kiv::NotifieeOf<ModeControlBlock, NotifieeConst> {};
  class _Type;

  explicit ModeControlBlock(Kiv::Name const& name) : Entity(name) {}

  static constexpr auto kivCtorParams() { return std::tuple<>(); }
  static Kiv::KivType const* _fwkType();
  Kiv::KivType const* fwkType() const override { return _fwkType(); }
  void zeroReferencesIs(bool) override { Kiv::notifyZeroReferences<NotifieeConst>(*this); }
  bool kivHasAttrLogInterface() const override { return true; }
};

}  // namespace Hardware::Mox
