#pragma once

// The middleware server as a process of its own, for tests that reach it
// end to end: installed in the test's registry, started by the library on
// first use, and found by its process id.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <vector>

namespace rlytest {

// Installs kivo-middleware (as its -RegServer would) and makes it end soon
// after its last client.
void installServer();
// The running servers of this test's root.
std::vector<pid_t> serverPids();
// Waits (at most 10 s) until no server of this test's root runs.
bool waitForNoServer();

}  // namespace rlytest
