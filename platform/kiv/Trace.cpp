// Trace facilities, handles and the process-wide sink.
#include <hwmox/platform/kiv/Trace.h>

#include <cstdio>
#include <mutex>
#include <ostream>
#include <string>

namespace Kiv {

std::atomic<std::ostream*> coverageStream_{nullptr};

namespace {

// Serialises delivery, so a sink sees one record at a time and never runs after it was replaced.
std::mutex& sinkMutex() {
  static std::mutex* const m = new std::mutex();  // never destroyed: static destructors may trace
  return *m;
}

TraceSink& currentSink() {
  static TraceSink* const sink = new TraceSink();
  return *sink;
}

}  // namespace

void Trace::sinkIs(TraceSink sink) {
  std::lock_guard<std::mutex> guard(sinkMutex());
  currentSink() = std::move(sink);
}

void Trace::write(TraceRecord const& record) {
  std::lock_guard<std::mutex> guard(sinkMutex());
  TraceSink& sink = currentSink();
  if (sink) {
    sink(record);
  } else {
    defaultSink(record);
  }
}

void Trace::defaultSink(TraceRecord const& r) {
  std::string line = r.facility.str() + "[" + std::to_string(r.level) + "] " + r.source.str() + ":" +
                     std::to_string(r.line) + " " + r.function.str() + " (" + r.object.str() + "): " + r.text.str() +
                     "\n";
  if (r.shown) {
    // One call, so concurrent writers to stderr do not split the line.
    std::fwrite(line.data(), 1, line.size(), stderr);
    return;
  }
  if (std::ostream* cov = coverageStream_.load()) {
    *cov << line;
    cov->flush();
  }
}

TraceFacility::TraceFacility(String8 name, bool quiet) : name_(std::move(name)), on_(!quiet), levels_(1u) {
  for (auto& p : passes_) p.store(0, std::memory_order_relaxed);
}

bool TraceFacility::levelOn(uint32_t level) const noexcept {
  return level < kLevels && (levels_.load(std::memory_order_relaxed) & (1u << level)) != 0;
}

void TraceFacility::levelOnIs(uint32_t level, bool b) noexcept {
  if (level >= kLevels) return;
  if (b) {
    levels_.fetch_or(1u << level, std::memory_order_relaxed);
  } else {
    levels_.fetch_and(~(1u << level), std::memory_order_relaxed);
  }
}

uint64_t TraceFacility::passes(uint32_t level) const noexcept {
  return level < kLevels ? passes_[level].load(std::memory_order_relaxed) : 0;
}

void TraceFacility::passesInc(uint32_t level) noexcept {
  if (level < kLevels) passes_[level].fetch_add(1, std::memory_order_relaxed);
}

void TraceHandle::write(uint32_t level, char const* source, uint32_t line, char const* function, std::string_view text,
                        char const* object) {
  facility_.passesInc(level);
  if (facility_.shows(level)) {
    traceHelper(facility_, object, text, level, true, source, line, function);
  } else if (coverageStream_.load() != nullptr) {
    traceHelper(facility_, object, text, level, false, source, line, function);
  }
}

void traceHelper(TraceFacility const& facility, char const* object, std::string_view text, uint32_t level, bool shown,
                 char const* source, uint32_t line, char const* function) {
  TraceRecord r;
  // Copied by content: texts count their sharers without atomics unless the process asks for
  // them, and a handle may be written from any thread.
  r.facility = String8(facility.name().view());
  r.level = level;
  r.object = object ? object : "<unknown>";
  r.source = source ? source : "";
  r.line = line;
  r.function = function ? function : "";
  r.text = String8(text);
  r.shown = shown;
  Trace::write(r);
}

}  // namespace Kiv
