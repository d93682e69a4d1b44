// Hardware-access methods (HAMs) and their implementations.
//
// A Fru::Ham describes how a block of device registers is reached: its kind, the HAM it lies in
// (its base), the offset inside that base, a size and a file name. Its Fru::HamImpl does the
// accesses: one 32-bit read or write at a byte offset, and the open of the interrupt device.
//
// An implementation is bound to a HAM with hamImplIs (a PCI HAM gets one over its mapped resource
// file, a test or the demo one over registers in memory). A HAM without an implementation of its
// own that lies in a base reaches its base's registers at its offset:
//
//   Kiv::Ptr<Fru::Ham> bar = new Fru::Ham("bar", Fru::HamType(), nullptr, 0, 0, "");
//   bar->hamImplIs(Fru::HamImpl::registerFile("barImpl", 0x1000));
//   Kiv::Ptr<Fru::Ham> block = new Fru::Ham("irq", Fru::HamType(), bar, 0x400, 0, "");
//   block->hamImpl()->write32(0x10, 0x20);  // writes offset 0x410 of bar's registers
#pragma once

#include <tuple>
#include <typeinfo>

#include <hwmox/platform/fru/RegisterBackend.h>
#include <hwmox/platform/kiv/Codec.h>
#include <hwmox/platform/kiv/FileDescriptor.h>
#include <hwmox/platform/kiv/Pattern.h>
#include <hwmox/platform/kiv/Table.h>
#include <hwmox/platform/kiv/Type.h>

namespace Fru {

// The kind of a HAM: 0 a plain HAM (a part of its base), 1 a PCI resource, 2 a paged satellite.
enum class HamType : uint32_t { plain = 0, pci = 1, satellite = 2 };
// Raises Kiv::RangeException "Fru::HamType" for a number that is no kind.
HamType HamTypeInstance(uint32_t v);
Kiv::String8 stringValue(HamType v);
Kiv::String8 valueToStrep(HamType const& v);
Kiv::KivType const* _fwkType_HamType();

inline constexpr Kiv::EnumEntry kHamTypeEnumerators[] = {{0, "plain"}, {1, "pci"}, {2, "satellite"}};
inline constexpr Kiv::EnumTable kHamTypeEnum{"Fru::HamType", kHamTypeEnumerators};

}  // namespace Fru

template <>
struct Kiv::ValueTraits<Fru::HamType> : Kiv::EnumValueTraits<Fru::HamType, Fru::kHamTypeEnum> {
  static constexpr KivType const* (*type)() = &Fru::_fwkType_HamType;
};

namespace Fru {

class HamImpl : public Kiv::Entity {
 public:
  static constexpr Kiv::AttributeId kKind = 258;
  static constexpr Kiv::AttributeId kOffset = 259;
  static constexpr Kiv::AttributeId kSize = 260;
  static constexpr Kiv::AttributeId kFilename = 261;
  static constexpr Kiv::AttributeId kHardwarePresent = 262;

  class NotifieeConst : public Kiv::NotifieeConstOf<HamImpl> {
   public:
    virtual void onSize() {}
    virtual void onOffset() {}
    virtual void onHardwarePresent() {}
    virtual void onHardwareInstanceId() {}
    virtual void onReadDriverParameterResult() {}
    virtual void onFilename() {}
    virtual void onKind() {}
    virtual void onTestReadAllFs() {}
    virtual void onTestReadAllFsCounter() {}
    // A deferred change replayed: hardwarePresent, the one attribute told, to its handler.
    void handleDefault(Kiv::ActivityConfig* config, Kiv::AttributeId id, bool all) override {
      if (all || id == kHardwarePresent) {
        onHardwarePresent();
      } else {
        Kiv::NotifieeConstOf<HamImpl>::handleDefault(config, id, all);
      }
    }
  };
  class Notifiee : public Kiv::NotifieeOf<HamImpl, NotifieeConst> {};

  // An implementation over a register space; the interrupt device of a register index and bit is
  // the file that irqPath names.
  HamImpl(Kiv::Name const& name, Kiv::Ptr<RegisterSpace> const& registers, InterruptDevicePath irqPath = {},
          HamType kind = HamType::plain, uint32_t offset = 0, Kiv::String8 filename = {});

  // Implementations over registers in memory, over a mapped file.
  static Kiv::Ptr<HamImpl> registerFile(Kiv::Name const& name, uint32_t size, InterruptDevicePath irqPath = {});
  static Kiv::Ptr<HamImpl> mappedFile(Kiv::Name const& name, Kiv::String8 const& path, uint32_t size,
                                      MappedFile::Sizing sizing = MappedFile::Sizing::exact,
                                      InterruptDevicePath irqPath = {});

