#pragma once

#include <sys/types.h>

#include <filesystem>
#include <vector>

namespace kivo::testing {

// The KIVO_ROOT folder this test process runs under. It is made fresh before
// main() and removed at exit unless KIVO_KEEP_TEST_ROOT is set.
const std::filesystem::path& testRoot();

// Whether this process removes its root when it ends: it made the root (a
// child that a test started shares its parent's) and is not told to keep it.
bool removesTestRoot();

// Folder holding the built programs and libraries (<build>/bin).
std::filesystem::path binDir();

// The running processes of `program` under this test's root (started by
// the test or by what it runs, such as a server started on first use).
std::vector<pid_t> processesOf(const std::filesystem::path& program);

}  // namespace kivo::testing
