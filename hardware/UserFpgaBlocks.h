// The user-FPGA block entities. Hardware::UserFpgaStatusBlock names register outputs under text keys
// (the reference map statusGpo: a null value removes the key); Hardware::UserFpgaProgrammingBlock
// refers to the output programmingDone; Hardware::HwFpgaBogon owns the collections dummySetClearGpo
// and dummyRegisterGpo of the two output types. They hold configuration only: nothing here touches
// a register.
//
//   status->statusGpoIs("done", gpo);      // added, one change, onStatusGpo("done")
//   status->statusGpoIs("done", nullptr);  // removed, one change, onStatusGpo("done")
#pragma once

#include <tuple>

#include <hwmox/hardware/RegisterGpo.h>
#include <hwmox/hardware/SetClearGpo.h>
#include <hwmox/platform/kiv/Pattern.h>
#include <hwmox/platform/kiv/Table.h>
#include <hwmox/platform/kiv/Type.h>

namespace Hardware {

class UserFpgaStatusBlock : public Kiv::Entity {
 public:
  static constexpr Kiv::AttributeId kOffset = 258;
  static constexpr Kiv::AttributeId kStatusGpo = 259;

  class NotifieeConst : public Kiv::NotifieeConstOf<UserFpgaStatusBlock> {
   public:
    virtual void onStatusGpo(Kiv::String8) {}
    virtual void onStatusGpokivImmediate() {}
    virtual void onStatusGpo() {}

   private:
    Kiv::String8 kivKeyStatusGpo_;  // kept for the runtime's deferred delivery
  };
  class Notifiee : public Kiv::NotifieeOf<UserFpgaStatusBlock, NotifieeConst> {};
  class _Type;
  class GenericIf_;
  // The stream adapter (serialization/, by family).
  class KivNboAttrLogSa;

  // A member of statusGpo: a key and the output it names.
  class KivStatusGpo : public Kiv::MapMember<Kiv::String8, Kiv::Ptr<RegisterGpo>> {
    using MapMember::MapMember;
  };

 private:
  using StatusGpoMap = Kiv::ValueMap<UserFpgaStatusBlock, KivStatusGpo, kStatusGpo,
                                     Kiv::keyed<Kiv::String8>(&NotifieeConst::onStatusGpo), Kiv::MapKind::kReferences>;

 public:
  using StatusGpoIterator = StatusGpoMap::Iterator;

  UserFpgaStatusBlock(Kiv::Name const& name, uint32_t offset) : Entity(name), offset_(offset) {}

  uint32_t offset() const { return kivAccessCountInc(), offset_; }

  // statusGpo (reference map): the output under key, or null.
  Kiv::Ptr<RegisterGpo> statusGpo(Kiv::String8 const& key) const { return statusGpo_.get(*this, key); }
  void statusGpoIs(Kiv::String8 const& key, Kiv::Ptr<RegisterGpo> const& value) { statusGpo_.set(*this, key, value); }
  Kiv::Ptr<KivStatusGpo> newStatusGpo(Kiv::String8 const& key, Kiv::Ptr<RegisterGpo> const& value) {
    return statusGpo_.create(key, value);
  }
  Kiv::Ptr<RegisterGpo> statusGpoDel(Kiv::String8 const& key) { return statusGpo_.del(*this, key); }
  Kiv::Ptr<RegisterGpo> statusGpoDel(StatusGpoIterator& it) { return statusGpo_.del(*this, it); }
  void statusGpoDelAll() { statusGpo_.delAll(*this); }
  void statusGpoNotify(Kiv::String8 const& key) const { statusGpo_.notify(*this, key); }
  StatusGpoIterator statusGpoIter() const { return statusGpo_.begin(); }
  uint32_t statusGpos() const { return statusGpo_.size(); }

  static constexpr auto kivCtorParams() {
    return std::make_tuple(Kiv::ctorParam<&UserFpgaStatusBlock::offset>("offset"));
  }
  // The attributes in registration order (platform/kiv/Table.h).
  static constexpr auto kivDescription() {
    return Kiv::describe<UserFpgaStatusBlock>("Hardware::UserFpgaStatusBlock", &Kiv::Entity::_fwkType,
                                              Kiv::hasAttrLogInterfaceRow(),
                                              Kiv::ctorParam<&UserFpgaStatusBlock::offset>(kOffset, "offset"),
                                              Kiv::map<&UserFpgaStatusBlock::statusGpo_>(kStatusGpo, "statusGpo"));
  }
  static Kiv::KivType const* _fwkType();
  Kiv::KivType const* fwkType() const override { return _fwkType(); }
  void zeroReferencesIs(bool) override { Kiv::notifyZeroReferences<NotifieeConst>(*this); }
  bool kivHasAttrLogInterface() const override { return true; }

