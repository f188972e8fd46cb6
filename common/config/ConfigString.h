#pragma once

// Configuration strings: sections "[NAME]" of entries "KEY:VALUE;", at most
// kConfigMax characters. A '/' makes the character after it ordinary; the
// writer puts one before each [ ] : ; " and / of the names and values it
// writes. Names compare byte for byte, case included; the first section of
// a name and, within it, the first entry of a key count. Text before the
// first '[' belongs to no section.
//
// Plain functions without state; any thread.

#include <cstddef>
#include <string>
#include <string_view>

namespace rly {

inline constexpr std::size_t kConfigMax = 4096;
// Room for the longest string and its NUL.
inline constexpr std::size_t kConfigBufferSize = kConfigMax + 1;

// Copies the value of `key` in `section`, or with `key` null the section's
// whole body as stored (escapes kept), into `value` (at most size - 1 bytes
// and a NUL). False, with an empty value, when `config` or `section` is null
// or empty, or when the text does not fit. A missing section or entry, or an
// entry without its ';', gives an empty value and true. `size` 0 leaves
// `value` alone and answers false.
bool GetConfigEntry(const char* config, const char* section, const char* key, char* value, std::size_t size);

// Changes `config` in place (the buffer must hold the result; see
// WouldExceedConfigLimit). A null or empty key or value counts as none:
//   key and value:  the entry's value is replaced, or the entry is added at
//                   the end of the section's body, or the section and entry
//                   are appended;
//   key only:       the entry is removed (the section stays);
//   value only:     the section's body becomes `value` as given (no
//                   escaping), the section is appended when missing;
//   neither:        the whole section is removed.
void SetConfigEntry(char* config, const char* section, const char* key, const char* value);

// True when SetConfigEntry with these arguments would make the string
// longer than kConfigMax.
bool WouldExceedConfigLimit(const char* config, const char* section, const char* key, const char* value);

// Empty, or sections whose last entry is complete and no section name left
// open.
bool IsConfigStringValid(const char* config);

// --- Convenience forms ----------------------------------------------------------

// The value (empty when missing or longer than kConfigMax).
std::string GetConfigEntryString(const char* config, const char* section, const char* key);
// The value's leading decimal number, as atoi takes it; 0 when empty.
int GetConfigEntryInt(const char* config, const char* section, const char* key);
// The same for short values only: 0 when the value has 64 characters or more.
int GetConfigEntryNumber(const char* config, const char* section, const char* key);

// A copy of `config` with the entry set. A change that would exceed
// kConfigMax is not made: the copy is the string as it was.
std::string SetConfigEntryString(const std::string& config, const char* section, const char* key,
                                 const char* value);
void SetConfigEntryInPlace(std::string& config, const char* section, const char* key, const char* value);
// The value written in decimal; 0 is written as an empty value, which
// removes the entry.
void SetConfigEntryInt(std::string& config, const char* section, const char* key, int value);
std::string SetConfigEntryIntString(const std::string& config, const char* section, const char* key,
                                    int value);

// True when both entries read (at most 499 characters each) and are equal,
// case included; two missing entries are equal.
bool CompareConfigEntries(const char* config1, const char* section1, const char* key1, const char* config2,
                          const char* section2, const char* key2);

}  // namespace rly
