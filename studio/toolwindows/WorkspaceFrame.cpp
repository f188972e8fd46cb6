/*
 * Builds the dock window as a vertical splitter with two panes and keeps the description that the
 * lower one paints. Create must run first, since it makes the panes and the layout that GetSheet
 * fills. Showing the window or calling GetSheet makes the sheet once; later calls return the same
 * one.
 */
#include "studio/toolwindows/WorkspaceFrame.h"

#include <QCloseEvent>
#include <QMainWindow>
#include <QSplitter>
#include <QVBoxLayout>

#include "studio/toolwindows/PropSheet.h"
#include "studio/toolwindows/WorkSpaceText.h"

namespace {

constexpr int kSheetPaneHeight = 350;
constexpr int kDescriptionPaneHeight = 50;

}  // namespace

CWorkspaceFrame::CWorkspaceFrame() : CWnd(this) {}

CWorkspaceFrame::~CWorkspaceFrame() = default;

bool CWorkspaceFrame::Create(QMainWindow* pMainWnd, const QString& caption) {
    setObjectName("Workspace");
    setWindowTitle(caption);
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    setFeatures(DockWidgetClosable | DockWidgetMovable | DockWidgetFloatable);
    if (!OnCreateClient()) return false;
    // Goes through setVisible(false), which makes no sheet.
    hide();
    pMainWnd->addDockWidget(Qt::LeftDockWidgetArea, this);
    return true;
}

bool CWorkspaceFrame::OnCreateClient() {
    auto* client = new QWidget(this);
    m_wndSplitter = new QSplitter(Qt::Vertical, client);
    m_pSheetPane = new CWorkSpaceText(*this, false);
    m_pDescriptionPane = new CWorkSpaceText(*this, true);
    m_wndSplitter->addWidget(m_pSheetPane);
    m_wndSplitter->addWidget(m_pDescriptionPane);
    // The splitter shares out its real height in this ratio, 350 to 50, so seven to one.
    m_wndSplitter->setSizes({kSheetPaneHeight, kDescriptionPaneHeight});
    auto* sheetLayout = new QVBoxLayout(m_pSheetPane);
    sheetLayout->setContentsMargins(0, 0, 0, 0);

    SetWindowTag("PROJ");
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_wndSplitter);
    setWidget(client);
    return true;
}

CPropSheet* CWorkspaceFrame::GetSheet() {
    if (!m_pSheet) {
        m_pSheet = new CPropSheet(*this);
        m_pSheet->Create();
        m_pSheetPane->layout()->addWidget(m_pSheet);
    }
    return m_pSheet;
}

void CWorkspaceFrame::setVisible(bool visible) {
    // Made before the window shows, so that it shows with it.
    if (visible) GetSheet();
    QDockWidget::setVisible(visible);
}

void CWorkspaceFrame::SetDescription(const QString& text) {
    m_strDescription = text;
    // The pane holds no copy of the text; without a repaint the old one would stay on screen.
    m_pDescriptionPane->update();
}

void CWorkspaceFrame::closeEvent(QCloseEvent* event) {
    // Ignored so that Qt does not carry out the close; the window is only hidden and keeps its
    // sheet.
    event->ignore();
    hide();
}
