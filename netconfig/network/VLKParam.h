#pragma once

// "VEXTOR LINK Network Setup": reads the network parameters of a VEXTOR
// LINK network from the unit of a PLC, keeping the unit's whole record as
// an image, and writes changed parameters back through the locally
// connected unit (node 0). A maximum node below the highest node on the
// network is written only with the user's consent; after a write to the
// network service board the parameters can be saved as its initial file
// "netpara.dat" in the middleware's writable folder.
//
// The opener fills the members before DoModal. GUI thread only; replies
// arrive through the message loop.

#include "network/NetParamDlg.h"
#include "network/NetworkParameters.h"

class CVLKParam : public CNetParamDlg {
public:
    explicit CVLKParam(QWidget* pParent = nullptr);

    bool OnInitDialog() override;

    static int32_t PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult,
                                    intptr_t lParam);

    VexLinkImage m_image;
    int m_nHighestNode = 0;

    // Writes the board's initial file; false (after telling the user) when
    // it could not.
    bool SaveParameterFile(const QString& path);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnWrite() override;
    void OnNew() override;
    void OnBlock(const CReplyBlock::SubBlock& block) override;
    void OnWriteReply(uint16_t wResult) override;

private:
    // False when the user would rather not write a maximum node below the
    // highest node on the network.
    bool AcceptMaxNode();
    void ShowEdits(int maxNode, int pollingNodes, int eventFrames);
};
