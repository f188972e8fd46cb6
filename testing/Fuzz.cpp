/*
 * Turns fuzz input into a file or text fields for a reader, and keeps the clean-up calls that the
 * driver runs after its last input. Those calls sit in one process-wide list without a lock, so
 * registering and running them must not overlap across threads.
 */
#include "testing/Fuzz.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "testing/TestRoot.h"

namespace kivo::testing {

std::filesystem::path fuzzFile(const uint8_t* data, size_t size, std::string_view name) {
    const std::filesystem::path folder = testRoot() / "fuzz-input";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / std::string(name);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // The stream's destructor flushes and closes the file on return, so the caller can read it at
    // once.
    return path;
}

std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> fuzzFields(const uint8_t* data, size_t size, size_t count) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> fields;
    // With count 2, "a\nb\nc" gives "a" and "b\nc"; a count of 0 still gives one field.
    while (fields.size() + 1 < count) {
        const size_t end = rest.find('\n');
        fields.emplace_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    fields.emplace_back(rest);
    return fields;
}

namespace {

std::vector<std::function<void()>>& fuzzEnds() {
    static std::vector<std::function<void()>> ends;
    return ends;
}

}  // namespace

void atFuzzEnd(std::function<void()> done) {
    fuzzEnds().push_back(std::move(done));
}

void runFuzzEnds() {
    auto& ends = fuzzEnds();
    while (!ends.empty()) {
        const std::function<void()> done = std::move(ends.back());
        // Removed before it runs, so that a call may itself register another, which then runs
        // next.
        ends.pop_back();
        done();
    }
}

void fuzzCheck(bool holds, std::string_view what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
    // Raises SIGABRT, on which the driver's handler saves the running input.
    std::abort();
}

}  // namespace kivo::testing
