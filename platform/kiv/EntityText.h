// Reading a reference to an entity from its text form, "Type('/full/name')" or "Type(null)"
// (valueToStrepOfRawPtr writes it).
//
// The text is resolved through the entities that are alive: the first one, in order of creation,
// whose full name is the quoted one and which is of the wanted type. A text is never taken as an
// address, so a text from outside cannot make the reader touch memory that is no entity:
//
//   Kiv::Ptr<FlashRate> r = Kiv::strepToValue(Kiv::String8("FlashRate('/cfg/dev0/led')"),
//                                             static_cast<Kiv::Ptr<FlashRate>*>(nullptr));
//
// A name no live entity has reads as null; an entity of that name that is not of the wanted type
// raises cannotConvert's RangeException, as does text that is no reference.
#pragma once

#include <concepts>
#include <type_traits>
#include <typeinfo>

#include <hwmox/platform/kiv/Entity.h>
#include <hwmox/platform/kiv/Text.h>

namespace Kiv {

// Raises RangeException "cannot convert <text between begin and end> to <type>".
[[noreturn]] void cannotConvert(String8::IteratorConst const& begin, String8::IteratorConst const& end,
                                std::type_info const& type);

// Reads one reference at it: the entity named (counted), null for "(null)" or for a name no live
// entity has that isWanted accepts. Raises cannotConvert when an entity of that name lives but is
// not wanted.
Ptr<Entity> sequenceToValueOfPtr(String8::IteratorConst& it, String8::IteratorConst const& end, Entity*,
                                 bool (*isWanted)(Entity const*), std::type_info const& wanted);

// Reads the null reference "Type(null)" to a counted object that is no entity (a reactor): nothing
// else names one, so any other text raises cannotConvert.
void sequenceToValueOfPtr(String8::IteratorConst& it, String8::IteratorConst const& end, PtrInterface*,
                          std::type_info const& wanted);

template <class T>
requires std::derived_from<std::remove_const_t<T>, Entity>
struct StrepReader<Ptr<T>> {
  using Plain = std::remove_const_t<T>;
  static Ptr<T> read(String8::IteratorConst& it, String8::IteratorConst const& end) {
    Ptr<Entity> const e = sequenceToValueOfPtr(
        it, end, static_cast<Entity*>(nullptr),
        [](Entity const* x) { return dynamic_cast<Plain const*>(x) != nullptr; }, typeid(Plain));
    return Ptr<T>(static_cast<Plain*>(e.ptr()));
  }
};

template <class T>
requires(std::derived_from<std::remove_const_t<T>, PtrInterface> &&
         !std::derived_from<std::remove_const_t<T>, Entity>) struct StrepReader<Ptr<T>> {
  static Ptr<T> read(String8::IteratorConst& it, String8::IteratorConst const& end) {
    sequenceToValueOfPtr(it, end, static_cast<PtrInterface*>(nullptr), typeid(std::remove_const_t<T>));
    return nullptr;
  }
};

}  // namespace Kiv
