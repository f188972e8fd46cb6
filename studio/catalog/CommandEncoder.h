#pragma once

// Turns a program line into what a coded request carries: the argument data
// (each argument as a fixed number of hexadecimal digits), the argument mask
// of the extended encoding, and the two texts the History window logs.
//
// An argument text is read, in this order, as a name of the argument's list
// (list arguments only), as a decimal integer, or as the name of a variable.
// An empty argument that is not required is sent as 0. Any other text cannot
// be sent: the encoding stops and names the argument, so that no command
// reaches the drive with a value the user did not give.

#include <QString>

#include "studio/catalog/VariableEntry.h"

class CProgramLine;

struct CommandEncoding {
    QString data;               // upper-case hexadecimal digits
    QString mask = "00000000";  // argument i owns character 8 - i
    int digitCount = 0;         // the digits of all arguments
    QString displayText;        // "NAME  arg1  arg2"
    QString parseText;          // "NAME,arg1,arg2,"
    int unresolvedArg = 0;      // the argument (from 1) that stopped it; 0: none did
};

// Encodes the line from its definition (name, argument descriptions) and its
// argument texts.
CommandEncoding EncodeCommand(const CProgramLine& line, const VariableList& variables);

// Reads the argument texts of a logged command back from its parse text
// into the line's slots, for as many arguments as the line has; leading
// blanks of each text are dropped.
void ParseLoggedArguments(const QString& parseText, CProgramLine& line);
