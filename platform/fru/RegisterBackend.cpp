// Register spaces: the checks every access passes, and the memory, mapped-file and window
// backends.
#include <hwmox/platform/fru/RegisterBackend.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <hwmox/platform/kiv/Exception.h>
#include <hwmox/platform/kiv/FileDescriptorIo.h>

namespace Fru {

namespace {

std::string hex(uint64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(v));
  return buf;
}

constexpr uint32_t kWord = sizeof(uint32_t);

}  // namespace

// ---- RegisterSpace ----

void RegisterSpace::refuseWord(uint32_t offset, char const* what) const {
  if (offset % kWord != 0) {
    Kiv::throwRangeException("Misaligned register " + std::string(what) + " at offset " + hex(offset) +
                             ": registers are 32-bit words at 4-aligned offsets");
  }
  if (uint64_t(offset) + kWord > size_) {
    Kiv::throwRangeException("Register " + std::string(what) + " at offset " + hex(offset) +
                             " lies outside the register space of " + hex(size_) + " bytes");
  }
  Kiv::throwInternalException("register word refused without a reason");
}

void RegisterSpace::refuseNullValue(uint32_t offset) {
  Kiv::throwRangeException("Register read at offset " + hex(offset) + " has no place for the value");
}

// ---- RegisterFile ----

RegisterFile::RegisterFile(uint32_t size) : RegisterSpace(size), bytes_(size, 0) { directIs(bytes_.data(), nullptr); }

RegisterFile::~RegisterFile() = default;

uint32_t RegisterFile::peek32(uint32_t offset) const {
  checkWord(offset, "peek");
  uint32_t v;
  std::memcpy(&v, bytes_.data() + offset, kWord);
  return v;
}

void RegisterFile::poke32(uint32_t offset, uint32_t value) {
  checkWord(offset, "poke");
  std::memcpy(bytes_.data() + offset, &value, kWord);
}

uint32_t RegisterFile::doRead32(uint32_t offset) {
  uint32_t v;
  std::memcpy(&v, bytes_.data() + offset, kWord);
  return v;
}

void RegisterFile::doWrite32(uint32_t offset, uint32_t value) { std::memcpy(bytes_.data() + offset, &value, kWord); }

// ---- MappedFile ----

// Opens, checks, sizes and maps the file.
MappedFile::Mapping MappedFile::mapFile(Kiv::String8 const& path, uint32_t size, Sizing sizing) {
  Kiv::ScopedDescriptor fd(Kiv::openDevice(path.c_str(), O_RDWR | O_CLOEXEC));
  if (!fd.valid()) Kiv::throwErrnoException(errno, "Failed to open register file " + path.str());

  struct stat st;
  if (::fstat(fd.get(), &st) != 0) Kiv::throwErrnoException(errno, "Failed to stat register file " + path.str());
  bool regular = S_ISREG(st.st_mode);
  uint64_t fileSize = regular ? uint64_t(st.st_size) : 0;

  if (size == 0) {
    if (!regular) {
      Kiv::throwRangeException("Register file " + path.str() + " is not a regular file: the size to map must be given");
    }
    if (fileSize > UINT32_MAX) {
      Kiv::throwRangeException("Register file " + path.str() + " is larger than 4 GiB: the size to map must be given");
    }
    size = uint32_t(fileSize);
    if (size == 0) Kiv::throwRangeException("Register file " + path.str() + " is empty: nothing to map");
  } else if (regular && fileSize < size) {
    if (sizing != Sizing::extendRegular) {
      Kiv::throwRangeException("Register file " + path.str() + " holds " + hex(fileSize) + " bytes, fewer than the " +
                               hex(size) + " to map");
    }
    int err;
    do {
      err = ::ftruncate(fd.get(), off_t(size)) == 0 ? 0 : errno;
    } while (err == EINTR);
    if (err != 0) Kiv::throwErrnoException(err, "Failed to extend register file " + path.str());
  }

  void* map = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd.get(), 0);
  if (map == MAP_FAILED) Kiv::throwErrnoException(errno, "Failed to map register file " + path.str());
  return Mapping{map, size, fd.release()};
}

MappedFile::MappedFile(Kiv::String8 const& path, uint32_t size, Sizing sizing)
    : MappedFile(path, mapFile(path, size, sizing)) {}

MappedFile::MappedFile(Kiv::String8 const& path, Mapping mapping) noexcept
    : RegisterSpace(mapping.length), path_(path), map_(mapping.address), descriptor_(mapping.descriptor) {
  directIs(static_cast<unsigned char*>(map_), nullptr);
}

