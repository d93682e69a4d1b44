// The runtime's exceptions, their throwers, and Kiv::Expect, the scope around a guarded call.
//
// Every error the runtime or the model raises is a Kiv::Exception carrying the library's own
// message text; what() returns exactly that text.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include <hwmox/platform/kiv/String.h>

namespace Kiv {

class Exception : public std::exception {
 public:
  using Id = uint32_t;
  explicit Exception(String8 text) : text_(std::move(text)) {}
  char const* what() const noexcept override { return text_.c_str(); }
  String8 const& text() const noexcept { return text_; }

 private:
  String8 text_;
};

// A value outside what its type allows, or malformed text or log data.
class RangeException : public Exception {
 public:
  using Exception::Exception;
};

// A child instantiated again under its name with different constructor arguments.
class NameInUseException : public Exception {
 public:
  using Exception::Exception;
};

// The runtime found itself in a state it should never be in.
class InternalException : public Exception {
 public:
  using Exception::Exception;
};

// A system call failed; errnoValue() is the errno it left.
class ErrnoException : public Exception {
 public:
  ErrnoException(int err, String8 text) : Exception(std::move(text)), errno_(err) {}
  int errnoValue() const noexcept { return errno_; }

 private:
  int errno_;
};

// An attribute-log record named an entity that cannot be used where it stands.
class AttrLogEntityException : public Exception {
 public:
  using Exception::Exception;
};

[[noreturn]] void throwRangeException(String8 const& text);
[[noreturn]] void throwNameInUseException(String8 const& text);
[[noreturn]] void throwInternalException(String8 const& text);
// Raises ErrnoException with the given errno, the text followed by ": " and strerror of it.
[[noreturn]] void throwErrnoException(int err, String8 const& text);

// The ids of the runtime's own guarded calls and reports.
namespace expect {
inline constexpr Exception::Id kNotification = 0;    // every reactor's handler in a notification run
inline constexpr Exception::Id kEnumFromLog = 12;    // a number read from the log converted to its enum
inline constexpr Exception::Id kEntityIdOnLog = 48;  // a record written with a referenced entity's id on the log
}  // namespace expect

// Marks the code inside its lifetime as a guarded call with a fixed exception id, so that whoever
// reports a failure can tell which guarded call it came from. Scopes nest; the innermost id is
// current. The scope closes when it goes out of scope, also when the guarded call throws.
class Expect {
 public:
  explicit Expect(Exception::Id id) noexcept : outer_(state_), open_(pack(id, depthOf(outer_) + 1)) { reopen(); }
  ~Expect() { close(); }
  // Closes the scope early, and opens it again: a loop of guarded calls keeps one scope open and
  // closes it only around the handling of a failure.
  void close() noexcept { state_ = outer_; }
  void reopen() noexcept { state_ = open_; }
  Expect(Expect const&) = delete;
  Expect& operator=(Expect const&) = delete;

  // The id of the innermost open scope, and how many are open, on this thread.
  static Exception::Id current() noexcept { return static_cast<Exception::Id>(state_ >> 32); }
  static uint32_t depth() noexcept { return depthOf(state_); }

 private:
  template <Exception::Id>
  friend class ExpectOf;
  // The depth in the low half of one word, the id in the high half: a scope saves, sets and
  // restores the thread's state in one move each, and the depth one deeper is a 32-bit add.
  static constexpr uint64_t pack(Exception::Id id, uint32_t depth) noexcept {
    return uint64_t(static_cast<uint32_t>(id)) << 32 | depth;
  }
  static constexpr uint32_t depthOf(uint64_t state) noexcept { return static_cast<uint32_t>(state); }

  uint64_t outer_;
  uint64_t open_;
  // Constant-initialised, so reaching it costs no initialisation check.
  static constinit thread_local uint64_t state_ __attribute__((tls_model("initial-exec")));
};

// The same scope for an id known at compile time, which keeps only the state it restores: the
// notification loops open one per run, and a word less to save is an instruction or two less a
// change.
template <Exception::Id kId>
class ExpectOf {
 public:
  ExpectOf() noexcept : outer_(Expect::state_) { reopen(); }
  ~ExpectOf() { close(); }
  void close() noexcept { Expect::state_ = outer_; }
  void reopen() noexcept { Expect::state_ = Expect::pack(kId, Expect::depthOf(outer_) + 1); }
  ExpectOf(ExpectOf const&) = delete;
  ExpectOf& operator=(ExpectOf const&) = delete;

 private:
  uint64_t outer_;
};

}  // namespace Kiv
