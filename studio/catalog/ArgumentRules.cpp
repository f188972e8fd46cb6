/*
 * Decides per logical type which choices an argument cell offers and which typed texts it keeps.
 * ArgumentChoices builds the list and AcceptsTypedArgument judges the text, each from the type
 * alone, so a new type has to be added to both.
 */
#include "studio/catalog/ArgumentRules.h"

#include "studio/catalog/CommandArg.h"
#include "studio/support/Conversions.h"

namespace {

bool IsVariableType(const QString& type) {
    return type == kArgTypeVariables || type == kArgTypeVarWrite || type == kArgTypeVarNumber ||
           type == kArgTypeVarWriteNumber;
}

// The leading "|" is written even when no variable follows. With variables A and read-only B,
// "Var&Number" gives "|A|B|" and "VarWrite" gives "A|".
QString VariableChoices(const QString& type, const VariableList& variables) {
    const bool withReadOnly = type == kArgTypeVariables || type == kArgTypeVarNumber;
    const bool typedToo = type == kArgTypeVarNumber || type == kArgTypeVarWriteNumber;
    QString list = typedToo ? QStringLiteral("|") : QString();
    for (const VariableEntry& variable : variables)
        if (withReadOnly || !variable.readOnly) list += variable.name + '|';
    return list;
}

bool IsNumberWithin(const QString& text, int32_t min, int32_t max) {
    // ValidIntegerValue is called only on text that passed this test. Both limits are included, so
    // limits 0 and 0 accept just 0.
    if (!IsValidInteger(text)) return false;
    const int32_t value = ValidIntegerValue(text);
    return value >= min && value <= max;
}

}  // namespace

std::optional<QString> ArgumentChoices(const CCommandArg& arg, const VariableList& variables) {
    const QString& type = arg.m_strLogicalType;
    if (type == kArgTypeList) return arg.m_strList;
    if (type == kArgTypeBoolean) return QStringLiteral("0|1");
    if (IsVariableType(type)) return VariableChoices(type, variables);
    return std::nullopt;
}

bool AcceptsTypedArgument(const CCommandArg& arg, const QString& text, const VariableList& variables) {
    const QString& type = arg.m_strLogicalType;
    if (type == kArgTypeBoolean || type == kArgTypeList || type == kArgTypeVariables) return true;
    // "Variables" has already returned, so this serves the three types that also take numbers; a
    // text that names no variable is still tried as a number.
    if (IsVariableType(type) && FindVariable(variables, text)) return true;
    return IsNumberWithin(text, arg.m_nMin, arg.m_nMax);
}
