#pragma once

// "Add Project Device": shows what the PLC programming tool's dropped text
// says about a PLC and adds it, with the gate PLC it is reached through,
// to the open project.
//
// GUI thread only; modal over the view.

#include <QString>
#include <cstdint>
#include <string>

#include "framework/dialogs/Dialog.h"
#include "rlyapi.h"

class CNetView;

class CAddProjectDevice : public CDialog {
public:
    CAddProjectDevice(const std::string& plcText, const std::string& gateText, uint16_t hProject,
                      CNetView* pView);

    bool OnInitDialog() override;

    void OnAddPLC();
    // The result of the last middleware call that decides (bit 15: failed).
    RLYRESULT AddDevices();

    // The configuration strings; the PLC text is the working copy that
    // AddDevices edits.
    std::string m_strPLCText;
    std::string m_strGateText;

    // Shown from the PLC text.
    QString m_strNode, m_strModel, m_strUnit, m_strCpu, m_strNetwork, m_strUnitType, m_strBaudRate;
    std::string m_strGateModel;

    QString m_strNewName;
    QString m_strGateName;
    int m_nNodeNumber = 0;
    QString m_strStatus;

    static constexpr int kMaxName = 33;
    static constexpr int kMaxBaudRate = 20;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    bool IsSingleDevice() const;
    RLYRESULT AddThroughGate();
    RLYRESULT AddWithGate();
    RLYRESULT Fail(RLYRESULT result);

    uint16_t m_hProject;
    CNetView* m_pView;
    QString m_strNodeText;
};
