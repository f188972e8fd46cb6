/*
 * Shows the open project as a small fixed tree and brings up the window or dialog that belongs to
 * a chosen item. SetProject rebuilds everything from a path: the stored path and name, the tree,
 * the document titles and the main frame's caption. Each item carries a ProjectItem number, and
 * OpenItem turns it into a window by asking the main frame at that moment, so no window pointer is
 * kept here.
 */
#include "studio/toolwindows/PropPageProj.h"

#include <QFileInfo>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "framework/doc/Document.h"
#include "framework/frame/WindowPlacement.h"
#include "studio/app/MainFrame.h"
#include "studio/app/ProgramImages.h"
#include "studio/app/ProjectInfoDlg.h"
#include "studio/documents/CamDoc.h"
#include "studio/documents/CamFrame.h"
#include "studio/documents/ParametersDoc.h"
#include "studio/documents/ParametersFrame.h"
#include "studio/documents/ProgramDoc.h"
#include "studio/documents/ProgramFrame.h"
#include "studio/support/MessageBeep.h"
#include "studio/support/Translate.h"
#include "studio/toolwindows/ToolWindowResource.h"
#include "studio/toolwindows/WorkspaceFrame.h"

namespace {

// Holds the item's ProjectItem number; OpenItem goes by it and never by the text.
constexpr int kItemRole = Qt::UserRole;
constexpr const char* kUntitled = "Untitled";

// The image is the first of a pair, as SetProject also uses the one after it: Cam takes images 8
// and 9.
struct ChildItem {
    const char* text;  // shown as it is, blank included
    CPropPageProj::ProjectItem item;
    int image;
};

// The tree shows the children in this order. A new document needs a row here and a case in
// DocumentFrame, otherwise choosing it only beeps.
const ChildItem kChildren[] = {
    {"Program ", CPropPageProj::ITEM_PROGRAM, 2},
    {"Parameters ", CPropPageProj::ITEM_PARAMETERS, 6},
    {"Cam ", CPropPageProj::ITEM_CAM, 8},
    {"Project Information ", CPropPageProj::ITEM_PROJECT_INFO, 10},
};

// The window of a document item as the main frame has it now: a window
// closed since the tree was built is not offered.
CFrameWnd* DocumentFrame(int item) {
    const CMainFrame* frame = GetMainFrame();
    switch (item) {
        case CPropPageProj::ITEM_PROGRAM:
            return frame->m_pProgramFrame;
        case CPropPageProj::ITEM_PARAMETERS:
            return frame->m_pParametersFrame;
        case CPropPageProj::ITEM_CAM:
            return frame->m_pCamFrame;
        // The root and Project Information have no frame window; OpenItem deals with both before
        // it asks here.
        default:
            return nullptr;
    }
}

// The cast leaves a frame alone when it has no active document or one of another type, so a title
// only reaches the kind of document it is meant for.
template <class Doc>
void TitleDocument(CFrameWnd* frame, const QString& title) {
    if (!frame) return;
    if (auto* document = dynamic_cast<Doc*>(frame->GetActiveDocument())) document->SetTitle(title);
}

}  // namespace

CPropPageProj::CPropPageProj(CWorkspaceFrame& workspace)
    : CWnd(this),
      m_workspace(workspace),
      m_imageList(ProgramImageList(IDB_PROJECT_IMAGES, 16)),
      m_wndTree(new QTreeWidget(this)) {
    SetDlgCtrlID(m_wndTree, IDC_PROJECT_TREE);
    m_wndTree->setHeaderHidden(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_wndTree);
    connect(m_wndTree, &QTreeWidget::itemDoubleClicked, this, [this] { OpenItem(); });
    connect(m_wndTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // Clearing the tree can leave no current item, and the signal then carries null; the last
        // description stays.
        if (item) m_workspace.SetDescription(item->text(0));
    });
}

void CPropPageProj::SetProject(const QString& path) {
    m_wndTree->clear();
    m_szProjectPath = path;
    // Only the last extension is cut: "axis.v2.prj" gives "axis.v2". An empty path gives an empty
    // name, which the next line replaces.
    m_szProjectName = QFileInfo(path).completeBaseName();
    if (m_szProjectName.isEmpty()) m_szProjectName = TranslateString(kUntitled);

    auto* root = new QTreeWidgetItem(m_wndTree, {m_szProjectName});
    root->setIcon(0, ImagePair(m_imageList, 0, 1));
    root->setData(0, kItemRole, ITEM_ROOT);
    for (const ChildItem& child : kChildren) {
        auto* item = new QTreeWidgetItem(root, {child.text});
        item->setIcon(0, ImagePair(m_imageList, child.image, child.image + 1));
        item->setData(0, kItemRole, child.item);
    }
    root->setExpanded(true);

    // Reaches the document windows that exist at this moment; a missing one is skipped.
    TitleDocuments();
    // The caption tests the path and shows it in full, while the root above shows the bare name.
    GetMainFrame()->setWindowTitle(QStringLiteral("KivoStudio - ") +
                                   (path.isEmpty() ? TranslateString(kUntitled) : path));
}

void CPropPageProj::TitleDocuments() {
    const CMainFrame* frame = GetMainFrame();
    TitleDocument<CProgramDoc>(frame->m_pProgramFrame, TranslateString("Program "));
    TitleDocument<CParametersDoc>(frame->m_pParametersFrame, TranslateString("Parameters"));
    TitleDocument<CCamDoc>(frame->m_pCamFrame, TranslateString("Cam"));
}

// The main frame's caption and the document titles are left as they were; the next SetProject
// replaces them.
void CPropPageProj::ForgetProject() {
    m_wndTree->clear();
    m_szProjectPath.clear();
    m_szProjectName.clear();
}

void CPropPageProj::OpenItem() {
    const QTreeWidgetItem* item = m_wndTree->currentItem();
    // The root is the one item with children, so a double-click on it opens nothing here.
    if (!item || item->childCount() > 0) return;
    // Project Information is a modal dialog and not a frame, so it has to be handled before
    // DocumentFrame, which would return null for it.
    if (item->data(0, kItemRole).toInt() == ITEM_PROJECT_INFO) {
        if (CProjectInfoDlg* info = GetMainFrame()->m_pProjectInfo.get())
            info->DoModal();
        else
            MessageBeep(0xFFFFFFFF);
        return;
    }
    // Null here means that the document has no window now, which is answered with a beep.
    CFrameWnd* frame = DocumentFrame(item->data(0, kItemRole).toInt());
    if (!frame) {
        MessageBeep(0xFFFFFFFF);
        return;
    }
    ShowWindow(frame, SW_SHOWNORMAL);
    frame->ActivateFrame(SW_SHOWNORMAL);
}
