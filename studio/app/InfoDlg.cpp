/*
 * Fills in and centres the message box, and sends both OK and Cancel down one closing path. That
 * path takes the box out of the main frame's list before the window is destroyed, so the list is
 * not left with a pointer to a deleted object.
 */
#include "studio/app/InfoDlg.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "studio/Resource.h"
#include "studio/app/MainFrame.h"
#include "studio/support/DialogButtons.h"
#include "studio/support/Translate.h"

CInfoDlg::CInfoDlg(QWidget* pParentWnd, const QString& text, const QString& caption, int nListIndex)
    : CDialog(IDD_INFO, pParentWnd),
      m_strText(text),
      m_strCaption(caption),
      m_nListIndex(nListIndex),
      m_wndIcon(new QLabel(this)),
      m_wndText(new QLabel(this)) {
    SetDlgCtrlID(m_wndIcon, IDC_INFO_ICON);
    SetDlgCtrlID(m_wndText, IDC_INFO_TEXT);
    auto* message = new QHBoxLayout;
    message->addWidget(m_wndIcon, 0, Qt::AlignTop);
    message->addWidget(m_wndText, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(message);
    layout->addLayout(MakeButtonRow(*this, {{IDOK, "OK"}}));
}

bool CInfoDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    m_wndIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(size));
    m_wndText->setText(m_strText);
    setWindowTitle(m_strCaption);
    // The size must be settled before the move, which centres the box by its own rect().
    adjustSize();
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QScreen* screen = QGuiApplication::primaryScreen();
    // An owner centred at (500, 400) and a box of 200 by 100, whose centre is (99, 49), give the
    // position (401, 351).
    if (owner || screen)
        move((owner ? owner->geometry() : screen->availableGeometry()).center() - rect().center());
    TranslateWindow(*this);
    return true;
}

void CInfoDlg::OnOK() {
    CloseBox();
}

void CInfoDlg::OnCancel() {
    CloseBox();
}

void CInfoDlg::CloseBox() {
    if (CMainFrame* frame = GetMainFrame()) {
        auto& boxes = frame->m_infoBoxes;
        boxes.erase(std::remove(boxes.begin(), boxes.end(), this), boxes.end());
    }
    DestroyWindow();
}

void CInfoDlg::PostNcDestroy() {
    // Deletion waits for the event loop, because OnOK or OnCancel may still be running on this
    // object.
    deleteLater();
}
