#pragma once

// The workspace's Command page: the command catalog as a tree, a group per
// row of table "Commands Group" with its commands below. A command's icon
// shows whether it may be used in the main frame's command mode; a
// double-click or Enter on one that may opens its argument dialog.
//
// GUI thread only.

#include <QWidget>
#include <vector>

#include "framework/window/Wnd.h"

class CWorkspaceFrame;
class QTreeWidget;
class QTreeWidgetItem;

class CPropPageCmnd : public QWidget, public CWnd {
public:
    explicit CPropPageCmnd(CWorkspaceFrame& workspace);

    // Rebuilds the tree from the groups and the application's command list.
    void FillCommandTree();
    // Sets each command's icons for the main frame's command mode.
    void UpdateCommandImages();
    // What a double-click or Enter on the selected item does.
    void UseCommand();

    QTreeWidget* GetTree() const { return m_wndTree; }
    // The first image of the item's pair: 0 group, 2 command allowed, 6 not.
    static int ItemImage(const QTreeWidgetItem* item);

    int m_nMode = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetImages(QTreeWidgetItem* item, int nImage);
    void DescribeSelection();
    // Keeps the tree wide enough for every command's name.
    void FitCommandNames();

    CWorkspaceFrame& m_workspace;
    std::vector<QPixmap> m_imageList;
    QTreeWidget* m_wndTree;
};
