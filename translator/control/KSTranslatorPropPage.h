#pragma once

// The control's property page: its file name and its two comparison switches.
// The page reads and sets the properties through the control's dispatch
// interface, as a page of any container would; OK sets the ones the user
// changed, in the order case, filter, file name.

#include <QString>

#include "framework/dialogs/Dialog.h"

namespace platform::com {
class IDispatch;
}

class CKSTranslatorPropPage : public CDialog {
    Q_OBJECT

public:
    // `control` must outlive the page.
    explicit CKSTranslatorPropPage(platform::com::IDispatch* control, QWidget* pParentWnd = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    // Chooses a dictionary file with the file-open dialog.
    void OnBrowse();

private:
    // The controls from the members (false) or the members from the controls (true).
    void UpdateData(bool bSaveAndValidate);

    platform::com::IDispatch* m_pControl;
    bool m_caseSensitive = false;
    bool m_filterSymbol = false;
    QString m_strFileName;   // the path last chosen with the file dialog
    QString m_strShownName;  // what the edit box shows
    // The properties as the page found them.
    bool m_initialCaseSensitive = false;
    bool m_initialFilterSymbol = false;
    QString m_initialFileName;
};
