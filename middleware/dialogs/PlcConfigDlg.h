#pragma once

// The middleware's PLC (and device) configuration dialog: the definition's
// name, its device, the network it is reached through, the port and the
// node and network addresses, and a comment. The configuration string is
// the one given with these entries set (the rest kept). Fields the request
// does not ask for are shown but cannot be changed.

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include "framework/dialogs/Dialog.h"
#include "middleware/dialogs/DialogResources.h"
#include "middleware/server/DialogExchange.h"

class CPlcConfigDlg : public CDialog {
    Q_OBJECT

public:
    static constexpr UINT IDD = IDD_PLC_CONFIG;
    enum Control {
        IDC_NAME = 1101,
        IDC_DEVICE,
        IDC_NETWORK,
        IDC_PORT,
        IDC_NODE,
        IDC_NETWORK_NUMBER,
        IDC_COMMENT
    };

    explicit CPlcConfigDlg(const middleware::DialogRequest& request, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    // What the user entered (after IDOK).
    const middleware::ProjectItem& Result() const { return m_result; }

    template <typename T>
    T* Control(int id) const {
        return static_cast<T*>(GetDlgItem(id));
    }

private:
    void FillNetworks();
    std::string Config() const;

    const middleware::DialogRequest& m_request;
    middleware::ProjectItem m_result;
};
