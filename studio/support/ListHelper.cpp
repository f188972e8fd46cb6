/*
 * Keeps a QTreeWidget as a flat table whose cells are addressed by item and sub-item, not by
 * column position. InsertAutoWidthColumn records in m_subItemOfColumn which sub-item each column
 * shows, and PutItemText looks the column up there. Columns therefore come first: text for a
 * sub-item other than 0 is refused when no column shows it. Icons are made when an item is given
 * its image index, so the image list must be set before that.
 */
#include "studio/support/ListHelper.h"

#include <QHeaderView>
#include <algorithm>

namespace {

constexpr int kImageRole = Qt::UserRole + 1;
// A column is its heading's width and this much more.
constexpr int kHeadingMargin = 100;

Qt::Alignment AlignmentOf(int nFormat) {
    switch (nFormat) {
        case CListHelper::kFormatRight:
            return Qt::AlignRight | Qt::AlignVCenter;
        case CListHelper::kFormatCenter:
            return Qt::AlignHCenter | Qt::AlignVCenter;
        default:
            return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

}  // namespace

CListHelper::CListHelper(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    // A QTreeWidget starts with one column; with none, the count agrees with the empty
    // m_subItemOfColumn.
    setColumnCount(0);
}

void CListHelper::SetImageList(std::vector<QPixmap> images) {
    m_images = std::move(images);
}

int CListHelper::InsertAutoWidthColumn(const QString& text, int nCol, int nSubItem, unsigned mask,
                                       int nFormat) {
    if (nCol < 0) return -1;
    const int count = columnCount();
    nCol = std::min(nCol, count);
    QStringList headings;
    for (int col = 0; col < count; ++col) headings << headerItem()->text(col);
    headings.insert(nCol, (mask & kColumnText) ? text : QString());
    setColumnCount(count + 1);
    setHeaderLabels(headings);
    // The texts right of the new column move with their columns.
    for (int row = 0; row < topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = topLevelItem(row);
        // Runs from the right so that each text is read before it is overwritten: with 3 columns
        // and nCol 1, column 3 takes the text of 2, then 2 that of 1.
        for (int col = count; col > nCol; --col) item->setText(col, item->text(col - 1));
        item->setText(nCol, QString());
    }
    const int subItem = (mask & kColumnSubItem) && nSubItem != -1 ? nSubItem : nCol;
    // Inserted at nCol to keep the vector index for index with the columns.
    m_subItemOfColumn.insert(m_subItemOfColumn.begin() + nCol, subItem);
    if (mask & kColumnFormat) headerItem()->setTextAlignment(nCol, AlignmentOf(nFormat));
    if (mask & kColumnWidth) setColumnWidth(nCol, fontMetrics().horizontalAdvance(text) + kHeadingMargin);
    return nCol;
}

int CListHelper::ColumnOfSubItem(int nSubItem) const {
    // When several columns show the same sub-item, the leftmost is used.
    const auto it = std::find(m_subItemOfColumn.begin(), m_subItemOfColumn.end(), nSubItem);
    return it == m_subItemOfColumn.end() ? -1 : static_cast<int>(it - m_subItemOfColumn.begin());
}

void CListHelper::SetItemImage(QTreeWidgetItem* item, int nImage) {
    if (nImage == -1) return;
    // Kept even when it lies outside the image list: GetItemImage still returns it, though no icon
    // is set.
    item->setData(0, kImageRole, nImage);
    if (nImage >= 0 && nImage < static_cast<int>(m_images.size()))
        item->setIcon(0, QIcon(m_images[static_cast<std::size_t>(nImage)]));
}

int CListHelper::PutItemText(int nItem, int nSubItem, const QString& text, int nImage) {
    // Sub-item 0 inserts a new row each time and does not rewrite an existing one. Here a result
    // of 0 is the top row's index, while for other sub-items 0 means failure.
    if (nSubItem == 0) {
        const int at = std::clamp(nItem, 0, topLevelItemCount());
        auto* item = new QTreeWidgetItem;
        item->setText(std::max(ColumnOfSubItem(0), 0), text);
        insertTopLevelItem(at, item);
        SetItemImage(item, nImage);
        return at;
    }
    QTreeWidgetItem* item = topLevelItem(nItem);
    const int col = ColumnOfSubItem(nSubItem);
    if (!item || col < 0) return 0;
    item->setText(col, text);
    SetItemImage(item, nImage);
    return 1;
}

int CListHelper::GetItemImage(int nItem) const {
    const QTreeWidgetItem* item = topLevelItem(nItem);
    return item && item->data(0, kImageRole).isValid() ? item->data(0, kImageRole).toInt() : -1;
}