 protected:
  ~UserFpgaStatusBlock() override;

 private:
  uint32_t const offset_;
  StatusGpoMap statusGpo_;
};

class UserFpgaProgrammingBlock : public Kiv::Entity {
 public:
  static constexpr Kiv::AttributeId kCtrlRegAddr = 258;
  static constexpr Kiv::AttributeId kProgrammingDone = 259;

  class NotifieeConst : public Kiv::NotifieeConstOf<UserFpgaProgrammingBlock> {
   public:
    virtual void onProgrammingDone() {}
  };
  class Notifiee : public Kiv::NotifieeOf<UserFpgaProgrammingBlock, NotifieeConst> {};
  class _Type;
  class GenericIf_;
  // The stream adapter (serialization/, by family).
  class KivNboAttrLogSa;

  UserFpgaProgrammingBlock(Kiv::Name const& name, uint32_t ctrlRegAddr) : Entity(name), ctrlRegAddr_(ctrlRegAddr) {}

  uint32_t ctrlRegAddr() const { return kivAccessCountInc(), ctrlRegAddr_; }
  Kiv::Ptr<RegisterGpo> programmingDone() const { return kivAccessCountInc(), programmingDone_; }
  void programmingDoneIs(Kiv::Ptr<RegisterGpo> const& gpo) {
    Kiv::setAttribute<&NotifieeConst::onProgrammingDone>(*this, programmingDone_, gpo, kProgrammingDone);
  }

  static constexpr auto kivCtorParams() {
    return std::make_tuple(Kiv::ctorParam<&UserFpgaProgrammingBlock::ctrlRegAddr>("ctrlRegAddr"));
  }
  // The attributes in registration order (platform/kiv/Table.h).
  static constexpr auto kivDescription() {
    return Kiv::describe<UserFpgaProgrammingBlock>(
        "Hardware::UserFpgaProgrammingBlock", &Kiv::Entity::_fwkType, Kiv::hasAttrLogInterfaceRow(),
        Kiv::ctorParam<&UserFpgaProgrammingBlock::ctrlRegAddr>(kCtrlRegAddr, "ctrlRegAddr"),
        Kiv::settable<&UserFpgaProgrammingBlock::programmingDone, &UserFpgaProgrammingBlock::programmingDoneIs>(
            kProgrammingDone, "programmingDone"));
  }
  static Kiv::KivType const* _fwkType();
  Kiv::KivType const* fwkType() const override { return _fwkType(); }
  void zeroReferencesIs(bool) override { Kiv::notifyZeroReferences<NotifieeConst>(*this); }
  bool kivHasAttrLogInterface() const override { return true; }

 protected:
  ~UserFpgaProgrammingBlock() override;

 private:
  uint32_t const ctrlRegAddr_;
  Kiv::Ptr<RegisterGpo> programmingDone_;
};

class HwFpgaBogon : public Kiv::Entity {
 public:
  static constexpr Kiv::AttributeId kDummySetClearGpo = 258;
  static constexpr Kiv::AttributeId kDummyRegisterGpo = 259;

  class NotifieeConst : public Kiv::NotifieeConstOf<HwFpgaBogon> {
   public:
    virtual void onDummySetClearGpo(Kiv::Name) {}
    virtual void onDummySetClearGpokivImmediate() {}
    virtual void onDummySetClearGpo() {}
    virtual void onDummyRegisterGpo(Kiv::Name) {}
    virtual void onDummyRegisterGpokivImmediate() {}
    virtual void onDummyRegisterGpo() {}

   private:
    Kiv::Name kivKeyDummySetClearGpo_, kivKeyDummyRegisterGpo_;  // kept for the runtime's deferred delivery
  };
  class Notifiee : public Kiv::NotifieeOf<HwFpgaBogon, NotifieeConst> {};
  class _Type;
  class GenericIf_;
  // The stream adapter (serialization/, by family).
  class KivNboAttrLogSa;

 private:
  using DummySetClearGpoCollection = Kiv::ChildCollection<HwFpgaBogon, SetClearGpo, kDummySetClearGpo,
                                                          Kiv::keyed<Kiv::Name>(&NotifieeConst::onDummySetClearGpo)>;
  using DummyRegisterGpoCollection = Kiv::ChildCollection<HwFpgaBogon, RegisterGpo, kDummyRegisterGpo,
                                                          Kiv::keyed<Kiv::Name>(&NotifieeConst::onDummyRegisterGpo)>;

