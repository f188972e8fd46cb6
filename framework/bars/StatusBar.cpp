/*
 * Keeps a row of panes, each a frame with an icon label and a text label. The values in m_panes
 * lead and the widgets follow: a setter changes a Pane, ShowPane carries it to the labels and the
 * frame, and LayOutPanes adds the frames again when the set of panes or their stretch may have
 * changed. SetIndicators replaces the whole row, while OnUpdateCmdUI adjusts panes from the
 * frame's handlers. Access by index goes through PaneAt, which turns a bad index into null.
 */
#include "framework/bars/StatusBar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <algorithm>

#include "framework/frame/FrameWnd.h"
#include "framework/resource/StringTable.h"
#include "framework/resource/Translation.h"

namespace {

constexpr int kIconSize = 16;
constexpr int kPaneMargin = 4;

}  // namespace

// Panes are copied by value, so the pointers do not own their widgets. The frame is a child of the
// bar and the labels are children of the frame; deleting the frame deletes all three. cxWidth is
// the width for text alone, without icon, margins or border.
struct CStatusBar::Pane {
    UINT nID = 0;
    UINT nStyle = SBPS_NORMAL;
    int cxWidth = 0;
    QString text;
    QIcon icon;
    QFrame* frame = nullptr;
    QLabel* iconLabel = nullptr;
    QLabel* textLabel = nullptr;
};

CStatusBar::CStatusBar() : QStatusBar(nullptr), CControlBar(this) {
    setSizeGripEnabled(false);
}

CStatusBar::~CStatusBar() = default;

bool CStatusBar::Create(CFrameWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    if (!pParentWnd) return false;
    CreateBar(pParentWnd, dwStyle, nID);
    return true;
}

bool CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
    for (Pane& pane : m_panes) delete pane.frame;
    m_panes.clear();
    bool allFound = true;
    for (int i = 0; i < nIDCount; ++i) {
        Pane pane;
        pane.nID = lpIDArray[i];
        pane.frame = new QFrame(this);
        auto* layout = new QHBoxLayout(pane.frame);
        layout->setContentsMargins(kPaneMargin / 2, 0, kPaneMargin / 2, 0);
        layout->setSpacing(kPaneMargin / 2);
        pane.iconLabel = new QLabel(pane.frame);
        pane.textLabel = new QLabel(pane.frame);
        layout->addWidget(pane.iconLabel);
        layout->addWidget(pane.textLabel, 1);
        if (pane.nID == ID_SEPARATOR) {
            pane.nStyle = SBPS_NOBORDERS | SBPS_STRETCH;
        } else {
            QString text;
            // The load stands before the && so that it still runs after an earlier string was
            // missing; the other way round, later panes would lose their text.
            allFound = AfxLoadString(pane.nID, text) && allFound;
            pane.text = AfxTranslate(text);
            // Measured after translation, so the pane's base width fits the text that is shown.
            pane.cxWidth = pane.textLabel->fontMetrics().horizontalAdvance(pane.text);
        }
        m_panes.push_back(pane);
        ShowPane(m_panes.back());
    }
    LayOutPanes();
    // This holds only when the first pane is a separator. Before Create there is no frame to ask,
    // and the pane stays empty.
    if (CommandToIndex(ID_SEPARATOR) == 0)
        if (CFrameWnd* frame = GetDockingFrame()) frame->SetMessageText(AFX_IDS_IDLEMESSAGE);
    return allFound;
}

int CStatusBar::GetCount() const {
    return static_cast<int>(m_panes.size());
}

int CStatusBar::CommandToIndex(UINT nIDFind) const {
    // The first match wins, so with several separators this finds the leftmost.
    for (std::size_t i = 0; i < m_panes.size(); ++i)
        if (m_panes[i].nID == nIDFind) return static_cast<int>(i);
    return -1;
}

// One lookup serves the const getters and the setters, hence the cast. The pointer lasts only
// until SetIndicators rebuilds m_panes.
CStatusBar::Pane* CStatusBar::PaneAt(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetCount()) return nullptr;
    return const_cast<Pane*>(&m_panes[static_cast<std::size_t>(nIndex)]);
}

UINT CStatusBar::GetItemID(int nIndex) const {
    const Pane* pane = PaneAt(nIndex);
    return pane ? pane->nID : ID_SEPARATOR;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
    Pane* pane = PaneAt(nIndex);
    if (!pane) return;
    pane->nID = nID;
    pane->nStyle = nStyle;
    pane->cxWidth = cxWidth;
    ShowPane(*pane);
    LayOutPanes();
}

// With a bad index the three outputs keep what the caller put in them.
void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
    const Pane* pane = PaneAt(nIndex);
    if (!pane) return;
    nID = pane->nID;
    nStyle = pane->nStyle;
    cxWidth = pane->cxWidth;
}