  HamType kind() const { return kivAccessCountInc(), kind_; }
  uint32_t offset() const { return kivAccessCountInc(), offset_; }
  uint32_t size() const { return kivAccessCountInc(), registers_->size(); }
  Kiv::String8 filename() const { return kivAccessCountInc(), filename_; }
  bool hardwarePresent() const { return kivAccessCountInc(), hardwarePresent_; }
  void hardwarePresentIs(bool b) {
    Kiv::setAttribute<&NotifieeConst::onHardwarePresent>(*this, hardwarePresent_, b, kHardwarePresent);
  }
  Kiv::Ptr<RegisterSpace> const& registers() const { return registers_; }
  InterruptDevicePath const& irqPath() const { return irqPath_; }

  // One 32-bit access at a byte offset. An offset outside the registers raises Kiv::RangeException
  // and touches nothing.
  virtual void read32(uint32_t offset, uint32_t* value);
  virtual void write32(uint32_t offset, uint32_t value);
  // The same, as a register operation makes them: a plain implementation (not of a derived type)
  // over plain memory nobody observes is accessed straight at the word; any other goes through
  // read32 and write32, held for the length of the access.
  uint32_t kivRead32(uint32_t offset) {
    if (plain()) [[likely]] {
      if (uint32_t volatile* word = registers_->directWord(offset, "read")) return *word;
    }
    return heldRead32(offset);
  }
  void kivWrite32(uint32_t offset, uint32_t value) {
    if (plain()) [[likely]] {
      if (uint32_t volatile* word = registers_->directWord(offset, "write")) {
        *word = value;
        return;
      }
    }
    heldWrite32(offset, value);
  }
  // Opens the interrupt device of registerIndex and bit into fd; on failure fd keeps -1 and errno
  // says why (ENOENT or ENODEV while the device is not there yet).
  virtual void openInterruptDevice(uint32_t registerIndex, uint32_t bit, Kiv::Ptr<Kiv::FileDescriptor> const& fd);

  // The attributes in registration order (platform/kiv/Table.h).
  static constexpr auto kivDescription() {
    return Kiv::describe<HamImpl>(
        "Fru::HamImpl", &Kiv::Entity::_fwkType, Kiv::ctorParam<&HamImpl::kind>(kKind, "kind"),
        Kiv::ctorParam<&HamImpl::offset>(kOffset, "offset"), Kiv::ctorParam<&HamImpl::size>(kSize, "size"),
        Kiv::ctorParam<&HamImpl::filename>(kFilename, "filename"),
        Kiv::settable<&HamImpl::hardwarePresent, &HamImpl::hardwarePresentIs>(kHardwarePresent, "hardwarePresent"));
  }
  static Kiv::KivType const* _fwkType();
  Kiv::KivType const* fwkType() const override { return _fwkType(); }

 private:
  // Of this very type, not a derived one (a type information found twice answers false, which
  // only costs the virtual call).
  bool plain() const { return &typeid(*this) == &typeid(HamImpl); }
  [[gnu::noinline]] uint32_t heldRead32(uint32_t offset);
  [[gnu::noinline]] void heldWrite32(uint32_t offset, uint32_t value);

  Kiv::Ptr<RegisterSpace> registers_;
  InterruptDevicePath irqPath_;
  HamType kind_;
  uint32_t offset_;
  Kiv::String8 filename_;
  bool hardwarePresent_ = false;
};

class Ham : public Kiv::Entity, public Kiv::HashLink {
  class WindowFollower;

 public:
  static constexpr Kiv::AttributeId kKind = 258;
  static constexpr Kiv::AttributeId kBase = 259;
  static constexpr Kiv::AttributeId kOffset = 260;
  static constexpr Kiv::AttributeId kSize = 261;
  static constexpr Kiv::AttributeId kFilename = 262;
  static constexpr Kiv::AttributeId kHamImpl = 263;

  class NotifieeConst : public Kiv::NotifieeConstOf<Ham> {
   public:
    virtual void onHamImpl() {}
  };
  class Notifiee : public Kiv::NotifieeOf<Ham, NotifieeConst> {};

  Ham(Kiv::Name const& name, HamType kind, Kiv::Ptr<Ham> const& base, uint32_t offset, uint32_t size,
      Kiv::String8 filename);

