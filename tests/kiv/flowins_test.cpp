// The demultiplexer's flow-in states by entity id: against a plain map under random entries and
// removals, each state keeping its attribute, its flag and the text it collects through the moves
// that other removals make, with id 0 among the keys.
#include <hwmox/platform/kiv/attrlog/AttrLogDemux.h>
#include <hwmox/platform/kiv/attrlog/StreamAdapter.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <string>

namespace {

struct Expected {
  Kiv::AttributeId aid = 0;
  bool handling = false;
  std::string text;  // empty: no collector
};

void expectState(Kiv::NboAttrLog::FlowIn const& fi, Expected const& want, uint64_t id) {
  EXPECT_EQ(fi.aid(), want.aid) << id;
  EXPECT_EQ(fi.handlingTransaction(), want.handling) << id;
  if (want.text.empty()) {
    EXPECT_EQ(fi.iter(), nullptr) << id;
  } else {
    ASSERT_NE(fi.iter(), nullptr) << id;
    EXPECT_EQ(fi.iter()->text, want.text) << id;
  }
}

TEST(FlowIns, AgreesWithAPlainMapThroughRandomEntriesAndRemovals) {
  // Dense ids of both ends, as markers bring them, and spread ones; 0 is in both ranges.
  for (uint64_t const range : {uint64_t(200), uint64_t(1) << 40}) {
    for (uint64_t seed : {1u, 2u}) {
      SCOPED_TRACE(testing::Message() << "range " << range << " seed " << seed);
      std::mt19937_64 rng(seed);
      Kiv::NboAttrLog::FlowIns t;
      std::map<uint64_t, Expected> model;
      auto const key = [&] { return rng() % 8 == 0 ? uint64_t(0) : rng() % range; };
      for (int step = 0; step < 20000; ++step) {
        uint64_t const k = key();
        if (rng() % 5 < 3) {
          Kiv::NboAttrLog::FlowIn* const fi = t.made(k);
          ASSERT_NE(fi, nullptr) << k;
          auto const [it, fresh] = model.try_emplace(k);
          // A state there already comes back as it was.
          expectState(*fi, it->second, k);
          if (fresh || rng() % 2 == 0) {
            Expected& want = it->second;
            want.aid = static_cast<Kiv::AttributeId>(rng() % 1000 + 1);
            want.handling = rng() % 2 == 0;
            fi->aidIs(want.aid);
            fi->handlingTransactionIs(want.handling);
            if (!fi->iter() && rng() % 2 == 0) {
              want.text = "piece " + std::to_string(step);
              auto c = std::make_unique<Kiv::TextCollector>();
              c->text = want.text;
              fi->iterIs(std::move(c));
            }
          }
        } else {
          t.erase(k);
          model.erase(k);
        }
        ASSERT_EQ(t.size(), model.size());
        ASSERT_EQ(t.empty(), model.empty());
        uint64_t const probe = key();
        auto const it = model.find(probe);
        Kiv::NboAttrLog::FlowIn* const found = t.find(probe);
        ASSERT_EQ(found != nullptr, it != model.end()) << probe;
        ASSERT_EQ(t.contains(probe), it != model.end()) << probe;
        if (found) expectState(*found, it->second, probe);
      }
      for (auto const& [k, want] : model) {
        Kiv::NboAttrLog::FlowIn* const fi = t.find(k);
        ASSERT_NE(fi, nullptr) << k;
        expectState(*fi, want, k);
      }
      for (auto const& [k, want] : model) t.erase(k);
      EXPECT_TRUE(t.empty());
      EXPECT_EQ(t.find(0), nullptr);
      // Emptied, a state made again starts afresh.
      Kiv::NboAttrLog::FlowIn* const again = t.made(0);
      expectState(*again, Expected{}, 0);
    }
  }
}

}  // namespace
