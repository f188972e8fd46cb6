#pragma once

// Sections of a project file that belong to an editor the program does not
// have yet: they are taken from the file as they stand and written back
// whole, so that saving a project never loses them.

#include <QString>
#include <functional>
#include <string>
#include <utility>
#include <vector>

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
