// Tree comparison: the flattening over the types' descriptions, and the first difference.
#include "tests/support/TreeEquality.h"

#include <unordered_map>

#include <hwmox/platform/kiv/Codec.h>
#include <hwmox/platform/kiv/Table.h>
#include <hwmox/platform/kiv/Text.h>
#include <hwmox/platform/kiv/attrlog/Rows.h>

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

// Whether e lies outside the tree of root, below an entity taken out of its own tree (a parent
// deleted it while something still holds it). A reference to such an entity is no reference in
// any tree a peer can be told of: the log names it as no entity.
bool outOfItsTree(Kiv::Entity const& e, Kiv::Entity const* root) {
  Kiv::Entity const* top = &e;
  while (top->parent()) top = top->parent().ptr();
  return top != root && top->parentAttrId() != 0;
}

ReferenceFilter& filter() {
  static ReferenceFilter f;
  return f;
}

std::string referenceText(Kiv::Entity const* target, Kiv::Entity const* root) {
  if (!target) return "null";
  // A filter knows which targets the log carries; without one, only those out of every tree are
  // taken to be none.
  if (filter() ? !filter()(*target) : outOfItsTree(*target, root)) return "null";
  return typeNameOf(*target) + " " + std::string(target->fullName().view());
}

std::string text(Kiv::String8 const& s) { return std::string(s.view()); }

// The root's path is empty, so that the paths below it start with "/"; its own lines stand at "/".
std::string self(std::string const& path) { return path.empty() ? "/" : path; }

// ---- any described type ------------------------------------------------------------------------

// The type's own rows and those of its base types, as their descriptions list them: values as
// their codecs write them as text, references by what they name, children and members followed.
bool describeByTable(Kiv::Entity const& e, TreeWriter& w) {
  bool described = false;
  for (Kiv::KivType const* t = e.fwkType(); t; t = t->base()) {
    Kiv::TypeTable const* table = Kiv::AttrLog::tableOfType(t);
    if (!table) continue;
    described = true;
    for (Kiv::AttrRow const& r : table->attrs) {
      if (!r.hooks || !r.name) continue;
      switch (r.kind) {
        case Kiv::AttrForm::kValue:
          if (r.valueCodec && r.hooks->get) {
            Kiv::ValueSlot v(*r.valueCodec);
            r.hooks->get(e, v.get());
            w.value(r.name, text(r.valueCodec->text(v.get())));
          }
          break;
        case Kiv::AttrForm::kReference:
        case Kiv::AttrForm::kSingleChild:
          if (r.hooks->get) {
            Kiv::Ptr<Kiv::Entity> x;
            r.hooks->get(e, &x);
            if (r.kind == Kiv::AttrForm::kReference)
              w.reference(r.name, x.ptr());
            else
              w.child(r.name, x.ptr());
          }
          break;
        case Kiv::AttrForm::kCollection:
        case Kiv::AttrForm::kValueMap:
        case Kiv::AttrForm::kReferenceMap: {
          if (!r.hooks->next || !r.hooks->find || !r.keyCodec) break;
          Kiv::ValueSlot key(*r.keyCodec);
          Kiv::Bookmark at;
          while (r.hooks->next(e, at, key.get())) {
            // A name or text key as it stands; other keys in their text form.
            bool const named = std::string_view(r.keyCodec->typeName) == "Kiv::Name" ||
                               std::string_view(r.keyCodec->typeName) == "Kiv::String";
            std::string const k =
                named ? text(*static_cast<Kiv::String8 const*>(key.get())) : text(r.keyCodec->text(key.get()));
            if (r.kind == Kiv::AttrForm::kValueMap) {
              if (!r.valueCodec) continue;
              Kiv::ValueSlot v(*r.valueCodec);
              if (r.hooks->find(e, key.get(), v.get())) w.mapValue(r.name, k, text(r.valueCodec->text(v.get())));
              continue;
            }
            Kiv::Ptr<Kiv::Entity> x;
            if (!r.hooks->find(e, key.get(), &x)) continue;
            if (r.kind == Kiv::AttrForm::kReferenceMap)
              w.mapReference(r.name, k, x.ptr());
            else if (x)
              w.member(r.name, k, *x);
          }
          break;
        }
        default:
          break;
      }
    }
  }
  return described;
}

}  // namespace

