#include "simulators/drive/Machine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace drivesim {
namespace {

constexpr double kWordLimit = 16383;
constexpr double kDriveScale = 15000;
// The library's estimate divides the torque integral of the +-1000 r/min
// run by 41500 per direction; a unit ratio then needs this many torque
// words per r/min of speed change, over the inertia quotient / 5.818.
constexpr double kTorquePerRpm = 41500.0 / 2000.0;
constexpr double kQuotientDivisor = 5.818;

// Bilinear transform of (b2 s^2 + b1 s + b0) / (a2 s^2 + a1 s + a0).
struct Biquad {
    double b[3];
    double a[3];
};

Biquad bilinear(const double (&num)[3], const double (&den)[3], double k) {
    const auto map = [k](const double(&c)[3], double(&out)[3]) {
        out[0] = c[2] * k * k + c[1] * k + c[0];
        out[1] = 2 * c[0] - 2 * c[2] * k * k;
        out[2] = c[2] * k * k - c[1] * k + c[0];
    };
    Biquad q{};
    map(num, q.b);
    map(den, q.a);
    const double a0 = q.a[0];
    for (int i = 0; i < 3; ++i) {
        q.b[i] /= a0;
        q.a[i] /= a0;
    }
    return q;
}

// Direct form I of a biquad.
class Filter {
public:
    explicit Filter(const Biquad& q) : q_(q) {}
    double operator()(double x) {
        const double y = q_.b[0] * x + q_.b[1] * x1_ + q_.b[2] * x2_ - q_.a[1] * y1_ - q_.a[2] * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    Biquad q_;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A frequency in rad/s that the bilinear transform maps to `hz` exactly.
double prewarped(double hz, double sampleSeconds) {
    return 2 / sampleSeconds * std::tan(std::numbers::pi * hz * sampleSeconds);
}

}  // namespace

std::vector<std::int16_t> MachineResponse(const MachineSettings& m,
                                          const std::vector<std::int16_t>& excitation, double sampleSeconds) {
    const double k = 2 / sampleSeconds;
    // The rigid body with friction, wf / (s + wf).
    const double wf = prewarped(m.frictionHz, sampleSeconds);
    Filter body(bilinear({wf, 0, 0}, {wf, 1, 0}, k));
    // The two-mass machine, flat 1 at low frequencies.
    const double wr = prewarped(m.resonanceHz, sampleSeconds);
    const double wa = prewarped(m.antiResonanceHz, sampleSeconds);
    const double g = wr * wr / (wa * wa);
    Filter machine(bilinear({g * wa * wa, g * 2 * m.damping * wa, g}, {wr * wr, 2 * m.damping * wr, 1}, k));
    std::vector<std::int16_t> out(excitation.size());
    for (std::size_t i = 0; i < excitation.size(); ++i) {
        const double y = machine(body(excitation[i]));
        out[i] = static_cast<std::int16_t>(std::clamp(std::round(y * m.responseGain), -32768.0, 32767.0));
    }
    return out;
}

std::uint16_t TraceWord(double value, bool io) {
    const auto v = static_cast<int>(std::clamp(std::round(value), -kWordLimit, kWordLimit));
    return static_cast<std::uint16_t>((v & 0x7FFF) | (io ? 0x8000 : 0));
}

RunTraces InertiaRun(const MachineSettings& m, const std::vector<std::int16_t>& reference, bool reverse,
                     double speedScale, double quotient, double setPercent) {
    const double sign = reverse ? -1 : 1;
    const double ratio = 1 + m.loadInertiaPercent / 100;
    const double seen = ratio + m.mismatchBias * (ratio - (1 + setPercent / 100));
    const double torquePerRpm = kTorquePerRpm * kQuotientDivisor / quotient * seen;
    const std::size_t n = reference.size();
    RunTraces out{std::vector<std::uint16_t>(n), std::vector<std::uint16_t>(n)};
    for (std::size_t i = 0; i < n; ++i) {
        const double rpm = sign * reference[i] * speedScale / kDriveScale;
        const double next = i + 1 < n ? sign * reference[i + 1] * speedScale / kDriveScale : rpm;
        out.speed[i] = TraceWord(sign * reference[i], false);
        out.torque[i] = TraceWord(torquePerRpm * (next - rpm), false);
    }
    return out;
}

std::uint16_t TraceSample(const MachineSettings& m, int channel, int j, int samples) {
    double value = 0;
    for (const Sine& s : m.traceSines[channel])
        value += s.amplitude * std::sin(2 * std::numbers::pi * s.cycles * j / samples + s.phase);
    // IO channel 1 is on through the middle half, IO channel 2 toggles every 100 samples.
    const bool io = channel == 0 ? (j >= samples / 4 && j < 3 * samples / 4) : (j / 100) % 2 == 1;
    return TraceWord(value, io);
}

}  // namespace drivesim
