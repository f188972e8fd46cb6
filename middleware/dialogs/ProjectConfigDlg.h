#pragma once

// The middleware's project configuration: the project's PLC (or device)
// definitions, which the user adds, changes and deletes; the changes are
// handed back in order for the server to make.

#include <QTreeWidget>

#include "framework/dialogs/Dialog.h"
#include "middleware/dialogs/DialogResources.h"
#include "middleware/server/DialogExchange.h"

class CProjectConfigDlg : public CDialog {
    Q_OBJECT

public:
    static constexpr UINT IDD = IDD_PROJECT_CONFIG;
    enum Control { IDC_LIST = 1201, IDC_ADD, IDC_EDIT, IDC_DELETE };

    explicit CProjectConfigDlg(const middleware::DialogRequest& request, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnAdd();
    void OnEdit();
    void OnDelete();

    const std::vector<middleware::DialogAnswer::Change>& Changes() const { return m_changes; }
    QTreeWidget& List() const { return *m_pList; }

private:
    void Show();
    void FitColumns();
    // The request for the definition dialog of one definition (or a new one).
    middleware::DialogRequest DefinitionRequest(const middleware::ProjectItem* item) const;

    const middleware::DialogRequest& m_request;
    std::vector<middleware::ProjectItem> m_items;  // as the user has left them
    std::vector<middleware::DialogAnswer::Change> m_changes;
    QTreeWidget* m_pList;
};
