// The factory functions of the fourteen types that reflective argument lists build: each takes the
// name and the type's constructor parameters in declaration order, unchecked, and returns a new
// parentless entity that nobody else holds.
#pragma once

#include <hwmox/model/blocks/LedBlock.h>
#include <hwmox/model/blocks/MicroblazeConfig.h>
#include <hwmox/model/device/MoxConfig.h>
#include <hwmox/model/roots/Config.h>
#include <hwmox/model/roots/Status.h>
#include <hwmox/model/status/MoxStatus.h>
#include <hwmox/model/status/Cfp2Status.h>
#include <hwmox/model/status/MboStatus.h>
#include <hwmox/model/status/QsfpPlusStatus.h>
#include <hwmox/model/status/SfpPlusStatus.h>
#include <hwmox/model/status/UserFpgaStatus.h>
#include <hwmox/model/xcvr/Cfp2Config.h>
#include <hwmox/model/xcvr/MboConfig.h>
#include <hwmox/model/xcvr/MoxXcvrConfig.h>
#include <hwmox/model/xcvr/QsfpPlusConfig.h>
#include <hwmox/model/xcvr/SfpPlusConfig.h>

namespace Hardware::Mox {

// Declares plain functions that build configuration and status entities, so that a caller can
// create one without naming its constructor. The parameter lists must stay the same as in the
// definitions: a changed type on one side alone declares a different overload, and callers then
// fail at link time. The status entities and the two roots need only a name, while the others also
// take offsets or references to entities that exist already.
Kiv::Ptr<Config> configFactory(Kiv::Name name);
Kiv::Ptr<Status> statusFactory(Kiv::Name name);
// The status entity has to be made first, for instance with moxStatusFactory, since it is an
// argument here.
Kiv::Ptr<MoxConfig> moxConfigFactory(Kiv::Name name, Kiv::Ptr<MoxStatus> const& status);
Kiv::Ptr<MoxStatus> moxStatusFactory(Kiv::Name name);
Kiv::Ptr<LedBlock> ledBlockFactory(Kiv::Name name, unsigned int offset,
                                   Kiv::Ptr<Hardware::Led::LedConfig> const& ledConfig);
// Order matters: control bit, then imem, then dmem, all plain unsigned numbers that the compiler
// cannot tell apart.
Kiv::Ptr<MicroblazeConfig> microblazeConfigFactory(Kiv::Name name, unsigned int controlBitOffset,
                                                   unsigned int imemOffset, unsigned int dmemOffset);
Kiv::Ptr<SfpPlusConfig> sfpPlusConfigFactory(Kiv::Name name, unsigned int offset);
Kiv::Ptr<QsfpPlusConfig> qsfpPlusConfigFactory(Kiv::Name name, unsigned int offset);
Kiv::Ptr<MboConfig> mboConfigFactory(Kiv::Name name, unsigned int offset, Kiv::Ptr<Fru::Gpo> const& reset);
Kiv::Ptr<Cfp2Config> cfp2ConfigFactory(Kiv::Name name, unsigned int offset);
Kiv::Ptr<SfpPlusStatus> sfpPlusStatusFactory(Kiv::Name name);
Kiv::Ptr<QsfpPlusStatus> qsfpPlusStatusFactory(Kiv::Name name);
Kiv::Ptr<MboStatus> mboStatusFactory(Kiv::Name name);
Kiv::Ptr<Cfp2Status> cfp2StatusFactory(Kiv::Name name);

}  // namespace Hardware::Mox
