#include "framework/window/ListColumns.h"

#include <QHeaderView>
#include <QStyle>
#include <QTreeView>
#include <algorithm>

int FitListColumns(QTreeView& list, std::span<const int> least) {
    QHeaderView* header = list.header();
    // A stretched last column takes whatever room is left: fitted without
    // the stretch, so that its own width counts.
    const bool stretch = header->stretchLastSection();
    header->setStretchLastSection(false);
    int width = 0;
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column)) continue;
        list.resizeColumnToContents(column);
        if (static_cast<std::size_t>(column) < least.size())
            header->resizeSection(column, std::max(header->sectionSize(column), least[column]));
        width += header->sectionSize(column);
    }
    header->setStretchLastSection(stretch);
    return width + 2 * list.frameWidth() +
           list.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list);
}
