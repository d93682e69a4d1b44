/*
 * Forks a child joined to the caller by one socketpair per connection, and serves, reaps or kills
 * it afterwards. The sockets are made before the fork so that both processes inherit them; each
 * then closes the other's ends and wraps its own in connection objects. The two waiting methods
 * both reap the child, so only one of them is called per child.
 */
#include "tests/support/ProcessPair.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace HwMoxTest {

namespace {

int exitStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

// The first of connections is also held by connection, so both are dropped before the wait; a
// child that serves until its peer closes could otherwise keep waitpid from returning.
int ChildProcess::wait() {
  connection = nullptr;
  connections.clear();
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return exitStatus(status);
}

std::pair<int, bool> ChildProcess::waitOrKill(int timeoutMs) {
  connection = nullptr;
  connections.clear();
  auto const end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int status = 0;
  while (std::chrono::steady_clock::now() < end) {
    pid_t const r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) return {exitStatus(status), true};
    if (r < 0 && errno != EINTR) return {-1, true};
    ::usleep(1000);
  }
  ::kill(pid, SIGKILL);
  // A child that ended just before the kill is still unreaped, so its pid is still its own and its
  // real status comes back, paired with false.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return {exitStatus(status), false};
}

ChildProcess forkConnected(std::size_t n,
                           std::function<int(std::vector<Kiv::Ptr<Kiv::AttrLogConnection>>)> const& body) {
  std::vector<std::pair<int, int>> pairs;
  for (std::size_t i = 0; i < n; ++i) {
    int sv[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) Kiv::throwErrnoException(errno, "socketpair");
    pairs.emplace_back(sv[0], sv[1]);
  }
  pid_t const pid = ::fork();
  if (pid < 0) Kiv::throwErrnoException(errno, "fork");
  if (pid == 0) {
    int rc = 1;
    try {
      std::vector<Kiv::Ptr<Kiv::AttrLogConnection>> ends;
      // The fork copied both ends; a parent end left open in the child would keep it from seeing
      // end of file when the parent closes.
      for (auto [parentEnd, childEnd] : pairs) {
        ::close(parentEnd);
        ends.push_back(new Kiv::AttrLogConnection(Kiv::ScopedDescriptor(childEnd),
                                                  Kiv::AttrLogConnection::Side::kSecond, "parent"));
      }
      rc = body(std::move(ends));
    } catch (...) {
      rc = 2;
    }
    // _Exit runs no static destructors or atexit handlers, so the child does not go through the
    // test program's shutdown.
    std::_Exit(rc);
  }
  ChildProcess c;
  c.pid = pid;
  for (auto [parentEnd, childEnd] : pairs) {
    ::close(childEnd);
    c.connections.push_back(
        new Kiv::AttrLogConnection(Kiv::ScopedDescriptor(parentEnd), Kiv::AttrLogConnection::Side::kFirst, "child"));
  }
  if (!c.connections.empty()) c.connection = c.connections.front();
  return c;
}

ChildProcess forkConnected(std::function<int(Kiv::Ptr<Kiv::AttrLogConnection>)> const& body) {
  return forkConnected(1, [&](std::vector<Kiv::Ptr<Kiv::AttrLogConnection>> c) { return body(c.front()); });
}

bool serveUntil(Kiv::AttrLogConnection& c, std::function<bool()> const& done, int timeoutMs) {
  auto const end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (c.closed()) return done();
    auto const left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return done();
    short const out = c.wantsWrite() ? POLLOUT : 0;
    bool const one = c.readDescriptor() == c.writeDescriptor();
    pollfd fds[2] = {{c.readDescriptor(), short(POLLIN | (one ? out : 0)), 0}, {c.writeDescriptor(), out, 0}};
    // Polls for 50 ms at most, so a done() that changes without traffic on the socket is noticed
    // too.
    int const n = ::poll(fds, one ? 1 : 2, static_cast<int>(std::min<long>(left.count(), 50)));
    if (n < 0 && errno != EINTR) return done();
    c.readable();
    c.writable();
  }
  return true;
}

}  // namespace HwMoxTest
