#pragma once

// Whether a project file can be opened by this program, before anything
// open is closed: a file that is no complete project file (no [Versions]
// section, or cut short before its [GENERAL] section, which every save
// writes after the documents' sections) or whose recorded drive version
// (Build, three digits in hundredths) is older than 2.91, newer than 3.26
// or newer than the catalog the program was started with, is refused; so is
// a file with two different cam profiles of one number, which a save would
// make one: two entries of the profile list ("1" and "01"), or an entry not
// written as its number ("7x") and the section a save writes it into
// ([Profile_7]).

#include <QString>
#include <QStringList>
#include <filesystem>

struct ProjectFileVerdict {
    bool accepted = true;
    // The refusal's format, to be translated before the arguments are put
    // in; the second part, when not empty, is translated on its own and
    // appended.
    QString format;
    QString continuation;
    QStringList arguments;
};

ProjectFileVerdict CheckProjectFile(const std::filesystem::path& file, const QString& catalogBuild);

// A build text as the project file's Build check reads it: its leading
// decimal integer.
int ProjectBuildNumber(const QString& build);
