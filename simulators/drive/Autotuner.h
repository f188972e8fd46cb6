#pragma once

// The drive's own tuning, as far as the host sees it: coded request 91
// steers it (01 start, 03 pause, 04 continue, 05 stop, 06 keep the values,
// 07 one movement, 08 give them up), the status word shows its phase in
// bits 13 and 12, request 92 tells which parameter it tunes, and request
// 72 "17" whether a cancel has ended. The phases move on by one step at
// every status request, so a test follows them poll by poll:
//
//   01 tuning, 11 Pn1A4 in progress, 11 Pn1A4 tuned, 11 Pn1AC in progress,
//   11 Pn1AC tuned, 00 done
//
// Switches: `vibration` stops the tuning at its first parameter with phase
// 10 until a continue; `storeFails` answers the keep (06) with the store
// error 0xB3 instead of 0xB4; a cancel stays busy (-2) for `cancelBusyQueries`
// queries.

#include <cstdint>
#include <optional>
#include <string>

namespace drivesim {

class DriveModel;

class Autotuner {
public:
    explicit Autotuner(DriveModel& model) : model_(model) {}

    // Request 91 with its two-digit argument.
    void Command(const std::string& argument);
    // Bits 13 and 12 of the status word.
    std::uint16_t StatusBits() const;
    // After a status reply went out: the next step.
    void Polled();
    // The data of the answer to request 92: row state, the parameter's last
    // three digits, its value as four hexadecimal digits.
    std::string StatusData() const;
    // Whether a cancel is still under way (request 72 "17" answers -2).
    bool CancelBusy();

    bool vibration = false;
    bool storeFails = false;
    int cancelBusyQueries = 1;

    // How often each argument of request 91 came, for tests.
    int Count(const std::string& argument) const;

private:
    enum class Phase { Idle = 0, Tuning = 1, Vibration = 2, Parameter = 3 };
    Phase PhaseOfStep() const;

    DriveModel& model_;
    int step_ = -1;  // -1 not running; else the index of the steps above
    bool paused_ = false;
    bool vibrated_ = false;
    int cancelQueries_ = -1;  // -1 no cancel under way
    std::string arguments_;
};

}  // namespace drivesim
