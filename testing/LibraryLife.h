#pragma once

// What a shared library leaves behind when it is unloaded: tests of libraries
// that a host loads and frees again check that nothing of them stays.

#include <chrono>
#include <cstddef>
#include <filesystem>

namespace kivo::testing {

// The threads of this process now.
std::size_t threadCount();
// The descriptors this process holds now.
std::size_t descriptorCount();

// Waits at most `guard` for the threads of this process to come back to
// `count`: a thread that has been joined may be listed for a moment longer.
bool threadCountReturnsTo(std::size_t count, std::chrono::milliseconds guard = std::chrono::seconds(5));

// The library at this path is still mapped into this process.
bool isResident(const std::filesystem::path& library);

}  // namespace kivo::testing
