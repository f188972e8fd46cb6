#pragma once

// Sections of a project file that belong to an editor the program does not
// have yet: they are taken from the file as they stand and written back
// whole, so that saving a project never loses them.

#include <QString>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The first line of the file's sections that `wanted` accepts that could not
// be written back as it stands: one the profile functions would drop (no
// "="), refuse as a key ("[" first) or cut at a NUL byte. Nullopt when every
// such line can be kept. Its section's name comes with it.
struct UnkeptLine {
    std::string section;
    std::string line;
};
std::optional<UnkeptLine> FindUnkeptLine(const std::filesystem::path& file,
                                         const std::function<bool(const std::string&)>& wanted);

class CKeptSections {
public:
    // Takes the sections of the file at `path` whose names `wanted` accepts, in file
    // order, each with its "key=value" lines; a missing file gives none.
    void Read(const QString& path, const std::function<bool(const std::string&)>& wanted);
    // Writes each section kept into the file at `path`; false when a write failed.
    bool Write(const QString& path) const;
    void Clear() { m_sections.clear(); }

private:
    std::vector<std::pair<std::string, std::vector<std::string>>> m_sections;
};
