/*
 * Gathers the settings of an open or save dialog, passes them to the modal-loop service and keeps
 * the path it answers. The getters for name, extension and title cut their part from that path, so
 * they are of use only after DoModal has returned IDOK.
 */
#include "framework/dialogs/FileDialog.h"

#include <QFileInfo>

#include "framework/modal/ModalLoop.h"

CFileDialog::CFileDialog(bool bOpenFileDialog, const QString& defExt, const QString& fileName, DWORD flags,
                         const QString& filter, QWidget* pParentWnd)
    : m_bOpen(bOpenFileDialog),
      m_strDefExt(defExt),
      m_strFileName(fileName),
      m_dwFlags(flags),
      m_strFilter(filter),
      m_pParent(pParentWnd) {}

INT_PTR CFileDialog::DoModal() {
    const framework::FileDialogAnswer answer = framework::ModalLoop::fileDialog(
        {m_pParent, m_bOpen, m_strTitle, m_strFileName, m_strDefExt, m_strFilter, m_dwFlags});
    // Anything but IDOK also drops the path of an earlier run.
    m_strPath = answer.result == IDOK ? answer.path : QString();
    return answer.result;
}

QString CFileDialog::GetFileName() const {
    return QFileInfo(m_strPath).fileName();
}

QString CFileDialog::GetFileExt() const {
    return QFileInfo(m_strPath).suffix();
}

QString CFileDialog::GetFileTitle() const {
    // Cuts at the last dot, matching GetFileExt: "data.tar.gz" gives the title "data.tar" and the
    // extension "gz".
    return QFileInfo(m_strPath).completeBaseName();
}
