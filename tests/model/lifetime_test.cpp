// Reactors that end the life of what tells them: a handler that drops the last reference to the
// entity whose operation is running, one that keeps its notifier from a removal the notifier's
// destructor tells, and one whose failure report fails while a destructor tells it.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include <hwmox/hardware/InterruptBlockBit.h>
#include <hwmox/hardware/RegisterGpo.h>
#include <hwmox/hardware/SetClearGpo.h>
#include <hwmox/model/device/DriverConfig.h>
#include <hwmox/model/device/MoxConfig.h>
#include "tests/support/EventLog.h"

using Hardware::Mox::DriverConfig;
using Hardware::Mox::FlashRate;
using Hardware::Mox::InterruptBlockBit;
using Hardware::Mox::MoxConfig;
using HwMoxTest::EventLog;

namespace {

template <class R>
Kiv::Ptr<R> attachWeak(Kiv::Ptr<R> const& r, Kiv::Ptr<Kiv::PtrInterface const> const& notifier) {
  r->notifierIs(notifier);
  r->isRegisteredNotifieeIs(true);
  r->isWeakReferenceIs(true);
  return r;
}

struct ConfigReactor : MoxConfig::Notifiee {
  std::function<void(Kiv::Name)> onRemoval;
  void onFlashRate(Kiv::Name n) override { onRemoval(n); }
};

struct MapReactor : DriverConfig::Notifiee {
  std::function<void()> onMask;
  void onInterruptMask(uint32_t) override { onMask(); }
};

struct BitReactor : InterruptBlockBit::Notifiee {
  std::function<void()> onNewImpl;
  void onImpl() override { onNewImpl(); }
};

struct GpoImplReactor : Fru::GpoImpl::Notifiee {
  std::function<void()> onGone;
  void onZeroReferences() override { onGone(); }
};

Kiv::Ptr<Fru::Ham> makeBar() {
  Kiv::Ptr<Fru::Ham> bar = new Fru::Ham("bar", Fru::HamType::plain, nullptr, 0, 0, "");
  bar->hamImplIs(Fru::HamImpl::registerFile("barImpl", 0x1000));
  return bar;
}

// The caller of each operation holds only a raw pointer; the reactor lets go of the last reference
// at the first thing it is told. The operation must finish on an object that still stands.
TEST(LastReferenceDroppedByAReactor, RemovalOfAllChildren) {
  {
    Kiv::Ptr<MoxConfig> config = new MoxConfig("mox", nullptr);
    for (char const* n : {"a", "b", "c"}) config->flashRateIs(n, 1);
    MoxConfig* raw = config.ptr();
    int told = 0;
    Kiv::Ptr<ConfigReactor> r = attachWeak(Kiv::Ptr<ConfigReactor>(new ConfigReactor()), config);
    r->onRemoval = [&](Kiv::Name) {
      ++told;
      config = nullptr;
    };
    raw->flashRateDelAll();
    EXPECT_EQ(told, 3) << "each member removed and told once, the destructor finding none left";
    EXPECT_FALSE(r->notifier());
  }
}

TEST(LastReferenceDroppedByAReactor, RemovalOfAllValues) {
  {
    Kiv::Ptr<DriverConfig> d = new DriverConfig("drv", true, 11, false, 12, true, false, 0x100, 0x104, true, 0x200,
                                                false, true, 0x300, true, Hardware::Mox::NmiHandlerType::pchGpio, 7);
    for (uint32_t k : {1u, 2u, 3u}) d->interruptMaskIs(k, k * 16);
    DriverConfig* raw = d.ptr();
    int told = 0;
    Kiv::Ptr<MapReactor> r = attachWeak(Kiv::Ptr<MapReactor>(new MapReactor()), d);
    r->onMask = [&] {
      ++told;
      d = nullptr;
    };
    raw->interruptMaskDelAll();
    EXPECT_EQ(told, 3);
    EXPECT_FALSE(r->notifier());
  }
}

TEST(LastReferenceDroppedByAReactor, InterruptBitMakingItsImplementation) {
  {
    Kiv::Ptr<Fru::Ham> bar = makeBar();
    Kiv::Ptr<InterruptBlockBit> bit = new InterruptBlockBit("irq5", bar, 0x400, 5, 0);
    InterruptBlockBit* raw = bit.ptr();
    Kiv::Ptr<BitReactor> r = attachWeak(Kiv::Ptr<BitReactor>(new BitReactor()), bit);
    r->onNewImpl = [&] { bit = nullptr; };
    raw->doMakeImpl();
    EXPECT_FALSE(r->notifier());
    EXPECT_EQ(bar->hamImpl()->kivNotifieeCount(), 0u) << "the bit's presence reactor went with it";
  }
}

// The outputs tell nobody of their implementation; the one they replace tells its reactors that it
// goes, and such a reactor may drop the output.
template <class Output>
void outputDroppedWhileItsOldImplementationGoes() {
  Kiv::Ptr<Fru::Ham> bar = makeBar();
  Kiv::Ptr<Output> out = new Output("out", bar, 0x100, 3);
  Output* raw = out.ptr();
  raw->doMakeImpl();
  Kiv::Ptr<GpoImplReactor> r = attachWeak(Kiv::Ptr<GpoImplReactor>(new GpoImplReactor()), raw->impl());
  int told = 0;
  r->onGone = [&] {
    ++told;
    out = nullptr;
  };
  raw->doMakeImpl();
  EXPECT_EQ(told, 1);
  EXPECT_FALSE(out);
  EXPECT_EQ(bar->hamImpl()->kivNotifieeCount(), 0u);
}

TEST(LastReferenceDroppedByAReactor, OutputsFinishMakingTheirImplementation) {
  outputDroppedWhileItsOldImplementationGoes<Hardware::SetClearGpo>();
  outputDroppedWhileItsOldImplementationGoes<Hardware::RegisterGpo>();
}

// A reactor keeps what notifier() gave it during its notifier's destruction. The entity is
// destroyed all the same (its children are removed and its reactors let go of), and the kept
// reference may be dropped later without touching freed memory.
TEST(ReferenceKeptFromADestructor, NeitherKeepsTheEntityNorFreesItTwice) {
  Kiv::Ptr<MoxConfig> config = new MoxConfig("mox", nullptr);
  Kiv::Ptr<FlashRate> child = config->flashRateIs("fr", 1);
  Kiv::Ptr<MoxConfig const> kept;
  bool presentWhenTold = true;
  Kiv::Ptr<ConfigReactor> r = attachWeak(Kiv::Ptr<ConfigReactor>(new ConfigReactor()), config);
  r->onRemoval = [&](Kiv::Name n) {
    kept = r->notifier();
    presentWhenTold = bool(kept->flashRate(n));  // the dying notifier can still be read
  };
  config = nullptr;
  EXPECT_TRUE(kept);
  EXPECT_FALSE(presentWhenTold);
  EXPECT_FALSE(child->parent());
  EXPECT_FALSE(r->notifier()) << "the reactor's notifier is cleared when the entity is gone";
  // Taken twice, dropped twice.
  Kiv::Ptr<MoxConfig const> copy = kept;
  kept = nullptr;
  copy = nullptr;
}

// A weak reactor turns counted in a removal its notifier's destructor tells: the notifier goes all
// the same, and the count the reactor took on it goes with it (nothing is left waiting for a
// reference the reactor no longer has). LeakSanitizer reports the notifier's memory otherwise.
TEST(ReferenceKeptFromADestructor, AWeakReactorTurningCountedLeavesNothingBehind) {
  for (bool twice : {false, true}) {
    SCOPED_TRACE(twice);
    Kiv::Ptr<MoxConfig> config = new MoxConfig("mox", nullptr);
    Kiv::Ptr<FlashRate> a = config->flashRateIs("a", 1);
    Kiv::Ptr<FlashRate> b = config->flashRateIs("b", 2);
    Kiv::Ptr<ConfigReactor> r = attachWeak(Kiv::Ptr<ConfigReactor>(new ConfigReactor()), config);
    int told = 0;
    r->onRemoval = [&](Kiv::Name) {
      ++told;
      r->isWeakReferenceIs(false);
      // Weak again and counted once more: only the last state counts.
      if (twice && told == 1) r->isWeakReferenceIs(true);
    };
    config = nullptr;
    EXPECT_EQ(told, 2);
    EXPECT_FALSE(a->parent());
    EXPECT_FALSE(b->parent());
    EXPECT_FALSE(r->notifier());
    EXPECT_FALSE(r->isWeakReference());
  }
}

// A handler fails and so does its failure report, while the notifier's destructor tells it: the
// destructor goes on (the process is not ended) and the other members are still removed and told.
TEST(FailureReportFailingDuringDestruction, EndsInTheNotificationRun) {
  struct Failing : ConfigReactor {
    void onNotificationException(Kiv::AttributeId) override { throw std::runtime_error("report failed"); }
  };
  EventLog log;
  Kiv::Ptr<MoxConfig> config = new MoxConfig("mox", nullptr);
  Kiv::Ptr<FlashRate> a = config->flashRateIs("a", 1);
  Kiv::Ptr<FlashRate> b = config->flashRateIs("b", 2);
  Kiv::Ptr<Failing> r = new Failing();
  attachWeak(Kiv::Ptr<ConfigReactor>(r), config);
  r->onRemoval = [&](Kiv::Name n) {
    log.add(n.str());
    throw std::runtime_error("handler failed");
  };
  // Outside a destructor the failed report reaches the caller, as it always did.
  EXPECT_THROW(config->flashRateDel("a"), std::runtime_error);
  EXPECT_FALSE(a->parent());
  log.clear();
  config = nullptr;
  EXPECT_EQ(log.events, (std::vector<std::string>{"b"}));
  EXPECT_FALSE(b->parent());
  EXPECT_FALSE(r->notifier());
}

}  // namespace
