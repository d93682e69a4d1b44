// The Config root's stream adapter: one collection row, its reactor adapter and its entity hook.
#include "serialization/roots/ConfigAttrLog.h"

#include "serialization/device/MoxConfigAttrLog.h"

namespace Hardware::Mox {

namespace {

using namespace Hardware::AttrLog;
using Kiv::Ptr;

struct MoxConfigAccess {
  using Parent = Config;
  using Child = MoxConfig;
  static constexpr Kiv::AttributeId kId = Config::kMoxConfig;
  static Ptr<MoxConfig> find(Config const& p, Kiv::Name const& n) { return p.moxConfig(n); }
  static Ptr<MoxConfig> make(Config& p, Kiv::Name const& n, Ptr<MoxStatus> const& status) {
    return p.moxConfigIs(n, status);
  }
  static void del(Config& p, Kiv::Name const& n) { p.moxConfigDel(n); }
  static auto iter(Config const& p) { return p.moxConfigIter(); }
};

}  // namespace

Hardware::AttrLog::Plan const& Config::KivNboAttrLogSa::plan() {
  static CollectionRow<MoxConfigAccess> const moxConfig;
  static Plan const p{{"Hardware::Mox::Config"}, nullptr, {&moxConfig}};
  return p;
}

class Config::KivNboAttrLogSa::KivNboAttrLogSaAdapter_ : public ReactorAdapterOf<Config> {
 public:
  using ReactorAdapterOf::ReactorAdapterOf;
  void onMoxConfig(Kiv::Name n) override { forward(kMoxConfig, n); }
};

Config::KivNboAttrLogSa::KivNboAttrLogSa(Kiv_BitSet bits, Ptr<Config> const& entity, uint32_t n,
                                         Ptr<Kiv::NboAttrLog::Out> const& out, Kiv::PtrInterface* context)
    : Adapter(bits, entity.ptr(), n, out, context, plan()), reactor_(new KivNboAttrLogSaAdapter_(this)) {
  reactor_->bind(entity);
  kivReactorAdapterIs(reactor_);
}

Config::KivNboAttrLogSa::~KivNboAttrLogSa() { reactor_->unbind(); }

Ptr<Kiv::Entity::KivNboAttrLogSa> Config::kivNboAttrLogSaIs(uint32_t bits, uint32_t n,
                                                            Ptr<Kiv::NboAttrLog::Out> const& out,
                                                            Kiv::PtrInterface* context) {
  if (!out) Kiv::throwRangeException("null ValidPtr");
  if (Ptr<Kiv::Entity::KivNboAttrLogSa> found = kivNboAttrLogSa(out)) {
    if (dynamic_cast<KivNboAttrLogSa*>(found.ptr())) {
      if ((found->kiv_bitSet() & Kiv::StreamAdapter::kNotificationBitMask) !=
          (bits & Kiv::StreamAdapter::kNotificationBitMask)) {
        found->notificationFlagsIs(bits);
      }
      return found;
    }
    kivNboAttrLogSaDel(out);
  }
  return Kiv::kivAttrLogAdapterNew<KivNboAttrLogSa>(bits, Ptr<Config>(this), n, out, context);
}

}  // namespace Hardware::Mox
