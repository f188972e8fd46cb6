/*
 * Shows the modal upload box, has the view start its read-out as the box opens, and closes with
 * IDOK when the read-out ends it or IDCANCEL when the user does.
 */
#include "studio/charts/UploadDataDlg.h"

#include <QLabel>
#include <QVBoxLayout>

#include "studio/charts/ChartsResource.h"
#include "studio/charts/ChartsView.h"
#include "studio/support/DialogButtons.h"
#include "studio/support/Translate.h"

CUploadDataDlg::CUploadDataDlg(CChartsView& view) : CDialog(IDD_UPLOAD_DATA), m_view(view) {
    setWindowTitle(QString());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Uploading data .."), this));
    layout->addLayout(MakeButtonRow(*this, {{IDCANCEL, "Cancel"}}));
}

bool CUploadDataDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_view.ReadTraceData(false);
    TranslateWindow(*this);
    return true;
}

void CUploadDataDlg::OnOK() {
    // Cleared before EndDialog, so ReadTraceData drops any reply still to come.
    m_view.m_pUploadDlg = nullptr;
    EndDialog(IDOK);
}

void CUploadDataDlg::OnCancel() {
    m_view.m_pUploadDlg = nullptr;
    EndDialog(IDCANCEL);
}
