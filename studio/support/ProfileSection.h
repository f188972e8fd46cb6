#pragma once

// Writing a whole section of a profile (INI) file in one step: its entries
// replace whatever the section held, and the file is rewritten once; and the
// text a value is written as, for files written line by line.

#include <QString>
#include <string>
#include <utility>
#include <vector>

using ProfileEntries = std::vector<std::pair<QString, QString>>;

// The text that a profile reader gives back as `value`: the value itself,
// or, when it has blanks at an end or is wrapped in a pair of quotes (which
// a reader takes off), the value in double quotes.
QString ProfileValueText(const QString& value);

// A value read whole, up to its first zero character: the profile
// functions' buffers end a value there, and a section's lines cannot hold
// one.
QString ProfileValue(const std::string& value);

// "key=value" per entry, in order, each value as ProfileValueText gives it;
// false when the file cannot be written.
bool WriteProfileSection(const QString& path, const QString& section, const ProfileEntries& entries);
// The same with the section's lines as they stand ("key=value"), each up
// to a zero character.
bool WriteProfileLines(const QString& path, const std::string& section,
                       const std::vector<std::string>& lines);
