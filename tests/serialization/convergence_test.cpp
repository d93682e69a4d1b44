// The mirror's invariant under real backpressure, checked with seeded random changes: once both
// ends are quiet, the mirror equals the source attribute by attribute, its references name its own
// copies of the same entities, it holds nothing the source does not, and neither end counted a
// record error.
//
// A source process and a mirror process (fork) are joined by several socketpairs whose send and
// receive buffers are at their minimum: the main connection, a second one a device is moved onto
// and back, and spares for a connection lost and made again. Both ends' output soft limit is small,
// so that the logs are full again and again and changes wait as flow-out state. The mirror reads in
// irregular bursts. The source makes seeded changes of every kind to a configuration tree and its
// status tree (tests/support/SeededChanges.h), moves a device onto the second connection and back,
// and loses its connection and makes a new one. On the mirror, reactors change the entity whose
// record is being applied (an attribute the source never writes, set from one it does) and delete
// and make again members the source made under reserved names; those changes flow back.
//
// At the end the source drains and pings every connection until a round passes in which nothing
// but the answers came back, the mirror sends the lines of its trees (tests/support/TreeEquality.h)
// over a control socket, and the source compares them with its own.
//
// Running it:
//   build/tests/serialization_tests --gtest_filter='Ci/Convergence.*'     the CI seeds
//   build/tests/serialization_tests --gtest_filter='Found/Convergence.*'  the seeds soaks found failing
//   HWMOX_CONVERGENCE_SEED=17 build/tests/serialization_tests --gtest_filter='ConvergenceSoak.*'
//                                                                         one seed alone
//   HWMOX_CONVERGENCE_SEEDS=500 [HWMOX_CONVERGENCE_FIRST=1000] ...ConvergenceSoak.*   a soak
//   HWMOX_CONVERGENCE_STEPS=300                                           changes per seed (120)
//   HWMOX_CONVERGENCE_ONLY=0-9,14,31 with a seed: only those steps, the others skipped (each
//     step draws its numbers from the seed and its index, so the rest keep their meaning)
//   HWMOX_CONVERGENCE_SHRINK=1 with a seed: cut the failing steps down to a shorter sequence that
//     fails the same way, and print it; HWMOX_CONVERGENCE_KIND=text keeps to failures whose lines
//     contain text
//   HWMOX_CONVERGENCE_VERBOSE=1 with a seed: print each step as it is made
// A failing seed prints its settings, its steps and the line that replays it.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <hwmox/model/HwMox.h>
#include "tests/support/Mirrors.h"
#include "tests/support/ProcessPair.h"
#include "tests/support/Reactors.h"
#include "tests/support/SeededChanges.h"
#include "tests/support/TreeEquality.h"

namespace {

using Hardware::Mox::Config;
using Hardware::Mox::FlashRate;
using Hardware::Mox::MoxConfig;
using Hardware::Mox::MoxStatus;
using Hardware::Mox::Status;
using Hardware::Mox::VoltageRailBlock;
using HwMoxTest::Change;
using HwMoxTest::Rng;
using Kiv::AttrLogConnection;
using Kiv::Entity;
using Kiv::Ptr;
using Clock = std::chrono::steady_clock;

constexpr int kCiSeeds = 24;
constexpr int kDefaultSteps = 120;
// The connections: the main one, the one a device moves onto, and spares for lost connections.
constexpr std::size_t kLinks = 5;
constexpr std::size_t kMain = 0;
constexpr std::size_t kSecond = 1;
// Every wait is bounded, and a seed's run stays well inside the test's time limit; a run that
// passes one says where it was.
constexpr auto kWait = std::chrono::seconds(30);         // one drain, one ping answered, the report
constexpr auto kQuietAtMost = std::chrono::seconds(60);  // all the rounds of pings

std::string text(Kiv::String8 const& s) { return std::string(s.view()); }

// The kernel clamps both to its minimum.
void minimalSocketBuffers(int fd) {
  int const one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &one, sizeof one);
  ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &one, sizeof one);
}

// Polls the open connections once (at most timeoutMs) and serves what they have.
void serveOnce(std::vector<AttrLogConnection*> const& cs, int timeoutMs) {
  std::vector<pollfd> fds;
  for (AttrLogConnection* c : cs) {
    fds.push_back({c->readDescriptor(), short(POLLIN | (c->wantsWrite() ? POLLOUT : 0)), 0});
  }
  if (!fds.empty()) ::poll(fds.data(), fds.size(), timeoutMs);
  for (std::size_t i = 0; i < cs.size(); ++i) {
    if (cs[i]->closed()) continue;
    if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) cs[i]->readable();
    if (!cs[i]->closed() && cs[i]->wantsWrite()) cs[i]->writable();
  }
}

