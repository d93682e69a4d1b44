// Hardware::Mox::Config: the root of the configuration tree, one MoxConfig per device in its keyed
// collection moxConfig. Each entry names its device's MoxStatus through its constructor parameter
// status; nothing else ties the two trees together.
#pragma once

#include <hwmox/model/device/MoxConfig.h>
#include <hwmox/model/status/MoxStatus.h>
#include <hwmox/platform/kiv/Pattern.h>
#include <hwmox/platform/kiv/Table.h>
#include <hwmox/platform/kiv/Type.h>

namespace Hardware::Mox {

class Config : public Kiv::EntityOf<Config> {
 public:
  static constexpr Kiv::AttributeId kMoxConfig = 258;

  class NotifieeConst : public Kiv::NotifieeConstOf<Config> {
   public:
    virtual void onMoxConfig(Kiv::Name) {}
    virtual void onMoxConfigkivImmediate() {}
    virtual void onMoxConfig() {}

   private:
    // Key slot of moxConfig, kept for the runtime's deferred delivery.
    Kiv::Name kivKeyMoxConfig_;
  };
  class Notifiee : public Kiv::NotifieeOf<Config, NotifieeConst> {};
  class _Type;
  class GenericIf_;

 private:
  using MoxConfigCollection =
      Kiv::ChildCollection<Config, MoxConfig, kMoxConfig, Kiv::keyed<Kiv::Name>(&NotifieeConst::onMoxConfig)>;

 public:
  using MoxConfigIterator = MoxConfigCollection::Iterator;

  explicit Config(Kiv::Name const& name) : EntityOf(name) {}

  // An existing entry is kept only when its status is the very same object (or both are null);
  // the status's name is not looked at.
  Kiv::Ptr<MoxConfig> moxConfig(Kiv::Name const& name) const { return moxConfig_.lookup(*this, name); }
  Kiv::Ptr<MoxConfig> moxConfigIs(Kiv::Name const& name, Kiv::Ptr<MoxStatus> const& status) {
    return moxConfig_.instantiate(*this, name, status);
  }
  Kiv::Ptr<MoxConfig> newMoxConfig(Kiv::Name const& name, Kiv::Ptr<MoxStatus> const& status) {
    return moxConfig_.create(*this, name, status);
  }
  Kiv::Ptr<MoxConfig> moxConfigDel(Kiv::Name const& name) { return moxConfig_.del(*this, name); }
  Kiv::Ptr<MoxConfig> moxConfigDel(MoxConfigIterator& it) { return moxConfig_.del(*this, it); }
  void moxConfigDelAll() { moxConfig_.delAll(*this); }
  void moxConfigNotify(Kiv::Name const& name) const { moxConfig_.notify(*this, name); }
  MoxConfigIterator moxConfigIter() const { return moxConfig_.begin(); }

  // The attributes in registration order (platform/kiv/Table.h).
  static constexpr auto kivDescription() {
    return Kiv::describe<Config>("Hardware::Mox::Config", &Kiv::Entity::_fwkType, Kiv::hasAttrLogInterfaceRow(),
                                 Kiv::collection<&Config::moxConfig_>(kMoxConfig, "moxConfig"));
  }
  static Kiv::KivType const* _fwkType();
  // The stream adapter, in serialization/ (the runtime's hook makes it on a log).
  class KivNboAttrLogSa;

 protected:
  ~Config() override;

 private:
  MoxConfigCollection moxConfig_;
};

}  // namespace Hardware::Mox
