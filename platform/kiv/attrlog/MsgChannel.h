// Message channels: what the stream adapters of one channel tell the application about the
// entities they mirror from a peer.
//
// A Kiv::MsgChannel::Constrainer stands for one message channel; each entity tree that reaches the
// application over it has an entry (Constrainer::KivEntry). The entry is handed to the stream
// adapter of the tree's root (its constructor's context, or msgChannelIs) and from there, unchanged,
// to the adapters of every child and member the adapter makes, so the whole tree shares it.
//
// The entry's mode says how far the tree is in step with the peer:
//   kIdle (0)          nothing received yet;
//   kBinding (1)       the peer's entity references and children are being bound: a reference
//                      record, a child or a member record was applied since the last sync-mode
//                      message; what the tree refers to may still change;
//   kSynchronized (3)  the peer's sync-mode message was applied: the tree is in step, until the
//                      next reference or child record turns it back to kBinding.
// The constrainer answers whether every one of its entries is in step (synchronized()), which is
// what an application waits for before it reads a mirrored tree as a whole.
//
//   Kiv::Ptr<Kiv::MsgChannel::Constrainer> channel = new Kiv::MsgChannel::Constrainer();
//   connection->msgChannelIs(channel);   // an entry for each tree the peer announces
//   (or by hand: rootAdapter->msgChannelIs(channel->entryNew().ptr());)
//   ... records arrive ...
//   if (channel->synchronized()) dump(mirror);
//
// DeserializingEidAnchor: for its scope, the entity id under which the peer sends a child of a
// given parent, while the parent's mutator makes (or keeps) that child. A reactor of the parent
// that hears the new child during the call can ask deserializingEntityId(parent) and knows the
// child comes from the log, and under which id.
#pragma once

#include <cstdint>
#include <vector>

#include <hwmox/platform/kiv/attrlog/AttrLog.h>
#include <hwmox/platform/kiv/Entity.h>

namespace Kiv::MsgChannel {

enum Mode : uint32_t { kIdle = 0, kBinding = 1, kSynchronized = 3 };
// The mode of a number: 0, 1 or 3; any other raises RangeException.
Mode ModeInstance(uint32_t v);

class Constrainer : public PtrInterface {
 public:
  class KivEntry : public PtrInterface {
   public:
    Mode mode() const { return mode_; }
    // A mode outside the enum raises RangeException and changes nothing.
    void modeIs(Mode mode);
    // How often the mode was set to kBinding and to kSynchronized (a repeat counts too).
    uint32_t bindings() const { return bindings_; }
    uint32_t synchronizations() const { return synchronizations_; }
    // The constrainer the entry belongs to; null once the constrainer has gone.
    Constrainer* constrainer() const { return constrainer_; }

   private:
    friend class Constrainer;
    explicit KivEntry(Constrainer* c) : constrainer_(c) {}
    ~KivEntry() override = default;
    Constrainer* constrainer_;
    Mode mode_ = kIdle;
    uint32_t bindings_ = 0;
    uint32_t synchronizations_ = 0;
  };

  Constrainer() = default;
  Constrainer(Constrainer const&) = delete;
  Constrainer& operator=(Constrainer const&) = delete;

  // A new entry of this channel, in mode kIdle.
  Ptr<KivEntry> entryNew();
  // Takes an entry out of the channel (an adapter that still holds it keeps it, without its
  // channel). False when it is not one of this channel's.
  bool entryDel(KivEntry* entry);
  std::size_t entries() const { return entries_.size(); }
  // The entries in mode m.
  std::size_t entries(Mode m) const;
  // True when the channel has entries and every one is kSynchronized.
  bool synchronized() const;

 protected:
  ~Constrainer() override;

 private:
  std::vector<Ptr<KivEntry>> entries_;
};

class DeserializingEidAnchor {
 public:
  // eid must be an id the log looks up (bit 0 set) and parent an entity; else RangeException,
  // and no anchor is held.
  DeserializingEidAnchor(EntityId const& eid, Entity* parent);
  ~DeserializingEidAnchor();
  DeserializingEidAnchor(DeserializingEidAnchor const&) = delete;
  DeserializingEidAnchor& operator=(DeserializingEidAnchor const&) = delete;

 private:
  friend EntityId deserializingEntityId(Entity const* parent);
  EntityId eid_;
  Entity const* parent_;
  DeserializingEidAnchor* outer_;
};

// The id of the innermost anchor held for parent on this thread, 0 when there is none.
EntityId deserializingEntityId(Entity const* parent);

}  // namespace Kiv::MsgChannel
