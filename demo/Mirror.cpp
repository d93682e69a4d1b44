// The demo's mirror process.
#include "demo/Mirror.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "demo/GenericWalk.h"
#include <hwmox/platform/kiv/attrlog/AttrLogConnection.h>

namespace Demo {

namespace {

using Kiv::AttrLogConnection;
using Kiv::Ptr;

// The application's poll loop: serves the connection until done() holds (or 10 s pass).
bool serve(AttrLogConnection& c, std::function<bool()> const& done) {
  auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (c.closed() || std::chrono::steady_clock::now() > end) return done();
    pollfd fd{c.readDescriptor(), short(POLLIN | (c.wantsWrite() ? POLLOUT : 0)), 0};
    ::poll(&fd, 1, 50);
    c.readable();
    c.writable();
  }
  return true;
}

template <class T>
Ptr<T> orphan(AttrLogConnection& c, char const* name) {
  for (auto const& e : c.orphans()) {
    if (auto* t = dynamic_cast<T*>(e.ptr()); t && e->name().str() == name) return Ptr<T>(t);
  }
  return nullptr;
}

// What stays in the process that made it: the hardware implementations are not configuration and
// do not travel.
bool processLocal(Kiv::KivAttr const& a) { return a.name() == "hamImpl" || a.name() == "impl"; }

std::string print(Kiv::Entity& e) {
  std::ostringstream os;
  Ptr<Kiv::GenericIf> h = Kiv::KivType::genericIf(&e, true);
  if (!h) return "(no reflective handle for " + std::string(e.fullName().view()) + ")\n";
  printTree(os, *h, 0, &processLocal);
  return os.str();
}

std::vector<std::string> lines(std::string const& s) {
  std::vector<std::string> v;
  std::istringstream is(s);
  for (std::string l; std::getline(is, l);) v.push_back(l);
  return v;
}

// The mirror: serves its end until the source says it is done, then writes its printout.
int mirrorProcess(int socket, int report) {
  Ptr<AttrLogConnection> c =
      new AttrLogConnection(Kiv::ScopedDescriptor(socket), AttrLogConnection::Side::kSecond, "source");
  if (!serve(*c, [&] { return bool(orphan<Hardware::Mox::Config>(*c, "done")); })) return 1;
  Ptr<Hardware::Mox::Config> config = orphan<Hardware::Mox::Config>(*c, "config");
  Ptr<Hardware::Mox::Status> status = orphan<Hardware::Mox::Status>(*c, "status");
  if (!config || !status) return 2;
  std::string const text = print(*config) + print(*status);
  for (std::size_t at = 0; at < text.size();) {
    ssize_t const n = ::write(report, text.data() + at, text.size() - at);
    if (n <= 0) return 3;
    at += static_cast<std::size_t>(n);
  }
  return c->recordErrors() == 0 ? 0 : 4;
}

}  // namespace

bool mirrorToSecondProcess(Ptr<Hardware::Mox::Config> const& config, Ptr<Hardware::Mox::Status> const& status,
                           std::function<void()> const& changes) {
  int sv[2], report[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0 || ::pipe2(report, O_CLOEXEC) != 0) {
    std::perror("socketpair");
    return false;
  }
  std::cout.flush();
  pid_t const pid = ::fork();
  if (pid == 0) {
    ::close(sv[0]);
    ::close(report[0]);
    int rc = 5;
    try {
      rc = mirrorProcess(sv[1], report[1]);
    } catch (std::exception const& e) {
      std::fprintf(stderr, "mirror: %s\n", e.what());
    }
    std::_Exit(rc);
  }
  ::close(sv[1]);
  ::close(report[1]);
  Ptr<AttrLogConnection> c =
      new AttrLogConnection(Kiv::ScopedDescriptor(sv[0]), AttrLogConnection::Side::kFirst, "mirror");
  std::cout << "  process " << ::getpid() << " mounts the status and configuration trees on a socketpair to process "
            << pid << "\n";
  c->mount(status);  // first, so that each device's status reference resolves on the mirror
  c->mount(config);
  serve(*c, [&] { return !c->wantsWrite(); });
  std::cout << "  " << c->out()->records() << " records sent; now changing the source while the mirror follows\n";
  changes();
  serve(*c, [&] { return !c->wantsWrite(); });
  c->mount(new Hardware::Mox::Config("done"));
  std::string mirrored;
  int st = 0;
  bool exited = false;
  // Served until the mirror has read everything and reported.
  serve(*c, [&] {
    exited = exited || ::waitpid(pid, &st, WNOHANG) == pid;
    return exited;
  });
  char buf[4096];
  for (ssize_t n; (n = ::read(report[0], buf, sizeof buf)) > 0;) mirrored.append(buf, static_cast<std::size_t>(n));
  ::close(report[0]);
  if (!exited) ::waitpid(pid, &st, 0);
  std::cout << "  " << c->out()->records() << " records in all, " << c->recordErrors() << " refused\n";

  std::vector<std::string> const left = lines(print(*config) + print(*status)), right = lines(mirrored);
  std::size_t width = 0;
  for (std::string const& l : left) width = std::max(width, l.size());
  width = std::min<std::size_t>(width, 70);
  std::cout << "\n  " << std::string("source (this process)").append(width > 21 ? width - 21 : 0, ' ')
            << " | mirror (process " << pid << ")\n";
  bool equal = left.size() == right.size();
  for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
    std::string const l = i < left.size() ? left[i] : "", r = i < right.size() ? right[i] : "";
    std::string shown = l.substr(0, width);
    shown.append(width - shown.size(), ' ');
    bool const same = l == r;
    equal = equal && same;
    std::cout << "  " << shown << (same ? " | " : " X ") << r << "\n";
  }
  bool const ok = equal && WIFEXITED(st) && WEXITSTATUS(st) == 0;
  std::cout << "\n  the mirror is " << (ok ? "equal to the source" : "NOT equal to the source") << " (" << left.size()
            << " lines)\n";
  return ok;
}

}  // namespace Demo