// Over the control socket; a peer that has gone is an answer, not a SIGPIPE.
bool writeAll(int fd, std::string const& s) {
  std::size_t done = 0;
  while (done < s.size()) {
    ssize_t const n = ::send(fd, s.data() + done, s.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The mirror's answer to an attribute the source writes, set on an attribute of the same entity
// that only the mirror writes. The answer's attribute has the lower id, so a resend of the entity
// carries it before the source's one, and the answer made on applying that is the last word. The
// source may still send its older value of the answer's attribute while the answer is on its way
// (two writers of one attribute, which the log does not reconcile): the mirror keeps its rule and
// answers again whenever that attribute arrives otherwise.
uint32_t answer(uint32_t x) { return x * 2654435761u + 0x9e37u; }

// How a seed's run is set up, from the seed alone.
struct Settings {
  explicit Settings(uint64_t seed) {
    Rng r(HwMoxTest::mixSeed(seed, ~0ull));
    devices = 2 + static_cast<int>(r.below(2));
    members = 1 + static_cast<int>(r.below(2));
    static constexpr std::size_t kLimits[] = {1024, 4096, 16384, Kiv::ByteConnection::kDefaultBufferLimit};
    bufferLimit = kLimits[r.below(4)];
  }
  std::string text() const {
    return std::to_string(devices) + " devices, " + std::to_string(members) + " members per collection, output limit " +
           std::to_string(bufferLimit) + " bytes";
  }
  int devices;
  int members;
  std::size_t bufferLimit;
};

// A root as "L<connection> <type> <name>", the type by its last name ("MoxConfig").
std::string rootName(std::size_t link, Entity const& e) {
  std::string type = e.fwkType() ? text(e.fwkType()->name()) : "?";
  if (std::size_t const at = type.rfind("::"); at != std::string::npos) type = type.substr(at + 2);
  return "L" + std::to_string(link) + " " + type + " " + text(e.name());
}

// A root's lines are "<root name> #<entity id><path>": the id the root travels under on that
// connection tells two roots of one name apart (an entity and a copy of it announced again).
std::string rootTag(std::size_t link, Entity const& e, Ptr<Kiv::NboAttrLog::Out> const& out) {
  Ptr<Entity::KivNboAttrLogSa> const sa = e.kivNboAttrLogSa(out);
  return rootName(link, e) + " #" + std::to_string(sa ? sa->entityId() : 0);
}

std::string tagOf(std::string const& key) { return key.substr(0, key.find('/')); }
std::string nameOf(std::string const& tag) { return tag.substr(0, tag.rfind(" #")); }

// A difference as it is printed: a long text by its two ends and its length.
std::string shortened(std::string const& line) {
  if (line.size() <= 400) return line;
  return line.substr(0, 200) + " ... (" + std::to_string(line.size()) + " characters) ... " +
         line.substr(line.size() - 150);
}

// ---- the mirror process -------------------------------------------------------------------------

class Mirror {
 public:
  Mirror(std::vector<Ptr<AttrLogConnection>> links, int control, uint64_t seed, std::size_t limit)
      : links_(std::move(links)), control_(control), rng_(HwMoxTest::mixSeed(seed, 0x6d6972726f72ull)) {
    for (std::size_t i = 0; i < links_.size(); ++i) {
      AttrLogConnection& c = *links_[i];
      minimalSocketBuffers(c.readDescriptor());
      c.bufferLimitIs(limit);
      c.recordErrorHandlerIs(
          [this, i](Kiv::String8 const& e) { note("L" + std::to_string(i) + " error: " + text(e)); });
      pongs_.push_back(new FlashRate("pong", 0));
      c.mount(pongs_.back());
      orphansSeen_.push_back(0);
    }
  }

  int run();

  // ---- the reactors' side ----
  void note(std::string const& s) {
    if (notes_.size() < 40) notes_.push_back(s);
  }
  void watchDevice(Ptr<MoxConfig> const& d);
  void watchRail(Ptr<VoltageRailBlock> const& r);
  void watchStatus(Ptr<MoxStatus> const& s);
  void bounce(MoxConfig& d, Kiv::Name const& name);

  uint64_t answers = 0, bounces = 0;

 private:
  template <class R, class E>
  bool watching(E const& e) const;
  template <class R, class E>
  void watch(Ptr<E> const& e);
  void serve();
  void attach(Ptr<Entity> const& root, bool second);
  std::string report(std::vector<std::size_t> const& which);

  std::vector<Ptr<AttrLogConnection>> links_;
  int control_;
  Rng rng_;
  std::vector<Ptr<FlashRate>> pongs_;
  std::vector<std::size_t> orphansSeen_;
  std::vector<Ptr<Kiv::NotifieeConstBase>> reactors_;
  std::vector<std::string> notes_;
  bool bouncing_ = false;
};

struct ConfigWatch : Config::Notifiee {
  explicit ConfigWatch(Mirror* m) : m(m) {}
  void onMoxConfig(Kiv::Name n) override {
    if (Ptr<MoxConfig> d = notifier()->moxConfig(n)) m->watchDevice(d);
  }
  Mirror* m;
};

struct DeviceWatch : MoxConfig::Notifiee {
  explicit DeviceWatch(Mirror* m) : m(m) {}
  // Applying the source's attribute sets the mirror's own one on the same entity.
  void onPeluErrorRegisterOffset() override {
    notifier()->testFeaturesRegisterOffsetIs(answer(notifier()->peluErrorRegisterOffset()));
    ++m->answers;
  }
  void onTestFeaturesRegisterOffset() override { onPeluErrorRegisterOffset(); }
  void onVoltageRailBlock(Kiv::Name n) override {
    if (Ptr<VoltageRailBlock> r = notifier()->voltageRailBlock(n)) m->watchRail(r);
  }
  void onFlashRate(Kiv::Name n) override { m->bounce(*notifier(), n); }
  Mirror* m;
};

struct RailWatch : VoltageRailBlock::Notifiee {
  explicit RailWatch(Mirror* m) : m(m) {}
  void onVoltageMarginValue() override {
    notifier()->regOffsetIs(answer(notifier()->voltageMarginValue()));
    ++m->answers;
  }
  void onRegOffset() override { onVoltageMarginValue(); }
  Mirror* m;
};

struct StatusWatch : Status::Notifiee {
  explicit StatusWatch(Mirror* m) : m(m) {}
  void onMoxStatus(Kiv::Name n) override {
    if (Ptr<MoxStatus> s = notifier()->moxStatus(n)) m->watchStatus(s);
  }
  Mirror* m;
};

struct DeviceStatusWatch : MoxStatus::Notifiee {
  explicit DeviceStatusWatch(Mirror* m) : m(m) {}
  void onFirmwareRev() override {
    notifier()->hardwareMajorRevIs(answer(notifier()->firmwareRev()));
    ++m->answers;
  }
  void onHardwareMajorRev() override { onFirmwareRev(); }
  Mirror* m;
};

// Marks a member the mirror made itself.
struct MadeHere : FlashRate::Notifiee {};

template <class R, class E>
bool Mirror::watching(E const& e) const {
  for (auto const& r : reactors_) {
    if (auto const* x = dynamic_cast<R const*>(r.ptr()); x && x->notifier().ptr() == &e) return true;
  }
  return false;
}

template <class R, class E>
void Mirror::watch(Ptr<E> const& e) {
  if (watching<R>(*e)) return;
  // Weak: the mirror's entities live and die as the records say, not as the test holds them.
  if constexpr (std::is_same_v<R, MadeHere>) {
    reactors_.push_back(HwMoxTest::linkWeakReactor<R>(e));
  } else {
    reactors_.push_back(HwMoxTest::linkWeakReactor<R>(e, this));
  }
}

void Mirror::watchDevice(Ptr<MoxConfig> const& d) {
  watch<DeviceWatch>(d);
  for (auto it = d->voltageRailBlockIter(); it; ++it) watchRail(Ptr<VoltageRailBlock>(it.ptr()));
}

void Mirror::watchRail(Ptr<VoltageRailBlock> const& r) { watch<RailWatch>(r); }

void Mirror::watchStatus(Ptr<MoxStatus> const& s) { watch<DeviceStatusWatch>(s); }

// A member the source made under a reserved name is deleted and made again here, with equal
// arguments, while its record is being applied; the deletion and the new member go back.
void Mirror::bounce(MoxConfig& d, Kiv::Name const& name) {
  if (bouncing_ || !text(name).starts_with("bounce")) return;
  Ptr<FlashRate> fr = d.flashRate(name);
  if (!fr || watching<MadeHere>(*fr)) return;
  uint32_t const offset = fr->offset();
  bouncing_ = true;
  d.flashRateDel(name);
  Ptr<FlashRate> again = d.flashRateIs(name, offset);
  bouncing_ = false;
  watch<MadeHere>(again);
  ++bounces;
}

void Mirror::attach(Ptr<Entity> const& root, bool second) {
  if (auto c = Kiv::ptr_cast<Config>(root)) {
    watch<ConfigWatch>(c);
    for (auto it = c->moxConfigIter(); it; ++it) watchDevice(Ptr<MoxConfig>(it.ptr()));
  } else if (auto d = Kiv::ptr_cast<MoxConfig>(root)) {
    watchDevice(d);
  } else if (auto s = Kiv::ptr_cast<Status>(root); s && !second) {
    // The status tree is mounted on the second connection too: answered there as well, each answer
    // would be a second writer of the same attribute of the source (which the log does not
    // reconcile), so only the copies on the other connections answer.
    watch<StatusWatch>(s);
    for (auto it = s->moxStatusIter(); it; ++it) watchStatus(Ptr<MoxStatus>(it.ptr()));
  }
}

// One turn of the loop: now and then a pause (nothing read, the peer's writes back up), otherwise
// what has arrived; then the answers to pings on connections that owe nothing.
void Mirror::serve() {
  uint32_t const r = rng_.below(100);
  if (r < 25) {
    std::this_thread::sleep_for(std::chrono::microseconds(r < 3 ? 4000 : 800));
    for (auto const& c : links_) {
      if (!c->closed() && c->wantsWrite()) c->writable();
    }
    return;
  }
  std::vector<AttrLogConnection*> open;
  for (auto const& c : links_) {
    if (!c->closed()) open.push_back(c.ptr());
  }
  serveOnce(open, 1);
  // Reactors on the roots that arrived, and the answers.
  for (std::size_t i = 0; i < links_.size(); ++i) {
    AttrLogConnection& c = *links_[i];
    std::vector<Ptr<Entity>> const orphans = c.orphans();
    for (std::size_t k = orphansSeen_[i]; k < orphans.size(); ++k) attach(orphans[k], i == kSecond);
    orphansSeen_[i] = orphans.size();
    if (c.closed()) continue;
    Ptr<FlashRate> ping = HwMoxTest::mirrorOf<FlashRate>(c, "ping");
    if (ping && ping->rate() != pongs_[i]->rate() && !c.wantsWrite()) pongs_[i]->rateIs(ping->rate());
  }
  // Reactors whose entities are gone.
  std::erase_if(reactors_, [](auto const& r) { return !r->kivNotifier(); });
}

// The lines of every root on the connections asked for, and what the mirror noted.
std::string Mirror::report(std::vector<std::size_t> const& which) {
  HwTest::TreeLines all;
  for (std::size_t i : which) {
    if (i >= links_.size()) continue;
    AttrLogConnection& c = *links_[i];
    for (Ptr<Entity> const& e : c.orphans()) {
      std::string const tag = rootTag(i, *e, c.out());
      for (auto const& [path, value] : HwTest::treeLines(*e)) all[tag + path] = value;
    }
  }
  for (std::size_t i = 0; i < links_.size(); ++i) {
    std::string const tag = "!L" + std::to_string(i) + " ";
    all[tag + "recordErrors"] = std::to_string(links_[i]->recordErrors());
    all[tag + "closed"] = text(links_[i]->closeReason());
  }
  all["!answers"] = std::to_string(answers);
  all["!bounces"] = std::to_string(bounces);
  for (std::size_t k = 0; k < notes_.size(); ++k) all["!note " + std::to_string(1000 + k)] = notes_[k];
  return HwTest::linesText(all);
}

int Mirror::run() {
  auto const end = Clock::now() + 5 * kWait;
  std::string command;
  while (Clock::now() < end) {
    pollfd p{control_, POLLIN, 0};
    if (::poll(&p, 1, 0) > 0) {
      char buf[256];
      ssize_t const n = ::read(control_, buf, sizeof buf);
      if (n <= 0) return 3;  // the source went away
      command.append(buf, static_cast<std::size_t>(n));
      if (command.ends_with("\n")) break;
    }
    serve();
  }
  if (!command.ends_with("\n")) return 4;
  // "report <i> <j> ...": the connections the source still uses.
  std::istringstream in(command.substr(7));
  std::vector<std::size_t> which;
  for (std::size_t i; in >> i;) which.push_back(i);
  return writeAll(control_, report(which)) ? 0 : 5;
}

// ---- the source process -------------------------------------------------------------------------

// The changes of a step beside the tree changes: the connections themselves.
enum class LinkChange { kRemount, kRemountBack, kReconnect, kServe };

// One of the source's connections.
struct Link {
  void mount(Ptr<Entity> const& e) {
    c->mount(e);
    roots.push_back(e);
    ever.insert(rootName(index, *e));
  }

  Ptr<AttrLogConnection> c;
  std::size_t index = 0;
  bool used = false;                // the trees are mounted here
  bool lost = false;                // closed by the test
  std::vector<Ptr<Entity>> roots;   // mounted here by the test, in order
  std::set<std::string> ever;       // the names of every root ever mounted here
  std::vector<std::string> errors;  // the first record errors counted here
  Ptr<FlashRate> ping;
};

class Source {
 public:
  Source(uint64_t seed, int steps, std::vector<bool> only, bool verbose)
      : seed_(seed), steps_(steps), only_(std::move(only)), verbose_(verbose), settings_(seed) {}

  // Runs the seed; its failures, none when the mirror converged.
  std::vector<std::string> run();
  std::vector<std::string> const& log() const { return log_; }
  std::string const& mirrorNotes() const { return mirrorNotes_; }
  Settings const& settings() const { return settings_; }

 private:
  std::vector<AttrLogConnection*> open() const;
  void serve(int rounds, int timeoutMs);
  void use(Link& l);
  std::string step(std::size_t i);
  std::string linkChange(LinkChange c, Rng& rng);
  bool drain(std::string& where, Clock::time_point end);
  bool quiet(std::string& where);
  struct Expected {
    HwTest::TreeLines lines;
    std::set<std::string> optional;  // roots compared only where the mirror has them
    std::set<std::string> loose;     // lines not compared: references into a device away from here
    std::vector<std::string> away;   // the paths of the devices away from here (" /config/mox1")
  };
  std::vector<std::string> reduced(Link const& l) const;
  Expected expected(Link const& l) const;
  void compare(HwTest::TreeLines const& mirror, bool trees, std::vector<std::string>& failures) const;

  uint64_t seed_;
  int steps_;
  std::vector<bool> only_;
  bool verbose_;
  Settings settings_;
  std::vector<std::string> log_;
  std::string mirrorNotes_;
  int betweens_ = 0;
  Ptr<Status> status_ = new Status("status");
  Ptr<Config> config_ = new Config("config");
  std::unique_ptr<HwMoxTest::TreeChanges> changes_;
  std::vector<Link> links_;
  std::size_t main_ = kMain;
  std::size_t nextSpare_ = kSecond + 1;
  Ptr<MoxConfig> away_;  // the device on the second connection
  double pings_ = 0;
};

std::vector<AttrLogConnection*> Source::open() const {
  std::vector<AttrLogConnection*> v;
  for (Link const& l : links_) {
    if (!l.lost && !l.c->closed()) v.push_back(l.c.ptr());
  }
  return v;
}

void Source::serve(int rounds, int timeoutMs) {
  for (int i = 0; i < rounds; ++i) serveOnce(open(), timeoutMs);
}

// The outside entities, the ping and the status tree go onto a connection before any tree that
// names them; the main connection takes the configuration too.
void Source::use(Link& l) {
  l.used = true;
  for (Ptr<Entity> const& e : changes_->outside()) l.mount(e);
  l.ping = new FlashRate("ping", 0);
  l.ping->rateIs(pings_);
  l.mount(l.ping);
  l.mount(status_);
  if (l.index != kSecond) l.mount(config_);
}

std::string Source::linkChange(LinkChange c, Rng& rng) {
  Link& main = links_[main_];
  Link& second = links_[kSecond];
  switch (c) {
    case LinkChange::kRemount: {
      if (away_) return "";
      std::vector<Ptr<MoxConfig>> devices;
      for (auto it = config_->moxConfigIter(); it; ++it) devices.push_back(Ptr<MoxConfig>(it.ptr()));
      if (devices.empty()) return "";
      std::sort(devices.begin(), devices.end(), [](auto const& a, auto const& b) { return a->name() < b->name(); });
      Ptr<MoxConfig> d = devices[rng.below(static_cast<uint32_t>(devices.size()))];
      Ptr<Entity::KivNboAttrLogSa> sa = d->kivNboAttrLogSa(main.c->out());
      if (!sa) return "remount " + text(d->name()) + " (no adapter on the main connection)";
      sa->doRemountSelf(second.c->out());
      second.mount(d);
      std::erase(main.roots, Ptr<Entity>(d));
      away_ = d;
      return "remount " + text(d->name()) + " onto the second connection";
    }
    case LinkChange::kRemountBack: {
      if (!away_) return "";
      std::string line = "remount-back " + text(away_->name());
      Ptr<Entity::KivNboAttrLogSa> sa = away_->kivNboAttrLogSa(second.c->out());
      if (!sa) {
        line += " (no adapter on the second connection)";
      } else if (away_->kivNboAttrLogSa(main.c->out())) {
        // Announced on the main connection again meanwhile (a record there named it).
        sa->doRemountSelf(nullptr);
        line += " (it has an adapter on the main connection already: taken off the second)";
      } else {
        sa->doRemountSelf(main.c->out());
        // A device the configuration still holds is announced where it holds it (the configuration
        // is on the main connection), and the mirror's copy of the configuration holds it again;
        // one deleted from it meanwhile comes back as a root of its own.
        if (away_->parent()) {
          main.c->mount(away_);
        } else {
          main.mount(away_);
        }
        line += " onto the main connection";
      }
      std::erase(second.roots, Ptr<Entity>(away_));
      away_ = nullptr;
      return line;
    }
    case LinkChange::kReconnect: {
      if (nextSpare_ >= links_.size()) return "";
      main.c->close("lost by the test");
      main.lost = true;
      main_ = nextSpare_++;
      use(links_[main_]);
      return "reconnect: the main connection lost, connection " + std::to_string(main_) + " made";
    }
    case LinkChange::kServe: {
      int const rounds = 1 + static_cast<int>(rng.below(20));
      serve(rounds, 1);
      return "serve " + std::to_string(rounds) + " polls";
    }
  }
  return "";
}

// One step: a change drawn from the seed and the step's index, then now and then a little serving.
std::string Source::step(std::size_t i) {
  Rng rng(HwMoxTest::mixSeed(seed_, i));
  struct Weighted {
    int weight;
    int change;  // a Change, or kCount + a LinkChange
  };
  constexpr int kLink = static_cast<int>(Change::kCount);
  static constexpr Weighted kWeights[] = {
      {14, int(Change::kValue)},
      {3, int(Change::kShortText)},
      {3, int(Change::kLongText)},
      {2, int(Change::kTextReplaced)},
      {9, int(Change::kReference)},
      {4, int(Change::kReferenceToNew)},
      {8, int(Change::kMapSet)},
      {4, int(Change::kMapDel)},
      {8, int(Change::kNewMember)},
      {4, int(Change::kRemakeEqual)},
      {4, int(Change::kRemakeOther)},
      {5, int(Change::kDeleteRemakeEqual)},
      {3, int(Change::kDeleteRemakeOther)},
      {5, int(Change::kDelete)},
      {1, int(Change::kNewDevice)},
      {1, int(Change::kDeleteDevice)},
      {2, int(Change::kRemakeDeviceEqual)},
      {1, int(Change::kRemakeDeviceOther)},
      {2, int(Change::kRemakeStatus)},
      {1, int(Change::kDeleteStatus)},
      {2, int(Change::kNewOutside)},
      {3, int(Change::kReservedMember)},
      {2, kLink + int(LinkChange::kRemount)},
      {2, kLink + int(LinkChange::kRemountBack)},
      {1, kLink + int(LinkChange::kReconnect)},
      {3, kLink + int(LinkChange::kServe)},
  };
  int total = 0;
  for (Weighted const& w : kWeights) total += w.weight;
  int r = static_cast<int>(rng.below(static_cast<uint32_t>(total)));
  int change = kWeights[0].change;
  for (Weighted const& w : kWeights) {
    if (r < w.weight) {
      change = w.change;
      break;
    }
    r -= w.weight;
  }
  std::string line;
  try {
    line = change < kLink ? changes_->apply(static_cast<Change>(change), rng)
                          : linkChange(static_cast<LinkChange>(change - kLink), rng);
  } catch (Kiv::Exception const& e) {
    line = std::string(change < kLink ? HwMoxTest::changeName(static_cast<Change>(change)) : "link change") +
           " refused: " + e.what();
  }
  // The source serves its connections now and then, never waiting for the mirror.
  uint32_t const s = rng.below(100);
  if (s < 35)
    serve(1, 0);
  else if (s < 45)
    serve(1 + static_cast<int>(rng.below(8)), 1);
  return line.empty() ? "(nothing to change)" : line;
}

// Serves until no open connection owes anything, at most until end.
bool Source::drain(std::string& where, Clock::time_point end) {
  for (;;) {
    std::vector<AttrLogConnection*> const cs = open();
    if (std::none_of(cs.begin(), cs.end(), [](auto* c) { return c->wantsWrite(); })) return true;
    if (Clock::now() > end) {
      where = "the source could not send what it owes in time";
      return false;
    }
    serveOnce(cs, 1);
  }
}

// Rounds of drain and ping until one in which nothing came back but the mirror's answers: then
// neither end owes the other anything and nothing more is on its way.
bool Source::quiet(std::string& where) {
  auto const give = Clock::now() + kQuietAtMost;
  while (Clock::now() < give) {
    if (!drain(where, std::min(Clock::now() + kWait, give))) return false;
    auto received = [&] {
      uint64_t n = 0;
      for (Link const& l : links_) {
        if (l.used && !l.lost) n += l.c->recordsApplied() + l.c->recordErrors();
      }
      return n;
    };
    uint64_t const before = received();
    pings_ += 1;
    std::size_t live = 0;
    for (Link& l : links_) {
      if (!l.used || l.lost) continue;
      if (l.c->closed()) {
        where = "connection " + std::to_string(l.index) + " closed: " + text(l.c->closeReason());
        return false;
      }
      l.ping->rateIs(pings_);
      ++live;
    }
    auto const end = std::min(Clock::now() + kWait, give);
    for (;;) {
      bool answered = true;
      for (Link& l : links_) {
        if (!l.used || l.lost) continue;
        Ptr<FlashRate> pong = HwMoxTest::mirrorOf<FlashRate>(*l.c, "pong");
        if (!pong || pong->rate() != pings_) answered = false;
        if (l.c->closed()) {
          where = "connection " + std::to_string(l.index) + " closed: " + text(l.c->closeReason());
          return false;
        }
      }
      if (answered) break;
      if (Clock::now() > end) {
        where = "the mirror did not answer ping " + std::to_string(int(pings_)) + " in time";
        return false;
      }
      serveOnce(open(), 1);
    }
    std::vector<AttrLogConnection*> const cs = open();
    if (received() - before == live && std::none_of(cs.begin(), cs.end(), [](auto* c) { return c->wantsWrite(); }))
      return true;
  }
  where = "the connections were still busy after " + std::to_string(kQuietAtMost.count()) + " s of pings";
  return false;
}

// A device that is a root of its own somewhere, or has left connection l, is compared where it is
// mounted now: in its parent's lines on l only its membership stays (the parent's adapter mirrors
// that, not its contents). The paths of those devices in l's lines.
std::vector<std::string> Source::reduced(Link const& l) const {
  std::set<Entity const*> elsewhere;
  for (Link const& o : links_) {
    for (Ptr<Entity> const& r : o.roots) elsewhere.insert(r.ptr());
  }
  std::vector<std::string> cut;
  for (auto it = config_->moxConfigIter(); it; ++it) {
    if (elsewhere.count(it.ptr()) || !it->kivNboAttrLogSa(l.c->out())) {
      cut.push_back(rootTag(l.index, *config_, l.c->out()) + "/moxConfig[" + text(it->name()) + "]");
    }
  }
  return cut;
}

// Whether a line lies below one of the devices cut down to their membership.
bool within(std::vector<std::string> const& cut, std::string const& key) {
  return std::any_of(cut.begin(), cut.end(), [&](std::string const& p) {
    return key.starts_with(p) && key != p && key != p + ".name" && (key[p.size()] == '/' || key[p.size()] == '.');
  });
}

// Whether a line's value names an entity at or below one of the paths.
bool namesBelow(std::vector<std::string> const& paths, std::string const& value) {
  return std::any_of(paths.begin(), paths.end(), [&](std::string const& p) {
    std::size_t const at = value.find(p);
    return at != std::string::npos && (at + p.size() == value.size() || value[at + p.size()] == '/');
  });
}

// What the mirror of connection l should hold, as "L<i> <type> <name> #<id><path>" lines: every root
// mounted there, and, where the mirror has them, the entities a record announced by themselves
// (outside entities, entities deleted from the trees that a reference still names, a root a record
// on another connection named). References into a device mounted as a root here name the mirror's
// root copy ("/mox1/ham" for "/config/mox1/ham").
Source::Expected Source::expected(Link const& l) const {
  std::vector<Ptr<Entity>> roots = l.roots;
  std::vector<Ptr<Entity>> others = changes_->loose();
  others.insert(others.end(), changes_->announced().begin(), changes_->announced().end());
  others.push_back(status_);
  others.push_back(config_);
  Expected out;
  for (Ptr<Entity> const& e : others) {
    Ptr<Entity::KivNboAttrLogSa> const sa = e->kivNboAttrLogSa(l.c->out());
    if (!sa || sa->entityId() == 0 || std::find(roots.begin(), roots.end(), e) != roots.end()) continue;
    roots.push_back(e);
    out.optional.insert(rootTag(l.index, *e, l.c->out()));
  }
  std::vector<std::string> const cut = reduced(l);
  std::vector<std::pair<std::string, std::string>> renamed;
  for (Ptr<Entity> const& r : l.roots) {
    if (r->parent()) renamed.emplace_back(" " + text(r->fullName()), " /" + text(r->name()));
  }
  std::map<std::string, Ptr<Entity>> byTag;
  for (Ptr<Entity> const& r : roots) byTag.emplace(rootTag(l.index, *r, l.c->out()), r);
  // A device mounted on another connection is away from this one: the mirror here keeps its copy
  // as it was, and what referred into it keeps pointing there or waits. Those references are not
  // compared here (they are where the device is).
  std::vector<std::string> away;
  for (Link const& o : links_) {
    if (&o == &l) continue;
    for (Ptr<Entity> const& r : o.roots) {
      if (r->parent().ptr() == config_.ptr() && std::find(l.roots.begin(), l.roots.end(), r) == l.roots.end())
        away.push_back(" " + text(r->fullName()));
    }
  }
  auto const intoAway = [&](std::string const& value) { return namesBelow(away, value); };
  out.away = away;
  // A reference arrives once its target is known on the connection; one to an entity the
  // connection never learnt of (in a tree mounted elsewhere) stays null there.
  Ptr<Kiv::NboAttrLog::Out> const log = l.c->out();
  HwTest::referenceFilterIs([log, &intoAway](Entity const& target) {
    // Below an entity taken out of its tree: none, unless that entity is a root of its own here.
    Entity const* top = &target;
    while (top->parent()) top = top->parent().ptr();
    if (top->parentAttrId() != 0) {
      Ptr<Entity::KivNboAttrLogSa> const alone = top->kivNboAttrLogSa(log);
      if (!alone || !alone->announced() || !alone->kivMountedAlone()) return false;
    }
    if (intoAway(" " + text(target.fullName()))) return true;  // written as it is, then left out
    Ptr<Entity::KivNboAttrLogSa> const sa = target.kivNboAttrLogSa(log);
    return sa && sa->entityId() != 0 && sa->announced();
  });
  struct Unfilter {
    ~Unfilter() { HwTest::referenceFilterIs(nullptr); }
  } unfilter;
  for (auto const& [tag, r] : byTag) {
    for (auto [path, value] : HwTest::treeLines(*r)) {
      if (within(cut, tag + path)) continue;
      if (intoAway(value)) {
        out.loose.insert(tag + path);
        continue;
      }
      for (auto const& [from, to] : renamed) {
        std::size_t const at = value.find(from);
        if (at != std::string::npos && (at + from.size() == value.size() || value[at + from.size()] == '/')) {
          value.replace(at, from.size(), to);
        }
      }
      out.lines[tag + path] = value;
    }
  }
  // A device mounted here by itself is a root here: its configuration's copy here does not hold it.
  std::string const configTag = rootTag(l.index, *config_, l.c->out());
  for (Ptr<Entity> const& r : l.roots) {
    if (!r->parent() || r->parent().ptr() != config_.ptr()) continue;
    std::string const member = configTag + "/moxConfig[" + text(r->name()) + "]";
    out.lines.erase(member);
    out.lines.erase(member + ".name");
  }
  return out;
}

// The mirror's report against the source: its trees (once the connections are quiet), the record
// errors of both ends, the mirror's ends that closed.
void Source::compare(HwTest::TreeLines const& mirror, bool trees, std::vector<std::string>& failures) const {
  HwTest::TreeLines want, got;
  std::set<std::string> wanted, stale, loose;
  std::vector<std::string> cut;
  std::set<std::string> present;
  for (auto const& [k, v] : mirror) present.insert(tagOf(k));
  // The mirror's copy of a device away from a connection stays as it was when the device left,
  // members the source deleted since included: a reference there into that copy is compared where
  // the device is, whatever the source's now names.
  std::vector<std::pair<std::string, std::vector<std::string>>> awayFrom;
  for (Link const& l : links_) {
    if (!l.used || l.lost) continue;
    std::vector<std::string> const c = reduced(l);
    cut.insert(cut.end(), c.begin(), c.end());
    Expected const e = expected(l);
    loose.insert(e.loose.begin(), e.loose.end());
    if (!e.away.empty()) awayFrom.emplace_back("L" + std::to_string(l.index) + " ", e.away);
    for (auto const& [k, v] : e.lines) {
      std::string const tag = tagOf(k);
      if (e.optional.count(tag) && !present.count(tag)) continue;
      want[k] = v;
      wanted.insert(tag);
    }
    stale.insert(l.ever.begin(), l.ever.end());
  }
  for (auto const& [k, v] : mirror) {
    if (k.starts_with("!")) continue;
    // A root that was mounted here and has left, or was mounted again: the mirror keeps what it
    // had of it.
    std::string const tag = tagOf(k);
    if ((!wanted.count(tag) && stale.count(nameOf(tag))) || within(cut, k) || loose.count(k)) continue;
    std::string const& key = k;
    std::string const& value = v;
    bool const intoAwayCopy = std::any_of(awayFrom.begin(), awayFrom.end(), [&](auto const& a) {
      return key.starts_with(a.first) && namesBelow(a.second, value);
    });
    if (intoAwayCopy) {
      want.erase(k);
      continue;
    }
    got[k] = v;
  }
  if (trees) {
    // The trees are there on both sides: a comparison of nothing would pass.
    if (want.size() < 100) failures.push_back("only " + std::to_string(want.size()) + " lines to compare");
    for (std::string const& d : HwTest::linesDifferences(want, got, 12)) failures.push_back("differs: " + shortened(d));
  }
  for (Link const& l : links_) {
    if (l.c->recordErrors() != 0) {
      failures.push_back("the source counted " + std::to_string(l.c->recordErrors()) + " record errors on connection " +
                         std::to_string(l.index));
      for (std::string const& e : l.errors) failures.push_back("  " + e);
    }
    auto const n = mirror.find("!L" + std::to_string(l.index) + " recordErrors");
    if (n != mirror.end() && n->second != "0") {
      failures.push_back("the mirror counted " + n->second + " record errors on connection " + std::to_string(l.index));
    }
    auto const closed = mirror.find("!L" + std::to_string(l.index) + " closed");
    if (l.used && !l.lost && closed != mirror.end() && !closed->second.empty()) {
      failures.push_back("the mirror's end of connection " + std::to_string(l.index) + " closed: " + closed->second);
    }
  }
  bool errors = false;
  for (auto it = mirror.lower_bound("!note "); it != mirror.end() && it->first.starts_with("!note "); ++it) {
    if (!errors) failures.push_back("the mirror's record errors:");
    errors = true;
    failures.push_back("  " + it->second);
  }
}

std::vector<std::string> Source::run() {
  std::vector<std::string> failures;
  int control[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, control) != 0) return {"socketpair failed"};
  uint64_t const seed = seed_;
  std::size_t const limit = settings_.bufferLimit;
  HwMoxTest::ChildProcess child = HwMoxTest::forkConnected(kLinks, [&](std::vector<Ptr<AttrLogConnection>> ends) {
    ::close(control[0]);
    Mirror m(std::move(ends), control[1], seed, limit);
    return m.run();
  });
  ::close(control[1]);
  int const reportFd = control[0];

  for (std::size_t i = 0; i < kLinks; ++i) {
    Link l;
    l.c = child.connections[i];
    l.index = i;
    minimalSocketBuffers(l.c->readDescriptor());
    l.c->bufferLimitIs(limit);
    links_.push_back(std::move(l));
  }
  for (Link& l : links_) {
    l.c->recordErrorHandlerIs([&l](Kiv::String8 const& e) {
      if (l.errors.size() < 10) l.errors.push_back(text(e));
    });
  }
  changes_ = std::make_unique<HwMoxTest::TreeChanges>(*config_, *status_);
  // The mirror's reactors own these attributes and members.
  changes_->reserve("Hardware::Mox::MoxConfig", "testFeaturesRegisterOffset");
  changes_->reserve("Hardware::Mox::VoltageRailBlock", "regOffset");
  changes_->reserve("Hardware::Mox::MoxStatus", "hardwareMajorRev");
  changes_->reserveMembers("flashRate", "bounce");
  changes_->outsideIs([this](Ptr<Entity> const& e) {
    for (Link& l : links_) {
      if (l.used && !l.lost) l.mount(e);
    }
  });
  changes_->betweenIs([this] { serve(1 + betweens_++ % 3, 1); });
  changes_->build(settings_.devices, settings_.members);
  use(links_[kMain]);
  use(links_[kSecond]);

  for (std::size_t i = 0; i < static_cast<std::size_t>(steps_); ++i) {
    if (!only_.empty() && (i >= only_.size() || !only_[i])) continue;
    std::string line = "#" + std::to_string(i) + " ";
    try {
      line += step(i);
    } catch (std::exception const& e) {
      // A fault of the test itself (a value it cannot make, say): the run ends as any other.
      failures.push_back("step " + std::to_string(i) + " raised: " + e.what());
      log_.push_back(line + "raised");
      break;
    }
    log_.push_back(line);
    if (verbose_) std::fprintf(stderr, "%s\n", line.c_str());
  }

  std::string where;
  bool const calm = quiet(where);
  if (!calm) failures.push_back("not quiet: " + where);
  // The mirror reports also when the connections did not come to rest: its record errors and why
  // its ends closed say what went wrong.
  std::string reportText;
  {
    std::string command = "report";
    for (Link const& l : links_) {
      if (l.used && !l.lost) command += " " + std::to_string(l.index);
    }
    writeAll(reportFd, command + "\n");
    auto const end = Clock::now() + kWait;
    for (;;) {
      pollfd p{reportFd, POLLIN, 0};
      if (Clock::now() > end) {
        failures.push_back("the mirror's report did not come within " + std::to_string(kWait.count()) + " s");
        break;
      }
      if (::poll(&p, 1, 100) <= 0) continue;
      char buf[65536];
      ssize_t const n = ::read(reportFd, buf, sizeof buf);
      if (n <= 0) break;
      reportText.append(buf, static_cast<std::size_t>(n));
    }
  }
  ::close(reportFd);
  if (reportText.empty()) failures.push_back("the mirror sent no report");
  if (!reportText.empty()) {
    HwTest::TreeLines const report = HwTest::linesFromText(reportText);
    compare(report, calm, failures);
    auto const value = [&](char const* k) { return report.count(k) ? report.at(k) : "?"; };
    mirrorNotes_ = "the mirror's reactors answered " + value("!answers") + " changes and made " + value("!bounces") +
                   " members again";
  }
  for (Link& l : links_) l.c->recordErrorHandlerIs(nullptr);
  links_.clear();
  auto const [status, ended] = child.waitOrKill(10000);
  if (!ended) failures.push_back("the mirror process hung and was killed");
  if (ended && status != 0) failures.push_back("the mirror process ended with status " + std::to_string(status));
  return failures;
}

// ---- seeds --------------------------------------------------------------------------------------

uint64_t envNumber(char const* name, uint64_t otherwise) {
  char const* v = std::getenv(name);
  return v && *v ? std::strtoull(v, nullptr, 10) : otherwise;
}

int steps() { return static_cast<int>(envNumber("HWMOX_CONVERGENCE_STEPS", kDefaultSteps)); }

// "0-9,14,31" as the steps to take.
std::vector<bool> stepsFrom(char const* list, int n) {
  std::vector<bool> only(static_cast<std::size_t>(n), false);
  if (std::string_view(list) == "none") return only;
  std::istringstream in(list);
  for (std::string part; std::getline(in, part, ',');) {
    if (part.empty()) continue;
    std::size_t const dash = part.find('-');
    long const a = std::stol(part.substr(0, dash));
    long const b = dash == std::string::npos ? a : std::stol(part.substr(dash + 1));
    for (long i = a; i <= b && i < n; ++i) only[static_cast<std::size_t>(i)] = true;
  }
  return only;
}

std::string stepsText(std::vector<bool> const& only) {
  if (std::none_of(only.begin(), only.end(), [](bool b) { return b; })) return "none";
  std::string out;
  for (std::size_t i = 0; i < only.size(); ++i) {
    if (!only[i]) continue;
    std::size_t j = i;
    while (j + 1 < only.size() && only[j + 1]) ++j;
    out += (out.empty() ? "" : ",") + std::to_string(i) + (j > i ? "-" + std::to_string(j) : "");
    i = j;
  }
  return out;
}

// This test program's path, for the line that replays a seed.
std::string thisProgram() {
  char buf[4096];
  ssize_t const n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string path = n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : "serialization_tests";
  if (path.ends_with(" (deleted)")) path.resize(path.size() - 10);  // rebuilt while it ran
  return path;
}

struct Outcome {
  std::vector<std::string> failures;
  std::vector<std::string> log;
  std::string notes;
  Settings settings{0};
};

Outcome runSeed(uint64_t seed, int n, std::vector<bool> const& only = {}, bool verbose = false) {
  Source s(seed, n, only, verbose);
  Outcome o;
  o.failures = s.run();
  o.log = s.log();
  o.notes = s.mirrorNotes();
  o.settings = s.settings();
  return o;
}

// What a failure is, without its numbers and names: two runs fail the same way when these agree.
std::string kindOf(std::vector<std::string> const& failures) {
  if (failures.empty()) return "";
  std::string k;
  for (char ch : failures.front()) {
    if (std::isdigit(static_cast<unsigned char>(ch))) continue;
    k += ch;
    if (k.size() > 60) break;
  }
  return k;
}

std::string explain(uint64_t seed, int n, std::vector<bool> const& only, Outcome const& o) {
  std::ostringstream out;
  out << "seed " << seed << " fails (" << o.settings.text() << ", " << n << " steps";
  if (!only.empty()) out << ", only steps " << stepsText(only);
  out << "):\n";
  for (std::string const& f : o.failures) out << "  " << f << "\n";
  if (!o.notes.empty()) out << "(" << o.notes << ")\n";
  out << "its steps:\n";
  for (std::string const& l : o.log) out << "  " << l << "\n";
  out << "replay it alone: HWMOX_CONVERGENCE_SEED=" << seed;
  if (n != kDefaultSteps) out << " HWMOX_CONVERGENCE_STEPS=" << n;
  if (!only.empty()) out << " HWMOX_CONVERGENCE_ONLY=" << stepsText(only);
  out << " " << thisProgram() << " --gtest_filter='ConvergenceSoak.*'\n";
  return out.str();
}

// Whether a run's failures are of the kind: a line containing `kind` when it is given as
// "~text", else the same first failure as kindOf words it.
bool failsAs(std::vector<std::string> const& failures, std::string const& kind) {
  if (kind.starts_with("~")) {
    return std::any_of(failures.begin(), failures.end(),
                       [&](std::string const& f) { return f.find(kind.substr(1)) != std::string::npos; });
  }
  return !failures.empty() && kindOf(failures) == kind;
}

// Cuts a failing seed's steps down: chunks of steps are left out as long as the run still fails
// the same way (a run is not exactly repeatable, so each candidate is tried twice).
std::vector<bool> shrink(uint64_t seed, int n, std::vector<bool> only, std::string const& kind) {
  if (only.empty()) only.assign(static_cast<std::size_t>(n), true);
  auto fails = [&](std::vector<bool> const& candidate) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (failsAs(runSeed(seed, n, candidate).failures, kind)) return true;
    }
    return false;
  };
  for (std::size_t chunk = static_cast<std::size_t>(n) / 2; chunk >= 1; chunk /= 2) {
    for (std::size_t start = 0; start < only.size(); start += chunk) {
      std::vector<bool> candidate = only;
      bool changed = false;
      for (std::size_t i = start; i < std::min(only.size(), start + chunk); ++i) {
        changed = changed || candidate[i];
        candidate[i] = false;
      }
      if (!changed) continue;
      if (fails(candidate)) {
        only = candidate;
        std::fprintf(stderr, "shrink: still failing with steps %s\n", stepsText(only).c_str());
      }
    }
  }
  return only;
}

