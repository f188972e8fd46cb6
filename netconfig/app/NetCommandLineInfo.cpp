/*
 * Sorts the arguments after the program's name in one pass: known switches set flags, the values
 * after pt fill the printer fields, and the first other plain argument becomes the file name,
 * later ones being dropped.
 */
#include "app/NetCommandLineInfo.h"

void CNetCommandLineInfo::ParseArguments(const QStringList& arguments) {
    m_strWholeText = arguments.join(' ');
    int printerArguments = 0;
    for (const QString& argument : arguments) {
        const bool isSwitch = argument.startsWith('/') || argument.startsWith('-');
        if (!isSwitch) {
            if (printerArguments > 0) {
                // The count runs down from 3, so the first value after pt lands in fields[2], the
                // printer name, the next in fields[1], the driver, and the last in fields[0], the
                // port. A switch in between does not end the count.
                QString* fields[] = {&m_strPortName, &m_strDriverName, &m_strPrinterName};
                *fields[--printerArguments] = argument;
            } else if (m_strFileName.isEmpty()) {
                m_strFileName = argument;
            }
            continue;
        }
        const QString name = argument.mid(1);
        if (name.compare("regserver", Qt::CaseInsensitive) == 0) {
            m_bRegister = true;
        } else if (name.compare("Unregister", Qt::CaseInsensitive) == 0 ||
                   name.compare("Unregserver", Qt::CaseInsensitive) == 0) {
            m_bUnregister = true;
            m_nShellCommand = FileNothing;
        } else if (name.compare("Embedding", Qt::CaseInsensitive) == 0) {
            m_bRunEmbedded = true;
        } else if (name.compare("Automation", Qt::CaseInsensitive) == 0) {
            m_bRunAutomated = true;
        } else if (name == "pt") {
            printerArguments = 3;
        }
    }
}