void describerIs(std::string const& typeName, Describer d) { describers()[typeName] = d; }

// ---- writer -----------------------------------------------------------------------------------

void TreeWriter::line(std::string path, std::string t) { lines_[std::move(path)] = std::move(t); }

void TreeWriter::value(char const* attr, std::string const& t) { line(self(path_) + "." + attr, t); }

void TreeWriter::reference(char const* attr, Kiv::Entity const* target) {
  line(self(path_) + "." + attr, referenceText(target, root_));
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
  // A map entry naming no entity is none: the log carries it as the key's removal.
  std::string const text = referenceText(target, root_);
  if (text == "null") return;
  line(self(path_) + "." + attr + "[" + key + "]", text);
}

void TreeWriter::entity(std::string const& path, Kiv::Entity const& e) {
  if (depth_ == 0 && !root_) {
    Kiv::Entity const* top = &e;
    while (top->parent()) top = top->parent().ptr();
    root_ = top;
  }
  std::string const type = typeNameOf(e);
  line(self(path), "type " + type);
  line(self(path) + ".name", text(e.name()));
  // A tree deeper than any the model builds is a cycle.
  if (depth_ > 32) {
    line(self(path) + ".(depth)", "deeper than 32 levels");
    return;
  }
  std::string const saved = path_;
  path_ = path;
  ++depth_;
  auto it = describers().find(type);
  bool const described = it != describers().end() ? (it->second(e, *this), true) : describeByTable(e, *this);
  --depth_;
  path_ = saved;
  if (!described) line(self(path) + ".(describer)", "none for " + type);
}

// ---- comparison -------------------------------------------------------------------------------

void referenceFilterIs(ReferenceFilter f) { filter() = std::move(f); }

std::map<std::string, std::string> treeLines(Kiv::Entity const& root) {
  TreeWriter w;
  w.entity("", root);
  return w.lines();
}

std::string firstTreeDifference(Kiv::Entity const& expected, Kiv::Entity const& actual) {
  return firstLinesDifference(treeLines(expected), treeLines(actual));
}

std::string linesText(TreeLines const& lines) {
  std::string t;
  for (auto const& [path, value] : lines) t += path + '\x1f' + value + '\n';
  return t;
}

TreeLines linesFromText(std::string const& text) {
  TreeLines lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t const eol = text.find('\n', pos);
    std::string const line = text.substr(pos, eol == std::string::npos ? std::string::npos : eol - pos);
    std::size_t const sep = line.find('\x1f');
    if (sep != std::string::npos) lines[line.substr(0, sep)] = line.substr(sep + 1);
    if (eol == std::string::npos) break;
    pos = eol + 1;
  }
  return lines;
}

std::vector<std::string> linesDifferences(TreeLines const& a, TreeLines const& b, std::size_t max) {
  std::vector<std::string> found;
  auto i = a.begin();
  auto j = b.begin();
  std::size_t compared = 0;
  auto const tail = [&] { return " (" + std::to_string(compared) + " lines equal before it)"; };
  while ((i != a.end() || j != b.end()) && found.size() < max) {
    if (j == b.end() || (i != a.end() && i->first < j->first)) {
      found.push_back(i->first + ": only in the expected tree (" + i->second + ")" + tail());
      ++i;
      continue;
    }
    if (i == a.end() || j->first < i->first) {
      found.push_back(j->first + ": only in the actual tree (" + j->second + ")" + tail());
      ++j;
      continue;
    }
    if (i->second != j->second) {
      found.push_back(i->first + ": expected " + i->second + ", actual " + j->second + tail());
    } else if (i->first.ends_with(".(describer)") || i->first.ends_with(".(depth)")) {
      // A type without a describer is never taken as equal.
      found.push_back(i->first + ": " + i->second + tail());
    } else {
      ++compared;
    }
    ++i;
    ++j;
  }
  return found;
}

std::string firstLinesDifference(TreeLines const& a, TreeLines const& b) {
  std::vector<std::string> const d = linesDifferences(a, b, 1);
  return d.empty() ? "" : d.front();
}

::testing::AssertionResult treesEqual(Kiv::Entity const& expected, Kiv::Entity const& actual) {
  std::string const d = firstTreeDifference(expected, actual);
  if (d.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << d;
}

}  // namespace HwTest
