/*
 * Converts between one section value and one program line. Reading splits the text, finds the
 * command by name and fills the argument slots; writing joins the name and arguments with commas.
 */
#include "studio/documents/ProgramSection.h"

#include <QStringList>
#include <algorithm>

namespace {

// The name and the argument texts of a value.
QStringList SplitValue(const QString& value) {
    qsizetype first = 0;
    while (first < value.size() && value[first] == ' ') ++first;
    const QString text = value.mid(first);
    // "DWELL 500" splits at the blank, but in "MOVE, 5" the comma wins and the argument keeps its
    // blank.
    const QChar separator = text.contains(',') ? QChar(',') : QChar(' ');
    QStringList pieces = text.split(separator);
    // A separator at the end adds no argument.
    if (pieces.size() > 1 && pieces.back().isEmpty()) pieces.removeLast();
    return pieces;
}

}  // namespace

std::optional<CProgramLine> ReadProgramValue(const QString& value, const CommandList& catalog) {
    const QStringList pieces = SplitValue(value);
    const auto command = std::find_if(catalog.begin(), catalog.end(), [&](const SharedCommandDef& def) {
        return def->m_strName == pieces.front();
    });
    if (command == catalog.end()) return std::nullopt;
    CProgramLine line;
    line.m_def = *command;
    line.m_strText = line.m_def->m_strName;
    line.m_wOpCode = static_cast<uint16_t>(line.m_def->m_nOpCode);
    line.m_nArgCount = static_cast<uint8_t>(std::clamp(line.m_def->m_nArgNumber, 0, CProgramLine::kArgSlots));
    // Piece 0 is the name, so piece i fills slot i - 1.
    for (qsizetype i = 1; i < pieces.size() && i <= CProgramLine::kArgSlots; ++i)
        line.SetArg(static_cast<int>(i - 1), pieces[i]);
    return line;
}

QString ProgramValue(const CProgramLine& line) {
    QString value = line.m_strText;
    // An empty last argument leaves a closing comma, which SplitValue drops; the argument count
    // comes from the catalog on reading.
    for (int i = 0; i < line.m_nArgCount && i < CProgramLine::kArgSlots; ++i)
        value += ',' + line.m_szArgs[static_cast<size_t>(i)];
    return value;
}
