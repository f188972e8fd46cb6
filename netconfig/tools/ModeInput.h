#pragma once

// "PLC Set Mode": shows the operating mode of the PLC the main view has
// open and follows its changes, switches it to program, run, monitor or
// debug mode, creates its I/O table, and opens the middleware's PLC error
// display.
//
// GUI thread only; the mode reports and command replies arrive through the
// message loop.

#include <QString>
#include <cstdint>
#include <memory>
#include <string>

#include "framework/dialogs/Dialog.h"

class CCallbackHelper;
class CControlHost;

class CModeInput : public CDialog {
public:
    explicit CModeInput(QWidget* pParent = nullptr);
    ~CModeInput() override;

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Close, the close box and Escape alike.
    void OnOK() override;
    void OnCancel() override;

    // lParam: the dialog's window handle, so that a report that comes after
    // the dialog has gone finds none.
    static void GetPLCModeHelper(uint16_t hPLC, uint32_t dwMode, intptr_t lParam);
    static int32_t PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult,
                                    intptr_t lParam);

    // Set by the view before DoModal.
    std::string m_strModel;
    uint8_t m_nNode = 0;
    uint16_t m_hPLC = 0;
    CControlHost* m_pIoTable = nullptr;  // the view's I/O table control; may be null

    void OnSet();
    void OnCreateIo();
    void OnError();
    QString GetStatus() const { return m_strStatus; }
    bool IsBusy() const { return m_bBusy; }
    int32_t GetErrorResult() const { return m_nErrorResult; }

private:
    void OnModeReport(uint32_t dwMode);
    int32_t OnReply(uint16_t wCommand, void* pResults, uint16_t wResult);
    void RequestMode(int mode);
    void UpdateCreateIo();
    void EnableCreateIo(bool enable);
    int DeviceCode() const;
    void SetStatus(const QString& text);
    void Close();

    CCallbackHelper* m_pHelper;
    std::unique_ptr<CControlHost> m_pErrorCtrl;
    int32_t m_nErrorResult = 0;
    uint32_t m_dwMode = 0xFFFFFFFF;
    int m_nShownMode = -1;
    int m_nMode = -1;
    bool m_bBusy = false;
    bool m_bSubscribed = false;
    QString m_strStatus;
};
