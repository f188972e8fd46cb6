#include "studio/core/ProgramImages.h"

// Resources of a static library are registered by hand, once; the macro
// must be used outside any namespace.
static void InitProgramResources() {
    static const bool done = [] {
        Q_INIT_RESOURCE(studio);
        return true;
    }();
    (void)done;
}

QIcon ProgramIcon(UINT nID) {
    InitProgramResources();
    return QIcon(QStringLiteral(":/studio/icon%1.png").arg(nID));
}

QPixmap ProgramBitmap(UINT nID) {
    InitProgramResources();
    return QPixmap(QStringLiteral(":/studio/bitmap%1.png").arg(nID));
}

QString ToolBarStripPath(UINT nID) {
    InitProgramResources();
    return QStringLiteral(":/studio/toolbar%1.png").arg(nID);
}
