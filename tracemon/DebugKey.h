#pragma once

// tracemon's settings under HKEY_LOCAL_MACHINE SOFTWARE\Vantrel\RLY20\DEBUG:
// the tracing switch (TraceEnabled), the enabled category letters
// (TraceFlags) and, under FONT, the window's font. Writes ignore failures.

#include <optional>
#include <string>

#include "framework/gdi/Font.h"

namespace debugkey {

bool KeyExists();

// TraceFlags when it fits the channel's letter field with its NUL.
std::optional<std::string> ReadTraceFlags();
void WriteTraceFlags(const std::string& letters);

std::optional<bool> ReadTraceEnabled();
void WriteTraceEnabled(bool enabled);

// Missing values leave their fields 0.
LOGFONT ReadFont();
void WriteFont(const LOGFONT& lf);

}  // namespace debugkey
