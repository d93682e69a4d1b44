#include "tests/support/Gauge.h"

#include <hwmox/platform/kiv/Registry.h>

namespace KivTest {

namespace {

class GaugeType : public Kiv::KivType {
 public:
  GaugeType()
      : KivType(Kiv::String8("Test::Gauge"), {{258, "offset", Kiv::AttrKind::kConstructor},
                                              {259, "level", Kiv::AttrKind::kSettable},
                                              {260, "partner", Kiv::AttrKind::kSettable}}) {
    isEntityIs(true);
  }
  using KivType::newEntity;
  Kiv::Ptr<Kiv::Entity> newEntity(Kiv::Ptr<Kiv::NboAttrLog::In> const& in, uint32_t, unsigned int,
                                  Kiv::PtrInterface*) const override {
    Kiv::Name const name(in->nextString());
    uint32_t const offset = in->nextU32();
    return new Gauge(name, offset);
  }
};

}  // namespace

Kiv::KivType const* Gauge::_fwkType() {
  static Kiv::KivType const* type = [] {
    auto* t = new GaugeType();
    Kiv::KivType::typeNodeIs(t, Kiv::Name("Test::Gauge"));
    return t;
  }();
  return type;
}

Kiv::Ptr<Kiv::Entity::KivNboAttrLogSa> Gauge::kivNboAttrLogSaIs(uint32_t bits, uint32_t n,
                                                                Kiv::Ptr<Kiv::NboAttrLog::Out> const& out,
                                                                Kiv::PtrInterface* context) {
  if (!out) Kiv::throwRangeException("null ValidPtr");
  if (auto sa = kivNboAttrLogSa(out)) {
    if (dynamic_cast<KivNboAttrLogSa*>(sa.ptr())) return sa;
    kivNboAttrLogSaDel(out);
  }
  return Kiv::kivAttrLogAdapterNew<KivNboAttrLogSa>(bits, Kiv::Ptr<Gauge>(this), n, out, context);
}

class Gauge::KivNboAttrLogSa::Reactor : public Gauge::Notifiee {
 public:
  explicit Reactor(KivNboAttrLogSa* owner) : owner_(owner) {}
  void onLevel() override {
    if (owner_) owner_->onLevel();
  }
  void onPartner() override {
    if (owner_) owner_->onPartner();
  }
  void onZeroReferences() override {
    if (owner_) owner_->onZeroReferences();
  }
  KivNboAttrLogSa* owner_;

