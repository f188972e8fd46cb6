#pragma once

// The workspace's Project page: the open project as a tree, its name at the
// root and its four documents below (the project information the fourth).
//
// GUI thread only.

#include <QString>
#include <QWidget>
#include <vector>

#include "framework/window/Wnd.h"

class CWorkspaceFrame;
class QTreeWidget;

class CPropPageProj : public QWidget, public CWnd {
public:
    // The project's documents, as the root's children carry them.
    enum ProjectItem { ITEM_ROOT, ITEM_PROGRAM, ITEM_PARAMETERS, ITEM_CAM, ITEM_PROJECT_INFO };

    explicit CPropPageProj(CWorkspaceFrame& workspace);

    // Rebuilds the tree for the project at `path` (empty: a project without
    // a file), titles the documents and puts the path into the main frame's
    // caption.
    void SetProject(const QString& path);
    // No project: an empty tree, no path and no name.
    void ForgetProject();
    // What a double-click on the selected item does: a document's window
    // comes to the front, Project Information opens.
    void OpenItem();

    QTreeWidget* GetTree() const { return m_wndTree; }

    QString m_szProjectPath;
    // The file name without folder and extension; "Untitled" without a file.
    QString m_szProjectName;

private:
    void TitleDocuments();

    CWorkspaceFrame& m_workspace;
    std::vector<QPixmap> m_imageList;
    QTreeWidget* m_wndTree;
};
