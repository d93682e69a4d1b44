// References to entities read back from text: through the live entities, never as an address.
#include "platform/kiv/EntityText.h"

#include <gtest/gtest.h>

#include <cstdio>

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

}  // namespace
