#include "studio/toolwindows/WorkspaceFrame.h"

#include <QCloseEvent>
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

bool CWorkspaceFrame::Create(QWidget* pParentWnd, const QString& caption) {
    setParent(pParentWnd,
              Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(caption);
    setGeometry(0, 0, 200, 300);
    if (!OnCreateClient()) return false;
    hide();
    return true;
}

bool CWorkspaceFrame::OnCreateClient() {
    m_wndSplitter = new QSplitter(Qt::Vertical, this);
    auto* sheetPane = new CWorkSpaceText(*this, false);
    m_pDescriptionPane = new CWorkSpaceText(*this, true);
    m_wndSplitter->addWidget(sheetPane);
    m_wndSplitter->addWidget(m_pDescriptionPane);
    m_wndSplitter->setSizes({kSheetPaneHeight, kDescriptionPaneHeight});

    m_pSheet = new CPropSheet(*this);
    m_pSheet->Create();
    auto* sheetLayout = new QVBoxLayout(sheetPane);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    sheetLayout->addWidget(m_pSheet);

    SetWindowTag("PROJ");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_wndSplitter);
    return true;
}

void CWorkspaceFrame::SetDescription(const QString& text) {
    m_strDescription = text;
    m_pDescriptionPane->update();
}

void CWorkspaceFrame::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
}
