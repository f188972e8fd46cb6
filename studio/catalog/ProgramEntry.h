#pragma once

// One entry of the drive's stored program, as the drive's program-read
// reply carries it, turned back into a program line with the command
// catalog:
//   "N", node, mode digit (above 7: the extended encoding), entry index
//   (2 hexadecimal digits), command code (2), in the extended encoding the
//   argument mask (2; bit i set: argument i + 1 names a variable), then
//   each argument in the digits of its catalog width.
// An argument reads as the name of its list value, as the name of the
// variable it names (a variable argument, or one its mask bit marks), or as
// its decimal value (signed when its catalog minimum is below 0). A command
// the catalog lacks becomes "(<code>) Unknown Command" without arguments; a
// value that no list entry or variable has, "(<value>) Unknown Argument" or
// "(<value>) Unknown Variable".
//
// Bytes only.

#include <QString>
#include <optional>

#include "studio/catalog/CommandCatalog.h"
#include "studio/catalog/ProgramLine.h"
#include "studio/catalog/VariableEntry.h"

struct ProgramEntry {
    int entry = 0;        // 0: the drive has no entry there
    int commandCode = 0;  // 0: the program ends before this entry
    CProgramLine line;
    QString displayText;  // "NAME  arg1  arg2", as the History window shows it
    QString parseText;    // "NAME,arg1,arg2,"
};

// Nullopt for a reply too short to carry an entry (fewer than 7 characters:
// a status reply the link has taken).
std::optional<ProgramEntry> DecodeProgramEntry(const QString& reply, const CommandList& catalog,
                                               const VariableList& variables);
