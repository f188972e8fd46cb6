#pragma once

#include <filesystem>

namespace kivo::testing {

// The KIVO_ROOT folder this test process runs under. It is made fresh before
// main() and removed at exit unless KIVO_KEEP_TEST_ROOT is set.
const std::filesystem::path& testRoot();

// Folder holding the built programs and libraries (<build>/bin).
std::filesystem::path binDir();

}  // namespace kivo::testing
