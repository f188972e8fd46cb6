#pragma once

// The Set PLC Mode dialog (template 681) of the middleware client library:
// the device's operating modes in a list, the current one selected.

#include <QListWidget>

#include "framework/dialogs/Dialog.h"
#include "platform/modal/PlcDialogs.h"

class CSetPLCModeDialog : public CDialog {
    Q_OBJECT

public:
    static constexpr UINT IDD = 681;
    static constexpr int IDC_MODE_LIST = 170;

    explicit CSetPLCModeDialog(const platform::modal::PlcModeDialogRequest& request,
                               QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    // The mode chosen (valid after IDOK).
    std::size_t Chosen() const { return m_nChosen; }
    QListWidget& List() { return *m_pList; }

private:
    const platform::modal::PlcModeDialogRequest& m_request;
    QListWidget* m_pList;
    std::size_t m_nChosen = 0;
};
