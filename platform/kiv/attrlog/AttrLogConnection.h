// Kiv::AttrLogConnection: one end of an attribute-log connection to a peer process.
//
// It owns the byte connection (ByteConnection.h), its output log, its input log (the output's
// reverseLog()) and the input's demultiplexer. Both ends are made with the side they take, one
// kFirst and one kSecond; the first frame each sends is a hello naming its side, and a peer that
// took the same side is refused, so the entity ids the two ends hand out never clash.
//
//   int sv[2];
//   socketpair(AF_UNIX, SOCK_STREAM, 0, sv);
//   if (fork() == 0) {
//     Kiv::Ptr<Kiv::AttrLogConnection> c = new Kiv::AttrLogConnection(Kiv::ScopedDescriptor(sv[1]), Side::kSecond);
//     ... poll loop: c->readable(), c->writable(); mirrored entities appear through c->orphans()
//   }
//   Kiv::Ptr<Kiv::AttrLogConnection> c = new Kiv::AttrLogConnection(Kiv::ScopedDescriptor(sv[0]), Side::kFirst);
//   c->mount(config);   // announces config and sends its state; its changes follow
//
// Records from the peer are untrusted. A record that cannot be applied (malformed, unknown entity,
// refused by its adapter) is counted and reported through recordErrors() and the error handler;
// nothing of it is applied and the connection goes on with the next record. A stream out of step,
// a failed read or write and the peer closing end the connection (closed(), closeReason()).
#pragma once

#include <functional>
#include <utility>

#include <hwmox/platform/kiv/attrlog/AttrLogDemux.h>
#include <hwmox/platform/kiv/attrlog/ByteConnection.h>
#include <hwmox/platform/kiv/attrlog/StreamAdapter.h>

namespace Kiv {

// The input log of a connection: one record at a time; entity ids are resolved through the
// connection's demultiplexer, and an id it does not know names no entity (null).
class ConnectionIn : public NboAttrLog::In {
 public:
  explicit ConnectionIn(AttrLogConnection* c) : In(std::vector<uint8_t>()), connection_(c) {}
  AttrLogConnection* connection() const { return connection_; }
  void kivConnectionIs(AttrLogConnection* c) { connection_ = c; }
  // The input of every record of the connection: the texts it reads are kept (TextMemo), so that a
  // name the peer sends again and again is one buffer here.
  void kivTextsKept() { kivTextMemoIs(&texts_); }

 protected:
  Ptr<Entity> kivEntityOf(EntityId id) const override;

 private:
  AttrLogConnection* connection_;
  TextMemo texts_;
};

class AttrLogConnection : public ByteConnection {
 public:
  enum class Side : uint8_t { kFirst = 0, kSecond = 1 };
  static constexpr uint32_t kHelloMagic = NboAttrLog::kHelloMagic;
  static constexpr uint8_t kVersion = NboAttrLog::kVersion;

  AttrLogConnection(ScopedDescriptor socket, Side side, String8 peerName = "peer");
  AttrLogConnection(ScopedDescriptor readEnd, ScopedDescriptor writeEnd, Side side, String8 peerName = "peer");

  // Both ends of a connection in this process, over a socketpair or over two pipes.
  static std::pair<Ptr<AttrLogConnection>, Ptr<AttrLogConnection>> socketPair();
  static std::pair<Ptr<AttrLogConnection>, Ptr<AttrLogConnection>> pipePair();

  Side side() const { return side_; }
  String8 const& peerName() const { return peerName_; }
  Ptr<NboAttrLog::Out> const& out() const { return out_; }
  Ptr<NboAttrLog::In> in() const { return in_; }
  ConnectionIn* kivIn() const { return in_.ptr(); }
  NboAttrLog::Demuxer* demux() const { return demux_.ptr(); }
  bool helloReceived() const { return helloReceived_; }

