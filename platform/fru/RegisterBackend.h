// Register spaces: what a hardware-access method reads and writes its device registers through.
//
// A register space is a range of bytes holding 32-bit registers at 4-aligned byte offsets. Every
// access is checked before it is made: an offset that is not 4-aligned, or whose word does not lie
// wholly inside the space, is refused with Kiv::RangeException and touches nothing.
//
//   Kiv::Ptr<Fru::RegisterSpace> bar = new Fru::MappedFile("/sys/bus/pci/devices/.../resource0", 0);
//   Kiv::Ptr<Fru::RegisterSpace> irq = new Fru::RegisterWindow(bar, 0x400, 0x30);
//   irq->write32(0x10, 1u << 5);     // writes offset 0x410 of the mapped resource
//   uint32_t status = irq->read32(0x20);
//
// Backends: RegisterFile (memory, for tests and the demo), MappedFile (a file mapped with mmap: a
// PCI resource file on a real machine, a temporary file in tests) and RegisterWindow (a part of
// another space, as a child HAM sees its base).
//
// A space may carry observers that hear every access after it is made, for instance to print each
// register write as it happens. Set them before the space is shared between threads.
//
// The memory and mapped-file backends, and windows on them, are plain memory: while nobody observes
// them (nor the spaces they lie in), an access is made straight at the word, with one check of the
// offset, and no virtual call.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <hwmox/platform/kiv/FileDescriptorIo.h>
#include <hwmox/platform/kiv/Ptr.h>
#include <hwmox/platform/kiv/String.h>

namespace Fru {

class RegisterSpace : public Kiv::PtrInterface {
 public:
  using AccessObserver = std::function<void(uint32_t offset, uint32_t value)>;

  RegisterSpace(RegisterSpace const&) = delete;
  RegisterSpace& operator=(RegisterSpace const&) = delete;

  // Bytes in the space; the last word starts at size() - 4.
  uint32_t size() const noexcept { return size_; }

  // One 32-bit read or write at a byte offset. Raise Kiv::RangeException for a misaligned or
  // out-of-range offset (and for a null value pointer) before any access.
  void read32(uint32_t offset, uint32_t* value) {
    if (value == nullptr) refuseNullValue(offset);
    if (uint32_t volatile* word = directWord(offset, "read")) {
      *value = *word;
      return;
    }
    *value = doRead32(offset);
    if (onRead_) onRead_(offset, *value);
  }
  uint32_t read32(uint32_t offset) {
    uint32_t value;
    read32(offset, &value);
    return value;
  }
  void write32(uint32_t offset, uint32_t value) {
    if (uint32_t volatile* word = directWord(offset, "write")) {
      *word = value;
      return;
    }
    doWrite32(offset, value);
    if (onWrite_) onWrite_(offset, value);
  }

  // The word at offset, checked like any access (`what` names it), when the access may be made
  // straight at memory: this space and every space it lies in are plain memory nobody observes.
  // Null otherwise; the access then goes through doRead32 or doWrite32 and the observers.
  uint32_t volatile* directWord(uint32_t offset, char const* what) const {
    checkWord(offset, what);
    if (direct_ == nullptr || !unobserved()) return nullptr;
    return reinterpret_cast<uint32_t volatile*>(direct_ + offset);
  }

  // Called after each access with the offset in this space; an empty function removes it. An
  // exception from an observer leaves the access made and reaches the caller.
  void onReadIs(AccessObserver observer) {
    onRead_ = std::move(observer);
    observed_ = onRead_ || onWrite_;
  }
  void onWriteIs(AccessObserver observer) {
    onWrite_ = std::move(observer);
    observed_ = onRead_ || onWrite_;
  }

  // Raises Kiv::RangeException unless a word at offset lies inside the space; `what` names the
  // access in the message ("read", "write").
  void checkWord(uint32_t offset, char const* what) const {
    if ((offset % 4) != 0 || uint64_t(offset) + 4 > size_) [[unlikely]]
      refuseWord(offset, what);
  }

  // Raises Kiv::RangeException when what backs the space no longer holds all of it (a mapped file
  // that was shrunk). Made where a space is set up and where a window on it is made, never per
  // access.
  virtual void checkBacking() const {}

 protected:
  explicit RegisterSpace(uint32_t size) noexcept : size_(size) {}
  // The memory of a plain-memory backend, word 0 at `direct`; `within` is the space this one lies
  // in, whose observers must hear this one's accesses too.
  void directIs(unsigned char* direct, RegisterSpace const* within) noexcept {
    direct_ = direct;
    within_ = within;
  }
  [[noreturn]] void refuseWord(uint32_t offset, char const* what) const;
  [[noreturn]] static void refuseNullValue(uint32_t offset);
  ~RegisterSpace() override = default;

