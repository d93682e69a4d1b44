// The checks the child rows make of a peer's record before they apply it.
#include "serialization/AttrLogRows.h"

namespace Hardware::AttrLog {

// Refuses malformed peer records by raising range errors. The value and child readers call
// requireRecordEnd before their setter or make call, so leftover bytes change nothing;
// checkedChildId runs only when a child record is being applied.
void requireRecordEnd(In& in, AttributeId id) {
  if (in.remaining() != 0) {
    Kiv::throwRangeException(
        Kiv::format("attribute log record %d has %zu bytes its reader does not take", id, in.remaining()));
  }
}

void skipToArgumentsEnd(In& in, std::size_t skipTo, AttributeId id) {
  if (skipTo == 0) return;
  std::size_t const at = in.position();
  // Tested before the subtraction below, which is unsigned and would wrap. With position 12,
  // skipTo 20 and a 30-byte record, 8 bytes are skipped.
  if (at > skipTo) {
    Kiv::throwRangeException(Kiv::format(
        "attribute log record %d: its constructor arguments end at %zu, past the end its wrapper gives (%zu)", id, at,
        skipTo));
  }
  if (skipTo > in.size()) {
    Kiv::throwRangeException(Kiv::format("attribute log record %d: its wrapper's arguments end (%zu) lies past the record (%zu)",
                                         id, skipTo, in.size()));
  }
  in.nextBytes(skipTo - at);
}

Kiv::EntityId checkedChildId(Adapter& sa, Kiv::EntityId id, Entity const* existing, AttributeId attr) {
  Kiv::NboAttrLog::Demuxer* d = sa.streamDemuxer();
  if (!d) Kiv::throwInternalException("stream adapter without a log");
  // Even ids, 0 included, are refused before the demultiplexer is asked.
  if ((id & 1) == 0 || !d->isPeerEntityId(id)) {
    Kiv::throwRangeException(Kiv::format("attribute log record %d names child entity id %llu, which the peer cannot give",
                                         attr, static_cast<unsigned long long>(id)));
  }
  // An id already bound to this same child passes, so a repeated record for it is not refused
  // here.
  if (Ptr<Kiv::StreamAdapter> other = d->adapter(id); other && other->kivNotifierEntity() != existing) {
    Kiv::throwRangeException(Kiv::format("attribute log record %d names child entity id %llu, which another entity has",
                                         attr, static_cast<unsigned long long>(id)));
  }
  return id;
}

}  // namespace Hardware::AttrLog

namespace Hardware::AttrLog {

Plan const& idOnlyPlan() {
  // Empty, built on the first call and shared by the id-only adapters.
  static Plan const plan{};
  return plan;
}

}  // namespace Hardware::AttrLog
