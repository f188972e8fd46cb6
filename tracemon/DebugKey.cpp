/*
 * Loads and saves the trace switch, the category letters and the window font as registry values,
 * with nothing cached between calls. The readers of single settings return an empty optional when
 * there is nothing usable, so the caller can tell a missing value from a stored one. The font is
 * spread over one value for each field, and two tables of member pointers drive both reading and
 * writing, so the two sides agree on the names.
 */
#include "DebugKey.h"

#include <cstring>
#include <utility>

#include "common/trace/TraceOutput.h"
#include "platform/registry/Registry.h"
#include "platform/text/Text.h"

namespace debugkey {
namespace {

using platform::registry::Hive;

constexpr const char* kKey = "SOFTWARE\\Vantrel\\RLY20\\DEBUG";
constexpr const char* kFontKey = "SOFTWARE\\Vantrel\\RLY20\\DEBUG\\FONT";

// Ties a registry value name to the LOGFONT member it fills. Field is the member's type, so a
// member of another width cannot be put in the wrong table.
template <class Field>
struct FontValue {
    const char* name;
    Field LOGFONT::*field;
};

constexpr FontValue<int32_t> kLongs[] = {
    {"lfHeight", &LOGFONT::lfHeight},         {"lfWidth", &LOGFONT::lfWidth},
    {"lfEscapement", &LOGFONT::lfEscapement}, {"lfOrientation", &LOGFONT::lfOrientation},
    {"lfWeight", &LOGFONT::lfWeight},
};

constexpr FontValue<uint8_t> kBytes[] = {
    {"lfItalic", &LOGFONT::lfItalic},
    {"lfUnderline", &LOGFONT::lfUnderline},
    {"lfStrikeOut", &LOGFONT::lfStrikeOut},
    {"lfCharSet", &LOGFONT::lfCharSet},
    {"lfOutPrecision", &LOGFONT::lfOutPrecision},
    {"lfClipPrecision", &LOGFONT::lfClipPrecision},
    {"lfQuality", &LOGFONT::lfQuality},
    {"lfPitchAndFamily", &LOGFONT::lfPitchAndFamily},
};

}  // namespace

bool KeyExists() {
    return platform::registry::keyExists(Hive::LocalMachine, kKey);
}

std::optional<std::string> ReadTraceFlags() {
    auto letters = platform::registry::getString(Hive::LocalMachine, kKey, "TraceFlags");
    if (!letters || letters->size() >= static_cast<std::size_t>(rly::kTraceLettersSize)) return std::nullopt;
    return letters;
}

void WriteTraceFlags(const std::string& letters) {
    platform::registry::setValue(Hive::LocalMachine, kKey, "TraceFlags", letters);
}

std::optional<bool> ReadTraceEnabled() {
    const auto enabled = platform::registry::getDword(Hive::LocalMachine, kKey, "TraceEnabled");
    // Absent stays distinct from 0: the document derives the switch from the letters only when the
    // value is absent.
    if (!enabled) return std::nullopt;
    return *enabled != 0;
}

void WriteTraceEnabled(bool enabled) {
    platform::registry::setValue(Hive::LocalMachine, kKey, "TraceEnabled", uint32_t{enabled ? 1u : 0u});
}

LOGFONT ReadFont() {
    LOGFONT lf;
    // Negative numbers survive the unsigned value: a height of -13 is stored as 4294967283, and
    // the cast gives -13 again.
    for (const auto& [name, field] : kLongs)
        if (auto value = platform::registry::getDword(Hive::LocalMachine, kFontKey, name))
            lf.*field = static_cast<int32_t>(*value);
    for (const auto& [name, field] : kBytes)
        if (auto value = platform::registry::getDword(Hive::LocalMachine, kFontKey, name))
            lf.*field = static_cast<uint8_t>(*value & 0xFF);
    if (auto face = platform::registry::getString(Hive::LocalMachine, kFontKey, "lfFaceName")) {
        // memcpy adds no NUL, so the cut leaves the array's last byte for it; lf has to start out
        // zeroed.
        const std::string_view cut = platform::text::truncateUtf8(*face, LF_FACESIZE - 1);
        std::memcpy(lf.lfFaceName, cut.data(), cut.size());
    }
    return lf;
}

void WriteFont(const LOGFONT& lf) {
    for (const auto& [name, field] : kLongs)
        platform::registry::setValue(Hive::LocalMachine, kFontKey, name, static_cast<uint32_t>(lf.*field));
    for (const auto& [name, field] : kBytes)
        platform::registry::setValue(Hive::LocalMachine, kFontKey, name, uint32_t{lf.*field});
    // strnlen stops at the end of the array, so a name that fills it without a NUL is not read
    // past it.
    platform::registry::setValue(Hive::LocalMachine, kFontKey, "lfFaceName",
                                 std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE)));
}

}  // namespace debugkey
