// Hardware::Mox::Status: the root of the status tree, one MoxStatus per device in its keyed
// collection moxStatus. A root has no parent and owns the whole tree below it.
#pragma once

#include <hwmox/model/status/MoxStatus.h>
#include <hwmox/platform/kiv/Pattern.h>
#include <hwmox/platform/kiv/Table.h>
#include <hwmox/platform/kiv/Type.h>

namespace Hardware::Mox {

class Status : public Kiv::EntityOf<Status> {
 public:
  static constexpr Kiv::AttributeId kMoxStatus = 258;

  class NotifieeConst : public Kiv::NotifieeConstOf<Status> {
   public:
    virtual void onMoxStatus(Kiv::Name) {}
    virtual void onMoxStatuskivImmediate() {}
    virtual void onMoxStatus() {}

   private:
    // Key slot of moxStatus, kept for the runtime's deferred delivery.
    Kiv::Name kivKeyMoxStatus_;
  };
  class Notifiee : public Kiv::NotifieeOf<Status, NotifieeConst> {};
  class _Type;
  class GenericIf_;
  // The stream adapter (serialization/, by family).
  class KivNboAttrLogSa;

 private:
  // A MoxStatus is made from its name alone: there is nothing to compare.
  using MoxStatusCollection =
      Kiv::ChildCollection<Status, MoxStatus, kMoxStatus, Kiv::keyed<Kiv::Name>(&NotifieeConst::onMoxStatus),
                           Kiv::Match::kByName>;

 public:
  using MoxStatusIterator = MoxStatusCollection::Iterator;

  explicit Status(Kiv::Name const& name) : EntityOf(name) {}

  Kiv::Ptr<MoxStatus> moxStatus(Kiv::Name const& name) const { return moxStatus_.lookup(*this, name); }
  Kiv::Ptr<MoxStatus> moxStatusIs(Kiv::Name const& name) { return moxStatus_.instantiate(*this, name); }
  Kiv::Ptr<MoxStatus> newMoxStatus(Kiv::Name const& name) { return moxStatus_.create(*this, name); }
  Kiv::Ptr<MoxStatus> moxStatusDel(Kiv::Name const& name) { return moxStatus_.del(*this, name); }
  Kiv::Ptr<MoxStatus> moxStatusDel(MoxStatusIterator& it) { return moxStatus_.del(*this, it); }
  void moxStatusDelAll() { moxStatus_.delAll(*this); }
  void moxStatusNotify(Kiv::Name const& name) const { moxStatus_.notify(*this, name); }
  MoxStatusIterator moxStatusIter() const { return moxStatus_.begin(); }

  // The attributes in registration order (platform/kiv/Table.h).
  static constexpr auto kivDescription() {
    return Kiv::describe<Status>("Hardware::Mox::Status", &Kiv::Entity::_fwkType, Kiv::hasAttrLogInterfaceRow(),
                                 Kiv::collection<&Status::moxStatus_>(kMoxStatus, "moxStatus"));
  }
  static Kiv::KivType const* _fwkType();

 protected:
  ~Status() override;

 private:
  MoxStatusCollection moxStatus_;
};

}  // namespace Hardware::Mox
