// The MoxConfig stream adapter: the rows of its description, its fpgaProgrammer row, and the
// adapters of the hardware-access methods and FPGA programmers it holds.
#include <hwmox/serialization/device/MoxConfigAttrLog.h>

#include <algorithm>

#include <hwmox/platform/kiv/Text.h>
#include <hwmox/platform/kiv/attrlog/Register.h>

namespace Kiv::AttrLog {
namespace {

using namespace Hardware::Mox;
using Kiv::Name;

// ---- fpgaProgrammer ---------------------------------------------------------------------------
// A programmer is matched by name and keeps no arguments of its own: its record carries its
// hardware-access method's name and constructor arguments (kind, base, offset, size, file name),
// then the programmer adapter's id and the id of the method's adapter. A programmer without a
// method (the model makes none such) is written with empty values and 0 as the second id.
class ProgrammerRow : public Row {
 public:
  using P = Hardware::FpgaProgrammerConfig;
  ProgrammerRow() : Row(MoxConfig::kFpgaProgrammer, Kind::kChildCollection) {}

  std::vector<Key> keys(Entity const& e) const override {
    std::vector<Key> v;
    for (auto it = device(e).fpgaProgrammerIter(); it; ++it) v.push_back(Key::of(Kiv::String8(it->kivName())));
    return v;
  }
  bool present(Entity const& e, Key const& k) const override { return bool(find(e, k)); }
  Ptr<Entity> childOf(Entity const& e, Key const& k) const override { return Ptr<Entity>(find(e, k).ptr()); }
  Key keyOf(void const* slot) const override { return Key::of(Kiv::String8(*static_cast<Name const*>(slot))); }

  void writeMember(Adapter& sa, Entity const& e, Key const& k) const override {
    Ptr<P> const p = find(e, k);
    if (!p) return;
    Out& out = *sa.nboAttrLogOut();
    Entity* ham = nullptr;
    {
      Kiv::NboAttrLog::Encoder enc = out.payload();
      writeChildHead(sa, *p, enc, ham, argumentRowsOfClass(*p));
    }
    // The peer knows both ids once this record has gone out. Both types are flat: each is held
    // quiet on a log new to it, with no adapter made, and its state goes behind the record.
    out.payload().entityId(sa.childAnnouncedBy(*p));
    out.payload().entityId(ham ? sa.childAnnouncedBy(*ham) : 0);
  }
  // The programmer's name, its method's name and constructor arguments; the two ids follow.
  // (The programmer's own arguments are none: its class's rows go unused.)
  int writeChildHead(Adapter& sa, Entity const& child, Kiv::NboAttrLog::Encoder& enc, Entity*& second,
                     ArgumentRows const& /*arguments*/) const override {
    P const& p = static_cast<P const&>(child);
    Ptr<Fru::Ham> const ham = p.ham();
    enc.string(p.kivName().view());
    if (ham) {
      enc.string(ham->kivName().view());
      writeArguments(sa, *ham);
    } else {
      enc.string("");
      enc.u32(static_cast<uint32_t>(Fru::HamType::plain));
      enc.entityId(0);
      enc.u32(0);
      enc.u32(0);
      enc.string("");
    }
    second = ham.ptr();
    return 2;
  }
  void writeDeletion(Adapter& sa, Key const& k) const override { sa.nboAttrLogOut()->payload().string(k.text.view()); }
  // The record carries the method's constructor arguments.
  bool namesBelow(Entity const& e, Key const& k, Kiv::EntitySet const& roots) const override {
    Ptr<P> const p = find(e, k);
    Ptr<Fru::Ham> const ham = p ? p->ham() : nullptr;
    return ham && argumentsNameBelow(*ham, roots);
  }

