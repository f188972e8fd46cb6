/*
 * Encodes a program line for the drive and reads logged arguments back. EncodeCommand resolves
 * each argument text to a 32-bit value, appends it as fixed-width hexadecimal digits and extends
 * both log texts in the same pass. ParseLoggedArguments takes the parse text apart again, relying
 * on the name and commas that EncodeCommand wrote.
 */
#include "studio/catalog/CommandEncoder.h"

#include <optional>

#include "studio/catalog/ProgramLine.h"
#include "studio/support/Conversions.h"

namespace {

struct ArgValue {
    int32_t value = 0;
    bool variableForNumber = false;  // a variable given where a number may stand too
};

bool IsVariableOnlyType(const QString& type) {
    return type.compare(kArgTypeVariables, Qt::CaseInsensitive) == 0 ||
           type.compare(kArgTypeVarWrite, Qt::CaseInsensitive) == 0;
}

// A list argument accepts nothing but its names: with "On" = 1, the text "on" gives 1, while "1"
// is unresolved unless an entry bears that name.
std::optional<ArgValue> Lookup(const CCommandArg& arg, const QString& text, const VariableList& variables) {
    if (arg.m_strLogicalType == kArgTypeList) {
        for (const CArgListEntry& entry : arg.m_listEntries)
            if (entry.m_strName.compare(text, Qt::CaseInsensitive) == 0)
                return ArgValue{entry.m_nValue, false};
        return std::nullopt;
    }
    if (IsValidInteger(text)) return ArgValue{ValidIntegerValue(text), false};
    // A variable is sent as its index. The flag tells it from a plain number, which a type that
    // takes only variables does not need.
    if (const VariableEntry* variable = FindVariable(variables, text))
        return ArgValue{variable->index, !IsVariableOnlyType(arg.m_strLogicalType)};
    return std::nullopt;
}

std::optional<ArgValue> ResolveArg(const CCommandArg& arg, const QString& text,
                                   const VariableList& variables) {
    if (const std::optional<ArgValue> value = Lookup(arg, text, variables)) return value;
    // Tried after the look-up, so a list entry with an empty name still gives its own value.
    if (text.isEmpty() && !arg.m_bRequired) return ArgValue{0, false};
    return std::nullopt;
}

// The value right-aligned in `digits` hexadecimal digits, or its low digits.
QString Field(int32_t value, int digits) {
    // Padding first makes the text long enough for any width: 5 in four digits gives "0005", while
    // 70000 (hexadecimal 11170) keeps "1170". Width 0 gives no digits.
    return (QString(digits, '0') + LongToHex(value)).right(digits);
}

}  // namespace

CommandEncoding EncodeCommand(const CProgramLine& line, const VariableList& variables) {
    const CCommandDef& def = *line.m_def;
    CommandEncoding out;
    out.displayText = def.m_strName;
    out.parseText = def.m_strName + ',';
    for (int i = 1; i <= def.m_nArgNumber && i <= kMaxCommandArgs; ++i) {
        const CCommandArg& arg = def.m_args[static_cast<size_t>(i)];
        const QString& text = line.m_szArgs[static_cast<size_t>(i - 1)];
        const std::optional<ArgValue> value = ResolveArg(arg, text, variables);
        if (!value) {
            // The data and texts hold just the arguments before this one, so a caller must test
            // unresolvedArg before using them.
            out.unresolvedArg = i;
            return out;
        }
        const int digits = arg.DigitCount();
        out.digitCount += digits;
        out.data += Field(value->value, digits);
        // Argument 1 marks the last character and argument 6 character 2; read as binary, argument
        // i is bit i - 1.
        if (value->variableForNumber) out.mask[8 - i] = '1';
        out.displayText += "  " + text;
        out.parseText += text + ',';
    }
    return out;
}

void ParseLoggedArguments(const QString& parseText, CProgramLine& line) {
    // Skips the name and its comma, so the line must already have the definition the text was
    // logged with. "MOVE,10, 20," then fills the slots with "10" and "20".
    QString rest = parseText.mid(line.m_def->m_strName.size() + 1);
    for (int i = 1; i <= line.m_nArgCount && i <= kMaxCommandArgs; ++i) {
        qsizetype start = 0;
        while (start < rest.size() && rest[start].isSpace()) ++start;
        rest = rest.mid(start);
        const qsizetype comma = rest.indexOf(',');
        // Without a comma, left(-1) returns the whole remainder; the rest is then empty and so are
        // the slots that follow.
        line.SetArg(i - 1, rest.left(comma));
        rest = comma < 0 ? QString() : rest.mid(comma + 1);
    }
}
