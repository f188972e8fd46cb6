#pragma once

// The machine behind the simulated drive, as the servo drive library's
// tuning functions see it through the drive's trace areas:
// - the mechanical analysis excites it with a torque reference and records
//   its speed: a rigid body with viscous friction (the speed falls with the
//   frequency above the friction's corner) on a two-mass machine with one
//   resonance above one anti-resonance;
// - the inertia identification runs a speed profile and records torque and
//   speed: the speed follows the profile, the torque is the inertia times
//   the acceleration, in the scale the library's estimate takes it;
// - the data trace records a known sum of sines per analog channel and a
//   known pattern per IO channel.
// Pure functions of their arguments.

#include <cstdint>
#include <vector>

namespace drivesim {

struct Sine {
    double cycles;     // whole periods per trace
    double amplitude;  // in trace words
    double phase;      // radians
};

struct MachineSettings {
    double resonanceHz = 400;
    double antiResonanceHz = 200;
    double damping = 0.05;
    double frictionHz = 5;    // the corner above which the speed falls with the frequency
    double responseGain = 2;  // speed words per torque word below that corner
    // The load's inertia in percent of the motor's.
    double loadInertiaPercent = 200;
    // How much a wrongly set inertia ratio (Pn103) bends what a run shows:
    // the estimate settles over a few tries.
    double mismatchBias = 0.25;
    std::vector<Sine> traceSines[2] = {{{3, 4000, 0}, {17, 1500, 0.5}}, {{40, 2500, 0}}};
    // Where in the drive's ring the trace starts.
    int traceRingOffset = 337;
};

// The speed of the machine (words, saturated to 16 bits) to a torque
// excitation (words) sampled every `sampleSeconds`.
std::vector<std::int16_t> MachineResponse(const MachineSettings& machine,
                                          const std::vector<std::int16_t>& excitation, double sampleSeconds);

// A 15-bit trace word: the value's low 15 bits (saturated to +-16383), bit
// 15 the IO signal.
std::uint16_t TraceWord(double value, bool io);

struct RunTraces {
    std::vector<std::uint16_t> torque;
    std::vector<std::uint16_t> speed;
};
// A speed-controlled run of `reference` (speed words; reverse negates it)
// where a speed word is speedScale / 15000 r/min; `quotient` is the drive's
// rated torque over motor inertia (registers 0F07 / 0F0C), `setPercent` the
// inertia ratio the drive is set to (Pn103).
RunTraces InertiaRun(const MachineSettings& machine, const std::vector<std::int16_t>& reference, bool reverse,
                     double speedScale, double quotient, double setPercent);

// Sample j of `samples` of the data trace's analog channel 0 or 1 with its
// IO signal.
std::uint16_t TraceSample(const MachineSettings& machine, int channel, int j, int samples);

}  // namespace drivesim
