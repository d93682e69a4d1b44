// Hardware::Mox::UserFpgaConfig: one user FPGA of a device, a member of MoxConfig's collection
// userFpgaConfig. It owns three blocks as single children (error, programming, status), refers to
// its reset outputs by text key and to its PCIe-access output. Hardware::Mox::UserFpgaError is the
// error block.
#pragma once

#include <tuple>

#include <hwmox/hardware/RegisterGpo.h>
#include <hwmox/hardware/SetClearGpo.h>
#include <hwmox/hardware/UserFpgaBlocks.h>
#include <hwmox/platform/kiv/Pattern.h>
#include <hwmox/platform/kiv/Table.h>
#include <hwmox/platform/kiv/Type.h>

namespace Hardware::Mox {

// Models one user FPGA as a configuration entity and the error block it owns. Values fixed at
// construction have getters only, while references are changed through setters that hand the Kiv
// helpers the entity, the field, the new value, the attribute id and the reactor callback. Owned
// blocks and the reset map delegate to child and map holders bound to their id and callback at
// compile time. An attribute is therefore spread over its id, its accessors, its table row and, if
// it can change, its callback, and these have to agree.
class UserFpgaError : public Kiv::EntityOf<UserFpgaError> {
 public:
  static constexpr Kiv::AttributeId kErrorReset = 258;

  class NotifieeConst : public Kiv::NotifieeConstOf<UserFpgaError> {
   public:
    virtual void onErrorReset() {}
  };
  class Notifiee : public Kiv::NotifieeOf<UserFpgaError, NotifieeConst> {};
  class _Type;
  class GenericIf_;
  // The stream adapter (serialization/, by family).
  class KivNboAttrLogSa;

  explicit UserFpgaError(Kiv::Name const& name) : EntityOf(name) {}

  Kiv::Ptr<Hardware::RegisterGpo> errorReset() const { return kivAccessCountInc(), errorReset_; }
  // The callback and id given here belong to the same attribute as the field; pairing them wrongly
  // would still compile but report the change as another attribute's.
  void errorResetIs(Kiv::Ptr<Hardware::RegisterGpo> const& v) {
    Kiv::setAttribute<&NotifieeConst::onErrorReset>(*this, errorReset_, v, kErrorReset);
  }

  // Empty because the constructor takes nothing beyond the name; errorReset starts out null and is
  // supplied later through its setter.
  static constexpr auto kivCtorParams() { return std::tuple<>(); }
  // The attributes in registration order (platform/kiv/Table.h).
  static constexpr auto kivDescription() {
    // There is no key row, unlike in UserFpgaConfig: this entity is held as a single child and
    // does not derive from HashLink.
    return Kiv::describe<UserFpgaError>(
        "Hardware::Mox::UserFpgaError", &Kiv::Entity::_fwkType, Kiv::hasAttrLogInterfaceRow(),
        Kiv::settable<&UserFpgaError::errorReset, &UserFpgaError::errorResetIs>(kErrorReset, "errorReset"));
  }
  static Kiv::KivType const* _fwkType();

 private:
  Kiv::Ptr<Hardware::RegisterGpo> errorReset_;
};

class UserFpgaConfig : public Kiv::EntityOf<UserFpgaConfig>, public Kiv::HashLink {
 public:
  // The ids run from 258 to 265 without gaps, in the same order as the rows of kivDescription().
  // Those of the blocks and the map are also template arguments of their holders, so they must
  // remain compile-time constants.
  static constexpr Kiv::AttributeId kRevisionRegOffset = 258;
  static constexpr Kiv::AttributeId kScratchRegOffset = 259;
  static constexpr Kiv::AttributeId kPollInterval = 260;
  static constexpr Kiv::AttributeId kErrorBlock = 261;
  static constexpr Kiv::AttributeId kProgrammingBlock = 262;
  static constexpr Kiv::AttributeId kStatusBlock = 263;
  static constexpr Kiv::AttributeId kResetGpo = 264;
  static constexpr Kiv::AttributeId kPcieAccessGpo = 265;

  // Has no callbacks for the two register offsets and the poll interval, since these cannot change
  // after construction. It has to be defined ahead of the holder aliases below, which take the
  // addresses of its members.
  class NotifieeConst : public Kiv::NotifieeConstOf<UserFpgaConfig> {
   public:
    virtual void onErrorBlock() {}
    virtual void onProgrammingBlock() {}
    virtual void onStatusBlock() {}
    // The overload with the key is the one bound to the map, selected by Kiv::keyed<Kiv::String8>.
    // A reactor that overrides just one onResetGpo hides the other from name lookup in its own
    // class, though virtual calls through this interface still reach both.
    virtual void onResetGpo(Kiv::String8) {}
    virtual void onResetGpokivImmediate() {}
    virtual void onResetGpo() {}
    virtual void onPcieAccessGpo() {}

