#pragma once

// The base of the dialogs that talk to one network unit of the open PLC:
// the command sender with the dialog's own reply procedure, given up
// whichever way the dialog ends, the status line, the controls these
// dialogs share (the button row, rows of radio buttons) and the blocks
// their commands share (the unit sub-block and the terminator).
//
// GUI thread only; replies arrive through the message loop.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <initializer_list>

#include "framework/dialogs/Dialog.h"
#include "rlyapi.h"

class CCallbackHelper;
class CParameterBlock;
class QButtonGroup;
class QComboBox;
class QGridLayout;
class QLabel;

class CUnitCommandDlg : public CDialog {
public:
    ~CUnitCommandDlg() override;

    uint16_t m_hPLC = 0;

    QString GetStatus() const;

protected:
    CUnitCommandDlg(UINT nIDTemplate, RLYCOMMANDPROC pfnReply, QWidget* pParent);

    // The result of RLYPLCCommand.
    RLYRESULT Send(uint16_t wCommand, CParameterBlock* pBlock);
    // A block of the unit sub-block alone, or with the terminator behind it.
    static bool UnitBlock(CParameterBlock& block, uint16_t unit, bool terminated);
    static bool Terminate(CParameterBlock& block);

    // Made by the derived dialog where its template puts it.
    QLabel* MakeStatus();
    // A button of the button row: its text, its control id and its click.
    struct Button {
        QString text;
        int nID;
        std::function<void()> clicked;
    };
    // The button row: these buttons, then Close (IDCANCEL), which cancels
    // the dialog.
    QWidget* MakeButtons(std::initializer_list<Button> buttons);
    // A row of `grid` under it: the label, then a radio button for each of
    // `texts`, the first with the control id `nID`; the group's ids count
    // the buttons from 0.
    QButtonGroup* AddRadios(QGridLayout* grid, const QString& label, int nID, const QStringList& texts);
    // A list of the PLC's units, wide enough for a unit's line before the
    // lines come with the PLC's reply, after the dialog is laid out.
    QComboBox* MakeUnitList(int nID);
    void SetStatus(const QString& text);
    void OnCancel() override;

    static bool Failed(RLYRESULT result) { return RLY_FAILED(result); }
    // The result's code, and its component when one is given.
    static bool Is(RLYRESULT result, unsigned code, int component = -1);

private:
    CCallbackHelper* m_pHelper;
    QLabel* m_pStatus = nullptr;
};
