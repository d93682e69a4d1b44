// The demo's generic walk.
#include "demo/GenericWalk.h"

#include <ostream>
#include <string>

namespace Demo {

namespace {

using Kiv::AttrKind;
using Kiv::GenericIf;
using Kiv::Ptr;

// The bound is exclusive: id 257 is left out, 258 is printed.
constexpr Kiv::AttributeId kFirstOwn = 258;  // below: what every entity inherits from the runtime

// Accepts null, so callers can pass an empty result or a missing map value straight in and get
// "none".
std::string textOf(GenericIf const* h) {
  if (!h) return "none";
  // Copies the text within the same statement, so the string does not depend on what strRep
  // returned staying alive.
  std::string s(h->strRep().view());
  if (!s.empty()) return s;
  // An entity handle's text is its entity's full name.
  return std::string(Kiv::typeShortName(h->type()));
}

// With entities true, each member is printed as a subtree through printTree, which may call back
// here; with false, each takes one line. A null value takes the one-line form in either case.
void walkMembers(std::ostream& os, GenericIf& h, Kiv::KivAttr const& a, int depth, bool entities, AttrFilter skip) {
  std::string const pad(depth * 2, ' ');
  GenericIf::AttributeIteratorConst it = h.attributeIteratorConst(a.id());
  for (; it.nonNull(); it.inc()) {
    Ptr<GenericIf const> key = it.key();
    Ptr<GenericIf> value = it.obj();
    if (entities && value) {
      os << pad << a.name() << "[" << textOf(key.ptr()) << "]:\n";
      printTree(os, *value, depth + 1, skip);
    } else {
      os << pad << a.name() << "[" << textOf(key.ptr()) << "] = " << textOf(value.ptr()) << "\n";
    }
  }
}

}  // namespace

// Recursion follows only single children and collection members, so it ends as long as those form
// a tree.
void printTree(std::ostream& os, GenericIf& h, int depth, AttrFilter skip) {
  Kiv::KivType const* t = h.type();
  std::string const pad(depth * 2, ' ');
  os << pad << "<" << (t ? t->fullName().view() : "?") << "> " << textOf(&h) << "\n";
  if (!t) return;
  for (Ptr<Kiv::KivAttr> const& a : t->attributeQ()) {
    // The id test comes first, so skip is never asked about inherited attributes.
    if (a->id() < kFirstOwn || (skip && skip(*a))) continue;
    switch (a->kind()) {
      case AttrKind::kConstructor:
      case AttrKind::kSettable:
      case AttrKind::kCtorSettable:
      case AttrKind::kConstant:
      case AttrKind::kReadOnly: {
        Ptr<GenericIf> v;
        try {
          v = h.attributeOp({a->id(), GenericIf::AttributeOp::kGet}, nullptr, nullptr);
        } catch (Kiv::Exception const& e) {
          // A get that throws costs only its own line: the message is printed in place of the
          // value, and continue moves on to the next attribute.
          os << pad << "  " << a->name() << ": (" << e.what() << ")\n";
          continue;
        }
        os << pad << "  " << a->name() << " = " << textOf(v.ptr()) << "\n";
        break;
      }
      case AttrKind::kSingleChild: {
        Ptr<GenericIf> child = h.attributeOp({a->id(), GenericIf::AttributeOp::kGet}, nullptr, nullptr);
        if (!child) {
          os << pad << "  " << a->name() << " = none\n";
        } else {
          os << pad << "  " << a->name() << ":\n";
          // Two levels deeper, because the name line above is already indented by one: at depth 0
          // the name has two spaces and the child four. Collection members end up at the same
          // depth, one level added in the call and one in walkMembers.
          printTree(os, *child, depth + 2, skip);
        }
        break;
      }
      case AttrKind::kCollection:
        walkMembers(os, h, *a, depth + 1, true, skip);
        break;
      case AttrKind::kValueMap:
      case AttrKind::kReferenceMap:
        walkMembers(os, h, *a, depth + 1, false, skip);
        break;
      case AttrKind::kAction:
      case AttrKind::kProcedure:
        break;  // a walk that only looks performs nothing
    }
  }
}

}  // namespace Demo
