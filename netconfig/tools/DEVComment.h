#pragma once

// "PLC Device Information": the project's definition of a PLC beside what
// the connected PLC reports of itself (CPU, memory sizes, protection,
// memory card, EM banks, operating mode, errors, firmware version), read
// once when the dialog opens with commands 20, 19, 212 and 423; for the PLCs
// that have them, a read-only view of the CPU's DIP switches.
//
// The view fills the members before DoModal. GUI thread only; replies
// arrive through the message loop, in any order, each filling its part.

#include <cstdint>
#include <optional>
#include <string>

#include "framework/dialogs/Dialog.h"

#include "plc/ReplyBlock.h"

class CCallbackHelper;
class CValueField;
class QLabel;
class QPushButton;

class CDEVComment : public CDialog {
public:
    explicit CDEVComment(QWidget* pParent = nullptr);
    ~CDEVComment() override;

    bool OnInitDialog() override;
    void OnCancel() override;

    static int32_t PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult,
                                    intptr_t lParam);

    // Set by the view.
    std::string m_strDeviceName;
    std::string m_strDeviceType;
    std::string m_strCpuType;
    std::string m_strGateName;
    std::string m_strInterface;
    int m_nNetwork = 0;
    int m_nNode = 0;
    int m_nUnit = 0;
    std::string m_strComment;
    std::string m_strConnectedType;  // then the model text the replies give
    int m_nConnectedNetwork = 0;
    int m_nConnectedNode = 0;
    uint16_t m_hPLC = 0;

    // What the replies gave.
    std::string m_strConnectedCpu;
    std::string m_strUmSize;
    std::string m_strUmProtected;
    std::string m_strDmSize;
    std::string m_strIoSize;
    std::string m_strTcSize;
    std::string m_strMemoryCard;
    std::string m_strEmSize;
    std::string m_strEmBanks;
    std::string m_strMode;
    std::string m_strErrors;
    std::string m_strFirmware;
    uint8_t m_nDipSwitches = 0;
    int m_nMode = -1;  // 0 program, 1 run, 2 monitor, 3 debug

    // The CPU text of a CPU number: "CPU05", "CPU12", empty for 0 or less.
    static std::string CpuText(int cpu);

private:
    int32_t OnReply(uint16_t wCommand, void* pResults, uint16_t wResult);
    void OnIdentity(const CReplyBlock& reply);
    void OnStatus(const CReplyBlock& reply);
    void OnMemoryInfo(const std::optional<CReplyBlock>& reply, uint16_t wResult);
    void OnFirmware(const CReplyBlock& reply);
    void Send(uint16_t wCommand, int structType, uint16_t length, uint16_t value);
    void ShowValues();
    void OnDipSwitches();
    int ConnectedCode() const;
    CValueField* Field(QWidget* parent, int nID);

    CCallbackHelper* m_pHelper;
    std::string m_strProjectType;
    bool m_bRequestPending = false;
    bool m_bUmSizeSet = false;
    QPushButton* m_pDipButton = nullptr;
    QLabel* m_pFirmwareLabel = nullptr;
};
