/*
 * Carries out the drive functions as reactions to register traffic. Written picks the action from
 * the function and command, and the results go back into the model's registers, where the host
 * reads them. Nothing here runs on a clock: LineRead counts down traceBusy_ and originCountdown_,
 * so a trace or origin search finishes after a number of polls. DefineRegisters has to run first
 * for the scale and cycle registers to exist, since setting a missing register does nothing.
 */
#include "simulators/drive/ServoFunctions.h"

#include <vector>

#include "simulators/drive/DriveModel.h"

namespace drivesim {
namespace {

constexpr std::uint16_t kFunction = 0x2000;
constexpr std::uint16_t kCommand = 0x2001;
constexpr std::uint16_t kRigidity = 0x2003;
constexpr std::uint16_t kOriginDone = 0x2005;
// Results go into the first two areas and the reference to play is taken from the third. With 1000
// words each they end at 33E7, 3BE7 and 3FE7, so they do not overlap.
constexpr std::uint16_t kAreas[] = {0x3000, 0x3800, 0x3C00};
constexpr int kAreaWords = 1000;
constexpr std::uint16_t kChannelSettings[2] = {0x5000, 0x5001};
constexpr std::uint16_t kSampling = 0x5002;
constexpr std::uint16_t kPretrigger = 0x5003;
constexpr std::uint16_t kTriggerIndex = 0x5006;
constexpr std::uint16_t kSamplingCycle = 0x8700;
constexpr std::uint16_t kTorqueScale = 0x8701;
constexpr std::uint16_t kSpeedScale = 0x8702;
constexpr std::uint16_t kSpareScale = 0x8703;
constexpr std::uint16_t kIdentifiedInertia = 0x850B;
constexpr std::uint16_t kReferenceOffsets[2] = {0x850C, 0x850D};
constexpr std::uint16_t kMonitorZero[2] = {0x850E, 0x850F};
constexpr std::uint16_t kMonitorGain[2] = {0x8510, 0x8511};
constexpr std::uint16_t kCurrentOffsets[2] = {0x8512, 0x8513};
constexpr std::uint16_t kInertiaRatio = 0x0103;
constexpr std::uint16_t kRatedTorque = 0x0F07;
constexpr std::uint16_t kMotorInertia = 0x0F0C;
// In the same order as the gains in setRigidity, which are paired with these by index.
constexpr std::uint16_t kRigidityParameters[] = {0x0100, 0x0101, 0x0102, 0x0111, 0x0112, 0x0401};

// Function codes of register 2000.
constexpr std::uint16_t kAnalysis = 0x2006;
constexpr std::uint16_t kTrace = 0x2000;
constexpr std::uint16_t kOriginSearch = 0x1003;
constexpr std::uint16_t kStoreInertia = 0x1007;
constexpr std::uint16_t kReferenceAuto = 0x1009;
constexpr std::uint16_t kSpeedManual = 0x100A;
constexpr std::uint16_t kTorqueManual = 0x100B;
constexpr std::uint16_t kMonitorZeroManual = 0x100C;
constexpr std::uint16_t kMonitorGainManual = 0x100D;
constexpr std::uint16_t kCurrentAuto = 0x100E;
constexpr std::uint16_t kCurrentManual = 0x100F;
constexpr std::uint16_t kNct = 0x1015;

// Commands of register 2001.
constexpr std::uint16_t kStop = 0;
constexpr std::uint16_t kExecute = 1;
constexpr std::uint16_t kUp = 2;
constexpr std::uint16_t kDown = 3;
constexpr std::uint16_t kChannel1 = 5;
constexpr std::uint16_t kChannel2 = 6;

// Trace channel codes of a speed-controlled run.
constexpr int kTorqueReference = 0;
constexpr int kMotorSpeed = 1;

}  // namespace

void ServoFunctions::DefineRegisters() {
    RegisterMap& r = model_.registers();
    // A register that already exists keeps its value, so settings changed after the first call do
    // not reach it through a second one.
    const auto define = [&r](std::uint16_t address, std::uint16_t value) {
        if (!r.exists(address)) r.define(address, value, {.readOnly = true});
    };
    define(kSamplingCycle, settings_.samplingCycle);
    define(kTorqueScale, settings_.torqueScale);
    define(kSpeedScale, settings_.speedScale);
    define(kSpareScale, 0);
}

std::uint16_t ServoFunctions::value(std::uint16_t address) const {
    return model_.registers().value(address).value_or(0);
}

void ServoFunctions::Written(std::uint16_t address, std::uint16_t written, std::uint16_t function) {
    if (address == kFunction) {
        // Writing register 2000 ends the busy reading of a trace, whichever function is chosen. A
        // running origin search survives only if its own code is written again.
        traceBusy_ = 0;
        if (written != kOriginSearch) originCountdown_ = -1;
        return;
    }
    // Rigidity is applied under any function, unlike the commands below.
    if (address == kRigidity) return setRigidity(written);
    if (address != kCommand) return;
    switch (function) {
        case kAnalysis:
            if (written == kUp || written == kDown) run(written == kDown);
            break;
        case kTrace:
            if (written == kExecute) takeTrace();
            break;
        case kOriginSearch:
            // Either direction restarts the count and clears the done flag, so a host cannot take
            // the result of an earlier search for this one.
            if (written == kUp || written == kDown) {
                originCountdown_ = settings_.originReads;
                model_.registers().set(kOriginDone, 0);
            }
            if (written == kStop) originCountdown_ = -1;
            break;
        case kNct:
            // The tuning is done at once.
            if (written == kExecute) model_.registers().set(kFunction, 0);
            break;
        case kStoreInertia:
            if (written == kExecute) model_.registers().set(kInertiaRatio, value(kIdentifiedInertia));
            break;
        case kReferenceAuto:
        case kCurrentAuto:
            // One command sets both offsets of the pair. The cast keeps the bits of a negative
            // setting: -7 is stored as FFF9.
            if (written == kExecute)
                for (int i = 0; i < 2; ++i) {
                    const bool reference = function == kReferenceAuto;
                    model_.registers().set(
                        reference ? kReferenceOffsets[i] : kCurrentOffsets[i],
                        static_cast<std::uint16_t>(reference ? settings_.referenceOffsets[i]
                                                             : settings_.currentOffsets[i]));
                }
            break;
        case kSpeedManual:
        case kTorqueManual:
            if (written == kUp || written == kDown)
                step(kReferenceOffsets[function == kSpeedManual ? 0 : 1], written == kUp ? 1 : -1);
            break;
        case kMonitorZeroManual:
        case kMonitorGainManual:
        case kCurrentManual: {
            // Choosing a channel and stepping it are separate writes, so the choice is remembered.
            // It is shared by these three functions and stays when the host changes from one to
            // another.
            if (written == kChannel1 || written == kChannel2) channel_ = written == kChannel1 ? 1 : 2;
            const std::uint16_t* registers = function == kMonitorZeroManual   ? kMonitorZero
                                             : function == kMonitorGainManual ? kMonitorGain
                                                                              : kCurrentOffsets;
            if (written == kUp || written == kDown) step(registers[channel_ - 1], written == kUp ? 1 : -1);
            break;
        }
        default:
            break;
    }
}

// Reads from the line have side effects here, so the drive's own reads must go through value
// instead or they would use up the counts.
std::optional<std::uint16_t> ServoFunctions::LineRead(std::uint16_t address) {
    // With traceReads 2, two reads of register 2000 report the trace code and the third gets
    // nullopt.
    if (address == kFunction && traceBusy_ > 0) {
        --traceBusy_;
        return kTrace;
    }
    // With originReads 3 the counter goes 3, 2, 1, 0 and the third read sets the flag. Both 0 and
    // -1 mean that no search is counting.
    if (address == kOriginDone && originCountdown_ > 0 && --originCountdown_ == 0)
        model_.registers().set(kOriginDone, 1);
    return std::nullopt;
}

void ServoFunctions::run(bool reverse) {
    // With the servo off nothing is recorded and neither run counter rises.
    if (!model_.servoOn()) return;
    std::vector<std::int16_t> reference(kAreaWords);
    // The words are taken as signed, so FFFF in the area is a reference of -1.
    for (int i = 0; i < kAreaWords; ++i) reference[i] = word(static_cast<std::uint16_t>(kAreas[2] + i));
    RegisterMap& r = model_.registers();
    const auto store = [&r](int area, const auto& words) {
        for (int i = 0; i < kAreaWords; ++i)
            r.set(static_cast<std::uint16_t>(kAreas[area] + i), static_cast<std::uint16_t>(words[i]));
    };
    // Only the low bytes select the signals, and both channels must match. Any other pair is
    // treated as a torque excitation.
    if ((value(kChannelSettings[0]) & 0xFF) == kTorqueReference &&
        (value(kChannelSettings[1]) & 0xFF) == kMotorSpeed) {
        const double motorInertia = value(kMotorInertia);
        // A motor inertia of 0 would divide by zero, so the quotient falls back to 1.
        const double quotient = motorInertia != 0 ? value(kRatedTorque) / motorInertia : 1;
        const RunTraces traces =
            InertiaRun(machine_, reference, reverse, value(kSpeedScale), quotient, value(kInertiaRatio));
        store(0, traces.torque);
        store(1, traces.speed);
        ++inertiaRuns_;
        return;
    }
    // Only the excitation is negated here, because InertiaRun takes the direction as an argument
    // and would otherwise reverse it twice.
    if (reverse)
        for (auto& w : reference) w = static_cast<std::int16_t>(-w);
    // The cycle is in microseconds: a sampling setting of 2 with a cycle of 125 gives 250e-6 s. A
    // 0 in either register gives the same 250e-6 s through the fallback below.
    const double sampleSeconds = value(kSampling) * value(kSamplingCycle) * 1e-6;
    store(1, MachineResponse(machine_, reference, sampleSeconds > 0 ? sampleSeconds : 250e-6));
    ++excitations_;
}

void ServoFunctions::takeTrace() {
    const int samples = model_.identity().servoId == 0 ? kAreaWords / 2 : kAreaWords;
    // The second modulo brings a negative offset into range: with 500 samples, -1 becomes 499 and
    // 337 stays 337.
    const int ring = ((machine_.traceRingOffset % samples) + samples) % samples;
    // Sample 0 lands at the ring offset and later ones wrap: with 500 samples and offset 337,
    // sample 163 goes to word 0.
    for (int c = 0; c < 2; ++c)
        for (int j = 0; j < samples; ++j)
            model_.registers().set(static_cast<std::uint16_t>(kAreas[c] + (ring + j) % samples),
                                   TraceSample(machine_, c, j, samples));
    // The trigger is given as a place in the ring, not a sample number: offset 337 and pretrigger
    // 200 make 537, stored as 37 of 500.
    model_.registers().set(kTriggerIndex, static_cast<std::uint16_t>((ring + value(kPretrigger)) % samples));
    traceBusy_ = settings_.traceReads;
    ++traces_;
}

// Steps wrap at 16 bits, so one step down from 0 stores FFFF, which is -1 as a signed word.
void ServoFunctions::step(std::uint16_t address, int by) {
    model_.registers().set(address, static_cast<std::uint16_t>(value(address) + by));
}

void ServoFunctions::setRigidity(std::uint16_t level) {
    // Other levels change no gains, and excluding 0 also protects the divisions below.
    if (level < 1 || level > 10) return;
    // The divisions drop the fraction: level 3 gives 55, 1833, 55, 100, 0 and 66.
    const std::uint16_t gains[] = {static_cast<std::uint16_t>(10 + 15 * level),
                                   static_cast<std::uint16_t>(500 + 4000 / level),
                                   static_cast<std::uint16_t>(10 + 15 * level),
                                   100,
                                   0,
                                   static_cast<std::uint16_t>(200 / level)};
    for (std::size_t i = 0; i < std::size(kRigidityParameters); ++i)
        model_.registers().set(kRigidityParameters[i], gains[i]);
}

}  // namespace drivesim
