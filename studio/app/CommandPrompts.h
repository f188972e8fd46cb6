#pragma once

// A command's prompt string holds the status-bar prompt, a line feed and the
// tool tip ("Open a project\nOpen Project").

#include <QString>

// Tool tips are cut to this many characters.
inline constexpr qsizetype kToolTipLength = 80;

// The text up to the first line feed; all of it when there is none.
QString PromptLine(const QString& prompt);
// The text after the first line feed, cut to kToolTipLength; empty when
// there is no line feed.
QString ToolTipLine(const QString& prompt);
