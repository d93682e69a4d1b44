// Reading references to entities from text, through the live entities.
#include <hwmox/platform/kiv/EntityText.h>

#include <algorithm>
#include <mutex>
#include <string_view>

namespace Kiv {

namespace {
Entity* liveHead = nullptr;
Entity* liveTail = nullptr;
// Taken only while the process has switched thread-safe pointers on: until then, as with counts,
// entities are made and freed on one thread at a time.
std::mutex liveLock;

template <class F>
void underLiveLock(F&& f) {
  if (VFPtrInterface::enableThreadSafePointers) {
    std::lock_guard<std::mutex> held(liveLock);
    f();
  } else {
    f();
  }
}
}  // namespace

void Entity::kivLiveLink() {
  underLiveLock([this] {
    livePrev_ = liveTail;
    if (liveTail) {
      liveTail->liveNext_ = this;
    } else {
      liveHead = this;
    }
    liveTail = this;
  });
}

void Entity::kivLiveUnlink() {
  underLiveLock([this] {
    if (livePrev_) {
      livePrev_->liveNext_ = liveNext_;
    } else if (liveHead == this) {
      liveHead = liveNext_;
    }
    if (liveNext_) {
      liveNext_->livePrev_ = livePrev_;
    } else if (liveTail == this) {
      liveTail = livePrev_;
    }
    livePrev_ = liveNext_ = nullptr;
  });
}

Ptr<Entity> Entity::kivLiveEntity(String8 const& fullName, bool (*isWanted)(Entity const*)) {
  Ptr<Entity> found;
  std::string_view const whole = fullName.view();
  std::string_view const own = whole.substr(whole.rfind('/') + 1);  // npos + 1: the whole text
  underLiveLock([&] {
    for (Entity* e = liveHead; e && !found; e = e->liveNext_) {
      // Not while it is being destroyed: nobody may take a new reference to it.
      if (e->kivDestroying() || e->references() == 0) continue;
      if (e->name_.view() != own) continue;  // cheap before the full name is built
      if (e->fullName() != fullName || (isWanted && !isWanted(e))) continue;
      // Counted here, while its destructor cannot unlink it: unless its last reference has gone
      // meanwhile, and then it is passed over.
      if (!e->kivReferencesIncIfHeld()) continue;
      found = e;
      e->referencesDec();  // found holds it now
    }
  });
  return found;
}

void cannotConvert(String8::IteratorConst const& begin, String8::IteratorConst const& end, std::type_info const& type) {
  throwRangeException(String8("cannot convert ") + std::string_view(begin, end - begin) + " to " + typeNameOf(type));
}

namespace {

// Reads the opening of a reference at it, the type name as written (it may hold "(anonymous
// namespace)" and blanks) up to its parenthesis, and answers whether "null" follows; it then stands
// after "null", or at the quoted name. The entity's own type decides, not the name written.
bool referenceOpening(String8::IteratorConst& it, String8::IteratorConst const& end, std::type_info const& wanted) {
  String8::IteratorConst const start = it;
  String8::IteratorConst p = it;
  while (p != end && (*p == ' ' || *p == '\t' || *p == '\n')) ++p;
  std::string_view const rest(p, end - p);
  std::size_t const quoted = rest.find("('");
  std::size_t const null = rest.find("(null)");
  std::size_t const open = std::min(quoted, null);
  if (open == 0 || open == std::string_view::npos) cannotConvert(start, end, wanted);
  p += open + 1;
  static constexpr char kNull[] = "null";
  bool const isNull = end - p >= 4 && std::string_view(p, 4) == kNull;
  it = isNull ? p + 4 : p;
  return isNull;
}

// The closing parenthesis of a reference that began at start.
void referenceClosing(String8::IteratorConst& it, String8::IteratorConst const& start,
                      String8::IteratorConst const& end, std::type_info const& wanted) {
  if (it == end || *it != ')') cannotConvert(start, end, wanted);
  ++it;
}

}  // namespace

Ptr<Entity> sequenceToValueOfPtr(String8::IteratorConst& it, String8::IteratorConst const& end, Entity*,
                                 bool (*isWanted)(Entity const*), std::type_info const& wanted) {
  String8::IteratorConst const start = it;
  String8::IteratorConst p = it;
  Ptr<Entity> e;
  if (!referenceOpening(p, end, wanted)) {
    String8 path;
    try {
      path = sequenceToValue(p, end, static_cast<String8*>(nullptr));
    } catch (RangeException const&) {
      cannotConvert(start, end, wanted);
    }
    e = Entity::kivLiveEntity(path, isWanted);
    if (!e && Entity::kivLiveEntity(path, nullptr)) cannotConvert(start, end, wanted);
  }
  referenceClosing(p, start, end, wanted);
  it = p;
  return e;
}

void sequenceToValueOfPtr(String8::IteratorConst& it, String8::IteratorConst const& end, PtrInterface*,
                          std::type_info const& wanted) {
  String8::IteratorConst const start = it;
  String8::IteratorConst p = it;
  // Only entities are found by their names: a named object of any other kind cannot be read.
  if (!referenceOpening(p, end, wanted)) cannotConvert(start, end, wanted);
  referenceClosing(p, start, end, wanted);
  it = p;
}

}  // namespace Kiv
