// A FlashRate reactor that writes what happens to it into an EventLog: its calls, its failure
// reports, its destruction. Its handler can run a scripted action and throw.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include <hwmox/model/blocks/FlashRate.h>
#include "tests/support/EventLog.h"

namespace HwMoxTest {

struct RecordingRateReactor : Hardware::Mox::FlashRate::Notifiee {
  RecordingRateReactor(EventLog* log, std::string tag) : log(log), tag(std::move(tag)) {}
  ~RecordingRateReactor() override { log->add(tag + ".destroyed"); }
  void onRate() override {
    log->add(tag + ".rate");
    if (action) action();
    if (throws) throw std::runtime_error(tag);
  }
  void onNotificationException(Kiv::AttributeId id) override {
    log->add(tag + ".exception " + std::to_string(id));
    if (reportThrows) throw std::runtime_error(tag + " report");
  }
  void onZeroReferences() override { log->add(tag + ".zero"); }

  EventLog* log;
  std::string tag;
  std::function<void()> action;
  bool throws = false;
  bool reportThrows = false;
};

}  // namespace HwMoxTest
