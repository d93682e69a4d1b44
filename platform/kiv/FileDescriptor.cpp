// Kiv::FileDescriptor.
#include <hwmox/platform/kiv/FileDescriptor.h>

#include <hwmox/platform/kiv/FileDescriptorIo.h>

namespace Kiv {

void FileDescriptor::descriptorIs(int fd) {
  // Setting the number already held must stop here: going on would close the descriptor the object
  // still keeps.
  if (fd == descriptor_) return;
  int const old = descriptor_;
  descriptor_ = fd;
  // On the first set old is -1, which closes nothing.
  closeDescriptor(old);
  kivChangeCountInc();
  notifyHandler<NotifieeConst>(*this, kDescriptor, &NotifieeConst::onDescriptor);
}

FileDescriptor::~FileDescriptor() { closeDescriptor(descriptor_); }

KivType const* FileDescriptor::_fwkType() {
  static KivType const* const type = typeFromTable<FileDescriptor>();
  return type;
}

}  // namespace Kiv