UINT CStatusBar::GetPaneStyle(int nIndex) const {
    const Pane* pane = PaneAt(nIndex);
    return pane ? pane->nStyle : SBPS_NORMAL;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle) {
    // Goes through SetPaneInfo because a new style can switch the stretch, which needs a new
    // layout.
    if (Pane* pane = PaneAt(nIndex)) SetPaneInfo(nIndex, pane->nID, nStyle, pane->cxWidth);
}

bool CStatusBar::SetPaneText(int nIndex, const QString& text, bool) {
    Pane* pane = PaneAt(nIndex);
    if (!pane) return false;
    // Unchanged text still returns true: the result tells whether the pane exists, not whether it
    // was redrawn.
    if (pane->text == text) return true;
    pane->text = text;
    ShowPane(*pane);
    return true;
}

QString CStatusBar::GetPaneText(int nIndex) const {
    const Pane* pane = PaneAt(nIndex);
    return pane ? pane->text : QString();
}

void CStatusBar::SetPaneIcon(int nIndex, const QIcon& icon) {
    Pane* pane = PaneAt(nIndex);
    // Copies of one icon share a cache key, so setting the same icon again costs nothing. Two
    // icons loaded separately differ even if they look alike.
    if (!pane || pane->icon.cacheKey() == icon.cacheKey()) return;
    pane->icon = icon;
    ShowPane(*pane);
}

QIcon CStatusBar::GetPaneIcon(int nIndex) const {
    const Pane* pane = PaneAt(nIndex);
    return pane ? pane->icon : QIcon();
}

void CStatusBar::ShowPane(Pane& pane) {
    // A disabled pane keeps its text but shows none.
    const bool enabled = !(pane.nStyle & SBPS_DISABLED);
    pane.textLabel->setText(enabled ? pane.text : QString());
    pane.iconLabel->setPixmap(pane.icon.isNull() ? QPixmap() : pane.icon.pixmap(kIconSize, kIconSize));
    pane.iconLabel->setVisible(!pane.icon.isNull());
    // The frame style comes before the width, since frameWidth() below depends on it.
    pane.frame->setFrameStyle(pane.nStyle & SBPS_NOBORDERS
                                  ? QFrame::NoFrame
                                  : QFrame::Panel |
                                        (pane.nStyle & SBPS_POPOUT ? QFrame::Raised : QFrame::Sunken));
    if (pane.nStyle & SBPS_STRETCH) {
        // setFixedWidth sets both limits, so both must be undone when a fixed pane becomes a
        // stretching one.
        pane.frame->setMinimumWidth(0);
        pane.frame->setMaximumWidth(QWIDGETSIZE_MAX);
        // The pane takes what the window leaves it and cuts its text there:
        // a long prompt must not make the window wider.
        pane.textLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    } else {
        pane.textLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        const int iconWidth = pane.icon.isNull() ? 0 : kIconSize + kPaneMargin / 2;
        // A text wider than the pane (a translation, a longer state) widens
        // it rather than being cut: as wide as the label draws it, which
        // rounds its glyphs' advances up.
        const QFontMetrics metrics = pane.textLabel->fontMetrics();
        // Measures pane.text and not the label's text, so a disabled pane keeps its width while it
        // shows nothing.
        const int textWidth = std::max({pane.cxWidth, metrics.horizontalAdvance(pane.text),
                                        metrics.size(Qt::TextSingleLine, pane.text).width()});
        // For a text 60 wide, an icon and a border of 1 this gives 60 + 18 + 4 + 2 = 84; without
        // the icon it is 66.
        pane.frame->setFixedWidth(textWidth + iconWidth + kPaneMargin + 2 * pane.frame->frameWidth());
    }
}

void CStatusBar::LayOutPanes() {
    // The stretch of a pane is fixed when it is added: add them all again.
    for (const Pane& pane : m_panes) removeWidget(pane.frame);
    for (const Pane& pane : m_panes) {
        addWidget(pane.frame, pane.nStyle & SBPS_STRETCH ? 1 : 0);
        // removeWidget hides the frame, so it has to be shown again.
        pane.frame->show();
    }
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, bool) {
    // Panes without an update handler stay as they are, whatever is asked.
    // A pane is redrawn only when it changed: this runs whenever the
    // program falls idle.
    for (Pane& pane : m_panes) {
        // A separator stands for no command, so no handler is asked about it.
        if (pane.nID == ID_SEPARATOR) continue;
        CCmdUI state(pane.nID);
        if (!pTarget->OnCmdMsg(pane.nID, CCmdTarget::CmdCode::Update, &state)) continue;
        UINT nStyle = pane.nStyle;
        if (state.m_bEnableChanged)
            nStyle = state.m_bEnabled ? nStyle & ~SBPS_DISABLED : nStyle | SBPS_DISABLED;
        const QString text = state.m_bTextChanged ? state.m_strText : pane.text;
        // Only the disabled bit and the text can change here, never the stretch, so ShowPane is
        // enough without a new layout.
        if (nStyle == pane.nStyle && text == pane.text) continue;
        pane.nStyle = nStyle;
        pane.text = text;
        ShowPane(pane);
    }
}
