// A small entity with a stream adapter of its own, for the tests of the attribute-log runtime:
// a constructor parameter, a u32 value and a reference, with the adapter written out by hand on
// the pattern every adapter follows (gate, record, deferral, drain, apply or re-send, orphan
// record). It lets the runtime be tested without the library's types.
#pragma once

#include <hwmox/platform/kiv/attrlog/AttrLogConnection.h>
#include <hwmox/platform/kiv/Pattern.h>

namespace KivTest {

class Gauge : public Kiv::Entity {
 public:
  static constexpr Kiv::AttributeId kOffset = 258;
  static constexpr Kiv::AttributeId kLevel = 259;
  static constexpr Kiv::AttributeId kPartner = 260;

  class NotifieeConst : public Kiv::NotifieeConstOf<Gauge> {
   public:
    virtual void onLevel() {}
    virtual void onPartner() {}
  };
  class Notifiee : public Kiv::NotifieeOf<Gauge, NotifieeConst> {};
  class KivNboAttrLogSa;

  Gauge(Kiv::Name const& name, uint32_t offset) : Entity(name), offset_(offset) {}

  uint32_t offset() const { return offset_; }
  uint32_t level() const { return level_; }
  void levelIs(uint32_t v) { Kiv::setAttribute<&NotifieeConst::onLevel>(*this, level_, v, kLevel); }
  Kiv::Ptr<Gauge> partner() const { return partner_; }
  void partnerIs(Kiv::Ptr<Gauge> const& v) {
    Kiv::setAttribute<&NotifieeConst::onPartner>(*this, partner_, v, kPartner);
  }

  static Kiv::KivType const* _fwkType();
  Kiv::KivType const* fwkType() const override { return _fwkType(); }
  bool kivHasAttrLogInterface() const override { return true; }
  void zeroReferencesIs(bool) override { Kiv::notifyZeroReferences<NotifieeConst>(*this); }
  Kiv::Ptr<Kiv::Entity::KivNboAttrLogSa> kivNboAttrLogSaIs(uint32_t bits, uint32_t n,
                                                           Kiv::Ptr<Kiv::NboAttrLog::Out> const& out,
                                                           Kiv::PtrInterface* context) override;

 private:
  uint32_t const offset_;
  uint32_t level_ = 0;
  Kiv::Ptr<Gauge> partner_;
};

class Gauge::KivNboAttrLogSa : public Kiv::Entity::KivNboAttrLogSa {
 public:
  class FlowOut : public Kiv::NboAttrLog::FlowOut {
   public:
    FlowOut(Kiv::Ptr<Kiv::NboAttrLog::Out> const& out, Kiv::Ptr<Kiv::StreamAdapter> const& sa,
            Kiv::ConnectDesc const& d, bool b, Kiv::AttributeId start)
        : Kiv::NboAttrLog::FlowOut(out, sa, d, b, start) {
      if (uint32_t(start) <= kLevel) dirty |= 0x2;
      if (uint32_t(start) <= kPartner) dirty |= 0x4;
    }
    bool hasDirtyAttributes() const override { return Kiv::NboAttrLog::FlowOut::hasDirtyAttributes() || dirty != 0; }
    uint32_t dirty = 0;
  };

  KivNboAttrLogSa(Kiv_BitSet bits, Kiv::Ptr<Gauge> const& entity, uint32_t n, Kiv::Ptr<Kiv::NboAttrLog::Out> const& out,
                  Kiv::PtrInterface* context);
  ~KivNboAttrLogSa() override;

  void onLevel();
  void onPartner();
  Kiv::AttributeId handleAttrFlowOut(Kiv::AttributeId start) override;
  Kiv::Ptr<Kiv::NboAttrLog::FlowOut> flowOutIs(Kiv::Ptr<Kiv::NboAttrLog::Out> const& out, Kiv::ConnectDesc const& d,
                                               bool b, Kiv::AttributeId start) override {
    return new FlowOut(out, this, d, b, start);
  }
  void handleAttrDeserialization(Kiv::AttributeId id, DeserializationOptions options, uint32_t n,
                                 Kiv::Ptr<Kiv::NboAttrLog::In> const& in) override;
  void doSerializeOrphan() override;
  FlowOut* flowOut() const { return static_cast<FlowOut*>(kivFlowOut().ptr()); }
  Gauge* gauge() const { return static_cast<Gauge*>(kivNotifierEntity()); }

 private:
  class Reactor;
  // The gate of every handler: true when the record is to be written now; otherwise it has been
  // deferred (bit set in the flow-out state) or is not to be sent at all.
  bool gate(Kiv::AttributeId id, uint32_t bit);
  Kiv::Ptr<Reactor> reactor_;
};

// Runs both ends' poll-loop steps until neither has anything left to send.
void pump(Kiv::AttrLogConnection& a, Kiv::AttrLogConnection& b);

}  // namespace KivTest
