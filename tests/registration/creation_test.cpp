// Entity creation by type: from an attribute-log input (the 31 logged types), from a name alone (the
// seven that take nothing else), and the factory functions.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include <hwmox/hardware/InterruptBlockBit.h>
#include <hwmox/hardware/PresenceReactors.h>
#include <hwmox/hardware/RegisterGpo.h>
#include <hwmox/hardware/SetClearGpo.h>
#include <hwmox/hardware/UserFpgaBlocks.h>
#include <hwmox/model/blocks/ExtResetCauseConfig.h>
#include <hwmox/model/blocks/FlashRate.h>
#include <hwmox/model/blocks/LedBlock.h>
#include <hwmox/model/blocks/MicroblazeConfig.h>
#include <hwmox/model/blocks/ModeControlBlock.h>
#include <hwmox/model/blocks/MoxTempSensorConfig.h>
#include <hwmox/model/blocks/SystemReset.h>
#include <hwmox/model/blocks/VoltageRailBlock.h>
#include <hwmox/model/device/DriverConfig.h>
#include <hwmox/model/device/MoxConfig.h>
#include <hwmox/model/roots/Config.h>
#include <hwmox/model/roots/Status.h>
#include <hwmox/model/status/MoxStatus.h>
#include <hwmox/model/status/Cfp2Status.h>
#include <hwmox/model/status/MboStatus.h>
#include <hwmox/model/status/QsfpPlusStatus.h>
#include <hwmox/model/status/SfpPlusStatus.h>
#include <hwmox/model/status/UserFpgaStatus.h>
#include <hwmox/model/userfpga/UserFpgaConfig.h>
#include <hwmox/model/xcvr/Cfp2Config.h>
#include <hwmox/model/xcvr/MboConfig.h>
#include <hwmox/model/xcvr/MoxXcvrConfig.h>
#include <hwmox/model/xcvr/QsfpPlusConfig.h>
#include <hwmox/model/xcvr/SfpPlusConfig.h>
#include <hwmox/platform/neighbours/Led.h>
#include <hwmox/platform/neighbours/Temperature.h>
#include <hwmox/registration/Factories.h>
#include "tests/registration/LogBytes.h"

namespace {

using namespace Hardware::Mox;
using TestLog::Bytes;

// Entities the logs below refer to, by id.
struct World {
  // The order of the members matters: they are initialised from top to bottom, and the output
  // below takes this HAM in its constructor.
  Kiv::Ptr<Fru::Ham> ham = new Fru::Ham("ham", Fru::HamType::plain, nullptr, 0, 0x100, "");
  // Serves two purposes: a valid reset reference for MboConfig, whose parameter class is a base of
  // this one, and a wrong type wherever a HAM is expected.
  Kiv::Ptr<Hardware::SetClearGpo> gpo = new Hardware::SetClearGpo("gpo", ham, 0x10, 3);  // a Fru::Gpo
  Kiv::Ptr<Hardware::Led::LedConfig> led = new Hardware::Led::LedConfig("led");
  Kiv::Ptr<Environment::Temperature::TempSensorConfig> sensor = new Environment::Temperature::TempSensorConfig("t");
  Kiv::Ptr<MoxStatus> status = new MoxStatus("st");
  Kiv::Ptr<Config> config = new Config("cfg");
  // Ids start at 1 because 0 in a log stands for the null reference, as the RegisterGpo case
  // shows. An id added here must also be bound in attach, and 99 must stay unbound because a test
  // relies on it being unknown.
  static constexpr Kiv::EntityId kHam = 1, kGpo = 2, kLed = 3, kSensor = 4, kStatus = 5, kConfig = 6;