   private:
    // Key slot of resetGpo, kept for the runtime's deferred delivery.
    Kiv::String8 kivKeyResetGpo_;
  };
  class Notifiee : public Kiv::NotifieeOf<UserFpgaConfig, NotifieeConst> {};
  class _Type;
  class GenericIf_;
  // The stream adapter (serialization/, by family).
  class KivNboAttrLogSa;

  // A record of resetGpo: its key and the output it names, never null while in the map.
  class KivResetGpo : public Kiv::MapMember<Kiv::String8, Kiv::Ptr<Hardware::SetClearGpo>> {
    using MapMember::MapMember;
  };

 private:
  using ErrorBlockChild = Kiv::SingleChild<UserFpgaConfig, UserFpgaError, kErrorBlock, &NotifieeConst::onErrorBlock>;
  using ProgrammingBlockChild = Kiv::SingleChild<UserFpgaConfig, Hardware::UserFpgaProgrammingBlock, kProgrammingBlock,
                                                 &NotifieeConst::onProgrammingBlock>;
  using StatusBlockChild =
      Kiv::SingleChild<UserFpgaConfig, Hardware::UserFpgaStatusBlock, kStatusBlock, &NotifieeConst::onStatusBlock>;
  using ResetGpoMap = Kiv::ValueMap<UserFpgaConfig, KivResetGpo, kResetGpo,
                                    Kiv::keyed<Kiv::String8>(&NotifieeConst::onResetGpo), Kiv::MapKind::kReferences>;

 public:
  using ResetGpoIterator = ResetGpoMap::Iterator;

  // The three blocks, the reset map and pcieAccessGpo are not arguments; they start empty and are
  // filled in afterwards through their own methods.
  UserFpgaConfig(Kiv::Name const& name, uint32_t revisionRegOffset, uint32_t scratchRegOffset,
                 Kiv::Seconds const& pollInterval)
      : EntityOf(name),
        revisionRegOffset_(revisionRegOffset),
        scratchRegOffset_(scratchRegOffset),
        pollInterval_(pollInterval) {}

  uint32_t revisionRegOffset() const { return kivAccessCountInc(), revisionRegOffset_; }
  uint32_t scratchRegOffset() const { return kivAccessCountInc(), scratchRegOffset_; }
  Kiv::Seconds pollInterval() const { return kivAccessCountInc(), pollInterval_; }

  // Single children: a block of another name or argument replaces the held one, never refused.
  Kiv::Ptr<UserFpgaError> errorBlock() const { return errorBlock_.get(*this); }
  Kiv::Ptr<UserFpgaError> errorBlockIs(Kiv::Name const& name) { return errorBlock_.instantiate(*this, name); }
  Kiv::Ptr<UserFpgaError> newErrorBlock(Kiv::Name const& name) { return errorBlock_.create(*this, name); }
  Kiv::Ptr<UserFpgaError> errorBlockDel() { return errorBlock_.del(*this); }

  Kiv::Ptr<Hardware::UserFpgaProgrammingBlock> programmingBlock() const { return programmingBlock_.get(*this); }
  // The register address counts as part of the block's identity: asking for the held name with a
  // different ctrlRegAddr yields a new block, and a pointer kept from before still refers to the
  // old one.
  Kiv::Ptr<Hardware::UserFpgaProgrammingBlock> programmingBlockIs(Kiv::Name const& name, uint32_t ctrlRegAddr) {
    return programmingBlock_.instantiate(*this, name, ctrlRegAddr);
  }
  Kiv::Ptr<Hardware::UserFpgaProgrammingBlock> newProgrammingBlock(Kiv::Name const& name, uint32_t ctrlRegAddr) {
    return programmingBlock_.create(*this, name, ctrlRegAddr);
  }
  Kiv::Ptr<Hardware::UserFpgaProgrammingBlock> programmingBlockDel() { return programmingBlock_.del(*this); }

  Kiv::Ptr<Hardware::UserFpgaStatusBlock> statusBlock() const { return statusBlock_.get(*this); }
  // For example, statusBlockIs("s", 16) followed by statusBlockIs("s", 32) replaces the block,
  // because the offset differs although the name does not.
  Kiv::Ptr<Hardware::UserFpgaStatusBlock> statusBlockIs(Kiv::Name const& name, uint32_t offset) {
    return statusBlock_.instantiate(*this, name, offset);
  }
  Kiv::Ptr<Hardware::UserFpgaStatusBlock> newStatusBlock(Kiv::Name const& name, uint32_t offset) {
    return statusBlock_.create(*this, name, offset);
  }
  Kiv::Ptr<Hardware::UserFpgaStatusBlock> statusBlockDel() { return statusBlock_.del(*this); }

