// References to entities read back from text: through the live entities, never as an address.
#include <hwmox/platform/kiv/EntityText.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

class Node : public Kiv::Entity {
 public:
  using Entity::Entity;
};
class Other : public Kiv::Entity {
 public:
  using Entity::Entity;
};

template <class T>
Kiv::Ptr<T> read(char const* text) {
  return Kiv::strepToValue(Kiv::String8(text), static_cast<Kiv::Ptr<T>*>(nullptr));
}

TEST(EntityText, ReadsBackWhatValueToStrepWrites) {
  Kiv::Ptr<Node> root = new Node(Kiv::Name("textRoot"));
  Kiv::Ptr<Node> child = new Node(Kiv::Name("leaf"));
  child->kivParentIs(root.ptr());
  Kiv::String8 text = Kiv::valueToStrepOfRawPtr(child.ptr(), typeid(Node));
  EXPECT_EQ(read<Node>(text.c_str()), child);
  EXPECT_EQ(read<Node const>(text.c_str()), child);
  EXPECT_EQ(read<Kiv::Entity>("Kiv::Entity('/textRoot')"), root);
  EXPECT_EQ(read<Node>("Node(null)"), nullptr);
  EXPECT_EQ(read<Node>("Node('/textRoot/nobody')"), nullptr);
  child->kivParentIs(nullptr);
}

TEST(EntityText, RefusesAnEntityOfAnotherTypeAndTextThatIsNoReference) {
  Kiv::Ptr<Other> other = new Other(Kiv::Name("notANode"));
  EXPECT_THROW(read<Node>("Node('/notANode')"), Kiv::RangeException);
  char address[64];
  std::snprintf(address, sizeof address, "%p", static_cast<void*>(other.ptr()));
  // An address in the text is only a malformed reference.
  for (char const* bad : std::initializer_list<char const*>{address, "Node", "Node(", "Node('/notANode'",
                                                            "('/notANode')", "Node(0x1234)", ""}) {
    EXPECT_THROW(read<Node>(bad), Kiv::RangeException) << bad;
  }
  // Text after the reference is junk.
  try {
    read<Other>("Other('/notANode') x");
    FAIL();
  } catch (Kiv::RangeException const& e) {
    EXPECT_STREQ(e.what(), "junk at column 18 deserializing Other('/notANode') x");
  }
}

TEST(EntityText, AnEntityGoneIsNotFound) {
  {
    Kiv::Ptr<Node> n = new Node(Kiv::Name("shortLived"));
    EXPECT_EQ(read<Node>("Node('/shortLived')"), n);
  }
  EXPECT_EQ(read<Node>("Node('/shortLived')"), nullptr);
}

// With thread-safe pointers on, an entity found by its text is counted before the lookup lets go of
// the live entities: one whose last reference goes on another thread meanwhile is not handed out.
// The lookup's type test stands still until the other thread has begun destroying the entity
// (its destructor then waits for the lookup to let go of the live entities).
struct Race {
  std::mutex m;
  std::condition_variable changed;
  bool drop = false;
  bool destroying = false;
  bool dropped = false;
};
Race race;

class Dying : public Node {
 public:
  using Node::Node;
  ~Dying() override {
    std::lock_guard<std::mutex> held(race.m);
    race.destroying = true;
    race.changed.notify_all();
  }
};

bool wantedOnceTheOtherThreadDropsIt(Kiv::Entity const* e) {
  std::unique_lock<std::mutex> held(race.m);
  race.drop = true;
  race.changed.notify_all();
  race.changed.wait(held, [] { return race.destroying || race.dropped; });
  return dynamic_cast<Dying const*>(e) != nullptr;
}

TEST(EntityText, AnEntityGoingWhileItIsLookedUpIsNotHandedOut) {
  race.drop = race.destroying = race.dropped = false;
  Kiv::VFPtrInterface::enableThreadSafePointers = true;
  Kiv::Ptr<Node> last = new Dying(Kiv::Name("going"));
  std::thread other([&] {
    {
      std::unique_lock<std::mutex> held(race.m);
      race.changed.wait(held, [] { return race.drop; });
    }
    last = nullptr;
    std::lock_guard<std::mutex> held(race.m);
    race.dropped = true;
    race.changed.notify_all();
  });
  Kiv::Ptr<Kiv::Entity> found = Kiv::Entity::kivLiveEntity(Kiv::String8("/going"), &wantedOnceTheOtherThreadDropsIt);
  other.join();
  Kiv::VFPtrInterface::enableThreadSafePointers = false;
  EXPECT_TRUE(race.destroying);
  EXPECT_FALSE(found);
  found.release();  // what the old lookup handed out would be gone by now: never dropped here
}

}  // namespace
