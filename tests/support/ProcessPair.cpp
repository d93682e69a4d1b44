#include "tests/support/ProcessPair.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace HwMoxTest {

int ChildProcess::wait() {
  connection = nullptr;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

ChildProcess forkConnected(std::function<int(Kiv::Ptr<Kiv::AttrLogConnection>)> const& body) {
  int sv[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) Kiv::throwErrnoException(errno, "socketpair");
  pid_t const pid = ::fork();
  if (pid < 0) Kiv::throwErrnoException(errno, "fork");
  if (pid == 0) {
    ::close(sv[0]);
    int rc = 1;
    try {
      rc = body(
          new Kiv::AttrLogConnection(Kiv::ScopedDescriptor(sv[1]), Kiv::AttrLogConnection::Side::kSecond, "parent"));
    } catch (...) {
      rc = 2;
    }
    std::_Exit(rc);
  }
  ::close(sv[1]);
  ChildProcess c;
  c.pid = pid;
  c.connection =
      new Kiv::AttrLogConnection(Kiv::ScopedDescriptor(sv[0]), Kiv::AttrLogConnection::Side::kFirst, "child");
  return c;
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
    int const n = ::poll(fds, one ? 1 : 2, static_cast<int>(std::min<long>(left.count(), 50)));
    if (n < 0 && errno != EINTR) return done();
    c.readable();
    c.writable();
  }
  return true;
}

}  // namespace HwMoxTest
