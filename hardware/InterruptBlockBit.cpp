// Interrupt bits: building the implementation, the register operations and the wait on the
// interrupt device.
#include <hwmox/hardware/InterruptBlockBit.h>

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include <hwmox/platform/kiv/Activity.h>
#include <hwmox/platform/kiv/FileDescriptorIo.h>
#include <hwmox/platform/kiv/Text.h>
#include <hwmox/platform/kiv/Trace.h>

namespace Hardware::Mox {

namespace {

Kiv::TraceHandle& moxHwTrace() {
  static Kiv::TraceHandle handle("MoxHw", false);
  return handle;
}

}  // namespace

// ---- InterruptBlockBitImpl ----------------------------------------------------------------

InterruptBlockBitImpl::~InterruptBlockBitImpl() {
  hamDel();
  irqHamImplPresentReactorDel();
}

void InterruptBlockBitImpl::refuseBit() const {
  // bitIs takes any number; a shift by 32 or more would pick some other bit.
  Kiv::throwRangeException(kivName() + ": interrupt bit " + Kiv::valueToStrep(bit_) + " lies outside 0 to 31");
}

Kiv::Ptr<Kiv::FileDescriptor> InterruptBlockBitImpl::requireDescriptor() const {
  Kiv::Ptr<Kiv::FileDescriptor> fd = fileDescriptor();
  if (!fd) Kiv::throwRangeException(kivName() + ": no interrupt device descriptor");
  return fd;
}

void InterruptBlockBitImpl::doMask() {
  uint32_t const m = mask();
  registers().kivWrite32(maskSetOffset(), m);
}

void InterruptBlockBitImpl::doUnmask() {
  uint32_t const m = mask();
  registers().kivWrite32(maskClearOffset(), m);
}

void InterruptBlockBitImpl::doClear() {
  uint32_t const m = mask();
  registers().kivWrite32(statusOffset(), m);
}

bool InterruptBlockBitImpl::readStatus() {
  uint32_t const m = mask();
  return (registers().kivRead32(statusOffset()) & m) != 0;
}

void InterruptBlockBitImpl::doOpenFile() {
  // Others may run while the lock is released; this implementation and its descriptor stay.
  Kiv::Ptr<InterruptBlockBitImpl> const self(this);
  for (;;) {
    Kiv::Ptr<Kiv::FileDescriptor> const fd = requireDescriptor();
    Kiv::Ptr<Fru::HamImpl> const h(&registers());
    // Only an errno set by this open may decide what happens next.
    errno = 0;
    h->openInterruptDevice(registerIndex_, bit_, fd);
    int const err = errno;
    if (fd->descriptor() >= 0) {
      fd->notifyOnReadableIs(true);
      unmaskPending_ = true;
      return;
    }
    if (err == 0) Kiv::throwErrnoException(EIO, "fd");
    if (err != ENODEV && err != ENOENT) Kiv::throwErrnoException(err, "fd");
    {
      Kiv::ActivityUnlockAnchor released;
      struct timespec pause = {0, 100000000};
      ::nanosleep(&pause, nullptr);
    }
  }
}

void InterruptBlockBitImpl::doWait() {
  Kiv::Ptr<InterruptBlockBitImpl> const self(this);
  Kiv::Ptr<Kiv::FileDescriptor> fd = requireDescriptor();
  if (fd->descriptor() < 0) {
    doOpenFile();
    fd = requireDescriptor();
  }
  // Whoever opened the device, the first wait after the open unmasks the bit.
  if (unmaskPending_) {
    doUnmask();
    unmaskPending_ = false;
  }
  int const d = fd->descriptor();
  Kiv::WordRead r;
  {
    Kiv::ActivityUnlockAnchor released;
    r = Kiv::readWord(d, nullptr, Kiv::OnInterrupt::retry);
  }
  if (r.complete()) return;

  moxHwTrace().write(0, "HwMox", 85, "doWait", ("doWait" + r.text() + " : Error waiting for interrupt").view());
  ::kill(::getpid(), SIGBUS);
  // Reached where SIGBUS is handled or ignored: the caller must not take this for an interrupt.
  if (r.error != 0) Kiv::throwErrnoException(r.error, "Error waiting for interrupt");
  Kiv::throwErrnoException(EIO, "Error waiting for interrupt: " + r.text());
}

// ---- InterruptBlockBit --------------------------------------------------------------------

void InterruptBlockBit::doMakeImpl() {
  // A reactor told of the new implementation may drop the last reference to this bit.
  Kiv::Ptr<InterruptBlockBit> const self(this);
  // The implementation's HAM would have no base: every register access would go nowhere.
  if (!ham_) Kiv::throwRangeException(kivName() + ": no hardware-access method");
  Kiv::Ptr<InterruptBlockBitImpl> const impl = new InterruptBlockBitImpl(Kiv::Name(kivName() + "Impl"));
  impl->hamIs(Kiv::Name(kivName() + "IntCtrlHam"), Fru::HamType::plain, ham_, offset_, 0, Kiv::String8());
  if (bit_ > 31) {
    Kiv::throwRangeException(kivName() + ": interrupt bit " + Kiv::valueToStrep(bit_) + " lies outside 0 to 31");
  }
  impl->bitIs(bit_);
  impl->registerIndexIs(registerIndex_);
  impl->fileDescriptorIs("fd")->descriptorIs(-1);
  implIs(impl);
  impl->irqHamImplPresentReactorIs(ham_->hamImpl(), impl);
}

}  // namespace Hardware::Mox
