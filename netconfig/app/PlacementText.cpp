/*
 * Turns a saved window placement into comma-separated decimals and back. Reader and writer share a
 * fixed order, so a change to one must be made in the other, and texts already stored would then
 * be misread.
 */
#include "app/PlacementText.h"

#include <QStringList>
#include <array>

namespace {
constexpr int kNumbers = 12;
}

QString PlacementToText(const SavedPlacement& saved) {
    const WINDOWPLACEMENT& p = saved.placement;
    // The normal rectangle goes in as top, bottom, left, right, not in the usual left, top, right,
    // bottom.
    const std::array<long, kNumbers> numbers = {
        static_cast<long>(p.length), static_cast<long>(p.flags), static_cast<long>(p.showCmd),
        p.ptMinPosition.x,           p.ptMinPosition.y,          p.ptMaxPosition.x,
        p.ptMaxPosition.y,           p.rcNormalPosition.top,     p.rcNormalPosition.bottom,
        p.rcNormalPosition.left,     p.rcNormalPosition.right,   saved.flag};
    QStringList parts;
    for (long n : numbers) parts << QString::number(n);
    return parts.join(',');
}

std::optional<SavedPlacement> PlacementFromText(const QString& text) {
    const QStringList parts = text.split(',');
    // An empty text splits into one empty part and is turned away here.
    if (parts.size() != kNumbers) return std::nullopt;
    std::array<long, kNumbers> n{};
    for (int i = 0; i < kNumbers; ++i) {
        bool ok = false;
        // Blanks around a number are allowed. All twelve are parsed before the result is filled,
        // so one bad number yields nothing and not half a placement.
        n[i] = parts[i].trimmed().toLong(&ok);
        if (!ok) return std::nullopt;
    }
    SavedPlacement saved;
    WINDOWPLACEMENT& p = saved.placement;
    p.length = static_cast<UINT>(n[0]);
    p.flags = static_cast<UINT>(n[1]);
    p.showCmd = static_cast<UINT>(n[2]);
    p.ptMinPosition = {static_cast<int32_t>(n[3]), static_cast<int32_t>(n[4])};
    p.ptMaxPosition = {static_cast<int32_t>(n[5]), static_cast<int32_t>(n[6])};
    p.rcNormalPosition.top = static_cast<int32_t>(n[7]);
    p.rcNormalPosition.bottom = static_cast<int32_t>(n[8]);
    p.rcNormalPosition.left = static_cast<int32_t>(n[9]);
    p.rcNormalPosition.right = static_cast<int32_t>(n[10]);
    saved.flag = static_cast<int>(n[11]);
    return saved;
}
