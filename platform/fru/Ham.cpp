// Hardware-access methods and their implementations.
#include <hwmox/platform/fru/Ham.h>

#include <cerrno>

#include <hwmox/platform/fru/TypeObject.h>
#include <hwmox/platform/kiv/Activity.h>
#include <hwmox/platform/kiv/Text.h>

namespace Fru {

HamType HamTypeInstance(uint32_t v) {
  if (v > static_cast<uint32_t>(HamType::satellite)) Kiv::throwRangeException("Fru::HamType");
  return static_cast<HamType>(v);
}

Kiv::String8 stringValue(HamType v) {
  switch (v) {
    case HamType::plain:
      return "plain";
    case HamType::pci:
      return "pci";
    case HamType::satellite:
      return "satellite";
  }
  return Kiv::format("Fru::HamType(%d)", static_cast<int>(v));
}

Kiv::String8 valueToStrep(HamType const& v) { return "'" + stringValue(v) + "'"; }

Kiv::KivType const* _fwkType_HamType() {
  static Kiv::KivType const* const type = Kiv::typeFromTable<HamType>();
  return type;
}

// ---- HamImpl -------------------------------------------------------------------------------

HamImpl::HamImpl(Kiv::Name const& name, Kiv::Ptr<RegisterSpace> const& registers, InterruptDevicePath irqPath,
                 HamType kind, uint32_t offset, Kiv::String8 filename)
    : Entity(name),
      registers_(registers),
      irqPath_(std::move(irqPath)),
      kind_(kind),
      offset_(offset),
      filename_(std::move(filename)) {
  if (!registers_) Kiv::throwRangeException("null ValidPtr");
}

Kiv::Ptr<HamImpl> HamImpl::registerFile(Kiv::Name const& name, uint32_t size, InterruptDevicePath irqPath) {
  return new HamImpl(name, new RegisterFile(size), std::move(irqPath));
}

Kiv::Ptr<HamImpl> HamImpl::mappedFile(Kiv::Name const& name, Kiv::String8 const& path, uint32_t size,
                                      MappedFile::Sizing sizing, InterruptDevicePath irqPath) {
  return new HamImpl(name, new MappedFile(path, size, sizing), std::move(irqPath), HamType::pci, 0, path);
}

void HamImpl::read32(uint32_t offset, uint32_t* value) { registers_->read32(offset, value); }

void HamImpl::write32(uint32_t offset, uint32_t value) { registers_->write32(offset, value); }

uint32_t HamImpl::heldRead32(uint32_t offset) {
  // An observer or a derived implementation may run anything, the release of this one included.
  Kiv::Ptr<HamImpl> const self(this);
  uint32_t value = 0;
  read32(offset, &value);
  return value;
}

void HamImpl::heldWrite32(uint32_t offset, uint32_t value) {
  Kiv::Ptr<HamImpl> const self(this);
  write32(offset, value);
}

void HamImpl::openInterruptDevice(uint32_t registerIndex, uint32_t bit, Kiv::Ptr<Kiv::FileDescriptor> const& fd) {
  if (!fd) Kiv::throwRangeException("null ValidPtr");
  int d;
  int err;
  if (Kiv::ActivityLock::instance().heldByThisThread()) {
    // The open may block (a FIFO waits for its writer): the other activities run meanwhile. The
    // caller holds this implementation and the descriptor; the path never changes.
    Kiv::Ptr<HamImpl const> const self(this);
    Kiv::ActivityUnlockAnchor released;
    d = irqPath_.open(registerIndex, bit);
    err = errno;
  } else {
    d = irqPath_.open(registerIndex, bit);
    err = errno;
  }
  fd->descriptorIs(d);
  errno = err;
}

Kiv::KivType const* HamImpl::_fwkType() { return reflectiveTypeOf<HamImpl>(); }

// ---- Ham -----------------------------------------------------------------------------------

Ham::Ham(Kiv::Name const& name, HamType kind, Kiv::Ptr<Ham> const& base, uint32_t offset, uint32_t size,
         Kiv::String8 filename)
    : Entity(name), kind_(kind), base_(base), offset_(offset), size_(size), filename_(std::move(filename)) {}

HamImpl* Ham::kivHamImplOfBase() const {
  if (!base_) return nullptr;
  HamImpl* baseImpl = base_->kivHamImpl();
  if (!baseImpl) return nullptr;
  // The window follows its base: a base that was given another implementation gets a new window.
  if (window_ && windowBase_ == baseImpl) [[likely]]
    return window_.ptr();
  return newWindow(baseImpl);
}

// Copies the base implementation's hardwarePresent into the window, at once and on every change.
class Ham::WindowFollower : public HamImpl::NotifieeConst {
 public:
  WindowFollower(HamImpl const* base, Kiv::Ptr<HamImpl> const& window) : window_(window) {
    isRegisteredNotifieeIs(true);
    notifierIs(Kiv::Ptr<HamImpl const>(base));
    isWeakReferenceIs(true);  // the HAM holds the base already
    onHardwarePresent();
  }
  void onHardwarePresent() override {
    if (auto base = notifier()) window_->hardwarePresentIs(base->hardwarePresent());
  }

 private:
  // Counted: a notification run on the base may still hold this follower after the HAM let go.
  Kiv::Ptr<HamImpl> const window_;
};

void Ham::dropFollower() const {
  if (!follower_) return;
  // Out of the base's list first, so that a change of the base made meanwhile (by a reactor that
  // let go of this HAM, say) no longer reaches a window nobody uses.
  follower_->isRegisteredNotifieeIs(false);
  follower_ = nullptr;
}

HamImpl* Ham::newWindow(HamImpl* baseImpl) const {
  dropFollower();
  window_ = new HamImpl(name(), new RegisterWindow(baseImpl->registers(), offset_, size_), baseImpl->irqPath(), kind_,
                        offset_, filename_);
  windowBase_ = baseImpl;
  follower_ = new WindowFollower(baseImpl, window_);
  return window_.ptr();
}

Ham::~Ham() { dropFollower(); }

Kiv::KivType const* Ham::_fwkType() { return reflectiveTypeOf<Ham>(); }

namespace {
[[noreturn, gnu::noinline]] void refuseHam(Ham const* ham, Kiv::String8 const& user) {
  if (!ham) Kiv::throwRangeException(user + ": no hardware-access method");
  Kiv::throwRangeException(user + ": hardware-access method " + ham->kivName() + " has no implementation");
}
}  // namespace

void kivRefuseHam(Ham const* ham, Kiv::Name const& user) { refuseHam(ham, Kiv::String8(user)); }

Kiv::Ptr<HamImpl> requireHamImpl(Ham const* ham, Kiv::String8 const& user) {
  HamImpl* impl = ham ? ham->kivHamImpl() : nullptr;
  if (!impl) [[unlikely]]
    refuseHam(ham, user);
  return Kiv::Ptr<HamImpl>(impl);
}

}  // namespace Fru
