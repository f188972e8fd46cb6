#pragma once

// The middleware's choice of points: the project's points, of which the
// user picks any number.

#include <QListWidget>

#include "framework/dialogs/Dialog.h"
#include "middleware/dialogs/DialogResources.h"
#include "middleware/server/DialogExchange.h"

class CPointsDlg : public CDialog {
    Q_OBJECT

public:
    static constexpr UINT IDD = IDD_POINTS;
    static constexpr int IDC_POINTS = 1401;

    explicit CPointsDlg(const middleware::DialogRequest& request, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    // The names picked, comma-separated (after IDOK).
    const std::string& Chosen() const { return m_chosen; }
    QListWidget& List() const { return *m_pList; }

private:
    const middleware::DialogRequest& m_request;
    QListWidget* m_pList;
    std::string m_chosen;
};
