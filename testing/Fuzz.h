#pragma once

// Support for fuzz entry points. Each reader of outside bytes has an entry
// point in its folder's tests/fuzz/, with the signature fuzzing engines call:
//
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
//
// and, where its set-up takes long (a program started, a server), that set-up
// in the one they call first, which the per-input time limit leaves out:
//
//   extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
//
// kivo_add_fuzz (cmake/KivoTargets.cmake) links it with FuzzDriver.cpp, which
// runs the corpus beside it as an ordinary test and, by hand, goes on with
// inputs made from the corpus for as long as it is told (--for <seconds>).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo::testing {

// Writes `size` bytes to a file called `name` in a folder of the test's root
// that each call empties first, and returns the file's path: for readers
// that take a path.
std::filesystem::path fuzzFile(const uint8_t* data, size_t size, std::string_view name);

// The bytes of a file, or an empty string when it cannot be read.
std::string fileBytes(const std::filesystem::path& path);

// The input as `count` fields: the first count - 1 lines (without their
// line feed) and whatever follows them; fields the input lacks are empty.
// For entry points that take several texts (a section, a key and a file).
std::vector<std::string> fuzzFields(const uint8_t* data, size_t size, size_t count);

// Runs `done` once the driver has run its last input, while the thread's
// message queue and the process's statics are still there: for entry points
// that keep state across inputs (a server, a library's instance), which must
// go before them. Last registered, first run.
void atFuzzEnd(std::function<void()> done);
// The driver's call.
void runFuzzEnds();

// Ends the run with `what` when `holds` is false: a read -> write -> read that
// did not give the same model, or a broken promise of the reader. The driver
// keeps the input that caused it.
void fuzzCheck(bool holds, std::string_view what);

}  // namespace kivo::testing
