/*
 * Splits a command's prompt string at its first line feed.
 */
#include "studio/app/CommandPrompts.h"

QString PromptLine(const QString& prompt) {
    // Without a line feed indexOf gives -1, and left(-1) returns the whole string.
    return prompt.left(prompt.indexOf('\n'));
}

QString ToolTipLine(const QString& prompt) {
    const qsizetype feed = prompt.indexOf('\n');
    return feed < 0 ? QString() : prompt.mid(feed + 1, kToolTipLength);
}
