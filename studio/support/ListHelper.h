#pragma once

// A list view with columns (one row per item, a text per column) and the two
// operations the program's lists are filled with: a column as wide as its
// heading, and an item's text put by item and sub-item. Sub-item 0 is the
// item itself; a column shows the sub-item it was inserted for.
//
// GUI thread only.

#include <QPixmap>
#include <QTreeWidget>
#include <vector>

class CListHelper : public QTreeWidget {
public:
    // What InsertAutoWidthColumn takes from its arguments (the column mask).
    static constexpr unsigned kColumnFormat = 0x1;
    static constexpr unsigned kColumnWidth = 0x2;
    static constexpr unsigned kColumnText = 0x4;
    static constexpr unsigned kColumnSubItem = 0x8;
    // Column formats.
    static constexpr int kFormatLeft = 0;
    static constexpr int kFormatRight = 1;
    static constexpr int kFormatCenter = 2;

    explicit CListHelper(QWidget* parent = nullptr);

    // The pictures items show by index.
    void SetImageList(std::vector<QPixmap> images);

    // Inserts a column at nCol (an index past the last appends) headed by
    // `text`, as wide as the text plus 100 pixels; with the sub-item flag in
    // `mask` it shows sub-item nSubItem, or its own index when that is -1.
    // The new column's index; -1 for a negative index.
    int InsertAutoWidthColumn(const QString& text, int nCol, int nSubItem, unsigned mask, int nFormat);
    // Sub-item 0: inserts an item at nItem (past the last: at the end) and
    // returns its index. Otherwise sets that sub-item's text of item nItem:
    // 1, or 0 when there is no such item or no column shows the sub-item.
    // An image other than -1 is the item's picture.
    int PutItemText(int nItem, int nSubItem, const QString& text, int nImage);
    // The image index of an item, -1 when it has none.
    int GetItemImage(int nItem) const;

private:
    int ColumnOfSubItem(int nSubItem) const;
    void SetItemImage(QTreeWidgetItem* item, int nImage);

    std::vector<QPixmap> m_images;
    std::vector<int> m_subItemOfColumn;
};
