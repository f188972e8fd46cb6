#include "framework/app/CommandLineInfo.h"

namespace {

// "-x" is a switch; "/x" only when x is a plain word, since an absolute
// path starts with '/' too.
bool IsSwitch(const QString& argument) {
    if (argument.startsWith('-')) return true;
    if (!argument.startsWith('/') || argument.size() < 2) return false;
    for (const QChar c : argument.mid(1))
        if (!c.isLetter()) return false;
    return true;
}

}  // namespace

void CCommandLineInfo::ParseArguments(const QStringList& arguments) {
    for (const QString& argument : arguments) {
        if (IsSwitch(argument)) {
            const QString name = argument.mid(1);
            if (name.compare("Embedding", Qt::CaseInsensitive) == 0) m_bRunEmbedded = true;
            if (name.compare("Automation", Qt::CaseInsensitive) == 0) m_bRunAutomated = true;
            // An automation server starts without a document of its own.
            if (m_bRunEmbedded || m_bRunAutomated) m_nShellCommand = FileNothing;
        } else if (m_strFileName.isEmpty()) {
            m_strFileName = argument;
            m_nShellCommand = FileOpen;
        }
    }
}
