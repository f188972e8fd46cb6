/*
 * Keeps the frames of both directions in one list under a mutex. Access codes are masked before an
 * entry is stored, so no reader gets them, and readers receive copies that later additions leave
 * alone. Each addition wakes the waiting tests, which count again.
 */
#include "simulators/drive/FrameLog.h"

#include <algorithm>

namespace drivesim {
namespace {

constexpr std::string_view kWriteProtectRegister = "2004";

// The same write in a CompoWay/F frame: its value and the block check.
void maskCompoWayF(std::string& text) {
    constexpr std::string_view kWrite = "34040000000120040002";
    const std::size_t at = text.find(kWrite);
    // The 6 covers the four value digits and two more characters, the last of them the block
    // check.
    if (at == std::string::npos || text.size() < at + kWrite.size() + 6) return;
    const std::size_t value = at + kWrite.size();
    const std::string_view data = std::string_view(text).substr(value, 4);
    if (data == "0000" || data == "0001") return;
    std::fill_n(text.begin() + static_cast<std::ptrdiff_t>(value), 4, '*');
    text.back() = '*';
}

// A write to the write-protect register (op 1, or its refusals 5 and 9)
// carrying anything but the plain lock values: an access code.
void maskDriveFrame(std::string& text) {
    // Counted from the last W, so stray characters in front do not shift the fields: op at 2,
    // register at 3 to 6, data at 7 to 10, checksum at 11 and 12, which makes 13 characters.
    const std::size_t at = text.rfind('W');
    if (at == std::string::npos || text.size() - at < 13) return;
    const char op = text[at + 2];
    const std::string_view data = std::string_view(text).substr(at + 7, 4);
    if ((op != '1' && op != '5' && op != '9') || text.compare(at + 3, 4, kWriteProtectRegister) != 0 ||
        data == "0000" || data == "0001")
        return;
    // Six characters: the checksum goes too, since it depends on the digits hidden.
    std::fill_n(text.begin() + static_cast<std::ptrdiff_t>(at + 7), 6, '*');
}

std::string masked(std::string_view bytes) {
    std::string text(bytes);
    // An STX byte (02) marks a CompoWay/F frame.
    if (bytes.find('\x02') != std::string_view::npos)
        maskCompoWayF(text);
    else
        maskDriveFrame(text);
    return text;
}

}  // namespace

void FrameLog::add(Direction direction, std::string_view bytes) {
    {
        std::lock_guard lock(mutex_);
        entries_.push_back({direction, masked(bytes)});
    }
    added_.notify_all();
}

void FrameLog::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

std::vector<FrameLog::Entry> FrameLog::entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

std::vector<std::string> FrameLog::received() const {
    return bytesOf(Direction::Received);
}

std::vector<std::string> FrameLog::sent() const {
    return bytesOf(Direction::Sent);
}

std::vector<std::string> FrameLog::bytesOf(Direction direction) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> bytes;
    for (const Entry& e : entries_)
        if (e.direction == direction) bytes.push_back(e.bytes);
    return bytes;
}

bool FrameLog::waitForReceived(std::size_t count, std::chrono::milliseconds guard) const {
    std::unique_lock lock(mutex_);
    // Counts all received frames since the last clear(), so earlier ones can satisfy the wait at
    // once.
    return added_.wait_for(lock, guard, [&] {
        return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) {
                   return e.direction == Direction::Received;
               })) >= count;
    });
}

}  // namespace drivesim
