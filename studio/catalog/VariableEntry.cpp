/*
 * Finds a variable by a linear scan; the pointer returned points into the caller's list, so it
 * lasts only until that list changes.
 */
#include "studio/catalog/VariableEntry.h"

#include <algorithm>

const VariableEntry* FindVariable(const VariableList& variables, const QString& name) {
    const auto it = std::find_if(variables.begin(), variables.end(), [&name](const VariableEntry& entry) {
        return entry.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    return it == variables.end() ? nullptr : &*it;
}
