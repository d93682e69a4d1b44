// Hardware::FpgaProgrammerConfig and Hardware::FpgaProgrammerStatus.
#include <hwmox/platform/neighbours/FpgaProgrammer.h>

#include <hwmox/platform/kiv/Handle.h>

namespace Hardware {

class FpgaProgrammerConfig::_Type : public Kiv::Reflect::ReflectiveType<FpgaProgrammerConfig> {
 public:
  _Type()
      : ReflectiveType(Kiv::tableOf<FpgaProgrammerConfig>().name,
                       std::span(Kiv::kAttributeDefsOf<FpgaProgrammerConfig>), Kiv::Entity::_fwkType()) {}
};

FpgaProgrammerConfig::FpgaProgrammerConfig(Kiv::Name const& name, Kiv::Name const& ham_Name, Fru::HamType ham_Kind,
                                           Kiv::Ptr<Fru::Ham> const& ham_Base, uint32_t ham_Offset, uint32_t ham_Size,
                                           Kiv::String8 const& ham_Filename)
    : Entity(name), ham_(new Fru::Ham(ham_Name, ham_Kind, ham_Base, ham_Offset, ham_Size, ham_Filename)) {
  ham_->parentAttrIdIs(kHam);
  ham_->kivParentIs(this);
}

// The ham may outlive its programmer (someone else may hold it); it must not keep a dead parent.
FpgaProgrammerConfig::~FpgaProgrammerConfig() { ham_->kivParentIs(nullptr); }

Kiv::KivType const* FpgaProgrammerConfig::_fwkType() {
  static _Type const* const type = new _Type();
  return type;
}

Kiv::KivType const* FpgaProgrammerStatus::_fwkType() {
  static _Type const* const type = new _Type("Hardware::FpgaProgrammerStatus");
  return type;
}

}  // namespace Hardware
