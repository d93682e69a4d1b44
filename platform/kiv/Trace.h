// Tracing: named facilities, the handles that own them, and the one sink every record goes to.
//
// A library keeps one handle per facility and writes its records through it:
//
//   static Kiv::TraceHandle& trace() {
//     static Kiv::TraceHandle handle("MoxHw", false);
//     return handle;
//   }
//   trace().write(0, "HwMox", 85, "doWait", "doWait" + text);
//
// A statement's level says how much it matters (0: errors, always wanted). A facility shows a
// level when the facility is on and that level is on; a statement that is not shown still counts
// its pass and, while the coverage stream is set, leaves a record marked not shown, so coverage can
// tell which statements ran.
//
// Records go to one process-wide sink, one at a time. The default sink writes each shown record as
// one line to stderr and each record not shown to the coverage stream. Tests install a sink of
// their own with Trace::sinkIs and read the records it was given.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string_view>

#include <hwmox/platform/kiv/String.h>

namespace Kiv {

struct TraceRecord {
  String8 facility;
  uint32_t level = 0;
  String8 object;  // the entity the statement speaks of, "<unknown>" when none
  String8 source;  // the component that wrote the statement
  uint32_t line = 0;
  String8 function;
  String8 text;
  bool shown = true;  // false: written only because coverage is on
};

using TraceSink = std::function<void(TraceRecord const&)>;

class Trace {
 public:
  // Replaces the sink; an empty function restores the default one. When it returns, the old sink
  // is called no more. A sink must not trace itself: records are delivered under the sink's lock.
  static void sinkIs(TraceSink sink);
  static void write(TraceRecord const& record);
  // The default sink, also for sinks that want to pass records on.
  static void defaultSink(TraceRecord const& record);
};

// Where records not shown go; null (the default) while coverage is off. Not owned.
extern std::atomic<std::ostream*> coverageStream_;

class TraceFacility {
 public:
  static constexpr uint32_t kLevels = 32;

  // A facility starts on with level 0 on, or entirely off when quiet.
  TraceFacility(String8 name, bool quiet);

  String8 const& name() const noexcept { return name_; }
  bool on() const noexcept { return on_.load(std::memory_order_relaxed); }
  void onIs(bool b) noexcept { on_.store(b, std::memory_order_relaxed); }
  // Levels from kLevels up are never on.
  bool levelOn(uint32_t level) const noexcept;
  void levelOnIs(uint32_t level, bool b) noexcept;
  bool shows(uint32_t level) const noexcept { return on() && levelOn(level); }

  // How many statements of the level have run, shown or not.
  uint64_t passes(uint32_t level) const noexcept;
  void passesInc(uint32_t level) noexcept;

 private:
  String8 name_;
  std::atomic<bool> on_;
  std::atomic<uint32_t> levels_;
  std::atomic<uint64_t> passes_[kLevels];
};

class TraceHandle {
 public:
  TraceHandle(String8 facilityName, bool quiet) : facility_(std::move(facilityName), quiet) {}
  TraceHandle(TraceHandle const&) = delete;
  TraceHandle& operator=(TraceHandle const&) = delete;

  TraceFacility& facility() noexcept { return facility_; }
  TraceFacility const& facility() const noexcept { return facility_; }

  // One trace statement: counts the pass, then hands a record to the sink when the facility shows
  // the level (marked shown), or else when coverage is on (marked not shown).
  void write(uint32_t level, char const* source, uint32_t line, char const* function, std::string_view text,
             char const* object = "<unknown>");

 private:
  TraceFacility facility_;
};

// Builds one record and hands it to the sink; `shown` says whether the facility showed it.
void traceHelper(TraceFacility const& facility, char const* object, std::string_view text, uint32_t level, bool shown,
                 char const* source, uint32_t line, char const* function);

}  // namespace Kiv
