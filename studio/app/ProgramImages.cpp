#include "studio/app/ProgramImages.h"

#include <QBitmap>
#include <QFile>
#include <map>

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
    // One icon per resource: the panes ask for theirs on every idle turn, and
    // the same icon is known to be unchanged without decoding it again. Kept
    // to the end of the process, past the application object.
    static auto& icons = *new std::map<UINT, QIcon>;
    auto [it, added] = icons.try_emplace(nID);
    if (added) it->second = QIcon(QStringLiteral(":/studio/icon%1.png").arg(nID));
    return it->second;
}

static QString BitmapPath(UINT nID) {
    InitProgramResources();
    return QStringLiteral(":/studio/bitmap%1.png").arg(nID);
}

QPixmap ProgramBitmap(UINT nID) {
    return QPixmap(BitmapPath(nID));
}

QImage ProgramImage(UINT nID) {
    return QImage(BitmapPath(nID)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QByteArray ProgramResource(UINT nID, const char* type) {
    InitProgramResources();
    const QString kind = QString::fromLatin1(type).toLower();
    QFile file(QStringLiteral(":/studio/%1%2.%1").arg(kind).arg(nID));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString ToolBarStripPath(UINT nID) {
    InitProgramResources();
    return QStringLiteral(":/studio/toolbar%1.png").arg(nID);
}

std::vector<QPixmap> ProgramImageList(UINT nID, int width) {
    QPixmap strip = ProgramBitmap(nID);
    strip.setMask(strip.createMaskFromColor(QColor(0xFF, 0x00, 0xFF)));
    std::vector<QPixmap> images;
    for (int x = 0; x + width <= strip.width(); x += width)
        images.push_back(strip.copy(x, 0, width, strip.height()));
    return images;
}

QIcon ImagePair(const std::vector<QPixmap>& images, int nNormal, int nSelected) {
    QIcon icon;
    const auto add = [&](int index, QIcon::Mode mode) {
        if (index >= 0 && index < static_cast<int>(images.size()))
            icon.addPixmap(images[size_t(index)], mode);
    };
    add(nNormal, QIcon::Normal);
    add(nSelected, QIcon::Selected);
    return icon;
}