  HamType kind() const { return kivAccessCountInc(), kind_; }
  Kiv::Ptr<Ham> base() const { return kivAccessCountInc(), base_; }
  uint32_t offset() const { return kivAccessCountInc(), offset_; }
  uint32_t size() const { return kivAccessCountInc(), size_; }
  Kiv::String8 filename() const { return kivAccessCountInc(), filename_; }

  // The implementation bound to this HAM, or else a window on its base's implementation at this
  // HAM's offset (size 0: up to the end of the base), whose hardwarePresent follows the base's;
  // null when neither exists.
  Kiv::Ptr<HamImpl> hamImpl() const { return Kiv::Ptr<HamImpl>(kivHamImpl()); }
  // The same, uncounted: valid while this HAM and its base chain stand unchanged.
  HamImpl* kivHamImpl() const {
    if (hamImpl_) return hamImpl_.ptr();
    // A window on a base with an implementation of its own, made on that implementation (a window
    // is made only on a base, and windowBase_ set only with it).
    HamImpl const* const madeOn = windowBase_.ptr();
    if (madeOn && madeOn == base_->hamImpl_.ptr()) [[likely]]
      return window_.ptr();
    return kivHamImplOfBase();
  }
  // Refuses (Kiv::RangeException) an implementation whose registers are no longer all backed.
  void hamImplIs(Kiv::Ptr<HamImpl> const& impl) {
    if (impl && impl != hamImpl_) impl->registers()->checkBacking();
    Kiv::setAttribute<&NotifieeConst::onHamImpl>(*this, hamImpl_, impl, kHamImpl);
  }

  Kiv::Name const& kivKey() const { return kivName(); }
  static constexpr auto kivCtorParams() {
    return std::make_tuple(Kiv::ctorParam<&Ham::kind>("kind"), Kiv::ctorParam<&Ham::base>("base"),
                           Kiv::ctorParam<&Ham::offset>("offset"), Kiv::ctorParam<&Ham::size>("size"),
                           Kiv::ctorParam<&Ham::filename>("filename"));
  }
  // The attributes in registration order (platform/kiv/Table.h).
  static constexpr auto kivDescription() {
    return Kiv::describe<Ham>(
        "Fru::Ham", &Kiv::Entity::_fwkType, Kiv::ctorParam<&Ham::kind>(kKind, "kind"),
        Kiv::ctorParam<&Ham::base>(kBase, "base"), Kiv::ctorParam<&Ham::offset>(kOffset, "offset"),
        Kiv::ctorParam<&Ham::size>(kSize, "size"), Kiv::ctorParam<&Ham::filename>(kFilename, "filename"),
        Kiv::settable<&Ham::hamImpl, &Ham::hamImplIs>(kHamImpl, "hamImpl"));
  }
  static Kiv::KivType const* _fwkType();
  Kiv::KivType const* fwkType() const override { return _fwkType(); }

 protected:
  ~Ham() override;

 private:
  [[gnu::noinline]] HamImpl* kivHamImplOfBase() const;
  [[gnu::noinline]] HamImpl* newWindow(HamImpl* baseImpl) const;
  void dropFollower() const;
  HamType const kind_;
  Kiv::Ptr<Ham> const base_;
  uint32_t const offset_;
  uint32_t const size_;
  Kiv::String8 const filename_;
  Kiv::Ptr<HamImpl> hamImpl_;
  mutable Kiv::Ptr<HamImpl> window_;            // the window last made on the base's implementation
  mutable Kiv::Ptr<WindowFollower> follower_;   // keeps the window's hardwarePresent equal to its base's
  mutable Kiv::Ptr<HamImpl const> windowBase_;  // the base implementation it was made on, held so its
                                                // address cannot come back as another one
};

// The implementation of ham, or a Kiv::RangeException naming `user` when there is no HAM or the
// HAM has no implementation: a register access must never go to a guessed place.
Kiv::Ptr<HamImpl> requireHamImpl(Ham const* ham, Kiv::String8 const& user);

[[noreturn, gnu::noinline]] void kivRefuseHam(Ham const* ham, Kiv::Name const& user);
// The same uncounted, for one register access made at once (HamImpl::kivRead32, kivWrite32).
inline HamImpl& kivRequireHamImpl(Ham const* ham, Kiv::Name const& user) {
  HamImpl* impl = ham ? ham->kivHamImpl() : nullptr;
  if (!impl) [[unlikely]]
    kivRefuseHam(ham, user);
  return *impl;
}

}  // namespace Fru
