#pragma once

// Project Information: the project's name, version, author and description
// (section [ProjectInfo] of the project file), and the dialog that edits
// them. One object per open project, held by the main frame; the workspace's
// Project page runs it. The date and time of the project file's last change
// are shown, never stored.
//
// GUI thread only.

#include <QString>

#include "framework/dialogs/Dialog.h"

class QLineEdit;
class QPlainTextEdit;

class CProjectInfoDlg : public CDialog {
public:
    explicit CProjectInfoDlg(QWidget* pParentWnd = nullptr);

    // Reads the four values; every ";" of the description is a line break.
    bool ReadProjectInfo(const QString& path);
    // Writes the four values, line breaks of the description as ";"; false
    // when the file cannot be written.
    bool WriteProjectInfo(const QString& path) const;

    bool OnInitDialog() override;
    // The edited values are taken and the project is marked modified.
    void OnOK() override;

    QString m_strProjectName;
    QString m_strProjectAuthor;
    QString m_strDate;
    QString m_strProjectDescription;  // line breaks as CR LF
    QString m_strTime;
    QString m_strProjectVersion;

private:
    QLineEdit* m_edName;
    QLineEdit* m_edAuthor;
    QLineEdit* m_edDate;
    QPlainTextEdit* m_edDescription;
    QLineEdit* m_edTime;
    QLineEdit* m_edVersion;
};
