#pragma once

// The gains of a fast tuning, and the starting gains of a fine tuning,
// computed from the load's inertia ratio and three motor values the drive
// reports. Window-free: the tuning dialog gathers the inputs, limits each
// result to its catalog range and writes them.
//
// Every truncation goes through Truncate16, so that a value outside 16 bits
// gives its low 16 bits instead of undefined behaviour; inputs for which a
// truncated value is not finite (a rated value of 0 makes the gain
// infinite) give no gains at all, so that nothing is written to the drive.

#include <QString>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

struct GainInputs {
    short nInertiaRatio = 0;  // a, % of the motor's inertia
    uint16_t nRegF07 = 0;     // b
    uint16_t nRegF0C = 0;     // c
    uint16_t nRegF15 = 0;     // e, linear motors only
    bool bLinear = false;
    bool bEncoderFlag = false;  // F
};

// One result: the register (four hexadecimal digits) and its value.
struct GainResult {
    QString strRegister;
    uint16_t nValue = 0;
};

// F: 0 when the second digit of 0190 is "0" and the 8516 text has no "0D"
// from its second character on; otherwise 1.
bool EncoderFlag(const QString& reg0190, const QString& reg8516);

// Truncates toward zero and keeps the low 16 bits, as a signed number;
// nullopt for a value that is not finite.
std::optional<int16_t> Truncate16(double value);

// The 28 computed registers (01BB ... 02CB, without the inertia ratio), in
// the order they are written; the choices of the set-up (fine tuning,
// OCA) applied. Nullopt when an input gives no finite gain.
std::optional<std::vector<GainResult>> ComputeGains(const GainInputs& in, bool bFast, bool bOCA);

// Limits `value` to [nMin, nMax], all compared as unsigned 16-bit numbers.
uint16_t ClampToLimits(uint16_t value, uint16_t nMin, uint16_t nMax);
