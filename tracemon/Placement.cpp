/*
 * Turns a window placement into comma-separated text and back; coordinates pass through unsigned,
 * so -8 is written as 4294967288 and read as -8 again.
 */
#include "Placement.h"

#include <cstdio>

QString PlacementToText(const WINDOWPLACEMENT& wp) {
    const auto u = [](int32_t value) { return static_cast<unsigned>(value); };
    // Ten numbers of at most 10 digits, 9 commas and the NUL take 110 bytes, so the text is not
    // cut.
    char text[128];
    std::snprintf(text, sizeof text, "%u,%u,%u,%u,%u,%u,%u,%u,%u,%u", wp.flags, wp.showCmd,
                  u(wp.ptMinPosition.x), u(wp.ptMinPosition.y), u(wp.ptMaxPosition.x), u(wp.ptMaxPosition.y),
                  u(wp.rcNormalPosition.left), u(wp.rcNormalPosition.right), u(wp.rcNormalPosition.top),
                  u(wp.rcNormalPosition.bottom));
    return QString::fromLatin1(text);
}

std::optional<WINDOWPLACEMENT> PlacementFromText(const QString& text) {
    unsigned n[10];
    const QByteArray bytes = text.toLatin1();
    if (std::sscanf(bytes.constData(), "%u,%u,%u,%u,%u,%u,%u,%u,%u,%u", &n[0], &n[1], &n[2], &n[3], &n[4],
                    &n[5], &n[6], &n[7], &n[8], &n[9]) != 10)
        return std::nullopt;
    const auto s = [](unsigned value) { return static_cast<int32_t>(value); };
    WINDOWPLACEMENT wp;
    wp.flags = n[0];
    wp.showCmd = n[1];
    wp.ptMinPosition = {s(n[2]), s(n[3])};
    wp.ptMaxPosition = {s(n[4]), s(n[5])};
    // The text holds right before top, while the rectangle takes top first, hence n[8] ahead of
    // n[7].
    wp.rcNormalPosition = {s(n[6]), s(n[8]), s(n[7]), s(n[9])};
    return wp;
}