  // Mirrors a local entity on this connection: makes its adapter, announces it (its orphan record)
  // and sends its state. The same entity again returns the same adapter.
  Ptr<Entity::KivNboAttrLogSa> mount(Ptr<Entity> const& entity);
  // The entities the peer announced without a parent, in the order they arrived.
  std::vector<Ptr<Entity>> orphans() const;
  // The message channel of the trees the peer announces from now on: each one's adapter gets an
  // entry of its own, which its children's adapters share (MsgChannel.h). None by default.
  void msgChannelIs(Ptr<MsgChannel::Constrainer> const& c) { msgChannel_ = c; }
  Ptr<MsgChannel::Constrainer> const& msgChannel() const { return msgChannel_; }

  // Records that could not be applied, and the last one's error text.
  uint64_t recordErrors() const { return recordErrors_; }
  String8 const& lastRecordError() const { return lastRecordError_; }
  void recordErrorHandlerIs(std::function<void(String8 const&)> handler) { errorHandler_ = std::move(handler); }
  uint64_t recordsApplied() const { return recordsApplied_; }
  // Records and markers the peer wrote for an entity whose adapter here has gone since (deleted or
  // moved on this end while the peer's records were on their way): dropped, and no error.
  uint64_t staleRecords() const { return staleRecords_; }

  // A drain call that raised: reported as a record error.
  void kivDrainError(String8 const& text) { recordError(text); }
  // What this end could not send (a text longer than the log takes, say): counted, kept and told
  // to the error handler, apart from the peer's records.
  uint64_t sendErrors() const { return sendErrors_; }
  String8 const& lastSendError() const { return lastSendError_; }
  void kivSendError(String8 const& text);
  [[gnu::always_inline]] void kivRecordCommitted() {
    kivCommit();
    if (buffered() >= flushAt()) commitFlush();
  }

 protected:
  ~AttrLogConnection() override;
  void onFrame(uint8_t const* body, std::size_t size) override;
  std::size_t onFrames(uint8_t const* data, std::size_t size) override;
  void onRoom() override;
  bool hasDeferredOutput() const override;

 private:
  void start();
  // One frame of the peer, inlined into onFrames (every frame passes here) and onFrame.
  void frame(uint8_t const* body, std::size_t size);
  // The peer's first frame, which must be its hello; a peer that does not speak the log is left.
  void hello(uint8_t const* body, std::size_t size);
  void record(uint8_t const* body, std::size_t size);
  // The frames of the run (run_) at the start of data, each applied by its hook, up to the first
  // that is not of it; answers the bytes they took, and ends the run.
  std::size_t runFrames(uint8_t const* data, std::size_t size);
  void marker(uint8_t const* body, std::size_t size);
  // An orphan record for target (which must be 1), of size payload bytes.
  void orphan(EntityId target, uint8_t const* payload, std::size_t size);
  void recordError(String8 const& text);

  Side side_;
  String8 peerName_;
  Ptr<NboAttrLog::Out> out_;
  Ptr<ConnectionIn> in_;
  Ptr<NboAttrLog::Demuxer> demux_;
  bool helloReceived_ = false;
  uint64_t recordErrors_ = 0;
  uint64_t sendErrors_ = 0;
  String8 lastSendError_;
  uint64_t recordsApplied_ = 0;
  uint64_t staleRecords_ = 0;
  String8 lastRecordError_;
  std::function<void(String8 const&)> errorHandler_;
  std::vector<EntityId> orphanIds_;
  // A run of the peer's records, each setting one plain value of one entity through its setter's
  // hook told to nobody (the adapter is the entity's only reactor: Row::directApplyUntold()). The
  // record that began it went through every check of the dispatch, and what runs between the
  // run's records (the setter alone) changes nothing those checks looked at. A record as long
  // whose header says the same up to its word (kind, entity id, attribute id, flags, fixed length:
  // all the dispatch reads of it) would pass them again, so it goes to the hook at once. Begun by
  // record(), whose frame's hand-over then stops for runFrames(), which ends it.
  static constexpr std::size_t kRunHead = NboAttrLog::RecordField::kWord;
  struct Run {
    bool (*apply)(Entity&, NboAttrLog::In&) = nullptr;
    Entity* entity = nullptr;
    std::size_t size = 0;
    uint8_t head[kRunHead] = {};
  } run_;
  Ptr<MsgChannel::Constrainer> msgChannel_;
};

}  // namespace Kiv
