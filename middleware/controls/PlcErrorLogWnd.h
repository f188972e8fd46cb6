#pragma once

// The window of the PLC error status control: the error log of an open PLC,
// read through the client library (command 62, records of structure 453)
// when the window opens and again after Clear (command 61). Replies come on
// the GUI thread while it pumps; one that arrives after its window has gone
// is dropped.
//
// GUI thread only.

#include <cstdint>
#include <span>

#include "framework/dialogs/Dialog.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace middleware::controls {

class CPlcErrorLogWnd : public CDialog {
public:
    CPlcErrorLogWnd(uint16_t hPLC, const QString& plcName, const QString& config);
    ~CPlcErrorLogWnd() override;

    void SetPlcName(const QString& plcName);
    bool OnInitDialog() override;

protected:
    void OnCancel() override;
    void PostNcDestroy() override;

private:
    static int32_t OnReply(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult,
                           intptr_t lParam);
    void Send(uint16_t wCommand);
    void Reply(uint16_t wCommand, std::span<const uint8_t> block, uint16_t wResult);
    void ShowLog(std::span<const uint8_t> data);
    void Failed(uint16_t wCommand);
    void SetStatus(const char* text);

    uint16_t m_hPLC;
    QLabel* m_pStatus;
    QTreeWidget* m_pList;
    QPushButton* m_pClear;
};

}  // namespace middleware::controls
