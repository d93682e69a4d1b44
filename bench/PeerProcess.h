// A second process for the benchmarks that mirror into one: it has one end of a socketpair and a
// pipe on which it says "arrived" (one byte) when what it waits for has come.
//
//   Peer peer = Peer::start([](int socket, int ack) { ... read socket ...; acknowledge(ack); });
//   ... write to peer.socket ...
//   peer.awaitAck();            // or: while (!peer.acknowledged()) ...
//   peer.stop();
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <time.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace HwMoxBench {

struct Peer {
  pid_t pid = -1;
  int socket = -1;
  int ack = -1;

  static Peer start(std::function<void(int socket, int ack)> const& body) {
    int sv[2], ap[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0 || ::pipe2(ap, O_CLOEXEC) != 0) std::abort();
    pid_t const pid = ::fork();
    if (pid < 0) std::abort();
    if (pid == 0) {
      ::close(sv[0]);
      ::close(ap[0]);
      body(sv[1], ap[1]);
      std::_Exit(0);
    }
    ::close(sv[1]);
    ::close(ap[1]);
    return Peer{pid, sv[0], ap[0]};
  }
  // Waits for one acknowledgement, calling serve() whenever the socket has bytes for it, or may take
  // more while wantsWrite() says there is more to write.
  void awaitAck(std::function<void()> const& serve = nullptr, std::function<bool()> const& wantsWrite = nullptr) const {
    for (;;) {
      // Room to write is waited for only while there is something to write: a socket with room
      // would wake the wait at once, and the sender would spin beside its peer.
      short const events = short(POLLIN | (wantsWrite && wantsWrite() ? POLLOUT : 0));
      pollfd fds[2] = {{ack, POLLIN, 0}, {socket, serve ? events : short(0), 0}};
      ::poll(fds, serve ? 2 : 1, 1000);
      if (fds[0].revents & (POLLIN | POLLHUP)) {  // a peer that ended without answering: abort
        char c;
        if (::read(ack, &c, 1) == 1) return;
        std::abort();
      }
      if (serve) serve();
    }
  }
  // Takes one acknowledgement if there is one, without waiting.
  bool acknowledged() const {
    pollfd fd{ack, POLLIN, 0};
    if (::poll(&fd, 1, 0) <= 0) return false;
    char c;
    return ::read(ack, &c, 1) == 1;
  }
  void stop() {
    if (socket >= 0) ::close(socket);
    ::close(ack);
    int status;
    ::waitpid(pid, &status, 0);
  }
};

inline void acknowledge(int ack) {
  char const c = 1;
  if (::write(ack, &c, 1) != 1) std::_Exit(3);
}

// Writes all of p[0..n) to fd (a peer's report on its acknowledgement pipe, say).
inline void say(int fd, void const* p, std::size_t n) {
  auto const* b = static_cast<char const*>(p);
  while (n > 0) {
    ssize_t const w = ::write(fd, b, n);
    if (w <= 0) std::_Exit(3);
    b += w;
    n -= static_cast<std::size_t>(w);
  }
}

// Sends all of p[0..n) on a socket, waiting while it is full.
inline void writeAll(int fd, uint8_t const* p, std::size_t n) {
  while (n > 0) {
    ssize_t const w = ::send(fd, p, n, MSG_NOSIGNAL);
    if (w < 0) {
      if (errno == EINTR) continue;
      std::abort();
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

// Reads exactly n bytes from fd; false when it ends first.
inline bool hear(int fd, void* p, std::size_t n) {
  auto* b = static_cast<char*>(p);
  while (n > 0) {
    ssize_t const r = ::read(fd, b, n);
    if (r <= 0) return false;
    b += r;
    n -= static_cast<std::size_t>(r);
  }
  return true;
}

// The CPU time of this process (user and system) or of this thread, in nanoseconds.
inline uint64_t cpuNanos(clockid_t clock = CLOCK_PROCESS_CPUTIME_ID) {
  timespec t;
  ::clock_gettime(clock, &t);
  return uint64_t(t.tv_sec) * 1000000000u + uint64_t(t.tv_nsec);
}

// What a mirroring peer reports after its acknowledgement: the CPU time it spent mirroring, and
// the heap its mirror keeps (bench/AllocationCounter.h): bytes and blocks, from before its
// connection was made to the moment it answered; a digest of its tree where it has one.
struct MirrorReport {
  uint64_t cpuNanos = 0;
  int64_t bytes = 0;
  int64_t blocks = 0;
  uint64_t digest = 0;
  // Of the CPU time, the kernel's share, and the minor page faults in the same span (getrusage).
  uint64_t systemNanos = 0;
  uint64_t minorFaults = 0;
};

// The kernel's CPU time of this process and its minor page faults so far.
struct KernelShare {
  uint64_t systemNanos = 0;
  uint64_t minorFaults = 0;
};
inline KernelShare kernelShare() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return {uint64_t(u.ru_stime.tv_sec) * 1000000000u + uint64_t(u.ru_stime.tv_usec) * 1000u, uint64_t(u.ru_minflt)};
}

// A peer that is this program made again by exec rather than a forked copy: a forked copy would
// share the sender's pages, and every page the sender writes afterwards would be copied first, a
// cost a real peer does not bring. It is started by posix_spawn, which runs the new program without
// copying this process's page tables: a fork followed by exec would still mark every page of the
// sender's copy-on-write, and the sender's first write to each of them afterwards (the first
// reference taken on each entity of its tree, say) would fault. The peer's role, its two
// descriptors and a count travel in the environment variable env; the new process finds them with
// peerRoleIn before any benchmark runs. Returns once the peer is loaded and says it is ready, so
// that its start is not timed.
inline Peer execPeer(char const* env, char role, std::size_t total = 0) {
  int sv[2], ap[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0 || ::pipe2(ap, O_CLOEXEC) != 0) std::abort();
  int const s = ::dup(sv[1]), a = ::dup(ap[1]);  // without close-on-exec: the peer keeps these
  if (s < 0 || a < 0) std::abort();
  std::string const name(env);
  std::string const mine = name + "=" + std::string(1, role) + " " + std::to_string(s) + " " + std::to_string(a) +
                           " " + std::to_string(total);
  std::vector<char*> envp;
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, name.c_str(), name.size()) != 0 || (*e)[name.size()] != '=') envp.push_back(*e);
  }
  envp.push_back(const_cast<char*>(mine.c_str()));
  envp.push_back(nullptr);
  char arg0[] = "hwmox-bench-peer";
  char* argv[] = {arg0, nullptr};
  pid_t pid = -1;
  if (::posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, envp.data()) != 0) std::abort();
  for (int fd : {s, a, sv[1], ap[1]}) ::close(fd);
  Peer peer{pid, sv[0], ap[0]};
  peer.awaitAck();
  return peer;
}

// In a process made by execPeer: its role, socket, acknowledgement pipe and count, after saying it
// is ready. False in the benchmark's own process.
struct PeerRole {
  char role = 0;
  int socket = -1;
  int ack = -1;
  unsigned long long total = 0;
};
inline bool peerRoleIn(char const* env, PeerRole& r) {
  char const* v = std::getenv(env);
  if (!v) return false;
  if (std::sscanf(v, "%c %d %d %llu", &r.role, &r.socket, &r.ack, &r.total) != 4) std::_Exit(6);
  acknowledge(r.ack);  // ready
  return true;
}

}  // namespace HwMoxBench
