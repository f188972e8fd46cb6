#include "framework/app/CommandLineInfo.h"

void CCommandLineInfo::ParseArguments(const QStringList& arguments) {
    for (const QString& argument : arguments) {
        if (argument.startsWith('/') || argument.startsWith('-')) {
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