  // Builds a new input on each call, so the read position and the count of unknown enum numbers
  // start afresh for each creation.
  Kiv::Ptr<Kiv::NboAttrLog::In> in(Bytes const& b) const { return attach(b.in()); }
  // Binds the ids to the entities before anything is read. It is separate from in() so that a
  // cut-off input gets the same bindings; otherwise a reference in it would fail as unknown
  // instead of the read failing at the missing bytes.
  Kiv::Ptr<Kiv::NboAttrLog::In> attach(Kiv::Ptr<Kiv::NboAttrLog::In> in) const {
    in->entityIs(kHam, ham);
    in->entityIs(kGpo, gpo);
    in->entityIs(kLed, led);
    in->entityIs(kSensor, sensor);
    in->entityIs(kStatus, status);
    in->entityIs(kConfig, config);
    return in;
  }
};

// Encodes a complete DriverConfig log in which only the NMI handler type varies. The order of the
// calls is the order in which the arguments are read back, so a swap here shifts or exchanges
// values without a compile error.
Bytes driverConfigBytes(uint32_t nmiHandlerType) {
  Bytes b;
  // The numbers differ from each other, so a value read from the wrong place shows up in the
  // check: 5 is expected as interruptIrq, 0x300 as the watchdog offset and 7 as the last argument.
  b.text("drv").boolean(true).u32(5).boolean(true).u32(6).boolean(false).boolean(true).u32(0x100).u32(0x104);
  b.boolean(true).u32(0x200).boolean(false).boolean(true).u32(0x300).boolean(false).u32(nmiHandlerType).u32(7);
  return b;
}

// One logged type with a well-formed input for it. The bytes must hold exactly the arguments of
// the type: one byte more leaves a remainder in the first test, and one byte less makes creation
// throw.
struct LogCase {
  char const* type;
  // Holds the getter itself, so the tests call it anew for each use; comparing a created entity's
  // type with a second call also shows that the getter returns the same type object again.
  Kiv::KivType const* (*getter)();
  Bytes bytes;
  // May be null, which converts to an empty function that the caller must test before calling. The
  // cases without a check are those whose log holds a name and nothing else.
  std::function<void(Kiv::Entity const&, World const&)> check;
};

// Shared by the complete and the truncated test, so a type added here is covered by both. The
// expected count in the first test has to change with it.
std::vector<LogCase> logCases() {
  using Kiv::Entity;
  // Each check receives the same World whose entities were bound to the input, which lets it
  // compare references by identity and not only by content.
  return {
      {"InterruptBlockBit", &InterruptBlockBit::_fwkType,
       Bytes().text("irq").entity(World::kHam).u32(0x40).u8(200).u32(2),
       [](Entity const& e, World const& w) {
         // A cast to a reference throws std::bad_cast if the created object has another class, so
         // a wrong type ends the test instead of giving a bad pointer.
         auto const& b = dynamic_cast<InterruptBlockBit const&>(e);
         EXPECT_EQ(b.ham(), w.ham);
         EXPECT_EQ(b.offset(), 0x40u);
         // 200 also lies above the range of a signed byte: read as signed it would come back as
         // -56.
         EXPECT_EQ(b.bit(), 200) << "the range 0 to 31 is not enforced here";
         EXPECT_EQ(b.registerIndex(), 2u);
       }},
      {"SystemReset", &SystemReset::_fwkType, Bytes().text("rst").entity(World::kHam).u32(0x80).u32(1),
       [](Entity const& e, World const& w) {
         auto const& r = dynamic_cast<SystemReset const&>(e);
         EXPECT_EQ(r.ham(), w.ham);
         EXPECT_EQ(r.offset(), 0x80u);
         // The raw number 1 in the log maps to hard, the higher of the two reset types the enum
         // knows.
         EXPECT_EQ(r.resetType(), SystemReset::ResetType::hard);
       }},
      {"DriverConfig", &DriverConfig::_fwkType, driverConfigBytes(4),
       [](Entity const& e, World const&) {
         auto const& d = dynamic_cast<DriverConfig const&>(e);
         EXPECT_EQ(d.interruptIrq(), 5u);
         EXPECT_EQ(d.watchdogBlockOffset(), 0x300u);
         // The type and the bit are read even though this flag is false, so the log has no
         // optional parts and its length does not depend on its flags.
         EXPECT_FALSE(d.nmiHandlerConfigured());
         // 4 is the highest handler type that counts as known; the enum test below goes on to 5.
         EXPECT_EQ(d.nmiHandlerType(), NmiHandlerType::broadwellPchGpio);
         EXPECT_EQ(d.nmiGpioBit(), 7u);
       }},
      {"FlashRate", &FlashRate::_fwkType, Bytes().text("fr1").u32(0x10),
       [](Entity const& e, World const&) { EXPECT_EQ(dynamic_cast<FlashRate const&>(e).offset(), 0x10u); }},
      {"LedBlock", &LedBlock::_fwkType, Bytes().text("led").u32(0x20).entity(World::kLed),
       [](Entity const& e, World const& w) {
         EXPECT_EQ(dynamic_cast<LedBlock const&>(e).offset(), 0x20u);
         EXPECT_EQ(dynamic_cast<LedBlock const&>(e).ledConfig(), w.led);
       }},
      {"ExtResetCauseConfig", &ExtResetCauseConfig::_fwkType, Bytes().text("ext").u32(0x30),
       [](Entity const& e, World const&) {
         EXPECT_EQ(dynamic_cast<ExtResetCauseConfig const&>(e).regOffset(), 0x30u);
       }},
      {"MoxTempSensorConfig", &MoxTempSensorConfig::_fwkType, Bytes().text("ts").u32(0x34).entity(World::kSensor),
       [](Entity const& e, World const& w) {
         // Compares addresses: the config must refer to the very sensor bound to the id, not to an
         // equal one.
         EXPECT_EQ(dynamic_cast<MoxTempSensorConfig const&>(e).tempSensorEnvConfig().ptr(), w.sensor.ptr());
       }},
      {"UserFpgaError", &UserFpgaError::_fwkType, Bytes().text("err"), nullptr},
      {"UserFpgaConfig", &UserFpgaConfig::_fwkType, Bytes().text("fpga").u32(1).u32(2).f64(0.25),
       [](Entity const& e, World const&) {
         auto const& f = dynamic_cast<UserFpgaConfig const&>(e);
         EXPECT_EQ(f.revisionRegOffset(), 1u);
         EXPECT_EQ(f.scratchRegOffset(), 2u);
         // 0.25 has an exact binary form, so plain equality holds after the trip through the log.
         EXPECT_EQ(f.pollInterval(), 0.25);
       }},
      {"UserFpgaStatus", &UserFpgaStatus::_fwkType, Bytes().text("us"), nullptr},
      {"MoxXcvrConfig", &MoxXcvrConfig::_fwkType, Bytes().text("x").u32(9),
       [](Entity const& e, World const&) { EXPECT_EQ(dynamic_cast<MoxXcvrConfig const&>(e).offset(), 9u); }},
      {"SfpPlusConfig", &SfpPlusConfig::_fwkType, Bytes().text("sfp").u32(10),
       [](Entity const& e, World const&) { EXPECT_EQ(dynamic_cast<SfpPlusConfig const&>(e).offset(), 10u); }},
      {"SfpPlusStatus", &SfpPlusStatus::_fwkType, Bytes().text("sfps"), nullptr},
      {"QsfpPlusConfig", &QsfpPlusConfig::_fwkType, Bytes().text("qsfp").u32(11),
       [](Entity const& e, World const&) { EXPECT_EQ(dynamic_cast<QsfpPlusConfig const&>(e).offset(), 11u); }},
      {"QsfpPlusStatus", &QsfpPlusStatus::_fwkType, Bytes().text("qs"), nullptr},
      {"MicroblazeConfig", &MicroblazeConfig::_fwkType, Bytes().text("mb").u32(4).u32(0x10000).u32(0x20000),
       [](Entity const& e, World const&) {
         EXPECT_EQ(dynamic_cast<MicroblazeConfig const&>(e).controlBitOffset(), 4u);
         // This is the third number. Had the second and third been exchanged, 0x10000 would stand
         // here.
         EXPECT_EQ(dynamic_cast<MicroblazeConfig const&>(e).dmemOffset(), 0x20000u);
       }},
      // A reference to an entity of a class derived from the parameter's class is accepted.
      {"MboConfig", &MboConfig::_fwkType, Bytes().text("mbo").u32(12).entity(World::kGpo),
       [](Entity const& e, World const& w) {
         EXPECT_EQ(dynamic_cast<MboConfig const&>(e).offset(), 12u);
         // The id was bound to a SetClearGpo, while the parameter asks for its base class. The
         // address comparison shows that the same object arrives.
         EXPECT_EQ(dynamic_cast<MboConfig const&>(e).reset().ptr(), w.gpo.ptr());
       }},
      {"MboStatus", &MboStatus::_fwkType, Bytes().text("ms"), nullptr},
      {"Cfp2Config", &Cfp2Config::_fwkType, Bytes().text("cfp2").u32(13),
       [](Entity const& e, World const&) { EXPECT_EQ(dynamic_cast<Cfp2Config const&>(e).offset(), 13u); }},
      {"Cfp2Status", &Cfp2Status::_fwkType, Bytes().text("cs"), nullptr},
      {"ModeControlBlock", &ModeControlBlock::_fwkType, Bytes().text("mode"), nullptr},
      {"VoltageRailBlock", &VoltageRailBlock::_fwkType, Bytes().text("rail"), nullptr},
      {"MoxStatus", &MoxStatus::_fwkType, Bytes().text("mox"), nullptr},
      {"MoxConfig", &MoxConfig::_fwkType, Bytes().text("mc").entity(World::kStatus),
       [](Entity const& e, World const& w) { EXPECT_EQ(dynamic_cast<MoxConfig const&>(e).status(), w.status); }},
      {"Config", &Config::_fwkType, Bytes().text("root"), nullptr},
      {"Status", &Status::_fwkType, Bytes().text("sroot"), nullptr},
      {"SetClearGpo", &Hardware::SetClearGpo::_fwkType, Bytes().text("scg").entity(World::kHam).u32(0x50).u8(5),
       [](Entity const& e, World const& w) {
         auto const& g = dynamic_cast<Hardware::SetClearGpo const&>(e);
         EXPECT_EQ(g.ham(), w.ham);
         EXPECT_EQ(g.offset(), 0x50u);
         EXPECT_EQ(g.bit(), 5);
       }},
      {"RegisterGpo", &Hardware::RegisterGpo::_fwkType, Bytes().text("rg").entity(0).u32(0x54).u8(6),
       [](Entity const& e, World const&) {
         // The id 0 was never bound in attach, yet it is accepted, unlike the unbound id 99
         // further down, which throws.
         EXPECT_EQ(dynamic_cast<Hardware::RegisterGpo const&>(e).ham(), nullptr) << "a null reference stays null";
         EXPECT_EQ(dynamic_cast<Hardware::RegisterGpo const&>(e).bit(), 6);
       }},
      {"UserFpgaStatusBlock", &Hardware::UserFpgaStatusBlock::_fwkType, Bytes().text("sb").u32(0x60),
       [](Entity const& e, World const&) {
         EXPECT_EQ(dynamic_cast<Hardware::UserFpgaStatusBlock const&>(e).offset(), 0x60u);
       }},
      {"UserFpgaProgrammingBlock", &Hardware::UserFpgaProgrammingBlock::_fwkType, Bytes().text("pb").u32(0x64),
       [](Entity const& e, World const&) {
         EXPECT_EQ(dynamic_cast<Hardware::UserFpgaProgrammingBlock const&>(e).ctrlRegAddr(), 0x64u);
       }},
      {"HwFpgaBogon", &Hardware::HwFpgaBogon::_fwkType, Bytes().text("bogon"), nullptr},
  };
}

// Creates each type from a complete input and checks what they have in common; the case's own
// check then looks at the arguments.
TEST(NewEntityFromLog, EachLoggedTypeReadsItsNameAndArgumentsInOrder) {
  World w;
  std::vector<LogCase> const cases = logCases();
  // Guards the table itself: a case that is dropped by mistake would otherwise go unnoticed, since
  // the loop would simply run once less.
  ASSERT_EQ(cases.size(), 31u);
  for (LogCase const& c : cases) {
    SCOPED_TRACE(c.type);
    Kiv::Ptr<Kiv::NboAttrLog::In> in = w.in(c.bytes);
    Kiv::Ptr<Kiv::Entity> e = c.getter()->newEntity(in);
    // Fatal, because the lines below dereference the entity.
    ASSERT_TRUE(e);
    EXPECT_EQ(e->fwkType(), c.getter());
    // A count of 2 would mean that creation left a reference behind, and the entity would then
    // outlive its last visible owner.
    EXPECT_EQ(e->references(), 1u) << "held by the returned pointer alone";
    EXPECT_EQ(e->parent(), nullptr);
    // Setting the members during creation must not count as changes to the entity.
    EXPECT_EQ(e->kivChangeCount(), 0u);
    EXPECT_EQ(in->remaining(), 0u) << "the input stands after the last argument";
    if (c.check) c.check(*e, w);
    // The table uses known enum numbers only, 1 for the reset type and 4 for the handler type, so
    // nothing may be counted.
    EXPECT_EQ(in->unknownEnums(), 0u);
  }
}

// Cuts each log at every possible length, so the end of the input falls inside and between
// arguments.
TEST(NewEntityFromLog, ATruncatedInputCreatesNothing) {
  World w;
  for (LogCase const& c : logCases()) {
    SCOPED_TRACE(c.type);
    std::size_t const size = c.bytes.bytes().size();
    // Runs from 0, where even the name is missing, to size - 1, where just the last byte is. The
    // full size is left out because it succeeds.
    for (std::size_t n = 0; n < size; ++n) {
      Kiv::Ptr<Kiv::NboAttrLog::In> in = w.attach(c.bytes.truncated(n));
      // Taken after the ids are bound, so whatever the input itself holds is already in the
      // baseline and only a reference left over from the failed creation can change it.
      uint32_t const hamRefs = w.ham->references();
      EXPECT_THROW(c.getter()->newEntity(in), Kiv::RangeException) << n << " of " << size << " bytes";
      // Matters for logs such as InterruptBlockBit's, where the HAM has been read before a later
      // argument runs out of bytes.
      EXPECT_EQ(w.ham->references(), hamRefs) << "nothing read is held on";
    }
  }
}

// A reference is checked against the parameter's class at the moment it is read, so creation stops
// there and later arguments stay in the input.
TEST(NewEntityFromLog, AReferenceOfTheWrongTypeIsRefused) {
  World w;
  struct Case {
    char const* what;
    Kiv::KivType const* (*getter)();
    Bytes bytes;
    std::size_t after;  // bytes behind the reference, left unread
  };
  // The last column follows from the encoding: u32, u8 and u32 behind the reference make 4 + 1 + 4
  // = 9 bytes, u32 and u8 make 5, and a reference in last place leaves 0.
  Case const cases[] = {
      {"status naming a Config", &MoxConfig::_fwkType, Bytes().text("mc").entity(World::kConfig), 0},
      {"ham naming an output", &InterruptBlockBit::_fwkType, Bytes().text("i").entity(World::kGpo).u32(0).u8(0).u32(0),
       9},
      {"reset naming a HAM", &MboConfig::_fwkType, Bytes().text("m").u32(0).entity(World::kHam), 0},
      {"ledConfig naming a sensor", &LedBlock::_fwkType, Bytes().text("l").u32(0).entity(World::kSensor), 0},
      {"tempSensorEnvConfig naming an LED", &MoxTempSensorConfig::_fwkType,
       Bytes().text("t").u32(0).entity(World::kLed), 0},
      {"ham of an output naming a status", &Hardware::RegisterGpo::_fwkType,
       Bytes().text("g").entity(World::kStatus).u32(0).u8(0), 5},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    Kiv::Ptr<Kiv::NboAttrLog::In> in = w.in(c.bytes);
    // Written out instead of using EXPECT_THROW because the message is checked too. An exception
    // of another type leaves the block and fails the test.
    try {
      c.getter()->newEntity(in);
      ADD_FAILURE() << "no exception";
    } catch (Kiv::AttrLogEntityException const& e) {
      EXPECT_STREQ(e.what(), "Entity is the wrong type");
    }
    // Needs the input to be kept in a variable, since the position is examined after the
    // exception.
    EXPECT_EQ(in->remaining(), c.after);
  }
  // A reference the input does not know is refused too.
  EXPECT_THROW(MoxConfig::_fwkType()->newEntity(w.in(Bytes().text("mc").entity(99))), Kiv::AttrLogEntityException);
}

// Unknown numbers do not stop creation: the raw value is stored, reading continues, and the input
// counts the event.
TEST(NewEntityFromLog, EnumNumbersTheEnumDoesNotKnowAreKeptAndCounted) {
  World w;
  struct Case {
    uint32_t nmiHandlerType;
    uint32_t unknown;
  };
  // 0 is the type of a DriverConfig whose NMI handler is not configured: it must mirror as it is.
  Case const cases[] = {{0, 1}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 1}, {0xffffffffu, 1}};
  // A new input for each number keeps the expected count at 0 or 1 instead of adding up over the
  // cases.
  for (Case const& c : cases) {
    SCOPED_TRACE(c.nmiHandlerType);
    Kiv::Ptr<Kiv::NboAttrLog::In> in = w.in(driverConfigBytes(c.nmiHandlerType));
    Kiv::Ptr<Kiv::Entity> e = DriverConfig::_fwkType()->newEntity(in);
    ASSERT_TRUE(e);
    auto const& d = dynamic_cast<DriverConfig const&>(*e);
    // Compared as a number, because values such as 5 have no enumerator. 0xffffffff must keep all
    // its 32 bits.
    EXPECT_EQ(static_cast<uint32_t>(d.nmiHandlerType()), c.nmiHandlerType);
    EXPECT_EQ(d.nmiGpioBit(), 7u) << "reading goes on";
    EXPECT_EQ(in->unknownEnums(), c.unknown);
  }
  struct ResetCase {
    uint32_t raw;
    uint32_t unknown;
  };
  // The second enum numbers its values from 0, so here 0 is known and 2 is the first unknown one,
  // whereas 0 is unknown for the handler type.
  for (ResetCase c : {ResetCase{0, 0}, ResetCase{1, 0}, ResetCase{2, 1}}) {
    Kiv::Ptr<Kiv::NboAttrLog::In> in = w.in(Bytes().text("r").entity(World::kHam).u32(0).u32(c.raw));
    Kiv::Ptr<Kiv::Entity> e = SystemReset::_fwkType()->newEntity(in);
    EXPECT_EQ(static_cast<uint32_t>(dynamic_cast<SystemReset const&>(*e).resetType()), c.raw);
    EXPECT_EQ(in->unknownEnums(), c.unknown) << c.raw;
  }
}

