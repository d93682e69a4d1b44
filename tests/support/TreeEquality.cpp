// Tree comparison: the flattening, the describers of the status tree and the first difference.
#include "tests/support/TreeEquality.h"

#include <unordered_map>

#include "model/HwMox.h"
#include "platform/kiv/Text.h"

namespace HwTest {

namespace {

std::unordered_map<std::string, Describer>& describers() {
  static std::unordered_map<std::string, Describer> d;
  return d;
}

std::string typeNameOf(Kiv::Entity const& e) {
  Kiv::KivType const* t = e.fwkType();
  return t ? std::string(t->name().view()) : std::string("(a type without a type object)");
}

std::string referenceText(Kiv::Entity const* target) {
  if (!target) return "null";
  return typeNameOf(*target) + " " + std::string(target->fullName().view());
}

std::string text(Kiv::String8 const& s) { return std::string(s.view()); }

// The root's path is empty, so that the paths below it start with "/"; its own lines stand at "/".
std::string self(std::string const& path) { return path.empty() ? "/" : path; }

// ---- the status tree --------------------------------------------------------------------------

template <class Iter, class F>
void each(Iter it, F&& f) {
  for (; it; ++it) f(*it);
}

void describeStatus(Kiv::Entity const& e, TreeWriter& w) {
  auto const& s = static_cast<Hardware::Mox::Status const&>(e);
  each(s.moxStatusIter(), [&](Hardware::Mox::MoxStatus const& m) { w.member("moxStatus", text(m.name()), m); });
}

void describeMoxStatus(Kiv::Entity const& e, TreeWriter& w) {
  auto const& s = static_cast<Hardware::Mox::MoxStatus const&>(e);
  w.value("hardwareMajorRev", text(Kiv::valueToStrep(s.hardwareMajorRev())));
  w.value("firmwareRev", text(Kiv::valueToStrep(s.firmwareRev())));
  w.value("resetCause", text(Hardware::Mox::valueToStrep(s.resetCause())));
  w.value("extResetCause", text(Kiv::valueToStrep(s.extResetCause())));
  w.value("initErrorCode", text(Kiv::valueToStrep(s.initErrorCode())));
  w.value("nmiDisabled", text(Kiv::valueToStrep(s.nmiDisabled())));
  each(s.fpgaProgrammerIter(), [&](auto const& m) { w.member("fpgaProgrammer", text(m.name()), m); });
  each(s.sfpPlusStatusIter(), [&](auto const& m) { w.member("sfpPlusStatus", text(m.name()), m); });
  each(s.tempSensorEnvStatusIter(),
       [&](auto const& r) { w.mapReference("tempSensorEnvStatus", text(r.key), r.value.ptr()); });
  each(s.qsfpPlusStatusIter(), [&](auto const& m) { w.member("qsfpPlusStatus", text(m.name()), m); });
  each(s.mboStatusIter(), [&](auto const& m) { w.member("mboStatus", text(m.name()), m); });
  each(s.cfp2StatusIter(), [&](auto const& m) { w.member("cfp2Status", text(m.name()), m); });
  each(s.userFpgaStatusIter(), [&](auto const& m) { w.member("userFpgaStatus", text(m.name()), m); });
}

void describeUserFpgaStatus(Kiv::Entity const& e, TreeWriter& w) {
  auto const& s = static_cast<Hardware::Mox::UserFpgaStatus const&>(e);
  w.value("revision", text(Kiv::valueToStrep(s.revision())));
  w.value("valid", text(Kiv::valueToStrep(s.valid())));
}

template <class Leaf>
void describeXcvrStatus(Kiv::Entity const& e, TreeWriter& w) {
  w.reference("controllerStatus", static_cast<Leaf const&>(e).controllerStatus().ptr());
}

// Entities with no attribute of their own: only their type and place count.
void describeNothing(Kiv::Entity const&, TreeWriter&) {}

struct StatusDescribers {
  StatusDescribers() {
    describerIs("Hardware::Mox::Status", &describeStatus);
    describerIs("Hardware::Mox::MoxStatus", &describeMoxStatus);
    describerIs("Hardware::Mox::UserFpgaStatus", &describeUserFpgaStatus);
    describerIs("Hardware::Mox::SfpPlusStatus", &describeXcvrStatus<Hardware::Mox::SfpPlusStatus>);
    describerIs("Hardware::Mox::QsfpPlusStatus", &describeXcvrStatus<Hardware::Mox::QsfpPlusStatus>);
    describerIs("Hardware::Mox::MboStatus", &describeXcvrStatus<Hardware::Mox::MboStatus>);
    describerIs("Hardware::Mox::Cfp2Status", &describeXcvrStatus<Hardware::Mox::Cfp2Status>);
    describerIs("Hardware::FpgaProgrammerStatus", &describeNothing);
  }
};

void registerStatusDescribers() { static StatusDescribers once; }

}  // namespace

void describerIs(std::string const& typeName, Describer d) { describers()[typeName] = d; }

// ---- writer -----------------------------------------------------------------------------------

void TreeWriter::line(std::string path, std::string t) { lines_[std::move(path)] = std::move(t); }

void TreeWriter::value(char const* attr, std::string const& t) { line(self(path_) + "." + attr, t); }

void TreeWriter::reference(char const* attr, Kiv::Entity const* target) {
  line(self(path_) + "." + attr, referenceText(target));
}

void TreeWriter::child(char const* attr, Kiv::Entity const* c) {
  if (!c) {
    line(path_ + "/" + attr, "none");
    return;
  }
  entity(path_ + "/" + attr, *c);
}

void TreeWriter::member(char const* attr, std::string const& key, Kiv::Entity const& c) {
  entity(path_ + "/" + attr + "[" + key + "]", c);
}

void TreeWriter::mapValue(char const* attr, std::string const& key, std::string const& t) {
  line(self(path_) + "." + attr + "[" + key + "]", t);
}

void TreeWriter::mapReference(char const* attr, std::string const& key, Kiv::Entity const* target) {
  line(self(path_) + "." + attr + "[" + key + "]", referenceText(target));
}

void TreeWriter::entity(std::string const& path, Kiv::Entity const& e) {
  registerStatusDescribers();
  std::string const type = typeNameOf(e);
  line(self(path), "type " + type);
  line(self(path) + ".name", text(e.name()));
  // A tree deeper than any the model builds is a cycle.
  if (depth_ > 32) {
    line(self(path) + ".(depth)", "deeper than 32 levels");
    return;
  }
  auto it = describers().find(type);
  if (it == describers().end()) {
    line(self(path) + ".(describer)", "none for " + type);
    return;
  }
  std::string const saved = path_;
  path_ = path;
  ++depth_;
  it->second(e, *this);
  --depth_;
  path_ = saved;
}

// ---- comparison -------------------------------------------------------------------------------

std::map<std::string, std::string> treeLines(Kiv::Entity const& root) {
  TreeWriter w;
  w.entity("", root);
  return w.lines();
}

std::string firstTreeDifference(Kiv::Entity const& expected, Kiv::Entity const& actual) {
  std::map<std::string, std::string> const a = treeLines(expected);
  std::map<std::string, std::string> const b = treeLines(actual);
  auto i = a.begin();
  auto j = b.begin();
  std::size_t compared = 0;
  auto const tail = [&] { return " (" + std::to_string(compared) + " lines equal before it)"; };
  while (i != a.end() || j != b.end()) {
    if (j == b.end() || (i != a.end() && i->first < j->first)) {
      return i->first + ": only in the expected tree (" + i->second + ")" + tail();
    }
    if (i == a.end() || j->first < i->first) {
      return j->first + ": only in the actual tree (" + j->second + ")" + tail();
    }
    if (i->second != j->second) {
      return i->first + ": expected " + i->second + ", actual " + j->second + tail();
    }
    // A type without a describer is never taken as equal.
    if (i->first.ends_with(".(describer)") || i->first.ends_with(".(depth)")) {
      return i->first + ": " + i->second + tail();
    }
    ++compared;
    ++i;
    ++j;
  }
  return "";
}

::testing::AssertionResult treesEqual(Kiv::Entity const& expected, Kiv::Entity const& actual) {
  std::string const d = firstTreeDifference(expected, actual);
  if (d.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << d;
}

}  // namespace HwTest
