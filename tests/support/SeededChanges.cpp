// Seeded random changes to the configuration and status trees.
#include "tests/support/SeededChanges.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>

#include <hwmox/platform/kiv/Codec.h>
#include <hwmox/platform/kiv/Table.h>
#include <hwmox/platform/neighbours/Inventory.h>
#include <hwmox/platform/neighbours/Led.h>
#include <hwmox/platform/neighbours/Mdio.h>
#include <hwmox/platform/neighbours/ReloadCause.h>
#include <hwmox/platform/neighbours/Temperature.h>
#include <hwmox/platform/neighbours/Units.h>
#include <hwmox/platform/neighbours/XcvrController.h>
#include <hwmox/platform/kiv/attrlog/Rows.h>
#include "tests/support/DeviceTree.h"
#include "tests/support/StatusTrees.h"

namespace HwMoxTest {

using Kiv::AttrForm;
using Kiv::AttrRow;
using Kiv::Entity;
using Kiv::Ptr;

// ---- numbers ------------------------------------------------------------------------------------

uint64_t Rng::next() {
  // This is SplitMix64: the state steps by an odd constant and the output is a mix of it. A logged
  // seed replays a run only while the constants, and the number and order of draws in the code
  // below, stay as they are.
  uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

// For n == 0 the result is 0 and the state does not move. That 0 is no valid index into an empty
// list, so callers that index with the result check for emptiness first.
uint32_t Rng::below(uint32_t n) { return n == 0 ? 0 : static_cast<uint32_t>(next() % n); }

// The multiplier is odd, so different indices under one seed give different starting states; index
// 0 starts from the seed itself. The first output is thrown away.
uint64_t mixSeed(uint64_t seed, uint64_t index) {
  Rng r(seed ^ (index * 0xd1b54a32d192ed03ull));
  r.next();
  return r.next();
}

// The names stand in the order of the Change enumerators. The static_assert catches a missing or
// extra name but not two swapped ones, and c must be below kCount.
char const* changeName(Change c) {
  static char const* const names[] = {"value",
                                      "short-text",
                                      "long-text",
                                      "text-replaced",
                                      "reference",
                                      "reference-to-new",
                                      "map-set",
                                      "map-del",
                                      "new-member",
                                      "remake-equal",
                                      "remake-other",
                                      "delete-remake-equal",
                                      "delete-remake-other",
                                      "delete",
                                      "new-device",
                                      "delete-device",
                                      "remake-device-equal",
                                      "remake-device-other",
                                      "remake-status",
                                      "delete-status",
                                      "new-outside",
                                      "reserved-member"};
  static_assert(sizeof names / sizeof names[0] == static_cast<std::size_t>(Change::kCount));
  return names[static_cast<std::size_t>(c)];
}

namespace {

std::string text(Kiv::String8 const& s) { return std::string(s.view()); }

std::string typeName(Entity const& e) { return e.fwkType() ? text(e.fwkType()->name()) : "?"; }

// A type counts as derived from itself, and a null t gives false.
bool derives(Kiv::KivType const* t, Kiv::KivType const* base) {
  for (; t; t = t->base()) {
    if (t == base) return true;
  }
  return false;
}

// A row together with the table it came from: onLog() needs the name of the type that declares the
// attribute, which the row alone does not give it.
struct RowOf {
  Kiv::TypeTable const* table;
  AttrRow const* row;
};

// The rows of e's type and of its base types, the most derived first, each attribute once.
std::vector<RowOf> rowsOf(Entity const& e) {
  // Rows without hooks or a name are dropped here, so users of the result read both without a
  // check. They are dropped before the duplicate test, so such a row in a derived type does not
  // hide a base type's row of the same id. A type without a table is passed over and the climb
  // goes on.
  std::vector<RowOf> rows;
  for (Kiv::KivType const* t = e.fwkType(); t; t = t->base()) {
    Kiv::TypeTable const* table = Kiv::AttrLog::tableOfType(t);
    if (!table) continue;
    for (AttrRow const& r : table->attrs) {
      if (!r.hooks || !r.name) continue;
      if (std::any_of(rows.begin(), rows.end(), [&](RowOf const& o) { return o.row->id == r.id; })) continue;
      rows.push_back({table, &r});
    }
  }
  return rows;
}

// The most derived type's row wins when a base type has one of the same name, because rowsOf()
// lists it first. Null means no such attribute.
AttrRow const* rowNamed(Entity const& e, std::string_view name) {
  for (RowOf const& r : rowsOf(e)) {
    if (name == r.row->name) return r.row;
  }
  return nullptr;
}

// What the log carries of a settable attribute. The hardware layer's implementation objects are
// made in each process from the configuration and never travel; an LED block's configuration is
// its constructor's, and the block's adapter reads and drops records of it.
bool onLog(RowOf const& r) {
  // The test goes by the end of the target type's name, so a new implementation class has to end
  // in "Impl" to be kept out of the random references.
  if (r.row->kind == AttrForm::kReference && r.row->valueType) {
    std::string const target = text(r.row->valueType()->name());
    if (target.ends_with("Impl")) return false;
  }
  return !(std::string_view(r.table->name) == "Hardware::Mox::LedBlock" &&
           std::string_view(r.row->name) == "ledConfig");
}

// A key of a keyed row (names and texts as they stand, numbers as text).
std::string keyText(AttrRow const& r, void const* key) {
  // member() builds a Kiv::Name from this text to find the member again, so a name must come out
  // exactly as it is stored.
  std::string_view const t = r.keyCodec->typeName;
  if (t == "Kiv::Name" || t == "Kiv::String") return text(*static_cast<Kiv::String8 const*>(key));
  return text(r.keyCodec->text(key));
}

// Writes just as many bytes as the codec's type has, since a wider store would run over the end of
// the slot. Higher bits of v are cut off.
void storeUnsigned(Kiv::ValueCodec const& c, void* slot, uint64_t v) {
  switch (c.size) {
    case 1:
      *static_cast<uint8_t*>(slot) = static_cast<uint8_t>(v);
      break;
    case 2:
      *static_cast<uint16_t*>(slot) = static_cast<uint16_t>(v);
      break;
    case 4:
      *static_cast<uint32_t*>(slot) = static_cast<uint32_t>(v);
      break;
    case 8:
      *static_cast<uint64_t*>(slot) = v;
      break;
    default:
      throw std::logic_error(std::string("an enum of ") + std::to_string(c.size) + " bytes: " + c.typeName);
  }
}

// Each draw of 64 bits serves eight letters, one per byte: 20 letters take three draws, at i = 0,
// 8 and 16, and an empty text takes none.
std::string letters(Rng& rng, std::size_t n) {
  std::string s(n, ' ');
  uint64_t bits = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (i % 8 == 0) bits = rng.next();
    s[i] = static_cast<char>('a' + (bits & 0xff) % 26);
    bits >>= 8;
  }
  return s;
}

// A random value of the codec's type into slot. textSize < 0: a short text.
void randomValue(Kiv::ValueCodec const& c, void* slot, Rng& rng, long textSize = -1) {
  std::string_view const t = c.typeName;
  // Enums come first because their type names match none of the branches below. The value is
  // picked from the listed entries, so a gap in the enum's numbering is never produced.
  if (c.enums) {
    storeUnsigned(c, slot, c.enums->entries[rng.below(static_cast<uint32_t>(c.enums->entries.size()))].value);
  } else if (t == "bool") {
    *static_cast<bool*>(slot) = rng.below(2) == 1;
  } else if (t == "U8") {
    *static_cast<uint8_t*>(slot) = static_cast<uint8_t>(rng.below(32));  // bit numbers among them
  } else if (t == "U16") {
    *static_cast<uint16_t*>(slot) = static_cast<uint16_t>(rng.below(0x10000));
  } else if (t == "U32") {
    *static_cast<uint32_t*>(slot) = rng.percent(50) ? rng.below(64) : static_cast<uint32_t>(rng.next());
  } else if (t == "I32") {
    *static_cast<int*>(slot) = static_cast<int>(rng.below(2000)) - 1000;
  } else if (t == "U64") {
    *static_cast<unsigned long long*>(slot) = rng.next();
  } else if (t == "double") {
    *static_cast<double*>(slot) = rng.below(80) / 8.0;
  } else if (t == "Kiv::String") {
    *static_cast<Kiv::String8*>(slot) =
        Kiv::String8(letters(rng, textSize < 0 ? rng.below(24) : static_cast<std::size_t>(textSize)));
  } else if (t == "Kiv::Name") {
    *static_cast<Kiv::Name*>(slot) = Kiv::Name("v" + std::to_string(rng.below(100)));
  } else if (t == "Units::Celsius") {
    *static_cast<Units::Celsius*>(slot) = Units::Celsius((static_cast<double>(rng.below(400)) - 200) / 4);
  } else if (t == "Inventory::PciAddress") {
    *static_cast<Inventory::PciAddress*>(slot) =
        Inventory::PciAddress{rng.below(4), static_cast<uint8_t>(rng.below(256)), static_cast<uint8_t>(rng.below(32)),
                              static_cast<uint8_t>(rng.below(8))};
  } else if (t == "Inventory::PciId") {
    *static_cast<Inventory::PciId*>(slot) =
        Inventory::PciId{static_cast<uint16_t>(rng.below(0x10000)), static_cast<uint16_t>(rng.below(0x10000))};
  } else if (t == "ReloadCause::ExtResetReason") {
    // Braced lists evaluate from left to right, so the several draws in one value, here and in the
    // PCI values above, come in a fixed order for a given seed. Parentheses would leave that order
    // to the compiler.
    uint8_t const cause = static_cast<uint8_t>(rng.below(6));
    *static_cast<ReloadCause::ExtResetReason*>(slot) =
        ReloadCause::ExtResetReason{cause, Kiv::String8("cause " + std::to_string(rng.below(100)))};
  } else if (t == "Hardware::TolbusAccelId") {
    *static_cast<Hardware::TolbusAccelId*>(slot) = Hardware::TolbusAccelId(static_cast<uint8_t>(rng.below(0x80)));
  } else if (t == "Hardware::Mdio::BusId") {
    *static_cast<Hardware::Mdio::BusId*>(slot) = Hardware::Mdio::BusId(static_cast<uint8_t>(rng.below(256)));
  } else if (t == "Hardware::Mdio::PortAddr") {
    *static_cast<Hardware::Mdio::PortAddr*>(slot) = Hardware::Mdio::PortAddr(static_cast<uint8_t>(rng.below(32)));
  } else if (t == "Hardware::Mox::MoxStatus::ResetCause") {
    *static_cast<Hardware::Mox::MoxStatusResetCause*>(slot) = Hardware::Mox::MoxStatusResetCause(rng.below(8));
  } else {
    // A type without a branch throws instead of being passed over, so a new attribute type in the
    // trees shows up the first time it is drawn rather than staying untested.
    throw std::logic_error("no random values of type " + std::string(t) + " yet: add them to SeededChanges.cpp");
  }
}

// A value's text for the log, long texts by their length.
std::string shown(Kiv::ValueCodec const& c, void const* slot) {
  // Length and cut both go by the codec's text form, not by the raw value. Up to 48 characters are
  // shown whole, longer ones by their size and first 12.
  std::string const s = text(c.text(slot));
  if (s.size() <= 48) return s;
  return "(" + std::to_string(s.size()) + " bytes " + s.substr(0, 12) + "...)";
}

}  // namespace

// Constructor arguments after the name, as slots for an instantiate hook.
struct TreeChanges::Args {
  // Each slot has its own heap object because slots keeps raw addresses: the vectors may grow, and
  // the whole Args may be moved out of a function, without those addresses changing.
  std::vector<std::unique_ptr<Kiv::ValueSlot>> values;
  std::vector<std::unique_ptr<Ptr<Entity>>> refs;
  // One address per constructor parameter after the name, in parameter order. The instantiate hook
  // is handed this array, so the Args must live until that call returns.
  std::vector<void const*> slots;
  std::string line;

