#pragma once

// A modeless box with one drive error message. Each box is made on the heap,
// kept in the main frame's list of open boxes, and removes itself from that
// list and deletes itself when it is closed.

#include "framework/dialogs/Dialog.h"

class QLabel;

class CInfoDlg : public CDialog {
public:
    // `nListIndex`: how many boxes were open when this one was made.
    CInfoDlg(QWidget* pParentWnd, const QString& text, const QString& caption, int nListIndex);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    QString m_strText;
    QString m_strCaption;
    int m_nListIndex;
    QLabel* m_wndIcon;
    QLabel* m_wndText;

protected:
    void PostNcDestroy() override;

private:
    void CloseBox();
};
