// What every child row shares: the child adapter's id at the end of an instantiation record.
#include "serialization/Rows.h"

#include "platform/kiv/Text.h"

namespace Hardware::AttrLog {

Kiv::EntityId readChildId(Adapter& sa, In& in, Row const& row, Entity const* existing) {
  Kiv::EntityId const id = in.nextEntityId();
  sa.requireEnd(in, row);
  Kiv::NboAttrLog::Demuxer* d = sa.streamDemuxer();
  if (!d) return id;
  // Checked before anything is applied: an id the peer cannot give, or one that names another
  // entity on this log, would leave the child without its adapter.
  if ((id & 1) == 0 || !d->isPeerEntityId(id)) {
    Kiv::throwRangeException(Kiv::format("instantiation record %d names child entity id %llu, which the peer cannot give",
                                         row.id(), static_cast<unsigned long long>(id)));
  }
  if (Ptr<Kiv::StreamAdapter> other = d->adapter(id); other && other->kivNotifierEntity() != existing) {
    Kiv::throwRangeException(Kiv::format("instantiation record %d names child entity id %llu, which is in use",
                                         row.id(), static_cast<unsigned long long>(id)));
  }
  return id;
}

}  // namespace Hardware::AttrLog
