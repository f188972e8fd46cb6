#pragma once

// What a program's command line asks for: a new document, a file to open,
// or to run as an automation server.

#include <QString>
#include <QStringList>

class CCommandLineInfo {
public:
    enum ShellCommand { FileNew, FileOpen, FileNothing };

    // Reads the arguments after the program's name. A switch starts with
    // '-', or with '/' followed by a word (Embedding, Automation, matched
    // without regard to case); the first other argument, an absolute path
    // included, is the file to open.
    void ParseArguments(const QStringList& arguments);

    ShellCommand m_nShellCommand = FileNew;
    QString m_strFileName;
    bool m_bRunEmbedded = false;
    bool m_bRunAutomated = false;
};
