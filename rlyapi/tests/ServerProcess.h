#pragma once

// The middleware server as a process of its own, for tests that reach it
// end to end: installed in the test's registry, started by the library on
// first use, and found by its process id.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace rlytest {

// Installs kivo-middleware (as its -RegServer would) and makes it end soon
// after its last client; a start, or a silence of the server, may take up
// to a minute.
void installServer();
// Starts the server as a client's first call would, with `environment` set
// on top of this process's, and waits (at most a minute) until it holds
// its place: the next call reaches it. Its process id, or 0.
pid_t startServer(const std::vector<std::pair<std::string, std::string>>& environment);
// The running servers of this test's root.
std::vector<pid_t> serverPids();
// Waits (at most a minute) until no server of this test's root runs.
bool waitForNoServer();
// Ends the one server that runs with `signal` and waits (at most a minute) until
// it has gone and this process's link to it has broken: the link's reader
// tells the library's calls so, and the next call starts a new server.
// False when not exactly one server ran, or it did not end in time.
bool endServer(int signal);

}  // namespace rlytest
