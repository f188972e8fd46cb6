#pragma once

// The Electronic Cam dialog: the project's cam profiles in a list, where
// the user adds profiles by number and deletes them, and beside it the
// sheet of four pages (Flow Chart, Position Setting, Data List, Data Graph)
// that all work on the profile selected in the list. Edits go straight into
// the cam document; Finish and Cancel both just close the dialog, and the
// Cam List then shows the profiles again.
//
// GUI thread only.

#include <QString>

#include "framework/dialogs/Dialog.h"
#include "studio/documents/CamPropertySheet.h"

class CCamDoc;
class CCamProfile;
class CGridCtrl;
class QLineEdit;
class QPushButton;

class CElectronicCamDlg : public CDialog {
public:
    explicit CElectronicCamDlg(QWidget* pParentWnd = nullptr);

    INT_PTR DoModal() override;
    bool OnInitDialog() override;

    // Makes the profile with this number the selected one, everywhere.
    void SelectProfile(int nNumber);
    void OnAddProfile();
    void OnDeleteProfile();
    void OnPrint();
    void EnablePrint(bool bEnable);
    // The selected profile's size, in its row of the list.
    void ShowCurrentProfileSize(int nSize);

    CGridCtrl* GetProfileList() const { return m_gridProfiles; }
    QLineEdit* GetNumberEdit() const { return m_edNumber; }

    CCamDoc* m_pDoc;
    CCamProfile* m_pProfile = nullptr;
    int m_nInitialIndex = 0;
    QString m_strProfileNumber;
    CCamPropertySheet m_sheet;

private:
    void FillProfileList();
    void SortProfileList();
    int FindListRow(const QString& number) const;
    // Scrolls the list, which shows four profiles at a time, to the row of
    // the current profile.
    void ShowCurrentProfileRow();
    void EnableProfiles(bool bEnable);
    // The Cam List after the dialog: refreshed, on the profile last selected here.
    void UpdateCamList();

    CGridCtrl* m_gridProfiles;
    QLineEdit* m_edNumber;
    QPushButton* m_btnDelete;
    QPushButton* m_btnPrint;
};
