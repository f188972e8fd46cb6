#pragma once

// Data exchange between a window's members and its controls, found by
// control id. A window's DoDataExchange lists its exchanges; UpdateData(false)
// moves the members into the controls, UpdateData(true) takes the controls'
// values back and checks them:
//
//     void CMyPage::DoDataExchange(CDataExchange* pDX) {
//         DDX_Text(pDX, IDC_GAIN, m_nGain);
//         DDV_MinMaxInt(pDX, m_nGain, 150, 3000);
//         DDX_Radio(pDX, IDC_FIRST_FORM, m_nForm);
//         DDX_Check(pDX, IDC_USE_LINK, m_bUseLink);
//     }
//
// The first failure (a text that is no number, a number out of its range)
// tells the user what is wrong, names the field when its control has an
// accessible name, puts the focus on the control with its text selected,
// and ends the exchange: later exchanges of the same pass do nothing, so the
// members after the failing one keep their values. A member whose text was
// read before its range check failed has the value read.
//
// Controls: a text edit is a QLineEdit; a check box any checkable button; a
// radio group the QButtonGroup of the button that carries the id, whose
// buttons have the ids 0, 1, 2 ... in the group (the value: the checked id,
// -1 for none).
//
// GUI thread only.

#include <QString>

class CWnd;
class QWidget;

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, bool bSaveAndValidate);

    // The control with this id, remembered as the one a failure points at;
    // null when the window has none.
    QWidget* PrepareCtrl(int nIDC);
    // Shows `message` (through the framework's translation) for the control
    // prepared last, puts the focus there and ends the exchange.
    void Fail(const QString& message);
    bool Failed() const { return m_bFailed; }

    bool m_bSaveAndValidate;
    CWnd* m_pDlgWnd;

private:
    QWidget* m_pLastControl = nullptr;
    bool m_bFailed = false;
};

void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, unsigned int& value);
void DDX_Check(CDataExchange* pDX, int nIDC, bool& value);
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);

// Range checks of the value just exchanged (only while taking values back).
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MinMaxUInt(CDataExchange* pDX, unsigned int value, unsigned int minVal, unsigned int maxVal);