class Convergence : public ::testing::TestWithParam<int> {};

TEST_P(Convergence, TheMirrorEqualsTheSourceOnceBothAreQuiet) {
  uint64_t const seed = static_cast<uint64_t>(GetParam());
  int const n = steps();
  Outcome const o = runSeed(seed, n);
  EXPECT_TRUE(o.failures.empty()) << explain(seed, n, {}, o);
}

INSTANTIATE_TEST_SUITE_P(Ci, Convergence, ::testing::Range(1, kCiSeeds + 1));
// Seeds the soaks found failing once, each of them a fault since fixed: run with the CI seeds.
INSTANTIATE_TEST_SUITE_P(Found, Convergence,
                         ::testing::Values(2064, 5130, 22998, 26023, 34931, 53361, 101861, 122116, 122836, 123894,
                                           314560, 471384, 5000035));

// One seed (HWMOX_CONVERGENCE_SEED), or a soak of many (HWMOX_CONVERGENCE_SEEDS); see the top.
TEST(ConvergenceSoak, SeedsFromTheEnvironment) {
  uint64_t const one = envNumber("HWMOX_CONVERGENCE_SEED", 0);
  uint64_t const count = envNumber("HWMOX_CONVERGENCE_SEEDS", 0);
  if (!one && !count) GTEST_SKIP() << "set HWMOX_CONVERGENCE_SEED=N or HWMOX_CONVERGENCE_SEEDS=count";
  int const n = steps();
  if (one) {
    char const* list = std::getenv("HWMOX_CONVERGENCE_ONLY");
    std::vector<bool> const only = list && *list ? stepsFrom(list, n) : std::vector<bool>{};
    Outcome const o = runSeed(one, n, only, envNumber("HWMOX_CONVERGENCE_VERBOSE", 0) != 0);
    EXPECT_TRUE(o.failures.empty()) << explain(one, n, only, o);
    if (!o.failures.empty() && envNumber("HWMOX_CONVERGENCE_SHRINK", 0)) {
      // HWMOX_CONVERGENCE_KIND=text: keep to runs with a failure line containing text.
      char const* kind = std::getenv("HWMOX_CONVERGENCE_KIND");
      std::vector<bool> const cut = shrink(one, n, only, kind && *kind ? "~" + std::string(kind) : kindOf(o.failures));
      Outcome const c = runSeed(one, n, cut);
      std::fprintf(stderr, "shortest found:\n%s", explain(one, n, cut, c).c_str());
    }
    return;
  }
  uint64_t const first = envNumber("HWMOX_CONVERGENCE_FIRST", 1000);
  int failed = 0;
  for (uint64_t seed = first; seed < first + count; ++seed) {
    // Said before the seed runs: a run that dies on its way (a signal, an abort) names its seed.
    std::fprintf(stderr, "soak: seed %llu\n", static_cast<unsigned long long>(seed));
    Outcome const o = runSeed(seed, n);
    if (o.failures.empty()) continue;
    ++failed;
    ADD_FAILURE() << explain(seed, n, {}, o);
  }
  std::fprintf(stderr, "soak: %d of %llu seeds failed\n", failed, static_cast<unsigned long long>(count));
}

}  // namespace
