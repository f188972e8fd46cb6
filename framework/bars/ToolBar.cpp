/*
 * Fills a tool bar with the frame's own command actions and answers tool tips and prompts for its
 * buttons. SetButtons rebuilds the bar from a list of ids and tags each button widget with its id
 * in a dynamic property; eventFilter reads that tag back when the mouse or a tool tip request
 * reaches the button. LoadToolBar takes ids and pictures from a resource and goes through
 * SetButtons. Both fail while the bar has no docking frame, so Create comes first.
 */
#include "framework/bars/ToolBar.h"

#include <QAction>
#include <QEvent>
#include <QHelpEvent>
#include <QIcon>
#include <QPixmap>
#include <QToolTip>

#include "framework/frame/FrameWnd.h"
#include "framework/resource/ResourceTable.h"

namespace {

constexpr const char* kCommandProperty = "kivoCommand";

}  // namespace

CToolBar::CToolBar() : QToolBar(nullptr), CControlBar(this) {}

CToolBar::~CToolBar() = default;

bool CToolBar::Create(CFrameWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    if (!pParentWnd) return false;
    CreateBar(pParentWnd, dwStyle, nID);
    return true;
}

bool CToolBar::CreateEx(CFrameWnd* pParentWnd, DWORD, DWORD dwStyle, UINT nID) {
    return Create(pParentWnd, dwStyle, nID);
}

bool CToolBar::LoadToolBar(UINT nIDResource) {
    const ToolBarDef* def = CResourceTable::FindToolBar(nIDResource);
    if (!def || !GetDockingFrame()) return false;
    QPixmap strip;
    // Read before the bar is touched, so an unreadable strip leaves the old buttons in place.
    if (!def->strip.isEmpty() && !strip.load(def->strip)) return false;
    setIconSize(def->sizeImage);
    if (!SetButtons(def->buttons.data(), static_cast<int>(def->buttons.size()))) return false;
    int nImage = 0;
    for (UINT nID : def->buttons) {
        if (nID == ID_SEPARATOR) continue;
        QAction* action = GetDockingFrame()->CommandAction(nID);
        if (!strip.isNull()) {
            const QSize size = def->sizeImage;
            // Strip pictures are counted without separators: with 16-pixel pictures and ids A,
            // separator, B, the picture of B starts at x = 16, not 32. The icon goes on the
            // frame's action, so whatever else shows that action shows it too.
            action->setIcon(QIcon(strip.copy(nImage++ * size.width(), 0, size.width(), size.height())));
        } else if (auto it = def->images.find(nID); it != def->images.end()) {
            action->setIcon(QIcon(it->second));
        }
    }
    return true;
}

bool CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
    CFrameWnd* frame = GetDockingFrame();
    if (!frame) return false;
    clear();
    m_buttons.assign(lpIDArray, lpIDArray + nIDCount);
    for (UINT nID : m_buttons) {
        if (nID == ID_SEPARATOR) {
            addSeparator();
            continue;
        }
        QAction* action = frame->CommandAction(nID);
        addAction(action);
        QWidget* button = widgetForAction(action);
        button->setProperty(kCommandProperty, nID);
        button->installEventFilter(this);
    }
    return true;
}

int CToolBar::CommandToIndex(UINT nIDFind) const {
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i] == nIDFind) return static_cast<int>(i);
    return -1;
}

UINT CToolBar::GetItemID(int nIndex) const {
    // An index out of range looks the same as a real separator; GetCount tells them apart.
    return nIndex >= 0 && nIndex < GetCount() ? m_buttons[static_cast<std::size_t>(nIndex)] : ID_SEPARATOR;
}

bool CToolBar::eventFilter(QObject* watched, QEvent* event) {
    CFrameWnd* frame = GetDockingFrame();
    const QVariant command = watched->property(kCommandProperty);
    if (!frame || !command.isValid()) return QToolBar::eventFilter(watched, event);
    const UINT nID = command.toUInt();
    switch (event->type()) {
        case QEvent::ToolTip: {
            QString text;
            if (GetBarStyle() & CBRS_TOOLTIPS) frame->OnToolTipText(nID, text);
            if (text.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text,
                                   static_cast<QWidget*>(watched));
            // The event ends here even without a text, or Qt would show the button's own tip.
            return true;
        }
        case QEvent::Enter:
            if (GetBarStyle() & CBRS_FLYBY) frame->SetMessageText(nID);
            break;
        case QEvent::Leave:
            if (GetBarStyle() & CBRS_FLYBY) frame->SetMessageText(AFX_IDS_IDLEMESSAGE);
            break;
        default:
            break;
    }
    return QToolBar::eventFilter(watched, event);
}
