#include "tests/support/TreeDump.h"

#include <cstring>

#include <hwmox/platform/kiv/Table.h>
#include <hwmox/platform/kiv/attrlog/Rows.h>

namespace HwMoxTest {

namespace {

using Kiv::AttrForm;

std::string refText(Kiv::Ptr<Kiv::Entity> const& e) { return e ? std::string(e->fullName().view()) : "null"; }

void dumpInto(std::string& out, Kiv::Entity const& e, int depth);

void dumpRows(std::string& out, Kiv::Entity const& e, Kiv::TypeTable const& t, int depth) {
  std::string const pad(depth * 2 + 2, ' ');
  for (Kiv::AttrRow const& r : t.attrs) {
    if (!r.hooks || r.id == 0) continue;
    std::string const head = pad + r.name + " = ";
    switch (r.kind) {
      case AttrForm::kValue: {
        if (!r.hooks->get || !r.valueCodec) break;
        Kiv::ValueSlot v(*r.valueCodec);
        r.hooks->get(e, v.get());
        out += head + std::string(r.valueCodec->text(v.get()).view()) + "\n";
        break;
      }
      case AttrForm::kReference: {
        if (!r.hooks->get) break;
        Kiv::Ptr<Kiv::Entity> ref;
        r.hooks->get(e, &ref);
        out += head + refText(ref) + "\n";
        break;
      }
      case AttrForm::kSingleChild: {
        Kiv::Ptr<Kiv::Entity> c;
        r.hooks->get(e, &c);
        out += head + (c ? "\n" : "none\n");
        if (c) dumpInto(out, *c, depth + 2);
        break;
      }
      case AttrForm::kCollection:
      case AttrForm::kValueMap:
      case AttrForm::kReferenceMap: {
        out += head + "{\n";
        Kiv::ValueSlot key(*r.keyCodec);
        Kiv::Bookmark at;
        while (r.hooks->next(e, at, key.get())) {
          out += pad + "  [" + std::string(r.keyCodec->text(key.get()).view()) + "] ";
          if (r.kind == AttrForm::kValueMap) {
            Kiv::ValueSlot v(*r.valueCodec);
            r.hooks->find(e, key.get(), v.get());
            out += std::string(r.valueCodec->text(v.get()).view()) + "\n";
          } else {
            Kiv::Ptr<Kiv::Entity> m;
            r.hooks->find(e, key.get(), &m);
            if (r.kind == AttrForm::kReferenceMap) {
              out += refText(m) + "\n";
            } else {
              out += "\n";
              if (m) dumpInto(out, *m, depth + 3);
            }
          }
        }
        out += pad + "}\n";
        break;
      }
      default:
        break;
    }
  }
}

void dumpInto(std::string& out, Kiv::Entity const& e, int depth) {
  out += std::string(depth * 2, ' ') + std::string(e.fullName().view()) + "\n";
  for (Kiv::KivType const* t = e.fwkType(); t; t = t->base()) {
    if (Kiv::TypeTable const* table = Kiv::AttrLog::tableOfType(t)) dumpRows(out, e, *table, depth);
  }
}

}  // namespace

std::string dumpTree(Kiv::Entity const& e) {
  std::string out;
  dumpInto(out, e, 0);
  return out;
}

}  // namespace HwMoxTest
