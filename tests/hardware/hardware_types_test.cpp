// The type objects of the hardware objects: full names, base types and attribute numbers, which the
// registry, reflection and the attribute log all go by.
#include <gtest/gtest.h>

#include <string>

#include <hwmox/hardware/InterruptBlockBit.h>
#include <hwmox/model/HwFpga.h>

namespace {

// Expected identity of one type object. The attribute list is a selection, with inherited numbers
// among a type's own, and an empty name states that nothing is registered under that number.
struct TypeCase {
  char const* name;
  Kiv::KivType const* type;
  Kiv::KivType const* base;
  std::vector<std::pair<Kiv::AttributeId, std::string>> attributes;  // number and name, "" for none
};

// An attribute number has meaning only together with its type: 388 is "bit" in InterruptBlockBit,
// "statusOffset" in its implementation and "ham" in SetClearGpoImpl. Adding or moving an attribute
// ahead of others would shift the numbers after it, which this table is there to catch.
TEST(HardwareTypes, NamesBasesAndAttributeNumbers) {
  using namespace Hardware;
  using Hardware::Mox::InterruptBlockBit;
  using Hardware::Mox::InterruptBlockBitImpl;
  // Types derived from the hardware-access bases have their own attributes from 386 on, those
  // derived directly from Kiv::Entity from 258 on. Lower numbers in a derived type's row, such as
  // 265 for fileDescriptor, are answered through its base. An empty name after the last attribute,
  // as with 390 in the first row, pins the end of the range, so an attribute added there fails the
  // test too.
  TypeCase const cases[] = {
      {"Hardware::Mox::InterruptBlockBit",
       InterruptBlockBit::_fwkType(),
       Fru::IntCtrl::_fwkType(),
       {{386, "ham"}, {387, "offset"}, {388, "bit"}, {389, "registerIndex"}, {260, "impl"}, {390, ""}}},
      {"Hardware::Mox::InterruptBlockBitImpl",
       InterruptBlockBitImpl::_fwkType(),
       Fru::IntCtrlImpl::_fwkType(),
       {{386, "maskSetOffset"},
        {387, "maskClearOffset"},
        {388, "statusOffset"},
        {389, "ham"},
        {390, "bit"},
        {391, "registerIndex"},
        {392, "irqHamImplPresentReactor"},
        {265, "fileDescriptor"}}},
      {"Hardware::SetClearGpo",
       SetClearGpo::_fwkType(),
       Fru::Gpo::_fwkType(),
       {{386, "ham"}, {387, "offset"}, {388, "bit"}, {259, "activeType"}}},
      {"Hardware::RegisterGpo",
       RegisterGpo::_fwkType(),
       Fru::Gpo::_fwkType(),
       {{386, "ham"}, {387, "offset"}, {388, "bit"}}},
      {"Hardware::SetClearGpoImpl",
       SetClearGpoImpl::_fwkType(),
       Fru::GpoImpl::_fwkType(),
       {{386, "setOffset"},
        {387, "clearOffset"},
        {388, "ham"},
        {389, "bit"},
        {390, "gpoHamImplPresentReactor"},
        {263, "lastReadState"},
        {265, "hardwarePresent"}}},
      {"Hardware::RegisterGpoImpl",
       RegisterGpoImpl::_fwkType(),
       Fru::GpoImpl::_fwkType(),
       {{386, "ham"}, {387, "bit"}, {388, "gpoHamImplPresentReactor"}, {389, ""}}},
      {"Hardware::UserFpgaStatusBlock",
       UserFpgaStatusBlock::_fwkType(),
       Kiv::Entity::_fwkType(),
       {{258, "offset"}, {259, "statusGpo"}}},
      {"Hardware::UserFpgaProgrammingBlock",
       UserFpgaProgrammingBlock::_fwkType(),
       Kiv::Entity::_fwkType(),
       {{258, "ctrlRegAddr"}, {259, "programmingDone"}}},
      {"Hardware::HwFpgaBogon",
       HwFpgaBogon::_fwkType(),
       Kiv::Entity::_fwkType(),
       {{258, "dummySetClearGpo"}, {259, "dummyRegisterGpo"}}},
      // The bases of the hardware-access layer, with the numbers the library's types inherit.
      {"Fru::IntCtrl", Fru::IntCtrl::_fwkType(), Kiv::Entity::_fwkType(), {{262, "doMakeImpl"}}},
      {"Fru::IntCtrlImpl",
       Fru::IntCtrlImpl::_fwkType(),
       Kiv::Entity::_fwkType(),
       {{258, "doMask"},
        {259, "doUnmask"},
        {260, "doClear"},
        {261, "readStatus"},
        {262, "doWait"},
        {263, "doOpenFile"},
        {264, "hardwarePresent"},
        {265, "fileDescriptor"}}},
      {"Fru::Gpo", Fru::Gpo::_fwkType(), Kiv::Entity::_fwkType(), {{259, "activeType"}, {261, "doMakeImpl"}}},
      {"Fru::GpoImpl",
       Fru::GpoImpl::_fwkType(),
       Kiv::Entity::_fwkType(),
       {{258, "activeType"},
        {259, "doSet"},
        {260, "doClear"},
        {261, ""},
        {262, ""},
        {263, "lastReadState"},
        {264, "doRead"},
        {265, "hardwarePresent"}}},
      // The reactors' notifier is a constructor parameter only, not an attribute of its own.
      {"IrqHamImplPresentReactor",
       IrqHamImplPresentReactor::_fwkType(),
       Kiv::Entity::NotifieeConst::_fwkType(),
       {{133, "name"}, {262, "hamImplInput"}, {263, ""}, {264, "irqImpl"}, {265, "handleHardwarePresent"}}},
      {"GpoHamImplPresentReactor",
       GpoHamImplPresentReactor::_fwkType(),
       Kiv::Entity::NotifieeConst::_fwkType(),
       {{133, "name"}, {262, "hamImplInput"}, {263, ""}, {264, "gpoImpl"}, {265, "handleHardwarePresent"}}},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    // Stops here on a null type, since the following lines go through the pointer.
    ASSERT_TRUE(c.type);
    EXPECT_EQ(c.type->name(), Kiv::String8(c.name));
    // Compares addresses, not names: a type must refer to the very object that its base's _fwkType
    // returns.
    EXPECT_EQ(c.type->base(), c.base);
    // A number without an attribute yields an empty string, not an error, so gaps and names go
    // through the same comparison. The number is printed because a mismatch with "" would not tell
    // which entry failed.
    for (auto const& [id, name] : c.attributes) EXPECT_EQ(c.type->attributeString(id).str(), name) << id;
  }
  // The reactors' handleHardwarePresent is registered as a procedure.
  ASSERT_TRUE(IrqHamImplPresentReactor::_fwkType()->attribute(265));
  EXPECT_EQ(IrqHamImplPresentReactor::_fwkType()->attribute(265)->kind(), Kiv::AttrKind::kProcedure);
}

// Asks through instances instead of type objects: the same call must answer for the object's
// actual type, so 388 is "bit" here although the implementation's type uses that number for
// another attribute.
TEST(HardwareTypes, EntitiesAnswerTheirOwnTypeAndLogFacet) {
  // A null HAM is accepted at construction; it is doMakeImpl that refuses it.
  Kiv::Ptr<Hardware::Mox::InterruptBlockBit> bit = new Hardware::Mox::InterruptBlockBit("irq", nullptr, 0, 1, 0);
  Kiv::Ptr<Hardware::Mox::InterruptBlockBitImpl> impl = new Hardware::Mox::InterruptBlockBitImpl("irqImpl");
  Kiv::Ptr<Hardware::SetClearGpoImpl> gpoImpl = new Hardware::SetClearGpoImpl("g");
  EXPECT_EQ(bit->attributeString(388), Kiv::String8("bit"));
  EXPECT_EQ(impl->attributeString(392), Kiv::String8("irqHamImplPresentReactor"));
  // The configured interrupt bit offers the attribute-log interface, while the implementations,
  // which work on the registers, do not.
  EXPECT_TRUE(bit->kivHasAttrLogInterface());
  EXPECT_FALSE(impl->kivHasAttrLogInterface());
  EXPECT_FALSE(gpoImpl->kivHasAttrLogInterface());
}

}  // namespace
