// PLCs dropped from the PLC programming tool onto the project tree. The
// drop carries nothing the view reads: the tool puts the PLC's description
// on the clipboard as text (DroppedText.h), which the view takes (leaving
// the clipboard an empty text) and hands to the Add Project Device dialog.

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QTreeWidget>

#include "platform/clipboard/Clipboard.h"
#include "views/AddProjectDevice.h"
#include "views/DragDropDlg.h"
#include "views/DroppedText.h"
#include "views/NetView.h"
#include "views/TextDataObject.h"

namespace clip = platform::clipboard;
namespace com = platform::com;

namespace {

// Posted by the event filter when a PLC is dropped and mapped to OnDrop in RegisterDropTarget.
constexpr UINT WM_NET_DROP = 0x41A;

// The clipboard gets an empty text, so that the same description is not
// added again by a later drop.
void EmptyClipboardText() {
    // The object serves only to produce the empty text as a global memory block.
    auto* object = new CTextDataObject("");
    com::FORMATETC format{static_cast<uint16_t>(clip::CF_TEXT), nullptr, com::DVASPECT_CONTENT, -1,
                          com::TYMED_HGLOBAL};
    com::STGMEDIUM medium{};
    // A block the clipboard accepted belongs to the clipboard and must not be freed. One it
    // refused is still ours and is freed here.
    if (object->GetData(&format, &medium) == com::S_OK &&
        !clip::setClipboardData(clip::CF_TEXT, medium.hGlobal))
        clip::globalFree(medium.hGlobal);
    object->Release();
}

}  // namespace

// Qt delivers the drag events of a scrolling widget to its viewport, so the viewport must accept
// drops and carry the filter as well as the tree.
void CNetView::RegisterDropTarget() {
    m_pTree->setAcceptDrops(true);
    m_pTree->viewport()->setAcceptDrops(true);
    m_pTree->viewport()->installEventFilter(this);
    MapMessage(WM_NET_DROP, &CNetView::OnDrop);
}

bool CNetView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_pTree->viewport()) return CFormView::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            // Selection handling is held off from the moment a drag enters the tree. It comes back
            // when the drag leaves, when the drop is refused, or at the end of HandleDrop.
            if (event->type() == QEvent::DragEnter) m_bSuppressSelection = true;
            if (m_bConnected) {
                drag->ignore();
            } else {
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
            }
            return true;
        }
        case QEvent::DragLeave:
            // A drop still being handled has its own hold on the selection, and another drag
            // passing over the tree must not release it.
            if (!m_bDragDrop) m_bSuppressSelection = false;
            return true;
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (m_bConnected || !m_pTree->viewport()->rect().contains(drop->position().toPoint())) {
                drop->ignore();
                if (!m_bDragDrop) m_bSuppressSelection = false;
                return true;
            }
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            // Posting lets the drop event return before any dialog opens. Running the dialogs'
            // loops here would keep the drag and drop operation waiting for the user.
            PostMessage(WM_NET_DROP);
            return true;
        }
        default:
            return CFormView::eventFilter(watched, event);
    }
}

LRESULT CNetView::OnDrop(WPARAM, LPARAM) {
    HandleDrop();
    return 0;
}

// Gets a project open, takes the text from the clipboard, lets the user add the PLC and rebuilds
// the tree. Both flags stay set throughout and are cleared on each way out.
void CNetView::HandleDrop() {
    m_bDragDrop = true;
    m_bSuppressSelection = true;
    // The question comes back until a project is open, so cancelling the new-project or open
    // dialog leads here again. Any other answer ends the drop and leaves the clipboard untouched.
    while (!m_bProjectOpen) {
        CDragDropDlg ask(this);
        const INT_PTR answer = ask.DoModal();
        if (answer == IDOK) {
            NewProject();
        } else if (answer == CDragDropDlg::kOpenExisting) {
            OnProjectOpen();
        } else {
            m_bSuppressSelection = m_bDragDrop = false;
            return;
        }
    }
    if (!m_bConnected) SelectRoot();
    std::string plcText, gateText;
    if (TakeDroppedText(plcText, gateText) && !plcText.empty()) {
        CAddProjectDevice dlg(plcText, gateText, m_hProject, this);
        dlg.DoModal();
        // The name is copied before the tree is rebuilt, because it is needed to find the same
        // item again in the new tree.
        const QString selected = m_strSelectedName;
        EnumeratePLCs();
        // The flag is set again on both sides of BuildTree, so that the rebuild and the
        // reselection run with it on, whatever the calls before them left in it.
        m_bSuppressSelection = true;
        BuildTree();
        m_bSuppressSelection = true;
        if (m_bConnected) {
            QTreeWidgetItem* root = m_pTree->topLevelItem(0);
            // While connected, the PLC selected before is made current again. Clearing the current
            // item first makes the selection a real change. Only direct children of the root are
            // searched, and the first with that name wins.
            m_pTree->setCurrentItem(nullptr);
            for (int i = 0; root && i < root->childCount(); ++i) {
                if (root->child(i)->text(0) != selected) continue;
                m_pTree->setCurrentItem(root->child(i));
                break;
            }
        }
        ReadSelection();
    }
    m_bSuppressSelection = m_bDragDrop = false;
}

// Returns false only when the clipboard holds no such text, and then leaves it alone. Otherwise
// the text is used up even if no PLC description comes out of it, which is why the caller also
// checks plcText.
bool CNetView::TakeDroppedText(std::string& plcText, std::string& gateText) {
    const std::optional<std::string> text = DroppedClipboardText();
    if (!text) return false;
    EmptyClipboardText();
    DroppedText dropped = SplitDroppedText(*text);
    plcText = std::move(dropped.plc);
    gateText = std::move(dropped.gate);
    return true;
}
