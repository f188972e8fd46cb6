#pragma once

// Motor definition files (".KSM", INI text) live in the folder Motors of the
// writable program folder, one sub-folder per motor series ([GENERAL]
// MOTOR_SERIES of the file), where the set-up wizard looks for them.

#include <QString>

inline constexpr const char* kMotorsFolder = "Motors";
inline constexpr const char* kUnknownMotorSeries = "Unknown";

// The sub-folder for a series: the series itself when it is one plain folder
// name, else "Unknown". A series read from a file must not lead the import
// out of the Motors folder ("..", separators, an absolute path).
QString MotorSeriesFolder(const QString& series);
