/*
 * Inserts items into a QTreeWidget and gives them pictures from a list kept on the tree itself as
 * a dynamic property. The list has to be set before the items are inserted: InsertChild looks the
 * picture up once, and a later list leaves existing icons as they are. The index is stored beside
 * the icon, and GetImage reads it back.
 */
#include "studio/support/TreeItemCursor.h"

#include <QTreeWidget>
#include <QVariant>

namespace {

constexpr int kTreeImageRole = Qt::UserRole + 1;
constexpr const char* kImageListProperty = "treeImageList";

QIcon TreeImage(const QTreeWidget* tree, int nImage) {
    const QVariantList images = tree->property(kImageListProperty).toList();
    // A tree without a list gives an empty one, so every index ends here with an empty icon.
    if (nImage < 0 || nImage >= images.size()) return QIcon();
    return QIcon(images[nImage].value<QPixmap>());
}

}  // namespace

void SetTreeImageList(QTreeWidget& tree, const std::vector<QPixmap>& images) {
    QVariantList list;
    for (const QPixmap& image : images) list << QVariant::fromValue(image);
    tree.setProperty(kImageListProperty, list);
}

CTreeItemCursor::CTreeItemCursor(QTreeWidgetItem* hItem, QTreeWidget* pTree)
    : m_hItem(hItem), m_pTree(pTree) {}

CTreeItemCursor CTreeItemCursor::InsertChild(const QString& text, int nImage,
                                             QTreeWidgetItem* hInsertAfter) const {
    if (!m_pTree) return CTreeItemCursor();
    QTreeWidgetItem* parent = m_hItem ? m_hItem : m_pTree->invisibleRootItem();
    // Also -1 when the sibling belongs to another parent; the item then goes last. A sibling at 2
    // puts it at 3.
    const int after = hInsertAfter ? parent->indexOfChild(hInsertAfter) : -1;
    auto* item = new QTreeWidgetItem(QStringList{text});
    parent->insertChild(after >= 0 ? after + 1 : parent->childCount(), item);
    if (nImage != -1) {
        item->setData(0, kTreeImageRole, nImage);
        item->setIcon(0, TreeImage(m_pTree, nImage));
    }
    return CTreeItemCursor(item, m_pTree);
}

int CTreeItemCursor::GetImage() const {
    // An unset role would convert to 0, which is a real image index, so validity is tested first.
    if (!m_hItem || !m_hItem->data(0, kTreeImageRole).isValid()) return -1;
    return m_hItem->data(0, kTreeImageRole).toInt();
}
