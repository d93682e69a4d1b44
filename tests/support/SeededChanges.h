// Seeded random changes of every kind to a configuration tree and its status tree, made through
// the types' descriptions (platform/kiv/Table.h) and the types' own operations: values, texts short
// and long, references, value and reference maps, members and single children made, made again with
// equal or with other arguments and deleted, devices and device statuses deleted and made again,
// outside entities added. What the randomized mirroring test drives
// (tests/serialization/convergence_test.cpp).
//
//   HwMoxTest::TreeChanges changes(*config, *status);
//   changes.outsideIs([&](Kiv::Ptr<Kiv::Entity> const& e) { connection->mount(e); });
//   HwMoxTest::Rng rng(seed);
//   std::string line = changes.apply(HwMoxTest::Change::kReference, rng);
//   // "reference config/moxConfig[mox1]/modeControlBlock.driveResetsGpo = config/moxConfig[mox0]/registerGpo[rg1]"
//
// A change picks its target from the trees as they are, in path order, so the same seed on the same
// trees makes the same changes. Values come from the value's codec type; a value type this file has
// no generator for raises, so a new kind of attribute is never passed over unseen.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <hwmox/model/HwMox.h>
#include <hwmox/platform/kiv/Table.h>
#include "tests/support/StatusTrees.h"

namespace HwMoxTest {

// A small deterministic generator (splitmix64): the same seed gives the same numbers everywhere.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t next();
  // Uniform in [0, n); 0 for n == 0.
  uint32_t below(uint32_t n);
  bool percent(uint32_t p) { return below(100) < p; }

 private:
  uint64_t state_;
};

// Mixes a seed and an index into a new seed, so that each of a run's changes has numbers of its own.
uint64_t mixSeed(uint64_t seed, uint64_t index);

enum class Change : uint8_t {
  kValue,              // a settable value of an entity
  kShortText,          // a text attribute, a few bytes
  kLongText,           // a text attribute, many pieces long (now and then above 1 MiB)
  kTextReplaced,       // a long text, the log served a little, then another text
  kReference,          // a settable reference: to an entity of the trees, an outside entity or null
  kReferenceToNew,     // a member made and at once named by a reference, before it is announced
  kMapSet,             // a value or reference map: a key filed or changed
  kMapDel,             // a value or reference map: a key removed
  kNewMember,          // a member under a new name, or a single child where there is none
  kRemakeEqual,        // a member or child made again under its name with equal arguments
  kRemakeOther,        // a single child made again with other arguments (or another name): replaced
  kDeleteRemakeEqual,  // deleted, then made again under the same name with equal arguments
  kDeleteRemakeOther,  // the same with other arguments
  kDelete,             // a member or single child deleted
  kNewDevice,          // a device (and its status) added and populated
  kDeleteDevice,       // a device deleted
  kRemakeDeviceEqual,  // a device deleted and made again naming the same status
  kRemakeDeviceOther,  // the same naming another status or none
  kRemakeStatus,       // a device status deleted and made again
  kDeleteStatus,       // a device status deleted
  kNewOutside,         // an outside entity the trees may name from now on
  kReservedMember,     // a member under a reserved name (see reserveMembers)
  kCount
};
char const* changeName(Change c);

class TreeChanges {
 public:
  TreeChanges(Hardware::Mox::Config& config, Hardware::Mox::Status& status);

  // Called with each outside entity that must be on a log before a record names it (controller
  // configurations and statuses, sensor statuses): those made at the start and by kNewOutside.
  void outsideIs(std::function<void(Kiv::Ptr<Kiv::Entity> const&)> f) { outside_ = std::move(f); }
  // Called between the two halves of a change that lets the log move in its middle (a text
  // replaced while the older one is half sent, a member deleted and made again a moment later).
  void betweenIs(std::function<void()> f) { between_ = std::move(f); }
  // An attribute the changes never set (another party owns it).
  void reserve(std::string const& typeName, std::string const& attr);
  // Members whose names begin with prefix are made by kReservedMember and never changed or
  // deleted one by one afterwards (another party owns them).
  void reserveMembers(std::string const& collection, std::string const& prefix);

  // Three outside entities of every kind the trees name, then devices "mox0".. with their
  // statuses, `members` members in every collection.
  void build(int devices, int members);
  // Outside entities a log must know before a record names them.
  std::vector<Kiv::Ptr<Kiv::Entity>> const& outside() const { return mounted_; }
  // Outside entities that go onto a log by themselves with the record that names them.
  std::vector<Kiv::Ptr<Kiv::Entity>> const& announced() const { return announced_; }

  // Makes one change of kind c; returns its line for the log ("" when there was nothing to change).
  std::string apply(Change c, Rng& rng);

  // The trees' entities with their paths ("config/moxConfig[mox1]/ham"), in path order.
  struct Place {
    std::string path;
    Kiv::Ptr<Kiv::Entity> entity;
    Kiv::Entity* device = nullptr;  // the MoxConfig or MoxStatus it belongs to, or null
  };
  std::vector<Place> places() const;
  // What the trees' references name outside the trees: outside entities, and entities deleted from
  // the trees (each as the top of the subtree it was deleted with).
  std::vector<Kiv::Ptr<Kiv::Entity>> loose() const;

 private:
  struct Target;
  struct Args;
  std::vector<Target> targets(int kind) const;
  std::pair<Kiv::Ptr<Kiv::Entity>, std::string> pickEntity(Kiv::KivType const* type, Rng& rng,
                                                           uint32_t nullPercent) const;
  Args randomArgs(Kiv::AttrRow const& r, Rng& rng) const;
  Args argsOf(Kiv::Entity const& child, Kiv::AttrRow const& r) const;
  std::string freshName(Target const& home, Rng& rng) const;
  std::string value(Rng& rng, bool text, int textSize);
  std::string reference(Rng& rng, bool fresh);
  std::string mapSet(Rng& rng);
  std::string mapDel(Rng& rng);
  std::string member(Change c, Rng& rng);
  std::string device(Change c, Rng& rng);
  std::string statusOf(Change c, Rng& rng);
  std::string newOutside(Rng& rng);
  std::string reservedMember(Rng& rng);
  bool reserved(Kiv::Entity const& e, char const* attr) const;
  bool reservedMember(std::string const& collection, std::string const& name) const;

  Hardware::Mox::Config& config_;
  Hardware::Mox::Status& status_;
  std::function<void(Kiv::Ptr<Kiv::Entity> const&)> outside_;
  std::function<void()> between_;
  std::vector<std::pair<std::string, std::string>> reservedAttrs_;
  std::vector<std::pair<std::string, std::string>> reservedMembers_;
  std::vector<Kiv::Ptr<Kiv::Entity>> mounted_;
  std::vector<Kiv::Ptr<Kiv::Entity>> announced_;
  HwTest::StatusReferences refs_{0};  // the status trees' outside entities, typed, for fillDevice
  uint32_t made_ = 0;
};

}  // namespace HwMoxTest