// Covers implementation classes, reactors, an enum type and a nested value type; asking any of
// these for an entity must throw.
TEST(NewEntityFromLog, TypesWithoutLoggedCreationRefuseIt) {
  World w;
  Kiv::KivType const* const types[] = {InterruptBlockBitImpl::_fwkType(),     Hardware::SetClearGpoImpl::_fwkType(),
                                       Hardware::RegisterGpoImpl::_fwkType(), IrqHamImplPresentReactor::_fwkType(),
                                       GpoHamImplPresentReactor::_fwkType(),  SystemReset::_fwkType_ResetType(),
                                       MoxStatus::ResetCause::_fwkType()};
  for (Kiv::KivType const* t : types) {
    // The input holds a readable name, and the exception differs from the RangeException of a
    // short input, so what is tested is the refusal by the type.
    EXPECT_THROW(t->newEntity(w.in(Bytes().text("x"))), Kiv::InternalException) << t->name();
  }
  // FlashRate does support logged creation; here it is the null input that is refused, with the
  // same exception.
  EXPECT_THROW(FlashRate::_fwkType()->newEntity(Kiv::Ptr<Kiv::NboAttrLog::In>()), Kiv::InternalException);
}

// This path takes no input and is separate from logged creation: a type can support one and refuse
// the other.
TEST(NewEntityByName, TheSevenNameOnlyTypesAreMadeFromANameAlone) {
  Kiv::KivType const* const named[] = {Config::_fwkType(),        Status::_fwkType(),         MoxStatus::_fwkType(),
                                       SfpPlusStatus::_fwkType(), QsfpPlusStatus::_fwkType(), MboStatus::_fwkType(),
                                       Cfp2Status::_fwkType()};
  for (Kiv::KivType const* t : named) {
    SCOPED_TRACE(t->name());
    // Passes the second argument explicitly as null, while the next call leaves it out; both forms
    // must create an entity.
    Kiv::Ptr<Kiv::Entity> a = t->newEntity(Kiv::Name("n"), nullptr);
    Kiv::Ptr<Kiv::Entity> b = t->newEntity(Kiv::Name("n"));
    ASSERT_TRUE(a && b);
    // The same name twice gives two objects, so creation does not look up an existing entity by
    // name.
    EXPECT_NE(a, b);
    EXPECT_EQ(a->fwkType(), t);
    EXPECT_EQ(a->name(), Kiv::Name("n"));
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(a->references(), 1u);
  }
  // Name-only types outside the seven keep the runtime's refusal.
  Kiv::KivType const* const others[] = {UserFpgaError::_fwkType(),         UserFpgaStatus::_fwkType(),
                                        ModeControlBlock::_fwkType(),      VoltageRailBlock::_fwkType(),
                                        Hardware::HwFpgaBogon::_fwkType(), InterruptBlockBitImpl::_fwkType()};
  // The first five of these types can be created from a log that holds only a name, yet refuse
  // here. InterruptBlockBitImpl refuses both ways.
  for (Kiv::KivType const* t : others) EXPECT_THROW(t->newEntity(Kiv::Name("n")), Kiv::InternalException) << t->name();
}

