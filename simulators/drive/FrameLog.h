#pragma once

// Every frame the simulated drive received (each line up to its carriage
// return, exactly as it came, stray characters included) and every reply it
// sent (exactly as sent, faults included), in order, for tests to compare.
// A value written to the write-protect register 2004 other than the plain
// lock values 0000 and 0001 is an access code: its digits and the checksum
// are logged as '*' (in a CompoWay/F frame its digits and the block check).
//
// Thread-safe: the serving thread adds while a test reads and waits.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace drivesim {

class FrameLog {
public:
    enum class Direction { Received, Sent };
    struct Entry {
        Direction direction;
        std::string bytes;
        bool operator==(const Entry&) const = default;
    };

    void add(Direction direction, std::string_view bytes);
    void clear();

    std::vector<Entry> entries() const;
    // The bytes of the entries of one direction.
    std::vector<std::string> received() const;
    std::vector<std::string> sent() const;

    // Waits until the log holds at least `count` received frames; false when
    // `guard` passes first.
    bool waitForReceived(std::size_t count, std::chrono::milliseconds guard) const;

private:
    std::vector<std::string> bytesOf(Direction direction) const;

    mutable std::mutex mutex_;  // guards entries_
    mutable std::condition_variable added_;
    std::vector<Entry> entries_;
};

}  // namespace drivesim
