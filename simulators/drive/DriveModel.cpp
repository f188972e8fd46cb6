/*
 * Keeps the simulated drive's state: its registers, servo, alarm, node, stored program and jog
 * motion. A register write goes through write(), which checks access, stores the value and lets
 * the command register run the function selected in the function register. Motion is not driven by
 * a timer: advanceMotion() works out the distance from the time since its last call. Code that
 * changes the servo, jog direction or jog speed must therefore advance the motion first, or the
 * time already passed is counted at the new speed.
 */
#include "simulators/drive/DriveModel.h"

#include <cmath>
#include <iterator>

#include "simulators/drive/HexText.h"

namespace drivesim {
namespace {

constexpr std::uint16_t kControl = 0x0000;  // Pn000
// 1000 words are 0x3E8, so the area at 0x3800 ends at 0x3BE7, just below the next one at 0x3C00.
constexpr int kTraceAreaWords = 1000;
constexpr std::uint16_t kTraceAreas[] = {0x3000, 0x3800, 0x3C00};
constexpr std::uint16_t kTraceSettings = 0x5000;
constexpr int kTraceSettingCount = 9;
// 2000 to 2006: function, command, release, rigidity, write protection,
// origin search done, vibration status.
constexpr int kFunctionRegisterCount = 7;
constexpr std::uint16_t kLockedValue = 1;

constexpr std::uint16_t kStatusServoOn = 1 << 2;

// Commands of register 2001.
constexpr std::uint16_t kCommandStop = 0;
constexpr std::uint16_t kCommandExecute = 1;
constexpr std::uint16_t kCommandForward = 2;
constexpr std::uint16_t kCommandReverse = 3;
constexpr std::uint16_t kCommandServo = 4;

// History capacities by bits 21-23 of the configuration word.
constexpr int kHistoryCapacities[] = {100, 180, 1024};

// The jog: its speed parameters, the motion variables it moves, and the
// position units a second at a jog speed of 1.
constexpr std::uint16_t kRotaryJogSpeed = 0x0304;
constexpr std::uint16_t kLinearJogSpeed = 0x0383;
constexpr int kActualPosition = 32;
constexpr int kActualSpeed = 35;
constexpr int kTargetSpeed = 36;
// With 10000 units to a revolution, a jog speed of 600 moves 100000 units a second.
constexpr double kRotaryUnitsPerSecond = 10000.0 / 60;  // a revolution a minute
constexpr double kLinearUnitsPerSecond = 1000.0;        // a millimetre a second

// These functions are over as soon as they are executed, and runCommand() then deselects them. The
// jog is not among them, since it must stay selected between its forward, reverse and stop
// commands.
bool isOneShot(std::uint16_t function) {
    switch (function) {
        case DriveModel::kFunctionResetDefaults:
        case DriveModel::kFunctionClearTraceback:
        case DriveModel::kFunctionAbsoluteEncoder:
        case DriveModel::kFunctionResetAlarm204:
        case DriveModel::kFunctionResetAlarm231:
        case DriveModel::kFunctionTrace:
        case DriveModel::kFunctionResetAlarm:
        case DriveModel::kFunctionDriveReset:
            return true;
        default:
            return false;
    }
}

}  // namespace

// The order matters: the catalog's parameters are defined first, because the node is read from
// Pn000 and the later steps define some registers only where the catalog has none. An access code
// that is not four hexadecimal digits is ignored, and accessCode_ keeps its initial value.
DriveModel::DriveModel(DriveIdentity identity, const DriveCatalog& catalog, std::string_view accessCode)
    : identity_(std::move(identity)), catalog_(catalog) {
    if (const auto code = accessCode.size() == 4 ? parseHex(accessCode) : std::nullopt)
        accessCode_ = static_cast<std::uint16_t>(*code);
    for (const ParameterDefinition& p : catalog.parameters())
        registers_.define(p.number, p.defaultValue, {false, true, p.needPassword, p.needRestart});
    if (!registers_.exists(kReplyChecksum)) registers_.define(kReplyChecksum, 1);
    node_ = configuredNode();
    registers_.defineArea(kFunction, kFunctionRegisterCount);
    registers_.define(kWriteProtect, kLockedValue);
    for (const std::uint16_t area : kTraceAreas) registers_.defineArea(area, kTraceAreaWords);
    registers_.defineArea(kTraceSettings, kTraceSettingCount);
    registers_.define(kStatus, 0, {.readOnly = true});
    // The bound is inclusive, so one register more than the traceback's entries is defined.
    for (int i = 0; i <= kTracebackLength; ++i)
        registers_.define(static_cast<std::uint16_t>(kTraceback + i), 0, {.readOnly = true});
    defineIdentification();
    functions_.DefineRegisters();
}

void DriveModel::defineIdentification() {
    // Read-only registers of their own; the catalog's parameters keep theirs.
    const auto define = [this](std::uint16_t address, std::uint16_t value) {
        if (!registers_.exists(address)) registers_.define(address, value, {.readOnly = true});
    };
    // Monitors: motor speed, speed and torque references and more.
    for (std::uint16_t address = 0x8001; address <= 0x8010; ++address) define(address, 0);
    // Online inertia, reference offsets, monitor zero and gain, current offsets.
    for (std::uint16_t address = 0x850B; address <= 0x8513; ++address) define(address, 0);
    define(0x0F07, 300);
    define(0x0F0C, 100);
    define(0x0E11, identity_.voltageCode);
    define(0x0E12, identity_.capacityCode);
    define(0x8514, identity_.motor);
    define(0x8515, identity_.motorCapacity);
    define(0x8516, identity_.encoder);
    define(0x8517, identity_.servoQmod);
    define(0x8518, identity_.servoFirmware);
    define(0x8519, identity_.encoderFirmware);
    define(0x8800, identity_.servoId);
    define(0x8801, identity_.optionId);
}

// The drive functions may supply the value for a read from the line; when they have none, the
// ordinary read answers. They are not asked about an address that does not exist.
std::optional<std::uint16_t> DriveModel::readFromLine(std::uint16_t address) {
    if (const auto value = registers_.exists(address) ? functions_.LineRead(address) : std::nullopt)
        return value;
    return read(address);
}

// Write protection and status are worked out from the flags, not from the register map, whose
// stored values for them do not follow the state.
std::optional<std::uint16_t> DriveModel::read(std::uint16_t address) const {
    if (!registers_.exists(address)) return std::nullopt;
    if (address == kWriteProtect) return unlocked_ ? 0 : kLockedValue;
    if (address == kStatus) return servoOn_ ? kStatusServoOn : 0;
    return registers_.value(address);
}

// An unknown address is NotAvailable, while one that exists but is read-only, or needs the unlock
// while the drive is locked, is Refused.
DriveModel::Access DriveModel::writable(std::uint16_t address) const {
    const RegisterMap::Traits* traits = registers_.traits(address);
    if (!traits) return Access::NotAvailable;
    if (traits->readOnly || (traits->needPassword && !unlocked_)) return Access::Refused;
    return Access::Done;
}

DriveModel::Access DriveModel::write(std::uint16_t address, std::uint16_t value) {
    const Access access = writable(address);
    if (access != Access::Done) return access;
    // The time up to now must count at the old settings: if the jog speed goes from 100 to 500
    // after two seconds, those two seconds are still moved at 100.
    advanceMotion();
    if (address == kWriteProtect) {
        // The plain unlock value lifts the protection as the access code
        // does: the drive library's unlock relies on it.
        unlocked_ = value == 0 || value == accessCode_;
        return Access::Done;
    }
    // This must compare before the new value is stored. Writing the value already held asks for no
    // restart; once set, the flag stays until resetDrive(), even if the old value is written back.
    if (registers_.traits(address)->needRestart && registers_.value(address) != value) needReset_ = true;
    // The previous function is kept because the store below may replace it, and both the check for
    // a changed function and Written() need it.
    const std::uint16_t function = registers_.value(kFunction).value_or(0);
    registers_.set(address, value);
    if (address == kCommand) runCommand(value);
    if (address == kFunction && value != function) endFunction();
    functions_.Written(address, value, function);
    return Access::Done;
}

// Bits 8 to 11 of Pn000 hold the node, so node 3 turns 0x0001 into 0x0301 and leaves the other
// digits alone. The node applies at once here, whereas write() only stores Pn000 and resetDrive()
// takes the node from it.
void DriveModel::setNode(int node) {
    const std::uint16_t control = registers_.value(kControl).value_or(0);
    const auto value = static_cast<std::uint16_t>((control & ~0x0F00) | (node & 0xF) << 8);
    if (registers_.exists(kControl))
        registers_.set(kControl, value);
    else
        registers_.define(kControl, value, {.parameter = true});
    node_ = node & 0xF;
}

int DriveModel::configuredNode() const {
    return (registers_.value(kControl).value_or(0) >> 8) & 0xF;
}

// Bit 1 is set only with neither emergency nor alarm. With the servo on and nothing else to
// report, the word is 0x0006.
std::uint16_t DriveModel::statusWord() const {
    const bool alarmed = alarm() != 0;
    std::uint16_t word = 0;
    if (emergency_) word |= 1 << 0;
    if (!emergency_ && !alarmed) word |= 1 << 1;
    if (servoOn_) word |= 1 << 2;
    if (alarmed) word |= 1 << 3;
    if (programRunning_) word |= 1 << 14;
    word |= autotuner_.StatusBits();
    if (needReset_) word |= 1 << 15;
    return word;
}

// Switching on is refused during an alarm, while switching off goes through. The call also drops
// the mark that the servo belongs to a function, so runCommand() sets that mark after calling
// here.
bool DriveModel::setServo(bool on) {
    if (on && alarm() != 0) return false;
    advanceMotion();
    servoOn_ = on;
    functionServo_ = false;
    return true;
}

// The direction is cleared before setServo() advances the motion, which relies on write() having
// already counted the time up to now.
void DriveModel::endFunction() {
    jogDirection_ = 0;
    if (functionServo_) setServo(false);
}

std::int32_t DriveModel::variable(int index) {
    advanceMotion();
    return variables_[index];
}

// Restarting the interval on the new clock keeps advanceMotion() from subtracting times of two
// different clocks. Time since the last advance on the old clock is not counted.
void DriveModel::setClock(std::function<Clock::time_point()> now) {
    now_ = std::move(now);
    movedAt_ = now_();
}

// The value has no sign, as the direction comes from jogDirection_. A drive without the parameter
// has speed 0 and does not move.
int DriveModel::jogSpeed() const {
    const bool linear = (identity_.configuration & 1) != 0;
    return registers_.value(linear ? kLinearJogSpeed : kRotaryJogSpeed).value_or(0);
}

void DriveModel::advanceMotion() {
    const Clock::time_point now = now_();
    const double seconds = std::chrono::duration<double>(now - movedAt_).count();
    // The time is taken over even when nothing moves, so that a standstill is not counted as
    // travel once the jog starts.
    movedAt_ = now;
    const int speed = servoOn_ ? jogDirection_ * jogSpeed() : 0;
    // After a stop, moving_ lets one more pass through, which sets the two speed variables to 0.
    if (speed == 0 && !moving_) return;
    moving_ = speed != 0;
    const bool linear = (identity_.configuration & 1) != 0;
    const double units =
        speed * (linear ? kLinearUnitsPerSecond : kRotaryUnitsPerSecond) * seconds + positionRest_;
    // The fraction is carried over, so frequent calls lose no distance. At rotary speed 1, 10 ms
    // are 1.667 units: 1 is added and 0.667 kept, and the next 10 ms make 2.333, adding 2.
    const double whole = std::trunc(units);
    positionRest_ = units - whole;
    // The position counts on past the ends of 32 bits, as a drive's counter does.
    const auto position = static_cast<std::uint32_t>(variables_[kActualPosition]) +
                          static_cast<std::uint32_t>(static_cast<std::int64_t>(whole));
    // The unsigned sum wraps without signed overflow: one unit past 2147483647 is -2147483648.
    variables_[kActualPosition] = static_cast<std::int32_t>(position);
    variables_[kActualSpeed] = speed;
    variables_[kTargetSpeed] = speed;
}

void DriveModel::raiseAlarm(std::uint16_t code) {
    advanceMotion();
    // Shifting runs from the oldest entry down, so each is copied before it is overwritten; the
    // oldest drops out and the first becomes free for the new code. The registers are set directly
    // because write() refuses read-only ones.
    for (int i = kTracebackLength - 1; i > 0; --i)
        registers_.set(static_cast<std::uint16_t>(kTraceback + i),
                       registers_.value(static_cast<std::uint16_t>(kTraceback + i - 1)).value_or(0));
    registers_.set(kTraceback, code);
    registers_.set(kCurrentAlarm, code);
    servoOn_ = functionServo_ = false;
    programRunning_ = false;
    jogDirection_ = 0;
}

std::uint16_t DriveModel::alarm() const {
    return registers_.value(kCurrentAlarm).value_or(0);
}

// Only the current alarm is cleared. The traceback keeps its entries, and the servo stays off
// until it is switched on again.
void DriveModel::resetAlarm() {
    registers_.set(kCurrentAlarm, 0);
}

int DriveModel::historyCapacity() const {
    // The default configuration 0x01400000 shifted right by 21 is 10, whose low three bits are 2,
    // giving 1024 lines. Bands 3 to 7 have no entry and fall back to 100.
    const std::uint32_t band = (identity_.configuration >> 21) & 7;
    return band < std::size(kHistoryCapacities) ? kHistoryCapacities[band] : kHistoryCapacities[0];
}

bool DriveModel::storeProgramLine(const NFrame& line) {
    // A line with the entry index of the last one replaces it, so sending it again takes no extra
    // room and works even when the program is full. Only the last line is compared.
    if (!program_.empty() && program_.back().entry == line.entry) {
        program_.back() = line;
        return true;
    }
    if (static_cast<int>(program_.size()) >= historyCapacity()) return false;
    program_.push_back(line);
    return true;
}

std::optional<std::uint8_t> DriveModel::takePendingReport() {
    // Copying an optional does not empty it, so the reset is what makes each report come out only
    // once.
    const auto report = pendingReport_;
    pendingReport_.reset();
    return report;
}

void DriveModel::runCommand(std::uint16_t command) {
    const std::uint16_t function = registers_.value(kFunction).value_or(0);
    // The direction is recorded even with the servo off; advanceMotion() moves nothing until the
    // servo is on.
    if (function == kFunctionJog) {
        if (command == kCommandForward) jogDirection_ = 1;
        if (command == kCommandReverse) jogDirection_ = -1;
        if (command == kCommandStop) jogDirection_ = 0;
    }
    if (command == kCommandServo) {
        // The command toggles the servo, but an alarm can refuse the switch-on, so the mark below
        // goes by the resulting servoOn_ and not by the request.
        setServo(!servoOn_);
        // Switched on while a drive function is selected, it is that
        // function's servo, which goes off as the function ends.
        functionServo_ = servoOn_ && function != 0;
        return;
    }
    if (command != kCommandExecute) return;
    runFunction(function);
    // Set directly, not through write(), so deselecting the function does not run endFunction().
    if (isOneShot(function)) registers_.set(kFunction, 0);
}

void DriveModel::runFunction(std::uint16_t function) {
    switch (function) {
        case kFunctionResetDefaults:
            registers_.restoreParameterDefaults();
            // The restored values may include Pn000, but node_ stays as it is until the drive is
            // reset.
            needReset_ = true;
            break;
        case kFunctionClearTraceback:
            // This empties the history only; the current alarm is cleared separately by the reset
            // functions below.
            for (int i = 0; i < kTracebackLength; ++i)
                registers_.set(static_cast<std::uint16_t>(kTraceback + i), 0);
            break;
        case kFunctionResetAlarm:
        case kFunctionResetAlarm204:
        case kFunctionResetAlarm231:
            resetAlarm();
            break;
        case kFunctionDriveReset:
            resetDrive();
            break;
        case kFunctionAbsoluteEncoder:
            ++absoluteEncoderResets_;
            break;
        default:
            // The trace ends at once; the trace areas keep what they hold.
            break;
    }
}

// Takes the node from Pn000 and drops servo, running program, jog and unlock. It does not touch
// the current alarm, the stored program lines or the position.
void DriveModel::resetDrive() {
    node_ = configuredNode();
    needReset_ = false;
    servoOn_ = functionServo_ = false;
    programRunning_ = false;
    unlocked_ = false;
    jogDirection_ = 0;
}

}  // namespace drivesim
