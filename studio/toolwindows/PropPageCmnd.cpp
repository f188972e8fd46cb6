/*
 * Fills a tree with the command groups of the database and the application's commands below them,
 * and passes the opcode of a chosen command on for editing. Every item carries its opcode and the
 * first number of its icon pair. UseCommand decides by that stored number and not by the mode
 * itself, so UpdateCommandImages has to run after a change of command mode. Selecting an item
 * sends its description to the workspace.
 */
#include "studio/toolwindows/PropPageCmnd.h"

#include <QKeyEvent>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/database/Database.h"
#include "platform/database/DatabaseError.h"
#include "studio/app/MainFrame.h"
#include "studio/app/PVLApp.h"
#include "studio/app/ProgramImages.h"
#include "studio/catalog/CommandCatalog.h"
#include "studio/catalog/DatabaseText.h"
#include "studio/support/DaoReport.h"
#include "studio/support/MessageBeep.h"
#include "studio/toolwindows/ToolWindowResource.h"
#include "studio/toolwindows/WorkspaceFrame.h"

namespace database = platform::database;

namespace {

// The opcode of a command, or 0 on a group; UseCommand and DescribeSelection take 0 to mean that
// there is no command.
constexpr int kOpCodeRole = Qt::UserRole;
// The image number is kept beside the icon because a QIcon cannot be asked which image it was made
// from.
constexpr int kCommandImageRole = Qt::UserRole + 1;

// Each number is the first of a pair, and SetImages also uses the one after it: an allowed command
// takes images 2 and 3, a refused one 6 and 7.
constexpr int kGroupImage = 0;
constexpr int kAllowedImage = 2;
constexpr int kRefusedImage = 6;

// The width a tree's shown items need, as the tree measures them.
struct TreeAccess : QTreeView {
    using QTreeView::sizeHintForColumn;
};

// Enter on the tree, handled after the key's own handling is over.
constexpr UINT WM_USE_COMMAND = WM_APP + 1;

}  // namespace

CPropPageCmnd::CPropPageCmnd(CWorkspaceFrame& workspace)
    : CWnd(this),
      m_workspace(workspace),
      m_imageList(ProgramImageList(IDB_COMMAND_IMAGES, 16)),
      m_wndTree(new QTreeWidget(this)) {
    SetDlgCtrlID(m_wndTree, IDC_COMMAND_TREE);
    m_wndTree->setHeaderHidden(true);
    m_wndTree->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_wndTree);
    connect(m_wndTree, &QTreeWidget::itemDoubleClicked, this, [this] { UseCommand(); });
    connect(m_wndTree, &QTreeWidget::currentItemChanged, this, [this] { DescribeSelection(); });
    // Focus goes back to the tree after the command has been dealt with, so that the keyboard can
    // go on from the same item.
    MapMessage(WM_USE_COMMAND, [this](WPARAM, LPARAM) {
        UseCommand();
        m_wndTree->setFocus();
        return LRESULT{0};
    });
}

int CPropPageCmnd::ItemImage(const QTreeWidgetItem* item) {
    return item->data(0, kCommandImageRole).toInt();
}

// The only place that sets an icon, so the stored number and the picture shown cannot drift apart.
void CPropPageCmnd::SetImages(QTreeWidgetItem* item, int nImage) {
    item->setData(0, kCommandImageRole, nImage);
    item->setIcon(0, ImagePair(m_imageList, nImage, nImage + 1));
}

// Without a database the tree stays empty. A command whose group has no row in the table does not
// appear, since commands are only looked up group by group.
void CPropPageCmnd::FillCommandTree() {
    m_wndTree->clear();
    CPVLApp* app = GetPVLApp();
    if (!app->m_pDatabase) return;
    try {
        database::Recordset rs =
            app->m_pDatabase->openRecordset("SELECT [Commands Group].Name FROM [Commands Group] ");
        for (; !rs.isEOF(); rs.moveNext()) {
            const QString group = VariantToText(rs.value(0));
            auto* root = new QTreeWidgetItem(m_wndTree, {group});
            SetImages(root, kGroupImage);
            root->setData(0, kOpCodeRole, 0);
            for (const SharedCommandDef& def : *app->m_pCommandList) {
                if (def->m_strGroup != group) continue;
                auto* item = new QTreeWidgetItem(root, {def->m_strName});
                // A provisional value: UpdateCommandImages below settles it for the current mode,
                // except for a command it cannot find by opcode.
                SetImages(item, kAllowedImage);
                item->setData(0, kOpCodeRole, def->m_nOpCode);
            }
        }
    } catch (const database::DatabaseError& e) {
        // Groups read before the failure stay in the tree, and their icons and width are still set
        // below.
        ReportDaoException(e);
    }
    UpdateCommandImages();
    FitCommandNames();
}

void CPropPageCmnd::FitCommandNames() {
    // Measured unfolded, so that a name shows whole whether its group is
    // open or not; the workspace is never narrower than the tree needs.
    m_wndTree->expandAll();
    // sizeHintForColumn is protected in QTreeView. Naming it through the derived TreeAccess gives
    // a pointer to the base's own member, which can be called on any tree without a cast.
    const int names = (m_wndTree->*&TreeAccess::sizeHintForColumn)(0);
    m_wndTree->collapseAll();
    const int scroll = m_wndTree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_wndTree);
    // Room for the names, both frame edges and a vertical scroll bar: names of 180 pixels with a
    // frame of 1 and a bar of 16 need 180 + 2 + 16 = 198.
    m_wndTree->setMinimumWidth(names + 2 * m_wndTree->frameWidth() + scroll);
}

void CPropPageCmnd::UpdateCommandImages() {
    m_nMode = GetMainFrame()->m_nCommandMode;
    const CPVLApp* app = GetPVLApp();
    for (int i = 0; i < m_wndTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* group = m_wndTree->topLevelItem(i);
        for (int j = 0; j < group->childCount(); ++j) {
            QTreeWidgetItem* item = group->child(j);
            SharedCommandDef def;
            // A command gone from the catalog keeps the icons it had.
            if (!FindCommandByOpCode(*app->m_pCommandList, def, item->data(0, kOpCodeRole).toInt())) continue;
            SetImages(item, def->AllowedInMode(m_nMode) ? kAllowedImage : kRefusedImage);
        }
    }
}

// A group with commands stops at the child count. A group without any looks like a command there,
// and its opcode 0 stops it.
void CPropPageCmnd::UseCommand() {
    const QTreeWidgetItem* item = m_wndTree->currentItem();
    if (!item || item->childCount() > 0) return;
    const int nOpCode = item->data(0, kOpCodeRole).toInt();
    if (nOpCode == 0) return;
    if (ItemImage(item) == kAllowedImage)
        GetPVLApp()->EditCommand(nOpCode, nullptr);
    else
        MessageBeep(1);
}

// A group, or a command no longer in the catalog, is described by its own text.
void CPropPageCmnd::DescribeSelection() {
    const QTreeWidgetItem* item = m_wndTree->currentItem();
    if (!item) return;
    const int nOpCode = item->data(0, kOpCodeRole).toInt();
    SharedCommandDef def;
    const bool found = nOpCode != 0 && FindCommandByOpCode(*GetPVLApp()->m_pCommandList, def, nOpCode);
    m_workspace.SetDescription(found ? def->m_strDescription : item->text(0));
}

bool CPropPageCmnd::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_wndTree && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Posted and not called, so that the key event has returned before the argument dialog
            // can open. Returning true keeps the key from the tree itself.
            PostMessage(WM_USE_COMMAND);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
