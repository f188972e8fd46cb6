#pragma once

// "Table Information": the author, title and comment of a data-link table.
// Only the title can be changed; the author and comment are shown as the
// table brings them. The title's limit counts the bytes of its UTF-8 form.
//
// The opener fills the members before DoModal and reads them after IDOK.
// GUI thread only.

#include <QString>

#include "framework/dialogs/Dialog.h"

class CTableInfo : public CDialog {
public:
    explicit CTableInfo(QWidget* pParent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    QString m_strHeader;
    QString m_strAuthor;
    QString m_strTitle;
    QString m_strComment;
    int m_nTitleLimit = 32;  // bytes
};
