#pragma once

// The middleware's project file (".rly"): UTF-8 text in CR LF lines, one
// [Project] section, then an [Item] section per item:
//
//     [Project]
//     Format=1
//     NextKey=3
//     [Item]
//     Type=1
//     Key=!00001
//     Name=DIRECT
//     Config=[DEV]DEV:COMPOWAYFDEVICE;...
//     Comment=.
//
// Values keep every character: a backslash, CR and LF are written as \\,
// \r and \n. Readers take LF or CR LF lines, read text that is not UTF-8 as
// Windows-1252, skip keys they do not know and give keys to items that
// have none. A file without [Project] or with a Format above 1 is not a
// project file.
//
// A key is never given twice in a project: NextKey only grows, and once it
// has reached kLastKey no new key can be had (a NextKey beyond it reads as
// kLastKey). Such a project is read as it stands, only nothing can be added
// to it; a file with an item that would need a new key then is no project
// file, since every item has a key.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace middleware {

struct ProjectItem {
    uint32_t type = 0;
    std::string key;  // "!" and five base-36 digits
    std::string name;
    std::string config;
    std::string comment;

    bool operator==(const ProjectItem&) const = default;
};

// Keys are numbered 1 up to, not including, kLastKey ("!ZZZZY" the last):
// a counter that stands at kLastKey can give none.
inline constexpr uint32_t kLastKey = 36 * 36 * 36 * 36 * 36 - 1;

struct ProjectContent {
    uint32_t nextKey = 1;  // at most kLastKey
    std::vector<ProjectItem> items;

    bool keysLeft() const { return nextKey < kLastKey; }
    bool operator==(const ProjectContent&) const = default;
};

// The key that `number` (below 36^5) gives ("!00001" for 1).
std::string itemKey(uint32_t number);

std::string formatProjectFile(const ProjectContent& content);
// Nullopt when the text is not a project file.
std::optional<ProjectContent> parseProjectFile(std::string_view text);
std::optional<ProjectContent> readProjectFile(const std::filesystem::path& path);

}  // namespace middleware
