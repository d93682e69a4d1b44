// Kiv::Dir: a directory entity that files other entities by name.
//
// An entity filed in a directory has the directory as its parent; the directory holds it (counted)
// in an entry under its name. Each entry carries the state of its entity towards a peer that
// mirrors it, in the message-channel modes (MsgChannel.h): an entry starts kIdle, and the stream
// adapter of a mirrored entity sets its entry to kSynchronized when the peer's sync-mode message 1
// (the peer's state is complete) reaches it. An application lists a directory and sees which of
// its entities are in step with their peers.
//
//   Kiv::Ptr<Kiv::Dir> dir = new Kiv::Dir("mirrors");
//   dir->entryIs(mirroredRoot);
//   ... the peer's records and its sync-mode message arrive ...
//   dir->entry(mirroredRoot->name())->mode();   // kSynchronized
#pragma once

#include <memory>
#include <vector>

#include <hwmox/platform/kiv/Entity.h>
#include <hwmox/platform/kiv/attrlog/MsgChannel.h>

namespace Kiv {

class Dir : public Entity {
 public:
  class Entry {
   public:
    Name const& name() const { return name_; }
    Ptr<Entity> const& entity() const { return entity_; }
    MsgChannel::Mode mode() const { return mode_; }
    // The operation a stream adapter calls with kSynchronized (3); a number outside the modes
    // raises RangeException and changes nothing.
    void modeIs(MsgChannel::Mode mode) { mode_ = MsgChannel::ModeInstance(static_cast<uint32_t>(mode)); }

   private:
    friend class Dir;
    Entry(Name const& n, Ptr<Entity> const& e) : name_(n), entity_(e) {}
    Name name_;
    Ptr<Entity> entity_;
    MsgChannel::Mode mode_ = MsgChannel::kIdle;
  };

  explicit Dir(Name const& name) : Entity(name) {}

  // The entry filed under name, or null.
  Entry* entry(Name const& name) const;
  // Files e under its name and makes the directory its parent. Filing it again returns its entry;
  // another entity of that name raises NameInUseException, and an entity with another parent
  // RangeException; nothing is filed then.
  Entry* entryIs(Ptr<Entity> const& e);
  // Takes the entry of name out; its entity loses the directory as its parent. False when none.
  bool entryDel(Name const& name);
  std::size_t entries() const { return entries_.size(); }

 protected:
  ~Dir() override;

 private:
  std::vector<std::unique_ptr<Entry>> entries_;
};

}  // namespace Kiv