 public:
  using DummySetClearGpoIterator = DummySetClearGpoCollection::Iterator;
  using DummyRegisterGpoIterator = DummyRegisterGpoCollection::Iterator;

  explicit HwFpgaBogon(Kiv::Name const& name) : Entity(name) {}

  // dummySetClearGpo (keyed collection)
  Kiv::Ptr<SetClearGpo> dummySetClearGpo(Kiv::Name const& name) const { return dummySetClearGpo_.lookup(*this, name); }
  Kiv::Ptr<SetClearGpo> dummySetClearGpoIs(Kiv::Name const& name, Kiv::Ptr<Fru::Ham> const& ham, uint32_t offset,
                                           uint8_t bit) {
    return dummySetClearGpo_.instantiate(*this, name, ham, offset, bit);
  }
  Kiv::Ptr<SetClearGpo> newDummySetClearGpo(Kiv::Name const& name, Kiv::Ptr<Fru::Ham> const& ham, uint32_t offset,
                                            uint8_t bit) {
    return dummySetClearGpo_.create(*this, name, ham, offset, bit);
  }
  Kiv::Ptr<SetClearGpo> dummySetClearGpoDel(Kiv::Name const& name) { return dummySetClearGpo_.del(*this, name); }
  Kiv::Ptr<SetClearGpo> dummySetClearGpoDel(DummySetClearGpoIterator& it) { return dummySetClearGpo_.del(*this, it); }
  void dummySetClearGpoDelAll() { dummySetClearGpo_.delAll(*this); }
  void dummySetClearGpoNotify(Kiv::Name const& name) const { dummySetClearGpo_.notify(*this, name); }
  DummySetClearGpoIterator dummySetClearGpoIter() const { return dummySetClearGpo_.begin(); }
  uint32_t dummySetClearGpos() const { return dummySetClearGpo_.size(); }

  // dummyRegisterGpo (keyed collection)
  Kiv::Ptr<RegisterGpo> dummyRegisterGpo(Kiv::Name const& name) const { return dummyRegisterGpo_.lookup(*this, name); }
  Kiv::Ptr<RegisterGpo> dummyRegisterGpoIs(Kiv::Name const& name, Kiv::Ptr<Fru::Ham> const& ham, uint32_t offset,
                                           uint8_t bit) {
    return dummyRegisterGpo_.instantiate(*this, name, ham, offset, bit);
  }
  Kiv::Ptr<RegisterGpo> newDummyRegisterGpo(Kiv::Name const& name, Kiv::Ptr<Fru::Ham> const& ham, uint32_t offset,
                                            uint8_t bit) {
    return dummyRegisterGpo_.create(*this, name, ham, offset, bit);
  }
  Kiv::Ptr<RegisterGpo> dummyRegisterGpoDel(Kiv::Name const& name) { return dummyRegisterGpo_.del(*this, name); }
  Kiv::Ptr<RegisterGpo> dummyRegisterGpoDel(DummyRegisterGpoIterator& it) { return dummyRegisterGpo_.del(*this, it); }
  void dummyRegisterGpoDelAll() { dummyRegisterGpo_.delAll(*this); }
  void dummyRegisterGpoNotify(Kiv::Name const& name) const { dummyRegisterGpo_.notify(*this, name); }
  DummyRegisterGpoIterator dummyRegisterGpoIter() const { return dummyRegisterGpo_.begin(); }
  uint32_t dummyRegisterGpos() const { return dummyRegisterGpo_.size(); }

  static constexpr auto kivCtorParams() { return std::tuple<>(); }
  // The attributes in registration order (platform/kiv/Table.h).
  static constexpr auto kivDescription() {
    return Kiv::describe<HwFpgaBogon>(
        "Hardware::HwFpgaBogon", &Kiv::Entity::_fwkType, Kiv::hasAttrLogInterfaceRow(),
        Kiv::collection<&HwFpgaBogon::dummySetClearGpo_>(kDummySetClearGpo, "dummySetClearGpo"),
        Kiv::collection<&HwFpgaBogon::dummyRegisterGpo_>(kDummyRegisterGpo, "dummyRegisterGpo"));
  }
  static Kiv::KivType const* _fwkType();
  Kiv::KivType const* fwkType() const override { return _fwkType(); }
  void zeroReferencesIs(bool) override { Kiv::notifyZeroReferences<NotifieeConst>(*this); }
  bool kivHasAttrLogInterface() const override { return true; }

 protected:
  ~HwFpgaBogon() override;

 private:
  DummySetClearGpoCollection dummySetClearGpo_;
  DummyRegisterGpoCollection dummyRegisterGpo_;
};

}  // namespace Hardware
