#pragma once

// A program variable of the drive as the Variables window lists it; the
// command encoder and the argument dialog look variables up by name in that
// list (without regard to case, the first match winning).

#include <QString>
#include <vector>

struct VariableEntry {
    QString name;
    int index = 0;
    bool readOnly = false;
};

using VariableList = std::vector<VariableEntry>;

// The first variable with this name, ignoring case; null when none has it.
const VariableEntry* FindVariable(const VariableList& variables, const QString& name);
