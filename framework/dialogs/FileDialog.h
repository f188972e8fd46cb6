#pragma once

// The open and save file dialogs, run through the modal-loop service.
//
//     CFileDialog dlg(TRUE, "TXT", QString(), OFN_HIDEREADONLY,
//                     "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||");
//     if (dlg.DoModal() == IDOK)
//         open(dlg.GetPathName());

#include <QString>

#include "framework/core/FrameworkDefs.h"

class QWidget;

class CFileDialog {
public:
    // The open dialog takes a name that does not exist yet unless
    // OFN_FILEMUSTEXIST is given; the save dialog asks before overwriting
    // only with OFN_OVERWRITEPROMPT.
    explicit CFileDialog(bool bOpenFileDialog, const QString& defExt = QString(),
                         const QString& fileName = QString(),
                         DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         const QString& filter = QString(), QWidget* pParentWnd = nullptr);

    void SetTitle(const QString& title) { m_strTitle = title; }
    // IDOK when a file was chosen, IDCANCEL otherwise.
    INT_PTR DoModal();

    QString GetPathName() const { return m_strPath; }  // full path of the chosen file
    QString GetFileName() const;                       // its name with extension
    QString GetFileExt() const;                        // its extension, without the dot
    QString GetFileTitle() const;                      // its name without extension

private:
    bool m_bOpen;
    QString m_strDefExt;
    QString m_strFileName;
    DWORD m_dwFlags;
    QString m_strFilter;
    QWidget* m_pParent;
    QString m_strTitle;
    QString m_strPath;
};