void MappedFile::checkBacking() const {
  struct stat st;
  if (::fstat(descriptor_.get(), &st) != 0)
    Kiv::throwErrnoException(errno, "Failed to stat register file " + path_.str());
  // A device's size says nothing; only a regular file can end before the mapping does.
  if (S_ISREG(st.st_mode) && uint64_t(st.st_size) < size()) {
    Kiv::throwRangeException("Register file " + path_.str() + " shrank to " + hex(uint64_t(st.st_size)) +
                             " bytes, fewer than the " + hex(size()) + " mapped");
  }
}

MappedFile::~MappedFile() {
  if (map_ != nullptr) ::munmap(map_, size());
}

uint32_t MappedFile::doRead32(uint32_t offset) {
  return *reinterpret_cast<uint32_t volatile*>(static_cast<unsigned char*>(map_) + offset);
}

void MappedFile::doWrite32(uint32_t offset, uint32_t value) {
  *reinterpret_cast<uint32_t volatile*>(static_cast<unsigned char*>(map_) + offset) = value;
}

// ---- RegisterWindow ----

namespace {

uint32_t windowSize(Kiv::Ptr<RegisterSpace> const& base, uint32_t offset, uint32_t size) {
  if (!base) Kiv::throwRangeException("Register window at offset " + hex(offset) + " has no base");
  if (offset % kWord != 0) {
    Kiv::throwRangeException("Register window at misaligned offset " + hex(offset) +
                             ": registers are 32-bit words at 4-aligned offsets");
  }
  uint64_t end = size == 0 ? base->size() : uint64_t(offset) + size;
  if (offset >= base->size() || end > base->size()) {
    std::string extent = size == 0 ? std::string() : " of " + hex(size) + " bytes";
    Kiv::throwRangeException("Register window" + extent + " at offset " + hex(offset) +
                             " does not lie inside its base of " + hex(base->size()) + " bytes");
  }
  return uint32_t(end - offset);
}

}  // namespace

RegisterWindow::RegisterWindow(Kiv::Ptr<RegisterSpace> const& base, uint32_t offset, uint32_t size)
    : RegisterSpace(windowSize(base, offset, size)), base_(base), offset_(offset) {
  base_->checkBacking();
  directIs(base_->direct_ ? base_->direct_ + offset_ : nullptr, base_.ptr());
}

uint32_t RegisterWindow::doRead32(uint32_t offset) { return base_->read32(offset_ + offset); }

void RegisterWindow::doWrite32(uint32_t offset, uint32_t value) { base_->write32(offset_ + offset, value); }

// ---- InterruptDevicePath ----

namespace {

// Walks the template, calling out(text) for literal text and arg(n) for the n-th "%u"; raises for
// any other use of '%'.
template <class Text, class Arg>
void expand(Kiv::String8 const& tmpl, Text&& text, Arg&& arg) {
  std::string_view s = tmpl.view();
  unsigned args = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      text(s.substr(i, 1));
      continue;
    }
    char next = i + 1 < s.size() ? s[i + 1] : '\0';
    if (next == '%') {
      text("%");
    } else if (next == 'u' && args < 2) {
      arg(args++);
    } else {
      Kiv::throwRangeException("Interrupt device path template \"" + tmpl.str() +
                               "\" may hold only \"%u\" (register index, then bit) and \"%%\"");
    }
    ++i;
  }
}

}  // namespace

InterruptDevicePath::InterruptDevicePath() : template_(kDefaultTemplate) {}

InterruptDevicePath::InterruptDevicePath(Kiv::String8 pathTemplate) : template_(std::move(pathTemplate)) {
  if (template_.empty()) Kiv::throwRangeException("Interrupt device path template is empty");
  expand(
      template_, [](std::string_view) {}, [](unsigned) {});
}

Kiv::String8 InterruptDevicePath::path(uint32_t registerIndex, uint32_t bit) const {
  std::string out;
  expand(
      template_, [&](std::string_view t) { out += t; },
      [&](unsigned n) { out += std::to_string(n == 0 ? registerIndex : bit); });
  return out;
}

int InterruptDevicePath::open(uint32_t registerIndex, uint32_t bit) const {
  return Kiv::openDevice(path(registerIndex, bit).c_str(), O_RDONLY | O_CLOEXEC);
}

}  // namespace Fru
