#pragma once

// Writing a whole section of a profile (INI) file in one step: its entries
// replace whatever the section held, and the file is rewritten once.

#include <QString>
#include <string>
#include <utility>
#include <vector>

using ProfileEntries = std::vector<std::pair<QString, QString>>;

// "key=value" per entry, in order; false when the file cannot be written.
bool WriteProfileSection(const QString& path, const QString& section, const ProfileEntries& entries);
// The same with the section's lines as they stand ("key=value").
bool WriteProfileLines(const QString& path, const std::string& section,
                       const std::vector<std::string>& lines);
