#pragma once

// Profile (INI) files: the settings file, project files and the other INI-form
// files of the programs, read and written with the rules the programs were
// written against.
//
// Files: a '\' in a path is a separator. Lines end in CR LF, LF or CR; a file
// that is not valid UTF-8 is read as Windows-1252; a UTF-8 byte-order mark is
// skipped. Every write replaces the file atomically with UTF-8 text whose lines
// end in CR LF; comments, blank lines and lines that are not "key=value" are
// kept. A missing file reads as empty; a write creates it (but not its folder).
// Names and values handed in that are not UTF-8 are taken as Windows-1252.
// Writers in any process take turns: each reads the file afresh under a lock
// before it changes it, so no process loses another's change.
//
// Names: section and key names are trimmed and match without regard to case;
// the first of duplicate sections or keys counts, for reads and for writes.
// Lines starting with ';' are comments. Values are trimmed.
//
// Parsed files are cached (see ProfileCache.h), so reading many keys one by
// one is cheap. All functions are thread-safe.
//
// Names that would not read back are refused (the call fails and the file
// stays as it was): a section name holding ']', a key starting with '[' or
// ';', and a key holding '='.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform::profile {

// --- Forms with the caller's buffer -------------------------------------------------

// The value of `key` in `section`. A value wrapped in a matching pair of double
// or single quotes loses them. A missing key or section gives `fallback` (null
// means "") without its trailing blanks. The text is cut to `size` - 1 bytes
// (at a character boundary) and NUL-terminated; returns the bytes copied.
//
// A null `section` gives the names of all sections, a null `key` the key names
// of `section`: each NUL-terminated, with one more NUL at the end; returns the
// bytes before that last NUL. A list that does not fit, or fills the buffer
// exactly, is cut inside its last name, ended by two NULs, and gives `size` - 2.
//
// `size` 0 returns 0 and leaves the buffer alone.
uint32_t readString(const std::filesystem::path& file, const char* section, const char* key,
                    const char* fallback, char* buffer, uint32_t size);

// The value as an unsigned number: leading blanks, an optional sign, then
// decimal digits up to the first other character; a negative number wraps
// ("-1" gives 0xFFFFFFFF). Text without digits gives 0. A missing key, or an
// empty value, gives `fallback`.
uint32_t readInt(const std::filesystem::path& file, const char* section, const char* key, int32_t fallback);
// readInt as the signed number the caller usually means ("-1" gives -1).
int32_t readSignedInt(const std::filesystem::path& file, const char* section, const char* key,
                      int32_t fallback);

// The lines of `section` as a double-NUL list "key=value\0key2=value2\0\0",
// comments and blank lines left out, other lines trimmed. Cut like the name
// lists of readString.
uint32_t readSection(const std::filesystem::path& file, const char* section, char* buffer, uint32_t size);

// The names of all sections, as readString with a null section.
uint32_t readSectionNames(const std::filesystem::path& file, char* buffer, uint32_t size);

// Sets `key` in `section`; creates the file and the section when missing. A
// null `value` deletes the key, a null `key` the whole section. Line breaks in
// names and values become blanks. False when the file cannot be read or
// written. All three null (the call that flushes a write cache elsewhere)
// returns true: writes here are never deferred.
bool writeString(const std::filesystem::path& file, const char* section, const char* key, const char* value);

// Replaces the entries of `section` with `lines`, a double-NUL list of
// "key=value" strings (strings without '=' are skipped); a null `lines`
// deletes the section.
bool writeSection(const std::filesystem::path& file, const char* section, const char* lines);

// --- Whole-value forms for new code (nothing is cut) --------------------------------

std::string readString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                       std::string_view fallback = {});
std::vector<std::string> readSectionNames(const std::filesystem::path& file);
std::vector<std::string> readKeyNames(const std::filesystem::path& file, std::string_view section);
// The section's lines as readSection gives them.
std::vector<std::string> readSectionLines(const std::filesystem::path& file, std::string_view section);

// One value for writeValues.
struct ProfileValue {
    std::string section;
    std::string key;
    std::string value;
};
// Sets every value as writeString would, in one rewrite of the file (none
// when nothing changes), so a group of settings costs one write.
bool writeValues(const std::filesystem::path& file, const std::vector<ProfileValue>& values);

}  // namespace platform::profile
