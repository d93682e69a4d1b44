// A describer for every described type, from its table: values as their codec's text,
// references, single children, collection members and map entries, each by its row's name.
#include "tests/support/ConfigTrees.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "registration/Tables.h"
#include "tests/support/TreeEquality.h"

namespace HwTest {

namespace {

std::unordered_map<std::string, Kiv::TypeTable const*>& tables() {
  static std::unordered_map<std::string, Kiv::TypeTable const*> t;
  return t;
}

// A value in a slot of its codec's type, for the length of one read.
class Slot {
 public:
  explicit Slot(Kiv::ValueCodec const* c) : codec_(c), storage_(c->size + c->align) {
    void* p = storage_.data();
    std::size_t space = storage_.size();
    slot_ = std::align(c->align, c->size, p, space);
    codec_->construct(slot_);
  }
  ~Slot() { codec_->destroy(slot_); }
  Slot(Slot const&) = delete;
  Slot& operator=(Slot const&) = delete;
  void* get() { return slot_; }
  std::string text() const { return std::string(codec_->text(slot_).view()); }

 private:
  Kiv::ValueCodec const* codec_;
  std::vector<unsigned char> storage_;
  void* slot_;
};

std::string keyText(Kiv::AttrRow const& row, void const* key) {
  return row.keyCodec ? std::string(row.keyCodec->text(key).view()) : std::string("?");
}

void describeRows(Kiv::TypeTable const& t, Kiv::Entity const& e, TreeWriter& w) {
  // The base type's attributes first, under their own names.
  if (t.base) {
    if (Kiv::KivType const* b = t.base()) {
      auto it = tables().find(std::string(b->name().view()));
      if (it != tables().end() && it->second != &t) describeRows(*it->second, e, w);
    }
  }
  for (Kiv::AttrRow const& row : t.attrs) {
    Kiv::AttrHooks const* h = row.hooks;
    if (!h || !row.name) continue;
    switch (row.kind) {
      case Kiv::AttrForm::kValue:
        if (h->get && row.valueCodec) {
          Slot v(row.valueCodec);
          h->get(e, v.get());
          w.value(row.name, v.text());
        }
        break;
      case Kiv::AttrForm::kReference:
      case Kiv::AttrForm::kSingleChild:
        if (h->get) {
          Kiv::Ptr<Kiv::Entity> target;
          h->get(e, &target);
          if (row.kind == Kiv::AttrForm::kReference) {
            w.reference(row.name, target.ptr());
          } else {
            w.child(row.name, target.ptr());
          }
        }
        break;
      case Kiv::AttrForm::kCollection:
      case Kiv::AttrForm::kValueMap:
      case Kiv::AttrForm::kReferenceMap: {
        if (!h->next || !h->find || !row.keyCodec) break;
        Kiv::Bookmark at;
        Slot key(row.keyCodec);
        while (h->next(e, at, key.get())) {
          std::string const k = keyText(row, key.get());
          if (row.kind == Kiv::AttrForm::kValueMap && row.valueCodec) {
            Slot v(row.valueCodec);
            if (h->find(e, key.get(), v.get())) w.mapValue(row.name, k, v.text());
          } else {
            Kiv::Ptr<Kiv::Entity> m;
            if (!h->find(e, key.get(), &m)) continue;
            if (row.kind == Kiv::AttrForm::kCollection) {
              if (m) w.member(row.name, k, *m);
            } else {
              w.mapReference(row.name, k, m.ptr());
            }
          }
        }
        break;
      }
      default:
        break;
    }
  }
}

void describeByTable(Kiv::Entity const& e, TreeWriter& w) {
  Kiv::KivType const* type = e.fwkType();
  if (!type) return;
  auto it = tables().find(std::string(type->name().view()));
  if (it == tables().end()) return;
  describeRows(*it->second, e, w);
}

void enter(std::span<Kiv::TypeTable const* const> list) {
  for (Kiv::TypeTable const* t : list) {
    if (t->kind != Kiv::TypeKind::kEntity) continue;
    tables()[t->name] = t;
    for (Kiv::AttrRow const& row : t->attrs) {
      if (row.kind == Kiv::AttrForm::kNestedType && row.nested && row.nested->kind == Kiv::TypeKind::kEntity) {
        tables()[row.nested->name] = row.nested;
      }
    }
  }
}

}  // namespace

void describeConfigTypes() {
  static bool const done = [] {
    enter(Hardware::Mox::tables::hwMox());
    enter(Hardware::Mox::tables::hwFpga());
    enter(Hardware::Mox::tables::outside());
    for (auto const& [name, t] : tables()) {
      // The status tree's types keep the describers TreeEquality gives them.
      static char const* const kStatusTypes[] = {
          "Hardware::Mox::Status",        "Hardware::Mox::MoxStatus",     "Hardware::Mox::UserFpgaStatus",
          "Hardware::Mox::SfpPlusStatus", "Hardware::Mox::QsfpPlusStatus", "Hardware::Mox::MboStatus",
          "Hardware::Mox::Cfp2Status",    "Hardware::FpgaProgrammerStatus"};
      if (std::find(std::begin(kStatusTypes), std::end(kStatusTypes), name) != std::end(kStatusTypes)) continue;
      describerIs(name, &describeByTable);
    }
    return true;
  }();
  (void)done;
}

}  // namespace HwTest
