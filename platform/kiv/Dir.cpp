// Directory entities and their entries.
#include <hwmox/platform/kiv/Dir.h>

#include <algorithm>

namespace Kiv {

// Scans in filing order and compares the name copied at filing, not the entity's current one.
Dir::Entry* Dir::entry(Name const& name) const {
  for (std::unique_ptr<Entry> const& e : entries_) {
    if (e->name_ == name) return e.get();
  }
  return nullptr;
}

Dir::Entry* Dir::entryIs(Ptr<Entity> const& e) {
  if (!e) throwRangeException("null ValidPtr");
  if (Entry* there = entry(e->name())) {
    if (there->entity_ == e) return there;
    throwNameInUseException(e->name() + " is filed in " + fullName() + " already");
  }
  // Passes an entity without a parent, or one that already names this directory but has no entry
  // yet.
  if (e->parent() && e->parent().ptr() != this) {
    throwRangeException(e->fullName() + " has a parent; it cannot be filed in " + fullName());
  }
  entries_.push_back(std::unique_ptr<Entry>(new Entry(e->name(), e)));
  e->parentIs(Ptr<Entity>(this));
  return entries_.back().get();
}

bool Dir::entryDel(Name const& name) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](auto const& e) { return e->name_ == name; });
  if (it == entries_.end()) return false;
  // Keeps the entry's counted reference until return, so the entity is still there when its parent
  // is cleared below.
  std::unique_ptr<Entry> gone = std::move(*it);
  entries_.erase(it);
  if (gone->entity_->parent().ptr() == this) gone->entity_->kivParentIs(nullptr);
  return true;
}

Dir::~Dir() {
  // An entity held elsewhere outlives the directory, and its uncounted parent pointer would
  // dangle.
  for (std::unique_ptr<Entry> const& e : entries_) {
    if (e->entity_->parent().ptr() == this) e->entity_->kivParentIs(nullptr);
  }
}

}  // namespace Kiv
