#pragma once

// The file a save writes first, beside the file it saves, so that one
// rename puts the whole of it in place: "<file>.<saver>.saving", named
// after the saving process (its id and start time, as OwnerTag.h of the
// platform's files writes them). A save cut short (the program killed)
// leaves it, and the temporary files the profile writer was making of it,
// behind; the next save of that file removes what dead savers left.

#include <QString>

QString SavingPath(const QString& path);

// Removes the saving files of `path` whose process has ended, and the
// profile writer's temporary files of them (".<file>.<saver>.saving.<...>").
// Those of running processes stay, whatever they are doing.
void RemoveDeadSavings(const QString& path);
