#pragma once

// The calls the controls of this process took, for tests that check what
// their host called (RecordedCalls.h reads them). One line per call:
//
//   IOTable.12(0, "[DEV]DEV:MX7G-H;") = TRUE
//
// shorts as numbers, texts quoted, empty variants as "empty"; the result
// TRUE, FALSE, or "refused" when the arguments did not fit the member. Only
// the latest kRecordedCalls calls are kept, so that a long-running program
// does not grow.
//
// Thread-safe.

#include <cstddef>
#include <string>
#include <vector>

namespace middleware::controls {

inline constexpr std::size_t kRecordedCalls = 256;

void recordCall(std::string line);
std::vector<std::string> recordedCalls();
void clearRecordedCalls();

}  // namespace middleware::controls

// The library's exports of the record, for RecordedCalls.h.
extern "C" {
// The lines, each ended by '\n', into buffer[0..size) with a NUL when they
// fit; returns the bytes they need without the NUL.
std::size_t KivoRecordedControlCalls(char* buffer, std::size_t size);
void KivoClearRecordedControlCalls();
}