 protected:
  Kiv::PtrInterface const* kivReactorObject() const override { return owner_; }
};

Gauge::KivNboAttrLogSa::KivNboAttrLogSa(Kiv_BitSet bits, Kiv::Ptr<Gauge> const& entity, uint32_t n,
                                        Kiv::Ptr<Kiv::NboAttrLog::Out> const& out, Kiv::PtrInterface* context)
    : Kiv::Entity::KivNboAttrLogSa(bits, n, out, context) {
  reactor_ = new Reactor(this);
  reactor_->isRegisteredNotifieeIs(true);
  reactor_->notifierIs(entity);
  reactor_->isWeakReferenceIs(true);
  if (bits & kWeak) isWeakReferenceIs(true);
  kivNotifierIs(entity.ptr());
}

Gauge::KivNboAttrLogSa::~KivNboAttrLogSa() {
  isWeakReferenceIs(false);
  reactor_->isRegisteredNotifieeIs(false);
  reactor_->notifierIs(nullptr);
  reactor_->owner_ = nullptr;
}

bool Gauge::KivNboAttrLogSa::gate(Kiv::AttributeId id, uint32_t bit) {
  if (flag(kSuppressed)) return false;
  if (!flag(kActive) && handlingFlowInFor(id)) return false;
  if (flag(kHeldByChannel | kFiltered) || !flag(kWantsNotifications) || flag(kActive)) {
    flagIs(kActive, false);
    return false;
  }
  Kiv::Ptr<Kiv::NboAttrLog::Out> const& out = nboAttrLogOut();
  if (!out || !gauge()) return false;
  bool const room = out->hasSufficientBuffer();
  if (!flag(kDirect)) {
    bool const now = prepareImmediateTransmission(id, !room);
    if (FlowOut* st = flowOut()) st->dirty = now ? (st->dirty & ~bit) : (st->dirty | bit);
    return now;
  }
  if (flag(kDraining) || (room && !flag(kBacklog))) {
    if (FlowOut* st = flowOut()) st->dirty &= ~bit;
    return true;
  }
  if (auto st = streamDemuxer()->createFlowOut(this, Kiv::ConnectDesc(), false, kNoStart)) {
    st->attrIdIs(id);
    static_cast<FlowOut*>(st.ptr())->dirty |= bit;
  }
  return false;
}

void Gauge::KivNboAttrLogSa::onLevel() {
  if (!gate(kLevel, 0x2)) return;
  Kiv::Ptr<Kiv::NboAttrLog::Out> const& out = nboAttrLogOut();
  out->nextHeaderIs({entityId(), kLevel, false, 4, 0, false});
  out << Kiv::NboAttrLog::TransactToken::kBegin << gauge()->level() << Kiv::NboAttrLog::TransactToken::kEnd;
}

void Gauge::KivNboAttrLogSa::onPartner() {
  if (!gate(kPartner, 0x4)) return;
  Kiv::Ptr<Kiv::NboAttrLog::Out> const& out = nboAttrLogOut();
  for (;;) {
    Kiv::Expect scope(Kiv::expect::kEntityIdOnLog);
    try {
      Kiv::Ptr<Gauge> const p = gauge()->partner();
      unsigned long long const id = p ? p->entityId(out, false, true, true) : 0;
      out->nextHeaderIs({entityId(), kPartner, true, 0, 0, false});
      out << Kiv::NboAttrLog::TransactToken::kBegin << id << Kiv::NboAttrLog::TransactToken::kEnd;
      return;
    } catch (Kiv::AttrLogRecordException const&) {
      continue;
    } catch (Kiv::EntityIdUnavailableException const&) {
      auto st = flowOut() ? Kiv::Ptr<Kiv::NboAttrLog::FlowOut>(flowOut())
                          : streamDemuxer()->createFlowOut(this, Kiv::ConnectDesc(), false, kNoStart);
      if (!st) return;
      st->attrIdIs(kPartner);
      static_cast<FlowOut*>(st.ptr())->dirty |= 0x4;
      st->kivDataBitsIs(st->kivDataBits() | Kiv::NboAttrLog::FlowOut::kHeldBack);
      return;
    }
  }
}

Kiv::AttributeId Gauge::KivNboAttrLogSa::handleAttrFlowOut(Kiv::AttributeId start) {
  FlowOut* st = flowOut();
  bool const wasDraining = flag(kDraining);
  flagIs(kDraining, st != nullptr);
  struct Restore {
    KivNboAttrLogSa* sa;
    bool was;
    ~Restore() { sa->flagIs(kDraining, was); }
  } restore{this, wasDraining};
  if (!st) return 0;
  st->kivDataBitsIs(st->kivDataBits() & ~Kiv::NboAttrLog::FlowOut::kHeldBack);
  if (start <= 258) {
    if (Kiv::AttributeId r = StreamAdapter::handleAttrFlowOut(start)) return r;
    if (!continueFlowOut()) return kLevel;
  }
  if (start <= kLevel) {
    st->attrIdIs(kLevel);
    if (st->dirty & 0x2) onLevel();
    if (st->heldBack()) return kLevel;
    if (!continueFlowOut()) return kPartner;
  }
  if (start <= kPartner) {
    st->attrIdIs(kPartner);
    if (st->dirty & 0x4) onPartner();
    if (st->heldBack()) return kPartner;
  }
  return 0;
}

void Gauge::KivNboAttrLogSa::handleAttrDeserialization(Kiv::AttributeId id, DeserializationOptions options, uint32_t n,
                                                       Kiv::Ptr<Kiv::NboAttrLog::In> const& in) {
  Kiv::Ptr<Kiv::NboAttrLog::In> src = in;
  IsActiveAnchor anchor;
  if (!in) {
    src = nboAttrLogOut() ? nboAttrLogOut()->reverseLog() : nullptr;
    if (!src) return;
    if (flag(kActive)) Kiv::throwInternalException("entity reactor is already active");
    anchor.telIs(this);
  }
  Gauge* g = gauge();
  if (!g) Kiv::throwInternalException("stream adapter without its entity");
  switch (id) {
    case kLevel: {
      uint32_t const v = src->nextU32();
      if (in)
        onLevel();
      else
        g->levelIs(v);
      return;
    }
    case kPartner: {
      Kiv::Ptr<Gauge> const p = src->nextEntity<Gauge>();
      if (in)
        onPartner();
      else
        g->partnerIs(p);
      return;
    }
    default:
      doBaseKivNboAttrLogSaMsg(id, options, n, in);
  }
}

void Gauge::KivNboAttrLogSa::doSerializeOrphan() {
  Kiv::Ptr<Kiv::NboAttrLog::Out> const& out = nboAttrLogOut();
  Gauge* g = gauge();
  if (!out || !g) return;
  out->nextHeaderIs({1, kOrphanRecord, true, 0, 0, false});
  out << Kiv::NboAttrLog::TransactToken::kBegin;
  out->currentPayloadSectionIs(1);
  out << Kiv::NboAttrLog::TypeId{"Test::Gauge"};
  out->currentPayloadSectionIs(3);
  out << Kiv::String8(g->name()) << g->offset();
  out->currentPayloadSectionIs(4);
  out << entityId() << Kiv::NboAttrLog::TransactToken::kEnd;
  doThis();
}

void pump(Kiv::AttrLogConnection& a, Kiv::AttrLogConnection& b) {
  for (int round = 0; round < 10000; ++round) {
    a.writable();
    b.readable();
    b.writable();
    a.readable();
    bool const quiet = !a.wantsWrite() && !b.wantsWrite();
    if (quiet || (a.closed() && b.closed())) return;
  }
}

}  // namespace KivTest