  // Reference map: null removes the entry (or does nothing for an absent key).
  Kiv::Ptr<Hardware::SetClearGpo> resetGpo(Kiv::String8 const& key) const { return resetGpo_.get(*this, key); }
  void resetGpoIs(Kiv::String8 const& key, Kiv::Ptr<Hardware::SetClearGpo> const& value) {
    resetGpo_.set(*this, key, value);
  }
  // Returns the map record, not the output it names. Unlike set and del, create is not passed this
  // config.
  Kiv::Ptr<KivResetGpo> newResetGpo(Kiv::String8 const& key, Kiv::Ptr<Hardware::SetClearGpo> const& value) {
    return resetGpo_.create(key, value);
  }
  Kiv::Ptr<Hardware::SetClearGpo> resetGpoDel(Kiv::String8 const& key) { return resetGpo_.del(*this, key); }
  // Takes the iterator by non-const reference, so the caller needs a named iterator; the temporary
  // returned by resetGpoIter() cannot be passed directly.
  Kiv::Ptr<Hardware::SetClearGpo> resetGpoDel(ResetGpoIterator& it) { return resetGpo_.del(*this, it); }
  void resetGpoDelAll() { resetGpo_.delAll(*this); }
  // Const, and passes on just the key: it announces an entry without supplying a new value for it.
  void resetGpoNotify(Kiv::String8 const& key) const { resetGpo_.notify(*this, key); }
  ResetGpoIterator resetGpoIter() const { return resetGpo_.begin(); }

  Kiv::Ptr<Hardware::RegisterGpo> pcieAccessGpo() const { return kivAccessCountInc(), pcieAccessGpo_; }
  void pcieAccessGpoIs(Kiv::Ptr<Hardware::RegisterGpo> const& v) {
    Kiv::setAttribute<&NotifieeConst::onPcieAccessGpo>(*this, pcieAccessGpo_, v, kPcieAccessGpo);
  }

  // Lists the constructor's arguments after the name, in the constructor's order. The two offsets
  // have the same type, so swapping them here would not be caught by the compiler.
  static constexpr auto kivCtorParams() {
    return std::make_tuple(Kiv::ctorParam<&UserFpgaConfig::revisionRegOffset>("revisionRegOffset"),
                           Kiv::ctorParam<&UserFpgaConfig::scratchRegOffset>("scratchRegOffset"),
                           Kiv::ctorParam<&UserFpgaConfig::pollInterval>("pollInterval"));
  }

  // The attributes in registration order (platform/kiv/Table.h).
  static constexpr auto kivDescription() {
    // The child and map rows point at the private holders themselves, which works because this is
    // a member function; the other attributes go through their public accessors. A new attribute
    // needs a row here, placed in registration order.
    return Kiv::describe<UserFpgaConfig>(
        "Hardware::Mox::UserFpgaConfig", &Kiv::Entity::_fwkType, Kiv::hasAttrLogInterfaceRow(),
        Kiv::ctorParam<&UserFpgaConfig::revisionRegOffset>(kRevisionRegOffset, "revisionRegOffset"),
        Kiv::ctorParam<&UserFpgaConfig::scratchRegOffset>(kScratchRegOffset, "scratchRegOffset"),
        Kiv::ctorParam<&UserFpgaConfig::pollInterval>(kPollInterval, "pollInterval"),
        Kiv::singleChild<&UserFpgaConfig::errorBlock_>(kErrorBlock, "errorBlock"),
        Kiv::singleChild<&UserFpgaConfig::programmingBlock_>(kProgrammingBlock, "programmingBlock"),
        Kiv::singleChild<&UserFpgaConfig::statusBlock_>(kStatusBlock, "statusBlock"),
        Kiv::map<&UserFpgaConfig::resetGpo_>(kResetGpo, "resetGpo"),
        Kiv::settable<&UserFpgaConfig::pcieAccessGpo, &UserFpgaConfig::pcieAccessGpoIs>(kPcieAccessGpo,
                                                                                        "pcieAccessGpo"),
        Kiv::keyRow());
  }
  static Kiv::KivType const* _fwkType();

 protected:
  // Protected, so code outside the class hierarchy can neither delete a config directly nor create
  // one as a local variable. The body removes the blocks while reactors are still linked, then
  // unlinks the reactors. The fields are destroyed after that in reverse order of declaration,
  // pcieAccessGpo_ before resetGpo_, so releasing those references reaches no reactor.
  ~UserFpgaConfig() override;

 private:
  // Const together with the next two fields: a different offset or poll interval takes a new
  // UserFpgaConfig.
  uint32_t const revisionRegOffset_;
  uint32_t const scratchRegOffset_;
  Kiv::Seconds const pollInterval_;
  ErrorBlockChild errorBlock_;
  ProgrammingBlockChild programmingBlock_;
  StatusBlockChild statusBlock_;
  // Refers to outputs and does not create them: setters receive existing SetClearGpo pointers,
  // whereas the block holders above construct their children from a name and arguments.
  ResetGpoMap resetGpo_;
  Kiv::Ptr<Hardware::RegisterGpo> pcieAccessGpo_;
};

}  // namespace Hardware::Mox
