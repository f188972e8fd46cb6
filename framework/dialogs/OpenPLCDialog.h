#pragma once

// The Open PLC dialog (template 674) of the middleware client library: a
// list of a project's PLC definitions (name, device, network) sorted by a
// column the user picks; OK tries to open the chosen PLC and ends the dialog
// only when that worked, showing why it did not otherwise.

#include <QTreeWidget>

#include "framework/dialogs/Dialog.h"
#include "platform/modal/PlcDialogs.h"

class QPushButton;

class COpenPLCDialog : public CDialog {
    Q_OBJECT

public:
    static constexpr UINT IDD = 674;
    static constexpr int IDC_PLC_LIST = 154;

    explicit COpenPLCDialog(const platform::modal::OpenPlcDialogRequest& request, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    // The row of the request that was opened (valid after IDOK).
    std::size_t Chosen() const { return m_nChosen; }
    QTreeWidget& List() { return *m_pList; }

private:
    void OnColumnClick(int column);

    const platform::modal::OpenPlcDialogRequest& m_request;
    QTreeWidget* m_pList;
    QPushButton* m_pOK;
    int m_nSortColumn = -1;
    bool m_bSortAscending = true;
    std::size_t m_nChosen = 0;
};
