#include "framework/window/TitleBar.h"

#include <QApplication>
#include <QFontMetrics>

namespace {

// The icon, the three buttons and the spaces between them, with room for a
// window manager's title font a little larger than the application's.
constexpr int kBesideTitle = 110;

}  // namespace

int TitleBarWidth(const QString& title) {
    if (title.isEmpty()) return 0;
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + kBesideTitle;
}
