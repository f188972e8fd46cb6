/*
 * Holds one process-wide queue of lines behind a mutex. Readers get a copy made under the lock, so
 * the C export builds its text from a snapshot while other threads go on recording.
 */
#include "middleware/controls/CallRecord.h"

#include <cstring>
#include <deque>
#include <mutex>

namespace middleware::controls {
namespace {

struct Record {
    std::mutex lock;
    std::deque<std::string> lines;
};

Record& record() {
    static Record r;
    return r;
}

}  // namespace

void recordCall(std::string line) {
    Record& r = record();
    std::lock_guard guard(r.lock);
    r.lines.push_back(std::move(line));
    // One line is added per call, so removing one is enough: the 257th push drops the oldest.
    if (r.lines.size() > kRecordedCalls) r.lines.pop_front();
}

std::vector<std::string> recordedCalls() {
    Record& r = record();
    std::lock_guard guard(r.lock);
    return {r.lines.begin(), r.lines.end()};
}

void clearRecordedCalls() {
    Record& r = record();
    std::lock_guard guard(r.lock);
    r.lines.clear();
}

}  // namespace middleware::controls

extern "C" std::size_t KivoRecordedControlCalls(char* buffer, std::size_t size) {
    std::string text;
    for (const std::string& line : middleware::controls::recordedCalls()) text += line + '\n';
    // The strict comparison leaves room for the NUL: 10 bytes of text need a size of 11. Otherwise
    // the buffer stays untouched and the caller learns the length from the result.
    if (buffer && text.size() < size) std::memcpy(buffer, text.c_str(), text.size() + 1);
    return text.size();
}

extern "C" void KivoClearRecordedControlCalls() {
    middleware::controls::clearRecordedCalls();
}
