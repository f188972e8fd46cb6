#pragma once

// "Uploading data ..": the modal box shown while the chart view reads the
// captured blocks from the drive. The read-out runs inside its modal loop
// and ends it; Cancel ends it early, and the view keeps the trace it had.
//
// GUI thread only.

#include "framework/dialogs/Dialog.h"

class CChartsView;

class CUploadDataDlg : public CDialog {
public:
    explicit CUploadDataDlg(CChartsView& view);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    CChartsView& m_view;
};
