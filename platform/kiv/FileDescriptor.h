// Kiv::FileDescriptor: an entity that owns one file descriptor of the process (-1 while nothing is
// open) and closes it when it goes. notifyOnReadable asks that the descriptor be watched for
// readability by whoever runs the process's event loop.
#pragma once

#include <tuple>

#include <hwmox/platform/kiv/Pattern.h>
#include <hwmox/platform/kiv/Table.h>
#include <hwmox/platform/kiv/Type.h>

namespace Kiv {

class FileDescriptor : public Entity {
 public:
  static constexpr AttributeId kDescriptor = 258;
  static constexpr AttributeId kNotifyOnReadable = 259;

  class NotifieeConst : public NotifieeConstOf<FileDescriptor> {
   public:
    virtual void onDescriptor() {}
    virtual void onNotifyOnReadable() {}
  };
  class Notifiee : public NotifieeOf<FileDescriptor, NotifieeConst> {};

  explicit FileDescriptor(Name const& name) : Entity(name) {}

  int descriptor() const { return kivAccessCountInc(), descriptor_; }
  // Takes ownership of fd; a descriptor held before is closed.
  void descriptorIs(int fd);
  bool notifyOnReadable() const { return kivAccessCountInc(), notifyOnReadable_; }
  void notifyOnReadableIs(bool b) {
    setAttribute<&NotifieeConst::onNotifyOnReadable>(*this, notifyOnReadable_, b, kNotifyOnReadable);
  }

  static constexpr auto kivCtorParams() { return std::tuple<>(); }
  // The attributes (Table.h).
  static constexpr auto kivDescription() {
    return describe<FileDescriptor>(
        "Kiv::FileDescriptor", nullptr,
        settable<&FileDescriptor::descriptor, &FileDescriptor::descriptorIs>(kDescriptor, "descriptor"),
        settable<&FileDescriptor::notifyOnReadable, &FileDescriptor::notifyOnReadableIs>(kNotifyOnReadable,
                                                                                         "notifyOnReadable"));
  }
  static KivType const* _fwkType();
  KivType const* fwkType() const override { return _fwkType(); }

 protected:
  ~FileDescriptor() override;

 private:
  int descriptor_ = -1;
  bool notifyOnReadable_ = false;
};

}  // namespace Kiv
