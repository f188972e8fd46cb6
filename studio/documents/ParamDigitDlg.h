#pragma once

// The parameter digit editor: one drive parameter shown as five digits
// (decimal, or "H" and four hexadecimal digits), stepped one digit at a
// time with its spin buttons or the arrow keys. An accepted step is written
// to the drive at the next 100 ms tick; the digits follow what the drive
// reports. Opened by a right click on a parameter row (which reads the
// register first), hidden when closed.
//
// "The row" is always the parameter grid's current row. A signed row (Min
// below 0) shows its sign in place of the first digit.
//
// GUI thread only.

#include <QString>

#include "framework/dialogs/Dialog.h"

class CGridCtrl;
class QScrollBar;

class CParamDigitDlg : public CDialog {
public:
    explicit CParamDigitDlg(QWidget* pParentWnd = nullptr);

    bool OnInitDialog() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnCancel() override;

    // A register read reply of the message layer: shows the value and
    // starts the write tick.
    void ShowReadValue();
    // Four address and four data characters: shown when the address is the
    // edited register's.
    void UpdateFromReply(const QString& text);
    // Makes the column the current digit.
    void SelectDigit(int nCol);
    // One step of a digit column by +1 or -1; false (with a beep) when the
    // result leaves the row's limits or, in hexadecimal, its digit.
    bool StepDecimal(int nCol, int nStep);
    bool StepHex(int nCol, int nStep);
    // What the spin of the column does on a step.
    void OnSpin(int nCol, int nStep);
    // Writes the pending value to the drive and marks the row.
    void WriteValue();

    // The digits shown.
    QString GetDigits() const;
    int GetCurrentDigit() const;

    CGridCtrl* m_pParamGrid = nullptr;
    QString m_strAddress;
    QString m_strValue;
    bool m_bHex = false;
    bool m_bWritePending = false;
    // Shown in the caption: the parameter number.
    QString m_strNumber;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowDigits(const QString& digits);
    void SetUpSpins();
    bool IsSignedRow() const;
    // The leftmost column that holds a digit: "H" or a signed row's sign
    // stands before it.
    int FirstDigitColumn() const { return m_bHex || IsSignedRow() ? 1 : 0; }
    // The row's limit or default cell as a number.
    long long RowNumber(int nCol) const;
    bool AcceptStep(long long value);

    CGridCtrl* m_pDigits;
    QScrollBar* m_pSpins[5];
};