  // Appends a slot for a value and returns it for the caller to fill. It has to be called once per
  // parameter and in order, as the position in slots is what ties a value to its parameter.
  void* value(Kiv::ValueCodec const& c) {
    values.push_back(std::make_unique<Kiv::ValueSlot>(c));
    slots.push_back(values.back()->get());
    return values.back()->get();
  }
  // The slot holds the address of a Ptr<Entity>, not of the entity, so a null reference is passed
  // as a pointer to a null Ptr.
  Ptr<Entity>& ref() {
    refs.push_back(std::make_unique<Ptr<Entity>>());
    slots.push_back(refs.back().get());
    return *refs.back();
  }
  void note(char const* name, std::string const& v) { line += std::string(line.empty() ? "" : " ") + name + "=" + v; }
};

// ---- the trees ----------------------------------------------------------------------------------

struct TreeChanges::Target {
  // A row to change and the entity it belongs to. Targets are worked out anew for each change,
  // since the change before may have made or deleted entities.
  Place place;
  AttrRow const* row;
  std::string key;  // an existing member's name, or "" for the row itself
};

TreeChanges::TreeChanges(Hardware::Mox::Config& config, Hardware::Mox::Status& status)
    : config_(config), status_(status) {}

// The type may be a base type: reserved() climbs from the entity's own type, so the attribute is
// then left alone in the derived types as well.
void TreeChanges::reserve(std::string const& typeName, std::string const& attr) {
  reservedAttrs_.emplace_back(typeName, attr);
}

// The collection is matched by its attribute name alone, whichever entity it belongs to. Such
// members and all below them are left out of places(), and so out of the random changes;
// reservedMember(rng) is what makes them.
void TreeChanges::reserveMembers(std::string const& collection, std::string const& prefix) {
  reservedMembers_.emplace_back(collection, prefix);
}

bool TreeChanges::reserved(Entity const& e, char const* attr) const {
  for (Kiv::KivType const* t = e.fwkType(); t; t = t->base()) {
    for (auto const& [type, a] : reservedAttrs_) {
      if (type == text(t->name()) && a == attr) return true;
    }
  }
  return false;
}

// An empty prefix reserves the whole collection, as every name starts with it.
bool TreeChanges::reservedMember(std::string const& collection, std::string const& name) const {
  for (auto const& [c, prefix] : reservedMembers_) {
    if (c == collection && name.starts_with(prefix)) return true;
  }
  return false;
}

namespace {

bool isDevice(Entity const& e) {
  return Kiv::AttrLog::isA(e, Hardware::Mox::MoxConfig::_fwkType()) ||
         Kiv::AttrLog::isA(e, Hardware::Mox::MoxStatus::_fwkType());
}

// Every child and member of e, with its path; fn(row, key, child).
template <class F>
void forEachChild(Entity const& e, F const& fn) {
  // The rows decide what is a child: single children and collections are followed, references are
  // not, so a walk built on this stays inside the tree and cannot run in circles through
  // references.
  for (RowOf const& ro : rowsOf(e)) {
    AttrRow const& r = *ro.row;
    if (r.kind == AttrForm::kSingleChild && r.hooks->get) {
      Ptr<Entity> c;
      r.hooks->get(e, &c);
      if (c) fn(r, std::string(), c);
    } else if (r.kind == AttrForm::kCollection && r.hooks->next && r.hooks->find && r.keyCodec) {
      // next() writes the key it has reached into the slot, and find() then looks the child up
      // under it. fn runs in the middle of this iteration; places() only collects in it.
      Kiv::ValueSlot key(*r.keyCodec);
      Kiv::Bookmark at;
      while (r.hooks->next(e, at, key.get())) {
        Ptr<Entity> c;
        if (r.hooks->find(e, key.get(), &c) && c) fn(r, keyText(r, key.get()), c);
      }
    }
  }
}

}  // namespace

std::vector<TreeChanges::Place> TreeChanges::places() const {
  std::vector<Place> out;
  // A std::function, because the lambda has to call itself by name. The device handed down is the
  // nearest device or device status at or above an entity, and null above them. Paths grow as in
  // cfg/items[n1]/part: a collection adds its key in brackets, a single child its attribute name
  // alone.
  std::function<void(Ptr<Entity> const&, std::string const&, Entity*)> walk =
      [&](Ptr<Entity> const& e, std::string const& path, Entity* device) {
        Entity* const d = isDevice(*e) ? e.ptr() : device;
        out.push_back({path, e, d});
        forEachChild(*e, [&](AttrRow const& r, std::string const& key, Ptr<Entity> const& c) {
          // Returning here leaves out the reserved member together with its whole subtree.
          if (!key.empty() && reservedMember(r.name, key)) return;
          walk(c, path + "/" + r.name + (key.empty() ? "" : "[" + key + "]"), d);
        });
      };
  walk(Ptr<Entity>(&config_), text(config_.name()), nullptr);
  walk(Ptr<Entity>(&status_), text(status_.name()), nullptr);
  // Collections are walked in the order their iterators give. Sorting by path makes the list, and
  // so the entity a given draw picks, independent of that order.
  std::sort(out.begin(), out.end(), [](Place const& a, Place const& b) { return a.path < b.path; });
  return out;
}

// Climbs from every referenced entity to its topmost ancestor and lists that ancestor once, unless
// it is one of the two roots. This finds deleted subtrees that a reference still names, and
// outside entities in use.
std::vector<Ptr<Entity>> TreeChanges::loose() const {
  std::vector<Ptr<Entity>> out;
  auto add = [&](Ptr<Entity> e) {
    if (!e) return;
    while (e->parent()) e = e->parent();
    if (e.ptr() == &config_ || e.ptr() == &status_) return;
    if (std::find(out.begin(), out.end(), e) == out.end()) out.push_back(e);
  };
  for (Place const& p : places()) {
    for (RowOf const& ro : rowsOf(*p.entity)) {
      AttrRow const& r = *ro.row;
      if (r.kind == AttrForm::kReference && r.hooks->get) {
        Ptr<Entity> x;
        r.hooks->get(*p.entity, &x);
        add(x);
      } else if (r.kind == AttrForm::kReferenceMap && r.hooks->next && r.hooks->find && r.keyCodec) {
        Kiv::ValueSlot key(*r.keyCodec);
        Kiv::Bookmark at;
        while (r.hooks->next(*p.entity, at, key.get())) {
          Ptr<Entity> x;
          if (r.hooks->find(*p.entity, key.get(), &x)) add(x);
        }
      }
    }
  }
  return out;
}

// kind: an AttrForm; value rows split into texts (-1) and other values (kValue).
std::vector<TreeChanges::Target> TreeChanges::targets(int kind) const {
  std::vector<Target> out;
  for (Place const& p : places()) {
    for (RowOf const& ro : rowsOf(*p.entity)) {
      AttrRow const& r = *ro.row;
      bool const text =
          r.kind == AttrForm::kValue && r.valueCodec && std::string_view(r.valueCodec->typeName) == "Kiv::String";
      // For -1 this keeps the settable texts alone. For kValue the texts still pass here, and the
      // switch below drops them.
      if (kind == -1 ? !(text && r.hooks->set) : static_cast<int>(r.kind) != kind) continue;
      if (reserved(*p.entity, r.name) || !onLog(ro)) continue;
      switch (r.kind) {
        case AttrForm::kValue:
          if (!r.hooks->set || !r.valueCodec || (kind != -1 && text)) continue;
          break;
        case AttrForm::kReference:
          if (!r.hooks->set) continue;
          break;
        case AttrForm::kValueMap:
        // Both hooks are demanded, although a single change uses one of them, so that mapSet() and
        // mapDel() draw from the same maps.
        case AttrForm::kReferenceMap:
          if (!r.hooks->setAt || !r.hooks->del || !r.keyCodec) continue;
          break;
        case AttrForm::kSingleChild:
          if (!r.hooks->instantiate || !r.hooks->del) continue;
          break;
        case AttrForm::kCollection:
          // Devices and device statuses are made whole by the device changes.
          if (!r.hooks->instantiate || !r.hooks->del || !p.device) continue;
          break;
        default:
          continue;
      }
      out.push_back({p, &r, {}});
    }
  }
  return out;
}

// ---- outside entities ---------------------------------------------------------------------------

namespace {

template <class T, class V>
Ptr<T> outsideEntity(V& typed, std::vector<Ptr<Entity>>& list, std::string const& name) {
  // Files the entity twice: in the typed list that fillDevice() gets through refs_, and in the
  // plain list that pickEntity() searches. The second form, for configurations, fills the plain
  // list only.
  Ptr<T> e = new T(Kiv::Name(name));
  typed.push_back(e);
  list.push_back(e);
  return e;
}

template <class T>
Ptr<T> outsideEntity(std::vector<Ptr<Entity>>& list, std::string const& name) {
  Ptr<T> e = new T(Kiv::Name(name));
  list.push_back(e);
  return e;
}

// The kinds of outside entity: the first nine a log must know first, the last two go onto the log
// with the record that names them.
constexpr uint32_t kMountedKinds = 9;
// Both counts must agree with the switch in newOutside(): cases 0 to 8 put their entity into
// mounted_, the remaining two into announced_.
constexpr uint32_t kOutsideKinds = 11;

}  // namespace

std::string TreeChanges::newOutside(Rng& rng) {
  namespace Ctl = Hardware::XcvrController;
  namespace Temp = Environment::Temperature;
  // Three of every kind at the start, then kinds at random.
  uint32_t const kind = made_ < 3 * kOutsideKinds ? made_ / 3 : rng.below(kOutsideKinds);
  // One counter runs through all the kinds, so no two outside entities share a name. Calls 0 to 2
  // make kind 0, named sfpCtl0 to sfpCtl2, call 32 makes kind 10, named sensorCfg32, and from 33
  // on the kind is drawn.
  std::string const n = std::to_string(made_++);
  Ptr<Entity> e;
  switch (kind) {
    case 0:
      e = outsideEntity<Ctl::SfpPlusControllerStatus>(refs_.sfp, mounted_, "sfpCtl" + n);
      break;
    case 1:
      e = outsideEntity<Ctl::QsfpPlusControllerStatus>(refs_.qsfp, mounted_, "qsfpCtl" + n);
      break;
    case 2:
      e = outsideEntity<Ctl::MboControllerStatus>(refs_.mbo, mounted_, "mboCtl" + n);
      break;
    case 3:
      e = outsideEntity<Ctl::Cfp2ControllerStatus>(refs_.cfp2, mounted_, "cfp2Ctl" + n);
      break;
    case 4:
      e = outsideEntity<Temp::TempSensorStatus>(refs_.sensors, mounted_, "sensor" + n);
      break;
    case 5:
      e = outsideEntity<Ctl::SfpPlusControllerConfig>(mounted_, "sfpCfg" + n);
      break;
    case 6:
      e = outsideEntity<Ctl::QsfpPlusControllerConfig>(mounted_, "qsfpCfg" + n);
      break;
    case 7:
      e = outsideEntity<Ctl::MboControllerConfig>(mounted_, "mboCfg" + n);
      break;
    case 8:
      e = outsideEntity<Ctl::Cfp2ControllerConfig>(mounted_, "cfp2Cfg" + n);
      break;
    case 9:
      e = outsideEntity<Hardware::Led::LedConfig>(announced_, "led" + n);
      break;
    default:
      e = outsideEntity<Temp::TempSensorConfig>(announced_, "sensorCfg" + n);
      break;
  }
  // Only the first nine kinds are reported to the callback, which may be unset. An entity of the
  // last two kinds gets no report.
  if (kind < kMountedKinds && outside_) outside_(e);
  return "new-outside " + typeName(*e) + " " + text(e->name());
}

// The outside entities come first because fillDevice() is given them through refs_. While made_ is
// below 33, newOutside() draws nothing, so the fixed seed here has no effect on the result.
void TreeChanges::build(int devices, int members) {
  Rng rng(1);
  while (made_ < 3 * kOutsideKinds) newOutside(rng);
  buildTree(config_, &status_, devices, members);
  // Relies on buildTree() having made the statuses mox0 to mox(devices - 1), which are looked up
  // by name and filled here.
  for (int i = 0; i < devices; ++i) {
    HwTest::fillDevice(*status_.moxStatus(Kiv::Name("mox" + std::to_string(i))), static_cast<std::size_t>(members),
                       refs_, static_cast<uint32_t>(i));
  }
}

// ---- values, texts, references, maps -------------------------------------------------------------

namespace {

template <class T>
T const& pick(std::vector<T> const& v, Rng& rng) {
  // v must not be empty. The result refers into v, so callers keep the list in a named variable
  // for as long as they use the pick.
  return v[rng.below(static_cast<uint32_t>(v.size()))];
}

}  // namespace

// An empty result means there was nothing to change, here and in the other change methods; apply()
// passes it on. The new value may happen to equal the old one.
std::string TreeChanges::value(Rng& rng, bool isText, int textSize) {
  std::vector<Target> const all = targets(isText ? -1 : static_cast<int>(AttrForm::kValue));
  if (all.empty()) return "";
  Target const& t = pick(all, rng);
  Kiv::ValueSlot v(*t.row->valueCodec);
  randomValue(*t.row->valueCodec, v.get(), rng, textSize);
  t.row->hooks->set(*t.place.entity, v.get());
  return t.place.path + "." + t.row->name + " = " + shown(*t.row->valueCodec, v.get());
}

std::pair<Ptr<Entity>, std::string> TreeChanges::pickEntity(Kiv::KivType const* type, Rng& rng,
                                                            uint32_t nullPercent) const {
  // The pool holds the tree entities in path order, then the mounted and then the announced
  // outside ones, which are shown as "/name" to tell them from tree paths.
  std::vector<std::pair<Ptr<Entity>, std::string>> pool;
  for (Place const& p : places()) {
    if (Kiv::AttrLog::isA(*p.entity, type)) pool.emplace_back(p.entity, p.path);
  }
  for (auto const* list : {&mounted_, &announced_}) {
    for (Ptr<Entity> const& e : *list) {
      if (Kiv::AttrLog::isA(*e, type)) pool.emplace_back(e, "/" + text(e->name()));
    }
  }
  // An empty pool gives null whatever nullPercent says, so a caller that passes 0 still has to
  // check for null.
  if (pool.empty() || rng.percent(nullPercent)) return {nullptr, "null"};
  return pick(pool, rng);
}

std::string TreeChanges::reference(Rng& rng, bool fresh) {
  std::vector<Target> const all = targets(static_cast<int>(AttrForm::kReference));
  if (all.empty()) return "";
  Target const& t = pick(all, rng);
  Kiv::KivType const* type = t.row->valueType();
  Ptr<Entity> target;
  std::string name;
  std::string line;
  if (fresh) {
    // A new member of some device's collection whose members the reference may name, named at
    // once: the reference's record goes before the member has been announced.
    std::vector<Target> homes;
    for (Target const& c : targets(static_cast<int>(AttrForm::kCollection))) {
      // The member type must be the reference's type or derived from it. The other way round, the
      // reference could be handed an entity of too general a type.
      if (derives(c.row->valueType(), type)) homes.push_back(c);
    }
    if (homes.empty()) return "";
    Target const& home = pick(homes, rng);
    std::string const key = freshName(home, rng);
    if (key.empty()) return "";
    Args a = randomArgs(*home.row, rng);
    // The member is made before the reference is set, and nothing is served in between, so the log
    // has both changes to deal with at once.
    target = home.row->hooks->instantiate(*home.place.entity, Kiv::Name(key), a.slots.data());
    name = home.place.path + "/" + home.row->name + "[" + key + "]";
    line = "new " + name + " (" + a.line + "), then ";
  } else {
    std::tie(target, name) = pickEntity(type, rng, 10);
  }
  // The hook takes the address of a Ptr<Entity>; null clears the reference, which is what the 10
  // percent of null picks above come to.
  Ptr<Entity> slot = target;
  t.row->hooks->set(*t.place.entity, &slot);
  return line + t.place.path + "." + t.row->name + " = " + name;
}

namespace {

// There are only six keys, k0 to k5 or 0 to 5, so repeated sets soon land on entries that exist,
// and a random delete often finds one.
void randomKey(Kiv::ValueCodec const& c, void* slot, Rng& rng) {
  std::string_view const t = c.typeName;
  if (t == "Kiv::Name" || t == "Kiv::String") {
    *static_cast<Kiv::String8*>(slot) = Kiv::String8("k" + std::to_string(rng.below(6)));
  } else if (t == "U8" || t == "U16" || t == "U32") {
    storeUnsigned(c, slot, rng.below(6));
  } else {
    throw std::logic_error("no random keys of type " + std::string(t) + " yet: add them to SeededChanges.cpp");
  }
}

}  // namespace

std::string TreeChanges::mapSet(Rng& rng) {
  std::vector<Target> all = targets(static_cast<int>(AttrForm::kValueMap));
  std::vector<Target> const refs = targets(static_cast<int>(AttrForm::kReferenceMap));
  all.insert(all.end(), refs.begin(), refs.end());
  if (all.empty()) return "";
  Target const& t = pick(all, rng);
  AttrRow const& r = *t.row;
  Kiv::ValueSlot key(*r.keyCodec);
  std::string shownValue;
  bool filed;
  if (r.kind == AttrForm::kValueMap) {
    // The value is drawn before the key because a map with a valueKey hook derives the key from
    // the value. Filing such a value under another key would break the map's own rule.
    Kiv::ValueSlot v(*r.valueCodec);
    randomValue(*r.valueCodec, v.get(), rng);
    // A map whose values carry their key files each under it.
    if (r.hooks->valueKey)
      r.hooks->valueKey(v.get(), key.get());
    else
      randomKey(*r.keyCodec, key.get(), rng);
    shownValue = shown(*r.valueCodec, v.get());
    filed = r.hooks->setAt(*t.place.entity, key.get(), v.get());
  } else {
    auto [target, name] = pickEntity(r.valueType(), rng, 0);
    // Null comes back only when no entity of the type exists. A map entry is never set to null
    // here, so that counts as no change.
    if (!target) return "";
    // A map filed under its targets' names takes each under its own.
    if (r.keyAttrName && std::string_view(r.keyAttrName) == "name")
      *static_cast<Kiv::String8*>(key.get()) = target->name();
    else
      randomKey(*r.keyCodec, key.get(), rng);
    shownValue = name;
    filed = r.hooks->setAt(*t.place.entity, key.get(), &target);
  }
  return t.place.path + "." + r.name + "[" + keyText(r, key.get()) + "] = " + shownValue + (filed ? "" : " (refused)");
}

std::string TreeChanges::mapDel(Rng& rng) {
  std::vector<Target> all = targets(static_cast<int>(AttrForm::kValueMap));
  std::vector<Target> const refs = targets(static_cast<int>(AttrForm::kReferenceMap));
  all.insert(all.end(), refs.begin(), refs.end());
  if (all.empty()) return "";
  Target const& t = pick(all, rng);
  AttrRow const& r = *t.row;
  Kiv::ValueSlot key(*r.keyCodec);
  uint32_t const n = r.hooks->count(*t.place.entity);
  // In about four of five cases the key is one the map has. Otherwise it is random and may be
  // absent, so deleting a missing key is tried as well.
  if (n > 0 && !rng.percent(20)) {
    // An existing key, the i-th in hash order.
    uint32_t const i = rng.below(n);
    Kiv::Bookmark at;
    // i is below n, so each of the i + 1 steps finds an entry: with n = 3 and i = 2 the third key
    // is left in the slot.
    for (uint32_t k = 0; k <= i; ++k) r.hooks->next(*t.place.entity, at, key.get());
  } else {
    randomKey(*r.keyCodec, key.get(), rng);
  }
  std::string const k = keyText(r, key.get());
  r.hooks->del(*t.place.entity, key.get());
  return t.place.path + "." + r.name + "[" + k + "]";
}

// ---- members and single children ----------------------------------------------------------------

TreeChanges::Args TreeChanges::randomArgs(AttrRow const& r, Rng& rng) const {
  Args a;
  // The first constructor argument is the name, which the instantiate hook takes separately. The
  // slots therefore start with the second.
  for (Kiv::CtorArg const& arg : r.ctorArgs.subspan(1)) {
    if (arg.codec) {
      void* v = a.value(*arg.codec);
      randomValue(*arg.codec, v, rng);
      a.note(arg.name, shown(*arg.codec, v));
    } else {
      auto [e, name] = pickEntity(arg.type(), rng, 15);
      a.ref() = e;
      a.note(arg.name, name);
    }
  }
  return a;
}

// The arguments child was made with, read back through its attributes: a parameter "ham_Kind" is
// the attribute kind of its single child ham.
TreeChanges::Args TreeChanges::argsOf(Entity const& child, AttrRow const& r) const {
  Args a;
  for (Kiv::CtorArg const& arg : r.ctorArgs.subspan(1)) {
    Ptr<Entity const> holder(&child);
    std::string attr = arg.name;
    // Splits at the first underscore and goes down one level only. Just the first letter after it
    // is lowered: ham_PortKind reads attribute portKind of the child ham.
    if (std::size_t const sep = attr.find('_'); sep != std::string::npos) {
      AttrRow const* c = rowNamed(child, attr.substr(0, sep));
      Ptr<Entity> x;
      if (c && c->kind == AttrForm::kSingleChild) c->hooks->get(child, &x);
      // Throws rather than guessing a value: a wrong argument would quietly turn a remake that is
      // meant to be equal into one with other arguments.
      if (!x) throw std::logic_error("cannot read " + std::string(arg.name) + " of " + typeName(child) + " back");
      holder = x;
      attr = attr.substr(sep + 1);
      attr[0] = static_cast<char>(std::tolower(attr[0]));
    }
    // The name is taken from the entity itself, not looked up among its attribute rows.
    if (arg.codec && attr == "name") {
      *static_cast<Kiv::String8*>(a.value(*arg.codec)) = holder->name();
      a.note(arg.name, text(holder->name()));
      continue;
    }
    AttrRow const* row = rowNamed(*holder, attr);
    if (!row || !row->hooks->get || (row->kind != AttrForm::kValue && row->kind != AttrForm::kReference)) {
      throw std::logic_error("cannot read " + std::string(arg.name) + " of " + typeName(child) + " back");
    }
    if (arg.codec) {
      void* v = a.value(*arg.codec);
      row->hooks->get(*holder, v);
      a.note(arg.name, shown(*arg.codec, v));
    } else {
      Ptr<Entity>& e = a.ref();
      row->hooks->get(*holder, &e);
      a.note(arg.name, e ? text(e->fullName()) : "null");
    }
  }
  return a;
}

// A name under which home has no member yet ("" when all are taken); for a single child, a name.
std::string TreeChanges::freshName(Target const& home, Rng& rng) const {
  AttrRow const& r = *home.row;
  if (r.kind == AttrForm::kSingleChild) return "s" + std::to_string(rng.below(4));
  // Starts at a random number and wraps round, so all eight names are tried: a start of 6 tries
  // n6, n7, n0 and on to n5. The result is empty only when n0 to n7 are all taken.
  uint32_t const start = rng.below(8);
  for (uint32_t i = 0; i < 8; ++i) {
    Kiv::Name const name("n" + std::to_string((start + i) % 8));
    Ptr<Entity> existing;
    if (!r.hooks->find(*home.place.entity, &name, &existing)) return text(name);
  }
  return "";
}

std::string TreeChanges::member(Change c, Rng& rng) {
  std::vector<Target> homes = targets(static_cast<int>(AttrForm::kCollection));
  std::vector<Target> const singles = targets(static_cast<int>(AttrForm::kSingleChild));
  homes.insert(homes.end(), singles.begin(), singles.end());
  // Looks up the child a target stands for. For a collection this needs the target's key, which
  // targets() leaves empty; only the entries put into existing below carry one.
  auto childOf = [](Target const& t) {
    Ptr<Entity> x;
    if (t.row->kind == AttrForm::kSingleChild) {
      t.row->hooks->get(*t.place.entity, &x);
    } else {
      Kiv::Name const name(t.key);
      t.row->hooks->find(*t.place.entity, &name, &x);
    }
    return x;
  };
  if (c == Change::kNewMember) {
    std::vector<Target> free;
    for (Target const& h : homes) {
      // The order of the test matters: a collection always has room as far as this goes and has no
      // key yet, so childOf() is asked for single children only.
      if (h.row->kind == AttrForm::kCollection || !childOf(h)) free.push_back(h);
    }
    if (free.empty()) return "";
    Target const& h = pick(free, rng);
    std::string const name = freshName(h, rng);
    if (name.empty()) return "";
    Args a = randomArgs(*h.row, rng);
    h.row->hooks->instantiate(*h.place.entity, Kiv::Name(name), a.slots.data());
    return h.place.path + "/" + h.row->name + (h.row->kind == AttrForm::kCollection ? "[" + name + "]" : "") + " " +
           name + " (" + a.line + ")";
  }
  // An existing member or single child. Only a single child can be made again with other
  // arguments without being deleted first: it is replaced; a collection refuses.
  std::vector<Target> existing;
  for (Target const& h : homes) {
    if (h.row->kind == AttrForm::kSingleChild) {
      if (childOf(h)) existing.push_back(h);
      continue;
    }
    if (c == Change::kRemakeOther) continue;
    Kiv::ValueSlot key(*h.row->keyCodec);
    Kiv::Bookmark at;
    while (h.row->hooks->next(*h.place.entity, at, key.get())) {
      std::string const k = keyText(*h.row, key.get());
      if (!reservedMember(h.row->name, k)) existing.push_back({h.place, h.row, k});
    }
  }
  if (existing.empty()) return "";
  Target const& t = pick(existing, rng);
  // This reference keeps the old child alive through its deletion or replacement. Its name and
  // attributes stay readable, and no new child can get its address, on which the comparison with
  // made below relies.
  Ptr<Entity> const child = childOf(t);
  bool const single = t.row->kind == AttrForm::kSingleChild;
  // A single child made again with other arguments takes another name now and then.
  Kiv::Name const name = c == Change::kRemakeOther && rng.percent(30) ? Kiv::Name(freshName(t, rng)) : child->name();
  std::string const where = t.place.path + "/" + t.row->name + (single ? "" : "[" + t.key + "]");
  Entity& parent = *t.place.entity;
  Kiv::Name const key = child->name();
  // A collection deletes by key, a single child takes none and gets null.
  auto del = [&] { t.row->hooks->del(parent, single ? nullptr : &key); };
  if (c == Change::kDelete) {
    del();
    return where;
  }
  bool const equal = c == Change::kRemakeEqual || c == Change::kDeleteRemakeEqual;
  // The arguments are read back before del() runs, while the child and its own single children are
  // still in place.
  Args a = equal ? argsOf(*child, *t.row) : randomArgs(*t.row, rng);
  std::string line = where + " " + text(name) + " (" + a.line + ")";
  if (c == Change::kDeleteRemakeEqual || c == Change::kDeleteRemakeOther) {
    del();
    // Half the time the log is served between the deletion and the remake, so the two go out
    // apart; otherwise they are still pending together.
    if (between_ && rng.percent(50)) {
      between_();
      line += " (the log served between)";
    }
  }
  Ptr<Entity> const made = t.row->hooks->instantiate(parent, name, a.slots.data());
  // Asking again for a child with equal arguments is expected to return the one that exists, so a
  // different object is worth a note in the line.
  if (c == Change::kRemakeEqual && made != child) line += " (a new child)";
  return line;
}

// ---- devices and device statuses ----------------------------------------------------------------

namespace {

template <class It>
std::vector<std::string> namesOf(It it) {
  std::vector<std::string> names;
  for (; it; ++it) names.push_back(text(it->name()));
  // Sorted so that a seed picks the same name whatever the iteration order; the binary search in
  // device() needs it too.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::string TreeChanges::device(Change c, Rng& rng) {
  using Hardware::Mox::MoxStatus;
  std::vector<std::string> const devices = namesOf(config_.moxConfigIter());
  std::vector<std::string> const statuses = namesOf(status_.moxStatusIter());
  if (c == Change::kNewDevice) {
    std::vector<std::string> free;
    for (int i = 0; i < 5; ++i) {
      std::string const n = "mox" + std::to_string(i);
      if (!std::binary_search(devices.begin(), devices.end(), n)) free.push_back(n);
    }
    if (free.empty()) return "";
    std::string const name = pick(free, rng);
    Ptr<MoxStatus> st = status_.moxStatus(Kiv::Name(name));
    std::string line = name;
    // A status already there under the name is used as it is. Without one, a new status is made in
    // about four of five cases, and otherwise the device is made with a null status.
    if (!st && !rng.percent(20)) {
      st = status_.moxStatusIs(Kiv::Name(name));
      HwTest::fillDevice(*st, 1 + rng.below(2), refs_, rng.below(100));
      line += " with a new status";
    }
    int const members = 1 + static_cast<int>(rng.below(2));
    populateDevice(*config_.moxConfigIs(Kiv::Name(name), st), members, rng.below(1000));
    return line + (st ? "" : " without a status") + ", " + std::to_string(members) + " members";
  }
  if (devices.empty()) return "";
  std::string const name = pick(devices, rng);
  if (c == Change::kDeleteDevice) {
    config_.moxConfigDel(Kiv::Name(name));
    return name;
  }
  // Read before the device is deleted, and held by this reference, so the device can be made again
  // naming the very same status.
  Ptr<MoxStatus> st = config_.moxConfig(Kiv::Name(name))->status();
  std::string line = name;
  if (c == Change::kRemakeDeviceOther) {
    // Null is in the list from the start, so there is something to pick even when no other status
    // exists.
    std::vector<Ptr<MoxStatus>> others{nullptr};
    for (std::string const& s : statuses) {
      if (Ptr<MoxStatus> o = status_.moxStatus(Kiv::Name(s)); o != st) others.push_back(o);
    }
    st = pick(others, rng);
    line += st ? " naming status " + text(st->name()) : " naming no status";
  }
  config_.moxConfigDel(Kiv::Name(name));
  if (between_ && rng.percent(50)) {
    between_();
    line += " (the log served between)";
  }
  // Equal and other differ in the status alone: the number of members and their contents are drawn
  // again in both cases.
  int const members = 1 + static_cast<int>(rng.below(2));
  populateDevice(*config_.moxConfigIs(Kiv::Name(name), st), members, rng.below(1000));
  return line + ", " + std::to_string(members) + " members";
}

std::string TreeChanges::statusOf(Change c, Rng& rng) {
  std::vector<std::string> const statuses = namesOf(status_.moxStatusIter());
  if (statuses.empty()) return "";
  std::string const name = pick(statuses, rng);
  // Only the status goes. Device configurations that named it are not touched here, nor pointed at
  // the new object made under the same name below.
  status_.moxStatusDel(Kiv::Name(name));
  if (c == Change::kDeleteStatus) return name;
  std::string line = name;
  if (between_ && rng.percent(50)) {
    between_();
    line += " (the log served between)";
  }
  HwTest::fillDevice(*status_.moxStatusIs(Kiv::Name(name)), 1 + rng.below(3), refs_, rng.below(100));
  return line;
}

std::string TreeChanges::reservedMember(Rng& rng) {
  // Two lists in step: homes[i] goes with prefixes[i]. A collection with two reserved prefixes is
  // entered twice, and one index is drawn for both lists.
  std::vector<Target> homes;
  std::vector<std::string> prefixes;
  for (Target const& h : targets(static_cast<int>(AttrForm::kCollection))) {
    for (auto const& [collection, prefix] : reservedMembers_) {
      if (collection == h.row->name) {
        homes.push_back(h);
        prefixes.push_back(prefix);
      }
    }
  }
  if (homes.empty()) return "";
  uint32_t const i = rng.below(static_cast<uint32_t>(homes.size()));
  Target const& h = homes[i];
  Kiv::Name const name(prefixes[i] + std::to_string(rng.below(4)));
  Ptr<Entity> existing;
  // A name already in use means no change, so an existing reserved member is never replaced from
  // here.
  if (h.row->hooks->find(*h.place.entity, &name, &existing)) return "";
  Args a = randomArgs(*h.row, rng);
  h.row->hooks->instantiate(*h.place.entity, name, a.slots.data());
  return h.place.path + "/" + h.row->name + "[" + text(name) + "] (" + a.line + ")";
}

// ---- one change ---------------------------------------------------------------------------------

std::string TreeChanges::apply(Change c, Rng& rng) {
  std::string line;
  switch (c) {
    case Change::kValue:
      line = value(rng, false, -1);
      break;
    case Change::kShortText:
      // Sizes run from 0 to 39, so an empty text is among them; only a negative size leaves the
      // choice of length to randomValue().
      line = value(rng, true, static_cast<int>(rng.below(40)));
      break;
    case Change::kLongText: {
      // Many pieces; now and then at the longest a text may be (a longer one is not sent at all but
      // reported by the sender, which tests/serialization/backlog_test.cpp checks).
      uint32_t const size = rng.percent(3) ? Kiv::NboAttrLog::kMaxText - rng.below(64) : 20000 + rng.below(400000);
      line = value(rng, true, static_cast<int>(size));
      break;
    }
    case Change::kTextReplaced: {
      std::vector<Target> const all = targets(-1);
      if (all.empty()) break;
      Target const& t = pick(all, rng);
      Kiv::ValueSlot first(*t.row->valueCodec);
      randomValue(*t.row->valueCodec, first.get(), rng, 40000 + rng.below(300000));
      t.row->hooks->set(*t.place.entity, first.get());
      // With a callback set, the log is served here each time, not half the time as for the
      // remakes: the first text, of at least 40000 letters, is set and the second is not yet.
      if (between_) between_();
      Kiv::ValueSlot second(*t.row->valueCodec);
      randomValue(*t.row->valueCodec, second.get(), rng, rng.percent(50) ? rng.below(40) : 20000 + rng.below(100000));
      t.row->hooks->set(*t.place.entity, second.get());
      line = t.place.path + "." + t.row->name + " = " + shown(*t.row->valueCodec, first.get()) + ", then " +
             shown(*t.row->valueCodec, second.get());
      break;
    }
    case Change::kReference:
      line = reference(rng, false);
      break;
    case Change::kReferenceToNew:
      line = reference(rng, true);
      break;
    case Change::kMapSet:
      line = mapSet(rng);
      break;
    case Change::kMapDel:
      line = mapDel(rng);
      break;
    case Change::kNewMember:
    case Change::kRemakeEqual:
    case Change::kRemakeOther:
    case Change::kDeleteRemakeEqual:
    case Change::kDeleteRemakeOther:
    case Change::kDelete:
      line = member(c, rng);
      break;
    case Change::kNewDevice:
    case Change::kDeleteDevice:
    case Change::kRemakeDeviceEqual:
    case Change::kRemakeDeviceOther:
      line = device(c, rng);
      break;
    case Change::kRemakeStatus:
    case Change::kDeleteStatus:
      line = statusOf(c, rng);
      break;
    case Change::kNewOutside:
      line = newOutside(rng);
      break;
    case Change::kReservedMember:
      line = reservedMember(rng);
      break;
    case Change::kCount:
      break;
  }
  // An empty result tells the caller that the trees offered nothing for this kind of change.
  // Otherwise the line names the change and what it touched, as in "delete-device mox1".
  return line.empty() ? "" : std::string(changeName(c)) + " " + line;
}

}  // namespace HwMoxTest