  // The access itself, with the offset already checked.
  virtual uint32_t doRead32(uint32_t offset) = 0;
  virtual void doWrite32(uint32_t offset, uint32_t value) = 0;

 private:
  friend class RegisterWindow;
  bool unobserved() const noexcept {
    for (RegisterSpace const* s = this; s; s = s->within_) {
      if (s->observed_) return false;
    }
    return true;
  }

  uint32_t size_;
  bool observed_ = false;
  unsigned char* direct_ = nullptr;
  RegisterSpace const* within_ = nullptr;
  AccessObserver onRead_;
  AccessObserver onWrite_;
};

// Registers held in memory, all zero at first.
class RegisterFile final : public RegisterSpace {
 public:
  explicit RegisterFile(uint32_t size);

  // Direct access for tests and simulations: checked like any access, but no observer hears it.
  uint32_t peek32(uint32_t offset) const;
  void poke32(uint32_t offset, uint32_t value);

 protected:
  ~RegisterFile() override;
  uint32_t doRead32(uint32_t offset) override;
  void doWrite32(uint32_t offset, uint32_t value) override;

 private:
  std::vector<unsigned char> bytes_;
};

// Registers of a file mapped shared into memory, read and written by single volatile 32-bit
// accesses, so that each register access reaches the device as exactly one access.
class MappedFile final : public RegisterSpace {
 public:
  enum class Sizing {
    exact,          // the file must hold `size` bytes already; a device file is never resized
    extendRegular,  // a shorter regular file is first extended with zeros to `size` bytes
  };

  // Opens path read-write and maps its first `size` bytes; size 0 maps the whole file, which must
  // then be a regular file of 4 GiB or less. Raises Kiv::ErrnoException (text with the path) when
  // the open, fstat, extension or mmap fails, Kiv::RangeException when the file is too short or
  // nothing would be mapped.
  MappedFile(Kiv::String8 const& path, uint32_t size, Sizing sizing = Sizing::exact);

  Kiv::String8 const& path() const noexcept { return path_; }
  // The file must still hold every mapped byte: an access to a page the file no longer backs would
  // end the process with SIGBUS.
  void checkBacking() const override;

 protected:
  ~MappedFile() override;
  uint32_t doRead32(uint32_t offset) override;
  void doWrite32(uint32_t offset, uint32_t value) override;

 private:
  struct Mapping {
    void* address;
    uint32_t length;
    int descriptor;  // kept to see the size of the very file mapped, whatever becomes of its path
  };
  static Mapping mapFile(Kiv::String8 const& path, uint32_t size, Sizing sizing);
  MappedFile(Kiv::String8 const& path, Mapping mapping) noexcept;

  Kiv::String8 path_;
  void* map_;
  Kiv::ScopedDescriptor descriptor_;
};

// A part of another space: offset o of the window is offset + o of its base. Size 0 reaches up to
// the end of the base. The window must lie inside its base, which it keeps alive. Accesses go
// through the base's own read32 and write32, so the base's observers hear them at base offsets.
class RegisterWindow final : public RegisterSpace {
 public:
  // Raises Kiv::RangeException for a null base, a misaligned offset, or a window that does not lie
  // inside the base.
  RegisterWindow(Kiv::Ptr<RegisterSpace> const& base, uint32_t offset, uint32_t size);

  Kiv::Ptr<RegisterSpace> const& base() const noexcept { return base_; }
  uint32_t offset() const noexcept { return offset_; }
  void checkBacking() const override { base_->checkBacking(); }

 protected:
  ~RegisterWindow() override = default;
  uint32_t doRead32(uint32_t offset) override;
  void doWrite32(uint32_t offset, uint32_t value) override;

 private:
  Kiv::Ptr<RegisterSpace> base_;
  uint32_t offset_;
};

// The path of an interrupt device, made from a template in which the first "%u" stands for the
// register index and the second for the bit ("%%" is a percent sign). "/dev/uio%u" names one UIO
// device per register index; a template without "%u" names one fixed file.
class InterruptDevicePath {
 public:
  static constexpr char kDefaultTemplate[] = "/dev/uio%u";

  // The default template.
  InterruptDevicePath();
  // Raises Kiv::RangeException for an empty template, more than two "%u", or any other "%".
  explicit InterruptDevicePath(Kiv::String8 pathTemplate);

  Kiv::String8 const& pathTemplate() const noexcept { return template_; }
  Kiv::String8 path(uint32_t registerIndex, uint32_t bit) const;
  // Opens the device for reading (close-on-exec): the descriptor, or -1 with errno set (ENOENT or
  // ENODEV while the device is not there yet).
  int open(uint32_t registerIndex, uint32_t bit) const;

 private:
  Kiv::String8 template_;
};

}  // namespace Fru
