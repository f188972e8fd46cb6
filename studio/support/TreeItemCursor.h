#pragma once

// One item of a tree control together with the tree that holds it, as a
// value: copied freely, owning nothing. Items are made under the cursor's
// item and handed back as cursors; pictures come from the tree's image list
// (SetTreeImageList), by index.
//
// GUI thread only.

#include <QPixmap>
#include <QString>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

// The pictures a tree's items show by index.
void SetTreeImageList(QTreeWidget& tree, const std::vector<QPixmap>& images);

class CTreeItemCursor {
public:
    // A cursor without an item stands at the tree's root.
    explicit CTreeItemCursor(QTreeWidgetItem* hItem = nullptr, QTreeWidget* pTree = nullptr);

    // A child of the cursor's item with `text`, placed after the sibling
    // hInsertAfter (null: after the last); an image index other than -1 is
    // its picture, selected or not. A cursor on the new item.
    CTreeItemCursor InsertChild(const QString& text, int nImage, QTreeWidgetItem* hInsertAfter) const;
    // The image index of the cursor's item, -1 when it has none.
    int GetImage() const;

    QTreeWidgetItem* m_hItem;
    QTreeWidget* m_pTree;
};
