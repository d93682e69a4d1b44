// The demo's second process: a mirror of the configuration and status trees, kept over an
// attribute-log connection on a socketpair, printed through reflective handles beside the source.
#pragma once

#include <functional>

#include <hwmox/model/HwMox.h>

namespace Demo {

// Forks a process that mirrors config and status, then runs changes (on this side, while the
// mirror follows), prints both trees side by side and says whether they are equal. Returns true
// when they are.
bool mirrorToSecondProcess(Kiv::Ptr<Hardware::Mox::Config> const& config, Kiv::Ptr<Hardware::Mox::Status> const& status,
                           std::function<void()> const& changes);

}  // namespace Demo
