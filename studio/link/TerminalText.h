#pragma once

// The drive traffic box of the terminal window: what it holds after a piece
// of traffic is appended. Kept apart from the window so the rules can be
// checked on their own.

#include <QString>

// The box is cut by its first 4097 characters once it holds more than
// 16383, so it never grows much beyond that.
inline constexpr qsizetype kTrafficBoxLimit = 0x3FFF;
inline constexpr qsizetype kTrafficBoxCut = 4097;

// A backspace in `text` removes the character before it; backspaces with
// nothing before them remove characters at the end of the box instead. Line
// feeds of `text` are dropped and each carriage return gets one after it.
QString AppendTrafficText(const QString& box, const QString& text);
