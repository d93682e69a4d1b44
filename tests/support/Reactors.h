// Linking the tests' recording reactors: a new reactor R(args...), registered and linked to e (at
// the tail of e's list, or at its head for a stream adapter). The weak form lets a test destroy e
// while the reactor still names it.
//
//   auto r = HwMoxTest::linkReactor<RateReactor>(flashRate, &log);
//   auto w = HwMoxTest::linkWeakReactor<RateReactor>(flashRate, &log);
#pragma once

#include <utility>

#include <hwmox/platform/kiv/Ptr.h>

namespace HwMoxTest {

template <class R, class E, class... A>
Kiv::Ptr<R> linkReactor(Kiv::Ptr<E> const& e, A&&... args) {
  Kiv::Ptr<R> r = new R(std::forward<A>(args)...);
  r->notifierIs(e);
  r->isRegisteredNotifieeIs(true);
  return r;
}

template <class R, class E, class... A>
Kiv::Ptr<R> linkWeakReactor(Kiv::Ptr<E> const& e, A&&... args) {
  Kiv::Ptr<R> r = linkReactor<R>(e, std::forward<A>(args)...);
  r->isWeakReferenceIs(true);
  return r;
}

}  // namespace HwMoxTest
