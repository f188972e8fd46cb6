/*
 * Decodes a drive reply that holds one stored program entry into a program line and its two log
 * texts. The op-code in the reply selects the catalog definition, whose argument widths then cut
 * the remaining digits into arguments. Each value is turned back into a list name, variable name
 * or number, and the parse text has the form EncodeCommand writes.
 */
#include "studio/catalog/ProgramEntry.h"

#include <algorithm>

#include "studio/support/Conversions.h"

namespace {

// Three leading characters, two digits of entry number and two of op-code.
constexpr qsizetype kShortestEntry = 7;
constexpr int kLastPlainModeDigit = 7;

// Where several names share a value, the first in list order is taken. An empty result makes
// ArgumentText write the value as unknown.
QString ListName(const CCommandArg& arg, int value) {
    for (const CArgListEntry& entry : arg.m_listEntries)
        if (entry.m_nValue == value) return entry.m_strName;
    return QString();
}

QString VariableName(const VariableList& variables, int number) {
    const auto variable =
        std::find_if(variables.begin(), variables.end(),
                     [number](const VariableEntry& entry) { return entry.index == number; });
    return variable == variables.end() ? QString() : variable->name;
}

bool NamesVariable(const CCommandArg& arg) {
    return arg.m_strLogicalType.compare(kArgTypeVariables, Qt::CaseInsensitive) == 0 ||
           arg.m_strLogicalType.compare(kArgTypeVarWrite, Qt::CaseInsensitive) == 0;
}

// The text of one argument whose digits are `digits`.
QString ArgumentText(const CCommandArg& arg, const QString& digits, bool maskedAsVariable,
                     const VariableList& variables) {
    // The digits are read as signed only when the minimum allows negative values; with a minimum
    // of 0, "FFFF" is 65535.
    const int value = arg.m_nMin < 0 ? HexToSignedInt(digits) : HexToInt(digits);
    if (arg.m_strLogicalType == kArgTypeList) {
        const QString name = ListName(arg, value);
        return name.isEmpty() ? QString::asprintf("(%d) Unknown Argument", value) : name;
    }
    if (maskedAsVariable || NamesVariable(arg)) {
        // Read again without sign, since a variable number must not depend on the argument's
        // limits.
        const int number = HexToInt(digits);
        const QString name = VariableName(variables, number);
        return name.isEmpty() ? QString::asprintf("(%d) Unknown Variable", number) : name;
    }
    return QString::number(value);
}

}  // namespace

std::optional<ProgramEntry> DecodeProgramEntry(const QString& reply, const CommandList& catalog,
                                               const VariableList& variables) {
    if (reply.size() < kShortestEntry) return std::nullopt;
    ProgramEntry out;
    // A digit of 8 or more marks the extended form, which puts two mask digits after the op-code,
    // so the arguments start at character 9 instead of 7.
    const bool extended = HexDigitValue(reply[2]) > kLastPlainModeDigit;
    out.entry = HexToInt(reply.mid(3, 2));
    out.commandCode = HexToInt(reply.mid(5, 2));
    const int mask = extended ? HexToInt(reply.mid(7, 2)) : 0;
    qsizetype position = extended ? 9 : 7;

    CProgramLine& line = out.line;
    if (FindCommandByOpCode(catalog, line.m_def, out.commandCode)) {
        line.m_strText = line.m_def->m_strName;
        line.m_wOpCode = static_cast<uint16_t>(line.m_def->m_nOpCode);
        // At most six arguments keeps the index i + 1 below within the definition's ten
        // descriptions.
        line.m_nArgCount = static_cast<uint8_t>(std::clamp(line.m_def->m_nArgNumber, 0, kMaxCommandArgs));
    } else {
        line.m_strText = QString::asprintf("(%d) Unknown Command", out.commandCode);
    }
    out.displayText = line.m_strText;
    out.parseText = line.m_strText + ',';
    for (int i = 0; i < line.m_nArgCount; ++i) {
        const CCommandArg& arg = line.m_def->m_args[static_cast<size_t>(i + 1)];
        const int digits = arg.DigitCount();
        // Bit i belongs to argument i + 1, the bit order of EncodeCommand's mask: a mask of 02
        // marks the second argument as a variable.
        const QString text = ArgumentText(arg, reply.mid(position, digits), (mask >> i) & 1, variables);
        // Nothing in the reply separates arguments, so each start depends on the catalog widths
        // before it: in the plain form, a first argument of 4 digits puts the second at character
        // 11.
        position += digits;
        line.SetArg(i, text);
        out.displayText += "  " + text;
        out.parseText += text + ',';
    }
    return out;
}
