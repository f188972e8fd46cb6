#pragma once

// The base of the dialogs that talk to one network unit of the open PLC:
// the command sender with the dialog's own reply procedure, given up
// whichever way the dialog ends, the status line, and the blocks these
// commands share (the unit sub-block and the terminator).
//
// GUI thread only; replies arrive through the message loop.

#include <QString>
#include <cstdint>

#include "framework/dialogs/Dialog.h"
#include "rlyapi.h"

class CCallbackHelper;
class CParameterBlock;
class QComboBox;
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
