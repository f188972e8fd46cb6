#pragma once

// QF-Net's command line: the framework's switches, and regserver,
// Unregister/Unregserver, dde, p and pt besides. The file to open is not an
// argument: it is the whole text after the program's name, which a Linux
// command line brings split, so the arguments are joined again by single
// blanks (a path with blanks needs no quotes).

#include <QString>
#include <QStringList>

#include "framework/app/CommandLineInfo.h"

class CNetCommandLineInfo : public CCommandLineInfo {
public:
    void ParseArguments(const QStringList& arguments);

    bool m_bRegister = false;
    bool m_bUnregister = false;
    QString m_strWholeText;
    QString m_strPrinterName;
    QString m_strDriverName;
    QString m_strPortName;
};