// The loop checks the type, the name and the ownership of each result; the lines after it check
// that arguments arrive as given.
TEST(Factories, BuildTheirTypeFromTheArgumentsUnchanged) {
  Kiv::Ptr<Hardware::Led::LedConfig> led = new Hardware::Led::LedConfig("led");
  Kiv::Ptr<MoxStatus> st = new MoxStatus("st");
  struct Case {
    char const* what;
    // Returns the base pointer so that factories with different result types fit one table. Some
    // of these functions capture led and st by reference, so both must outlive the table.
    std::function<Kiv::Ptr<Kiv::Entity>()> make;
    Kiv::KivType const* type;
  };
  Case const cases[] = {
      {"config", [] { return configFactory("c"); }, Config::_fwkType()},
      {"status", [] { return statusFactory("c"); }, Status::_fwkType()},
      {"moxConfig", [&] { return moxConfigFactory("c", st); }, MoxConfig::_fwkType()},
      {"moxStatus", [] { return moxStatusFactory("c"); }, MoxStatus::_fwkType()},
      {"ledBlock", [&] { return ledBlockFactory("c", 3, led); }, LedBlock::_fwkType()},
      {"microblazeConfig", [] { return microblazeConfigFactory("c", 1, 2, 3); }, MicroblazeConfig::_fwkType()},
      {"sfpPlusConfig", [] { return sfpPlusConfigFactory("c", 1); }, SfpPlusConfig::_fwkType()},
      {"qsfpPlusConfig", [] { return qsfpPlusConfigFactory("c", 1); }, QsfpPlusConfig::_fwkType()},
      {"mboConfig", [] { return mboConfigFactory("c", 1, nullptr); }, MboConfig::_fwkType()},
      {"cfp2Config", [] { return cfp2ConfigFactory("c", 1); }, Cfp2Config::_fwkType()},
      {"sfpPlusStatus", [] { return sfpPlusStatusFactory("c"); }, SfpPlusStatus::_fwkType()},
      {"qsfpPlusStatus", [] { return qsfpPlusStatusFactory("c"); }, QsfpPlusStatus::_fwkType()},
      {"mboStatus", [] { return mboStatusFactory("c"); }, MboStatus::_fwkType()},
      {"cfp2Status", [] { return cfp2StatusFactory("c"); }, Cfp2Status::_fwkType()},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    Kiv::Ptr<Kiv::Entity> a = c.make();
    Kiv::Ptr<Kiv::Entity> b = c.make();
    ASSERT_TRUE(a);
    // Each call must build a new entity, even with equal arguments.
    EXPECT_NE(a, b);
    EXPECT_EQ(a->fwkType(), c.type);
    EXPECT_EQ(a->name(), Kiv::Name("c"));
    EXPECT_EQ(a->references(), 1u);
    EXPECT_EQ(a->parent(), nullptr);
    // Nothing may be attached to a new entity as an observer.
    EXPECT_EQ(a->kivNotifieeCount(), 0u);
  }
  // A null status is accepted and stays null; the factory neither refuses it nor creates one.
  EXPECT_EQ(moxConfigFactory("m", nullptr)->status(), nullptr);
  EXPECT_EQ(moxConfigFactory("m", st)->status(), st);
  // The largest 32-bit value passes through, so the factory neither narrows the offset nor limits
  // its range.
  EXPECT_EQ(cfp2ConfigFactory("c", std::numeric_limits<uint32_t>::max())->offset(), 0xffffffffu);
  EXPECT_EQ(ledBlockFactory("l", 3, led)->ledConfig(), led);
  // With 1, 2 and 3 as arguments, the value 3 shows that dmemOffset is the last of them.
  EXPECT_EQ(microblazeConfigFactory("m", 1, 2, 3)->dmemOffset(), 3u);
}

}  // namespace
