// Message-channel entries, their modes, and the deserializing-id anchor.
#include <hwmox/platform/kiv/attrlog/MsgChannel.h>

#include <algorithm>

#include <hwmox/platform/kiv/Text.h>

namespace Kiv::MsgChannel {

Mode ModeInstance(uint32_t v) {
  if (v != kIdle && v != kBinding && v != kSynchronized) {
    throwRangeException(format("message-channel mode %u not allowed", v));
  }
  return static_cast<Mode>(v);
}

void Constrainer::KivEntry::modeIs(Mode mode) {
  mode_ = ModeInstance(static_cast<uint32_t>(mode));
  if (mode_ == kBinding) ++bindings_;
  if (mode_ == kSynchronized) ++synchronizations_;
}

Ptr<Constrainer::KivEntry> Constrainer::entryNew() {
  Ptr<KivEntry> e(new KivEntry(this));
  entries_.push_back(e);
  return e;
}

bool Constrainer::entryDel(KivEntry* entry) {
  auto it =
      std::find_if(entries_.begin(), entries_.end(), [entry](Ptr<KivEntry> const& e) { return e.ptr() == entry; });
  if (it == entries_.end()) return false;
  (*it)->constrainer_ = nullptr;
  entries_.erase(it);
  return true;
}

std::size_t Constrainer::entries(Mode m) const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [m](Ptr<KivEntry> const& e) { return e->mode() == m; }));
}

bool Constrainer::synchronized() const { return !entries_.empty() && entries(kSynchronized) == entries_.size(); }

Constrainer::~Constrainer() {
  // An adapter may still hold an entry: it keeps working, without its channel.
  for (Ptr<KivEntry> const& e : entries_) e->constrainer_ = nullptr;
}

namespace {
// Set and reset around every child a record makes: the initial-exec model reaches it without a
// call into the dynamic loader.
[[gnu::tls_model("initial-exec")]] constinit thread_local DeserializingEidAnchor* innermost = nullptr;
}  // namespace

DeserializingEidAnchor::DeserializingEidAnchor(EntityId const& eid, Entity* parent)
    : eid_(eid), parent_(parent), outer_(innermost) {
  if ((eid & 1) == 0) {
    throwRangeException(format("entity id %llu is not one the log looks up", static_cast<unsigned long long>(eid)));
  }
  if (!parent) throwRangeException("deserializing anchor without its parent entity");
  innermost = this;
}

DeserializingEidAnchor::~DeserializingEidAnchor() { innermost = outer_; }

EntityId deserializingEntityId(Entity const* parent) {
  for (DeserializingEidAnchor const* a = innermost; a; a = a->outer_) {
    if (a->parent_ == parent) return a->eid_;
  }
  return 0;
}

}  // namespace Kiv::MsgChannel
