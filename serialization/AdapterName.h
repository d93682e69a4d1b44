// The name every entity type gives its stream adapter (FlashRate::KivNboAttrLogSa): the engine's
// adapter of that type (serialization/Register.h), declared here so that a type's header can name
// it without the engine's headers.
#pragma once

namespace Hardware::AttrLog {
template <class E>
class PlannedAdapter;
}  // namespace Hardware::AttrLog
