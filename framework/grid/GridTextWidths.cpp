#include "framework/grid/GridTextWidths.h"

#include "framework/grid/GridDelegate.h"

namespace framework {

namespace {

// Texts remembered per font before they are all forgotten: a grid that
// keeps changing its texts does not grow without end.
constexpr qsizetype kMaxRemembered = 65536;

}  // namespace

int GridTextWidths::width(Measured& measured, const QString& text) {
    const auto known = measured.widths.constFind(text);
    if (known != measured.widths.constEnd()) return *known;
    if (measured.widths.size() >= kMaxRemembered) measured.widths.clear();
    const int width = GridDelegate::textWidth(text, measured.metrics);
    measured.widths.insert(text, width);
    return width;
}

}  // namespace framework
