#pragma once

// The drive's inside: its registers with their meanings, its state flags,
// its alarm, its stored program and its program variables. Requests from the
// line reach it through RegisterCommands and CodedCommands; tests and the
// simulator program change it directly to set up a situation.
//
// Registers:
//   0XXX        parameter PnXXX of the catalog (default, unlock and restart
//               needs from the catalog); digit 2 of Pn000 is the drive's
//               node, taken at a drive reset
//   02C6        whether the host is to check reply checksums (every reply
//               carries one either way; also parameter Pn2C6; 1 unless the
//               catalog says otherwise)
//   2000        drive function selected; 2001 := 1 runs it (the one-shot
//               functions then end and 2000 reads 0 again), 2001 := 4
//               switches the servo on or off; while the jog (1002) is
//               selected 2001 := 2 jogs forward, 3 in reverse, 0 stops.
//               Another value written into 2000 (0: none) ends the
//               function selected: its jog stops, and a servo that its
//               2001 := 4 switched on goes off (one switched on otherwise
//               stays on).
//               A jog with the servo on moves the motor at the jog speed
//               (Pn304 r/min, or Pn383 mm/s for a linear motor): variable
//               32 (position) counts 10000 units a revolution (1000 a
//               millimetre), 35 and 36 (actual and target speed) show the
//               jog speed with its sign
//   2001-2003, 2005, 2006   plain registers of the function family
//   2004        write protection: reads 1 while protected, 0 while not;
//               writing the access code or 0 lifts it, anything else sets it;
//               never written in a block
//   3000, 3800, 3C00        trace areas of 1000 words (plain memory for now)
//   5000-5008   trace and excitation settings (plain)
//   8100        status: bit 2 servo on (read only)
//   8500-8509   alarm traceback, newest first; 850A current alarm (read only)
//   850B-8513   online inertia, offsets and gains of the adjustments (read only)
//   0E11, 0E12, 8514-8519, 8800, 8801   identification (read only, from
//               the identity); none of these replaces a catalog parameter
//   0F07, 0F0C  inputs of the inertia quotient (read only, unless the
//               catalog has them as parameters PnF07 and PnF0C)
//   8001-8010   monitors (read only; tests set them)
//   the drive's own tuning (coded requests 91, 92, 72 "17"): Autotuner.h
//   the functions of the servo drive library's tuning, their registers
//   (2003, 2005, 2006, 8700-8703) and what they do to the trace areas:
//   ServoFunctions.h

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "simulators/drive/Autotuner.h"
#include "simulators/drive/CamTable.h"
#include "simulators/drive/DriveCatalog.h"
#include "simulators/drive/DriveIdentity.h"
#include "simulators/drive/NFrame.h"
#include "simulators/drive/RegisterMap.h"
#include "simulators/drive/ServoFunctions.h"

namespace drivesim {

class DriveModel {
public:
    static constexpr std::uint16_t kReplyChecksum = 0x02C6;
    static constexpr std::uint16_t kFunction = 0x2000;
    static constexpr std::uint16_t kCommand = 0x2001;
    static constexpr std::uint16_t kWriteProtect = 0x2004;
    static constexpr std::uint16_t kStatus = 0x8100;
    static constexpr std::uint16_t kTraceback = 0x8500;
    static constexpr int kTracebackLength = 10;
    static constexpr std::uint16_t kCurrentAlarm = 0x850A;

    // Drive function codes of register 2000 that the model carries out.
    static constexpr std::uint16_t kFunctionJog = 0x1002;
    static constexpr std::uint16_t kFunctionResetDefaults = 0x1005;
    static constexpr std::uint16_t kFunctionClearTraceback = 0x1006;
    static constexpr std::uint16_t kFunctionAbsoluteEncoder = 0x1008;
    static constexpr std::uint16_t kFunctionResetAlarm204 = 0x1013;
    static constexpr std::uint16_t kFunctionResetAlarm231 = 0x1014;
    static constexpr std::uint16_t kFunctionTrace = 0x2000;
    static constexpr std::uint16_t kFunctionResetAlarm = 0x2001;
    static constexpr std::uint16_t kFunctionDriveReset = 0x2005;

    enum class Access { Done, Refused, NotAvailable };

    // `accessCode`: four hexadecimal digits.
    DriveModel(DriveIdentity identity, const DriveCatalog& catalog, std::string_view accessCode);

