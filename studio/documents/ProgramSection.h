#pragma once

// The motion program's section of a project file, [Program]: one key per
// line, "1", "2", ... in program order, each value the command's name
// followed by a comma and the text of each of its arguments ("MOVE,1000,0,0").
//
// A value is read with a comma as separator when it holds one anywhere and
// with a blank otherwise; an empty piece between two separators is an empty
// argument, a separator at the end adds none. Its name must be the exact
// name of a catalog command (letter case counts); the line then takes the
// command's definition and as many arguments as the command has, those the
// value lacks empty, those beyond the line's room dropped, each cut to the
// room of an argument.
//
// Bytes only: the document reads and writes the file through the profile
// functions.

#include <QString>
#include <optional>

#include "studio/catalog/CommandCatalog.h"
#include "studio/catalog/ProgramLine.h"

inline constexpr const char* kProgramSection = "Program";
// A value is read up to this many characters.
inline constexpr int kProgramValueLength = 511;

// The line a value of the section describes; nullopt when its name is no
// command of the catalog.
std::optional<CProgramLine> ReadProgramValue(const QString& value, const CommandList& catalog);
// The value a line is saved as: its name and each of its arguments.
QString ProgramValue(const CProgramLine& line);
