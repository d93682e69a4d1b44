// Two processes joined by one attribute-log connection over a socketpair, and a poll loop that
// serves a connection until a condition holds.
//
//   auto child = HwMoxTest::forkConnected([](Kiv::Ptr<Kiv::AttrLogConnection> c) {
//     ... serve c, mirror, check ...; return 0;   // the child's exit status
//   });
//   child.connection->mount(config);
//   HwMoxTest::serveUntil(*child.connection, [&] { return ...; }, 5000);
//   EXPECT_EQ(child.wait(), 0);
//
// Several connections (a second log to move a tree onto, spares for a connection lost and made
// again) are made the same way: forkConnected(3, [](std::vector<Kiv::Ptr<Kiv::AttrLogConnection>> c) {...}).
#pragma once

#include <sys/types.h>

#include <functional>
#include <vector>

#include <hwmox/platform/kiv/attrlog/AttrLogConnection.h>

namespace HwMoxTest {

struct ChildProcess {
  pid_t pid = -1;
  Kiv::Ptr<Kiv::AttrLogConnection> connection;                // this process's end (side kFirst)
  std::vector<Kiv::Ptr<Kiv::AttrLogConnection>> connections;  // all of them, connection first
  // Closes this process's ends and waits for the child: its exit status, or 128 + the signal that
  // ended it.
  int wait();
  // Waits at most timeoutMs for the child to end by itself, then kills it; its status as wait()
  // gives it, and whether it ended by itself.
  std::pair<int, bool> waitOrKill(int timeoutMs);
};

// Forks; the child runs body with its end of the connection (side kSecond) and exits with its
// result, without returning into the caller's code.
ChildProcess forkConnected(std::function<int(Kiv::Ptr<Kiv::AttrLogConnection>)> const& body);
// The same with n connections, each over a socketpair of its own.
ChildProcess forkConnected(std::size_t n,
                           std::function<int(std::vector<Kiv::Ptr<Kiv::AttrLogConnection>>)> const& body);

// Polls the connection (reading, and writing while it wants to) until done() is true, the
// connection closes, or timeoutMs pass. Returns done().
bool serveUntil(Kiv::AttrLogConnection& c, std::function<bool()> const& done, int timeoutMs);

}  // namespace HwMoxTest
