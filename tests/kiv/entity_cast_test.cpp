// The remembered cast: the same answer as dynamic_cast, for every most-derived class, every part
// the source pointer names and every thread, also once its memo is full.
#include <hwmox/platform/kiv/EntityCast.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// A hierarchy with a target part away from the start of the object, a class with the source twice
// (once in each of two target parts), and classes that are no target.
struct Source {
  virtual ~Source() = default;
  int s = 0;
};
struct Other {
  virtual ~Other() = default;
  int o = 0;
};
struct Target : Source {};
struct Plain : Source {};        // a Source that is no Target
struct Late : Other, Target {};  // the Target part behind another base
struct Left : Target {};
struct Right : Target {};
struct Twice : Left, Right {};  // two Sources, each in its own Target
template <int N>
struct Many : Target {};  // more most-derived classes than the memo has entries
struct Refused : Other, Plain {};

// Each case: a pointer to a Source part of an object, cast twice (the second from the memo).
struct Case {
  char const* what;
  Source* source;
};

TEST(EntityCast, AnswersAsDynamicCastForEveryClassAndPart) {
  Target target;
  Plain plain;
  Late late;
  Twice twice;
  Refused refused;
  Many<1> m1;
  Many<2> m2;
  Many<3> m3;
  Many<4> m4;
  Many<5> m5;
  Many<6> m6;
  Case const cases[] = {
      {"the class itself", &target},
      {"no target", &plain},
      {"the target behind another base", &late},
      {"the left of two sources", static_cast<Left*>(&twice)},
      {"the right of two sources", static_cast<Right*>(&twice)},
      {"no target, behind another base", &refused},
      {"many 1", &m1},
      {"many 2", &m2},
      {"many 3", &m3},
      {"many 4", &m4},
      {"many 5", &m5},
      {"many 6", &m6},
  };
  for (int round = 0; round < 3; ++round) {
    for (Case const& c : cases) {
      SCOPED_TRACE(c.what);
      EXPECT_EQ(Kiv::entityCast<Target>(c.source), dynamic_cast<Target*>(c.source));
      EXPECT_EQ(Kiv::entityCast<Late>(c.source), dynamic_cast<Late*>(c.source));
      EXPECT_EQ(Kiv::entityCast<Other>(c.source), dynamic_cast<Other*>(c.source));
    }
  }
  // The two parts of one object: each its own target (the memo tells them apart).
  EXPECT_NE(Kiv::entityCast<Target>(static_cast<Left*>(&twice)), Kiv::entityCast<Target>(static_cast<Right*>(&twice)));
  EXPECT_EQ(Kiv::entityCast<Target>(static_cast<Source*>(nullptr)), nullptr);
}

TEST(EntityCast, ThreadsFillingTheMemoTogetherGetTheSameAnswers) {
  struct FreshTarget : Source {};  // a target of its own: the threads race to fill an empty memo
  struct A : FreshTarget {};
  struct B : Other, FreshTarget {};
  struct C : Source {};
  A a;
  B b;
  C c;
  Source* const objects[] = {&a, &b, &c};
  std::vector<std::thread> threads;
  std::vector<int> wrong(8, 0);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        Source* const s = objects[(i + t) % 3];
        if (Kiv::entityCast<FreshTarget>(s) != dynamic_cast<FreshTarget*>(s)) ++wrong[t];
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < 8; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

}  // namespace