    // A register as the line reads it; nullopt when it does not exist.
    std::optional<std::uint16_t> read(std::uint16_t address) const;
    // A read from the line: as read(), after the drive functions have seen it.
    std::optional<std::uint16_t> readFromLine(std::uint16_t address);
    // A write from the line, with its effects.
    Access write(std::uint16_t address, std::uint16_t value);
    // Whether a write from the line would be taken, without writing.
    Access writable(std::uint16_t address) const;

    RegisterMap& registers() { return registers_; }
    ServoFunctions& functions() { return functions_; }
    Autotuner& autotuner() { return autotuner_; }
    const RegisterMap& registers() const { return registers_; }
    DriveIdentity& identity() { return identity_; }
    const DriveIdentity& identity() const { return identity_; }
    bool knowsCommand(int opCode) const { return catalog_.hasCommand(opCode); }

    // The node digit the drive answers to: digit 2 of Pn000 as it was at
    // the last drive reset (Pn000 takes effect after a restart).
    int node() const { return node_; }
    // Sets digit 2 of Pn000 and takes it at once.
    void setNode(int node);
    bool unlocked() const { return unlocked_; }

    // The status word of status replies: bit 0 emergency, 1 servo ready,
    // 2 servo on, 3 alarm, 12 and 13 the tuning's phase (Autotuner.h),
    // 14 program running, 15 reset needed.
    std::uint16_t statusWord() const;
    bool servoOn() const { return servoOn_; }
    // Switching on fails (false) while an alarm is raised.
    bool setServo(bool on);
    void setEmergency(bool on) { emergency_ = on; }
    void setProgramRunning(bool running) { programRunning_ = running; }

    // Raises an alarm: it becomes the current alarm and the newest traceback
    // entry; the servo goes off.
    void raiseAlarm(std::uint16_t code);
    std::uint16_t alarm() const;
    void resetAlarm();

    // A store report (0xB0 to 0xBF) that the next status request gets in
    // place of its plain status reply.
    void reportAtNextStatus(std::uint8_t code) { pendingReport_ = code; }
    std::optional<std::uint8_t> takePendingReport();

    // The stored program: its lines in the order the download sent them.
    // A line sent again with the entry index of the last one (a resend)
    // takes its place; a line beyond the history capacity is refused.
    const std::vector<NFrame>& program() const { return program_; }
    bool storeProgramLine(const NFrame& line);
    void clearProgram() { program_.clear(); }
    // Lines the drive keeps: bits 21-23 of the configuration word.
    int historyCapacity() const;

    // The cam table received through the cam steps and kept by the store.
    CamTable& camTable() { return camTable_; }

    // The jog while its function is selected: +1 forward, -1 reverse, 0 none.
    int jogDirection() const { return jogDirection_; }
    // How often the absolute encoder set-up (1008) has run.
    int absoluteEncoderResets() const { return absoluteEncoderResets_; }
    // Program variables by index; 0 until written.
    std::map<int, std::int32_t>& variables() { return variables_; }
    // A variable as the line reads it, the jog's motion brought up to now.
    std::int32_t variable(int index);

    using Clock = std::chrono::steady_clock;
    // What the motion is timed by; tests give a clock of their own.
    void setClock(std::function<Clock::time_point()> now);

private:
    // Moves a jogged motor on by the time since the last step, before
    // anything that may change the jog is taken. The motion variables stay
    // as they are (a test may set them) while nothing moves.
    void advanceMotion();
    int jogSpeed() const;
    void defineIdentification();
    void runCommand(std::uint16_t command);
    void runFunction(std::uint16_t function);
    // Another value was written into 2000.
    void endFunction();
    void resetDrive();
    int configuredNode() const;

    DriveIdentity identity_;
    DriveCatalog catalog_;
    std::optional<std::uint16_t> accessCode_;
    RegisterMap registers_;
    ServoFunctions functions_{*this};
    Autotuner autotuner_{*this};
    int node_ = 0;
    bool unlocked_ = false;
    bool servoOn_ = false;
    bool functionServo_ = false;  // the servo is on by the selected function's 2001 := 4
    bool emergency_ = false;
    bool programRunning_ = false;
    bool needReset_ = false;
    std::optional<std::uint8_t> pendingReport_;
    std::vector<NFrame> program_;
    CamTable camTable_;
    int jogDirection_ = 0;
    int absoluteEncoderResets_ = 0;
    std::map<int, std::int32_t> variables_;
    std::function<Clock::time_point()> now_ = Clock::now;
    Clock::time_point movedAt_ = Clock::now();
    bool moving_ = false;
    double positionRest_ = 0;  // the part of a position unit not counted yet
};

}  // namespace drivesim
