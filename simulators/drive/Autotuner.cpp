/*
 * Plays the drive's tuning as a fixed walk through a table of steps, with no clock behind it.
 * Command() starts, halts or ends the walk, StatusBits() reports the step reached, and Polled()
 * moves on by one, so the status reply must be built before Polled() is called. StatusData() then
 * looks one step back, to describe what that reply showed.
 */
#include "simulators/drive/Autotuner.h"

#include <iterator>
#include <string>

#include "simulators/drive/DriveModel.h"
#include "simulators/drive/HexText.h"

namespace drivesim {
namespace {

struct Step {
    int phase;
    const char* parameter;  // the parameter's last three digits; null outside phase 11
    char state;             // '1' in progress, '2' tuned
};

// step_ is the index into these rows, and the phase numbers are the values of Phase: 3 becomes the
// status bits 0x3000.
constexpr Step kSteps[] = {
    {1, nullptr, ' '}, {3, "1A4", '1'}, {3, "1A4", '2'}, {3, "1AC", '1'}, {3, "1AC", '2'}, {0, nullptr, ' '},
};
constexpr int kLastStep = static_cast<int>(std::size(kSteps)) - 1;
constexpr int kVibrationStep = 1;

constexpr std::uint8_t kStoreDone = 0xB4;
constexpr std::uint8_t kStoreError = 0xB3;

}  // namespace

void Autotuner::Command(const std::string& argument) {
    arguments_ += argument + ";";
    if (argument == "01") {
        step_ = 0;
        paused_ = false;
        vibrated_ = false;
    } else if (argument == "03" || argument == "05") {
        // Paused or stopped: idle until continued.
        paused_ = true;
    } else if (argument == "04" || argument == "07") {
        paused_ = false;
        vibrated_ = true;  // a continue gets past the vibration
        // A tuning that is not running or is already done starts over; one halted midway goes on
        // from the step it had reached.
        if (step_ < 0 || step_ == kLastStep) step_ = 0;
    } else if (argument == "06") {
        step_ = -1;
        model_.reportAtNextStatus(storeFails ? kStoreError : kStoreDone);
    } else if (argument == "08") {
        step_ = -1;
        cancelQueries_ = 0;
    }
}

Autotuner::Phase Autotuner::PhaseOfStep() const {
    if (step_ < 0 || paused_) return Phase::Idle;
    if (vibration && !vibrated_ && step_ == kVibrationStep) return Phase::Vibration;
    return static_cast<Phase>(kSteps[step_].phase);
}

std::uint16_t Autotuner::StatusBits() const {
    return static_cast<std::uint16_t>(static_cast<int>(PhaseOfStep()) << 12);
}

void Autotuner::Polled() {
    if (step_ < 0 || paused_ || PhaseOfStep() == Phase::Vibration) return;
    if (step_ < kLastStep) ++step_;
}

std::string Autotuner::StatusData() const {
    // The step just reported is the one the host asks about.
    const int shown = step_ > 0 ? step_ - 1 : 0;
    // Once the status reply for step 1 is out, step_ is 2 and row 1 is shown: '1', "1A4", then the
    // value.
    const Step& step = kSteps[shown];
    if (!step.parameter) return "0000" + toHex(0, 4);
    const auto address = static_cast<std::uint16_t>(std::stoi(step.parameter, nullptr, 16));
    return std::string(1, step.state) + step.parameter + toHex(model_.read(address).value_or(0), 4);
}

bool Autotuner::CancelBusy() {
    if (cancelQueries_ < 0) return false;
    // With cancelBusyQueries at 1, the first query answers busy and the second ends the cancel.
    if (cancelQueries_ < cancelBusyQueries) {
        ++cancelQueries_;
        return true;
    }
    cancelQueries_ = -1;
    return false;
}

int Autotuner::Count(const std::string& argument) const {
    int count = 0;
    // A logged two-digit argument takes three characters ("01;"), so an entry starts at a multiple
    // of 3.
    for (std::size_t at = arguments_.find(argument + ";"); at != std::string::npos;
         at = arguments_.find(argument + ";", at + 1))
        if (at % 3 == 0) ++count;
    return count;
}

}  // namespace drivesim
