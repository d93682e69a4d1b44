// Runs one operation of the benchmarks a given number of times inside measured(), so that an
// instruction counter limited to that function (scripts/callgrind.sh) gives the exact instructions
// per operation, the same from run to run on a busy machine.
//
//   hwmox-opcount list           the operations it knows
//   hwmox-opcount NAME COUNT     sets NAME up, then runs it COUNT times inside measured()
#include <boost/signals2.hpp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench/MappedDevice.h"
#include "bench/Reactors.h"
#include "platform/kiv/AttrLogConnection.h"

namespace HwMoxOpCount {

// Everything the count covers happens in here: the loop's own increment, compare and branch are
// about three instructions per round.
template <class F>
[[gnu::noinline]] void measured(long count, F const& op) {
  for (long i = 0; i < count; ++i) {
    op();
    asm volatile("" ::: "memory");
  }
}

using Runner = std::function<void(long)>;

struct Operation {
  std::string name;
  std::function<Runner()> setUp;
};

Runner notifying(int n) {
  Kiv::Ptr<Hardware::Mox::FlashRate> f = new Hardware::Mox::FlashRate("f", 0);
  std::vector<Kiv::Ptr<HwMoxBench::CountingReactor>> reactors;
  for (int i = 0; i < n; ++i) {
    Kiv::Ptr<HwMoxBench::CountingReactor> r = new HwMoxBench::CountingReactor();
    r->notifierIs(f);
    r->isRegisteredNotifieeIs(true);
    reactors.push_back(r);
  }
  return [f, reactors](long count) {
    double v = 0.0;
    measured(count, [&] { f->rateIs(v += 1.0); });
  };
}

Runner handWritten(int n) {
  auto h = std::make_shared<HwMoxBench::HandWrittenRate>();
  std::vector<Kiv::Ptr<HwMoxBench::CountingReactor>> reactors;
  for (int i = 0; i < n; ++i) {
    reactors.push_back(new HwMoxBench::CountingReactor());
    h->reactors.push_back(reactors.back().ptr());
  }
  return [h, reactors](long count) {
    double v = 0.0;
    HwMoxBench::HandWrittenRate* p = h.get();
    measured(count, [&] {
      asm volatile("" : "+r"(p));
      p->rateIs(v += 1.0);
    });
  };
}

Runner signals2(int n) {
  auto changed = std::make_shared<boost::signals2::signal<void()>>();
  std::vector<Kiv::Ptr<HwMoxBench::CountingReactor>> reactors;
  for (int i = 0; i < n; ++i) {
    Kiv::Ptr<HwMoxBench::CountingReactor> r = new HwMoxBench::CountingReactor();
    HwMoxBench::CountingReactor* raw = r.ptr();
    changed->connect([raw] { raw->onRate(); });
    reactors.push_back(r);
  }
  return [changed, reactors](long count) { measured(count, [&] { (*changed)(); }); };
}

// One change of a mirrored FlashRate.rate: the record written into the connection's buffer (big
// enough for every round, so nothing is sent while counting).
Runner attrLogRecord() {
  auto const ends = Kiv::AttrLogConnection::socketPair();
  Kiv::Ptr<Kiv::AttrLogConnection> const a = ends.first, b = ends.second;
  a->bufferLimitIs(std::size_t(1) << 30);
  Kiv::Ptr<Hardware::Mox::FlashRate> f = new Hardware::Mox::FlashRate("f", 0);
  a->mount(f);
  a->demux()->drain();
  return [a, b, f](long count) {
    double v = 0.0;
    measured(count, [&] { f->rateIs(v += 1.0); });
  };
}

template <class Impl, class Call>
Runner onImpl(Kiv::Ptr<Impl> impl, Call call) {
  return [impl, call](long count) { measured(count, [&] { call(*impl); }); };
}

std::vector<Operation> operations() {
  std::vector<Operation> ops;
  ops.push_back({"empty", [] { return Runner([](long count) { measured(count, [] {}); }); }});
  for (int n : {1, 4, 8, 16}) {
    std::string const k = std::to_string(n);
    ops.push_back({"notify/" + k, [n] { return notifying(n); }});
    ops.push_back({"handWrittenSetter/" + k, [n] { return handWritten(n); }});
    ops.push_back({"signals2/" + k, [n] { return signals2(n); }});
  }
  ops.push_back({"attrLogRecord", [] { return attrLogRecord(); }});
  using HwMoxBench::device;
  ops.push_back({"directWrite", [] {
                   return Runner([](long count) {
                     volatile uint32_t* w = device().direct + 0x400 / 4;
                     measured(count, [&] { *w = 1u << 5; });
                   });
                 }});
  ops.push_back({"directRead", [] {
                   return Runner([](long count) {
                     volatile uint32_t* w = device().direct + 0x420 / 4;
                     measured(count, [&] {
                       uint32_t v = (*w >> 5) & 1;
                       asm volatile("" ::"r"(v));
                     });
                   });
                 }});
  ops.push_back({"directReadModifyWrite", [] {
                   return Runner([](long count) {
                     volatile uint32_t* w = device().direct + 0x900 / 4;
                     measured(count, [&] { *w = *w | (1u << 3); });
                   });
                 }});
  ops.push_back({"doMask", [] { return onImpl(device().irq->impl(), [](Fru::IntCtrlImpl& i) { i.doMask(); }); }});
  ops.push_back({"doUnmask", [] { return onImpl(device().irq->impl(), [](Fru::IntCtrlImpl& i) { i.doUnmask(); }); }});
  ops.push_back({"doClear", [] { return onImpl(device().irq->impl(), [](Fru::IntCtrlImpl& i) { i.doClear(); }); }});
  ops.push_back({"readStatus", [] {
                   return onImpl(device().irq->impl(), [](Fru::IntCtrlImpl& i) {
                     bool b = i.readStatus();
                     asm volatile("" ::"r"(b));
                   });
                 }});
  ops.push_back({"setClearGpo.doSet", [] { return onImpl(device().sc->impl(), [](Fru::GpoImpl& i) { i.doSet(); }); }});
  ops.push_back(
      {"setClearGpo.doClear", [] { return onImpl(device().sc->impl(), [](Fru::GpoImpl& i) { i.doClear(); }); }});
  ops.push_back(
      {"setClearGpo.doRead", [] { return onImpl(device().sc->impl(), [](Fru::GpoImpl& i) { i.doRead(); }); }});
  ops.push_back({"registerGpo.doSet", [] { return onImpl(device().rg->impl(), [](Fru::GpoImpl& i) { i.doSet(); }); }});
  ops.push_back(
      {"registerGpo.doClear", [] { return onImpl(device().rg->impl(), [](Fru::GpoImpl& i) { i.doClear(); }); }});
  ops.push_back(
      {"registerGpo.doRead", [] { return onImpl(device().rg->impl(), [](Fru::GpoImpl& i) { i.doRead(); }); }});
  return ops;
}

}  // namespace HwMoxOpCount

int main(int argc, char** argv) {
  auto const ops = HwMoxOpCount::operations();
  if (argc == 2 && std::strcmp(argv[1], "list") == 0) {
    for (auto const& op : ops) std::printf("%s\n", op.name.c_str());
    return 0;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s list | %s NAME COUNT\n", argv[0], argv[0]);
    return 2;
  }
  for (auto const& op : ops) {
    if (op.name != argv[1]) continue;
    HwMoxOpCount::Runner run = op.setUp();
    run(std::atol(argv[2]));
    return 0;
  }
  std::fprintf(stderr, "no operation %s\n", argv[1]);
  return 2;
}
