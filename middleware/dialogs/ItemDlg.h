#pragma once

// The middleware's dialogs of one project item other than a PLC: a name
// (renaming any item, a group), or a point's name, physical address and
// comment. Fields the request does not ask for cannot be changed.

#include <QLineEdit>

#include "framework/dialogs/Dialog.h"
#include "middleware/dialogs/DialogResources.h"
#include "middleware/server/DialogExchange.h"

class CItemDlg : public CDialog {
    Q_OBJECT

public:
    static constexpr UINT IDD = IDD_ITEM;
    enum Control { IDC_NAME = 1301, IDC_ADDRESS, IDC_COMMENT };

    explicit CItemDlg(const middleware::DialogRequest& request, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    const middleware::ProjectItem& Result() const { return m_result; }
    QLineEdit* Field(int id) const { return static_cast<QLineEdit*>(GetDlgItem(id)); }

private:
    const middleware::DialogRequest& m_request;
    middleware::ProjectItem m_result;
};