  Key readMember(Adapter& sa, In& in, Entity& e, bool apply, std::size_t skipTo) const override {
    // In a resend, the text of the member held under the name (no text made of the bytes).
    Name const name = sa.memberName(*this, in);
    Name const hamName(in.nextString());
    Fru::HamType const kind = readKind(sa, in);
    Ptr<Fru::Ham> const base = in.nextEntity<Fru::Ham>();
    uint32_t const offset = in.nextU32();
    uint32_t const size = in.nextU32();
    Kiv::String8 const filename = in.nextString();
    if (skipTo != 0) {
      if (in.position() > skipTo)
        Kiv::throwRangeException("instantiation record's arguments run past the wrapper's end");
      in.nextBytes(skipTo - in.position());
    }
    std::size_t const idAt = in.position();
    Kiv::EntityId const id = in.nextEntityId();
    Ptr<P> const existing = device(e).fpgaProgrammer(name);
    // Both ids are checked before anything is applied; the second ends the record.
    Kiv::EntityId const hamId = readChildId(sa, in, *this, existing ? existing->ham().ptr() : nullptr);
    // The programmer's own id, checked as readChildId checks the method's (one held quiet is
    // looked up where it is held, without waking it).
    Kiv::NboAttrLog::Demuxer const* const d = sa.streamDemuxer();
    if (d) checkChildId(*d, id, *this, existing.ptr());
    if (hamId == id) {
      Kiv::throwRangeException(
          Kiv::format("instantiation record %d names entity id %llu for the programmer and its method", this->id(),
                      static_cast<unsigned long long>(id)));
    }
    Key const key = Key::of(Kiv::String8(name));
    if (!apply) return key;
    // By name alone: a programmer of that name is kept, unless its method was made with other
    // arguments (its base a copy the mirror no longer holds, say); then it is made again, as a
    // member that exists with other arguments is.
    auto const sameMethod = [&](P const& p) {
      Ptr<Fru::Ham> const h = p.ham();
      if (!h) return hamName.empty();
      return h->name() == hamName && h->kind() == kind && h->base() == base && h->offset() == offset &&
             h->size() == size && h->filename() == filename;
    };
    Ptr<Entity> const made = sa.applyChild(
        *this, e, id, existing,
        [&] {
          return sa.asPeer(*this, key, [&] {
            Ptr<P> p = device(e).fpgaProgrammerIs(name, hamName, kind, base, offset, size, filename);
            if (p && !sameMethod(*p)) {
              // Not one named by an id this end gave: the peer has that very programmer, whose
              // method cannot have changed, so the record is refused and the programmer kept.
              if (d && !d->isPeerEntityId(id)) {
                Kiv::throwRangeException(Kiv::format(
                    "instantiation record %d names programmer id %llu of this end with another method",
                    this->id(), static_cast<unsigned long long>(id)));
              }
              device(e).fpgaProgrammerDel(name);
              p = device(e).fpgaProgrammerIs(name, hamName, kind, base, offset, size, filename);
            }
            return Ptr<Entity>(p.ptr());
          });
        },
        [&] { sa.asPeer(*this, key, [&] { device(e).fpgaProgrammerDel(name); }); });
    Ptr<P> const p(static_cast<P*>(made.ptr()));
    if (!p) return key;
    sa.childAdapter(*p, id);
    sa.childIdTaken(in, idAt);
    if (Ptr<Fru::Ham> const ham = p->ham()) sa.childAdapter(*ham, hamId);
    return key;
  }
  Key readDeletion(Adapter& sa, In& in, Entity& e, bool apply) const override {
    Name const name(in.nextString());
    sa.requireEnd(in, *this);
    Key const key = Key::of(Kiv::String8(name));
    if (apply) sa.asPeer(*this, key, [&] { device(e).fpgaProgrammerDel(name); });
    return key;
  }
  void del(Adapter&, Entity& e, Key const& k) const override { device(e).fpgaProgrammerDel(Name(k.text)); }

 private:
  static MoxConfig& device(Entity& e) { return static_cast<MoxConfig&>(e); }
  static MoxConfig const& device(Entity const& e) { return static_cast<MoxConfig const&>(e); }
  static Ptr<P> find(Entity const& e, Key const& k) { return device(e).fpgaProgrammer(Name(k.text)); }
  // A kind the enum does not know is kept as its number and counted.
  static Fru::HamType readKind(Adapter& sa, In& in) {
    uint32_t const raw = in.nextU32();
    Kiv::Expect scope(Kiv::expect::kEnumFromLog);
    try {
      return Fru::HamTypeInstance(raw);
    } catch (Kiv::RangeException const&) {
      if (Kiv::NboAttrLog::Demuxer* d = sa.streamDemuxer()) d->unknownEnumsInc(1);
      return static_cast<Fru::HamType>(raw);
    }
  }
};

// ---- the children whose types log nothing of their own -------------------------------------
// Programmers: their adapters give them an entity id on the log, so that their records name them
// and references to them resolve. (The hardware-access methods are registered with the other
// outside types, serialization/Registrations.cpp.)
Registered<Hardware::FpgaProgrammerConfig> const programmer;

// ---- the device ------------------------------------------------------------------------------
Ptr<Kiv::Entity::KivNboAttrLogSa> makeAdapter(Entity& e, uint32_t bits, uint32_t n, Ptr<Out> const& out,
                                              Kiv::PtrInterface* context) {
  return Kiv::kivAttrLogAdapterNew<MoxConfig::KivNboAttrLogSa>(bits, Ptr<MoxConfig>(static_cast<MoxConfig*>(&e)), n,
                                                               out, context);
}
struct RegisterDevice {
  RegisterDevice() {
    Kiv::kivAttrLogFactoryIs(typeid(MoxConfig),
                             Kiv::AttrLogAdapterFactory{&typeid(MoxConfig::KivNboAttrLogSa), &makeAdapter});
  }
} const registerDevice;

}  // namespace
}  // namespace Kiv::AttrLog

namespace Hardware::Mox {

Kiv::AttrLog::Plan const& MoxConfig::KivNboAttrLogSa::plan() {
  static Kiv::AttrLog::Plan const& p = *[] {
    using namespace Kiv::AttrLog;
    static ProgrammerRow const programmers;
    Plan plan;
    plan.typeNames = {"Hardware::Mox::MoxConfig"};
    // The orphan record's argument: the status the device was made with.
    plan.writeArguments = [](Adapter& sa, Entity const& e) { writeArguments(sa, e); };
    plan.owned = logRows(MoxConfig::_fwkType(), {kFpgaProgrammer}, {});
    for (auto const& r : plan.owned) plan.rows.push_back(r.get());
    plan.rows.push_back(&programmers);
    std::sort(plan.rows.begin(), plan.rows.end(), [](Row const* a, Row const* b) { return a->id() < b->id(); });
    // Kept for the life of the process, as the descriptions its rows come from.
    return new Plan(std::move(plan));
  }();
  return p;
}

}  // namespace Hardware::Mox
