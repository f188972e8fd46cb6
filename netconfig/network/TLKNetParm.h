#pragma once

// "Tessel Link Network Setup": reads the network parameters of a Tessel
// Link network from the unit of a PLC (with the unit's node limit, whether
// its data link runs and which node polls) and writes changed parameters
// back through the locally connected unit (node 0).
//
// The opener fills the members before DoModal. GUI thread only; replies
// arrive through the message loop.

#include "network/NetParamDlg.h"
#include "network/NetworkParameters.h"

class CTLKNetParm : public CNetParamDlg {
public:
    explicit CTLKNetParm(QWidget* pParent = nullptr);

    bool OnInitDialog() override;

    static int32_t PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult,
                                    intptr_t lParam);

    // Set by the opener: the second identification value (61 keeps a
    // KQ7H's expansion memory on the way back).
    int m_nCpuType = 0;

    TesselLinkParameters m_params;
    uint16_t m_nNodeLimit = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnWrite() override;
    void OnNew() override;
    void OnBlock(const CReplyBlock::SubBlock& block) override;
    void OnWriteReply(uint16_t wResult) override;
    void OnMissingBlock(uint16_t wCommand) override;

private:
    void SetRangeLabels(const QString& maxNode, const QString& polled);
    bool IsKQ7H() const;
};
