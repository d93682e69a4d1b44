// Factory functions.
#include <hwmox/registration/Factories.h>

namespace Hardware::Mox {

// Each function allocates one entity with new and hands it straight to the counted pointer it
// returns, so the caller's pointer is what keeps the entity alive. Arguments go to the constructor
// in the order received, and nothing is looked up or remembered between calls, so two calls with
// the same name build two separate entities.
Kiv::Ptr<Config> configFactory(Kiv::Name name) { return new Config(name); }
Kiv::Ptr<Status> statusFactory(Kiv::Name name) { return new Status(name); }
// A null status is passed on as it is; any handling of it is up to the MoxConfig constructor.
Kiv::Ptr<MoxConfig> moxConfigFactory(Kiv::Name name, Kiv::Ptr<MoxStatus> const& status) {
  return new MoxConfig(name, status);
}
Kiv::Ptr<MoxStatus> moxStatusFactory(Kiv::Name name) { return new MoxStatus(name); }
Kiv::Ptr<LedBlock> ledBlockFactory(Kiv::Name name, unsigned int offset,
                                   Kiv::Ptr<Hardware::Led::LedConfig> const& ledConfig) {
  return new LedBlock(name, offset, ledConfig);
}
// The three offsets share one type, so swapping two of them here would still compile.
Kiv::Ptr<MicroblazeConfig> microblazeConfigFactory(Kiv::Name name, unsigned int controlBitOffset,
                                                   unsigned int imemOffset, unsigned int dmemOffset) {
  return new MicroblazeConfig(name, controlBitOffset, imemOffset, dmemOffset);
}
Kiv::Ptr<SfpPlusConfig> sfpPlusConfigFactory(Kiv::Name name, unsigned int offset) {
  return new SfpPlusConfig(name, offset);
}
Kiv::Ptr<QsfpPlusConfig> qsfpPlusConfigFactory(Kiv::Name name, unsigned int offset) {
  return new QsfpPlusConfig(name, offset);
}
Kiv::Ptr<MboConfig> mboConfigFactory(Kiv::Name name, unsigned int offset, Kiv::Ptr<Fru::Gpo> const& reset) {
  return new MboConfig(name, offset, reset);
}
Kiv::Ptr<Cfp2Config> cfp2ConfigFactory(Kiv::Name name, unsigned int offset) { return new Cfp2Config(name, offset); }
Kiv::Ptr<SfpPlusStatus> sfpPlusStatusFactory(Kiv::Name name) { return new SfpPlusStatus(name); }
Kiv::Ptr<QsfpPlusStatus> qsfpPlusStatusFactory(Kiv::Name name) { return new QsfpPlusStatus(name); }
Kiv::Ptr<MboStatus> mboStatusFactory(Kiv::Name name) { return new MboStatus(name); }
Kiv::Ptr<Cfp2Status> cfp2StatusFactory(Kiv::Name name) { return new Cfp2Status(name); }

}  // namespace Hardware::Mox
