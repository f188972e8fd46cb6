#pragma once

// COpenPLCDlg: lets the user pick one of a project's PLC definitions and
// opens it. Each row is a definition with its device configuration
// component; OK opens the chosen PLC with the communications object and
// ends the dialog only when that worked (a message says why it did not).
// The dialog itself is shown by the program's dialog provider.
//
// Calling thread, with its client instance.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "protocol/IRLYComms.h"
#include "protocol/IRLYItem.h"
#include "protocol/IRLYProject.h"
#include "rlyresult.h"

class COpenPLCDlg {
public:
    COpenPLCDlg(uint16_t hProject, uint16_t wMode, uint16_t* lphPLC, middleware::IRLYProject* project,
                middleware::IRLYComms* comms);

    // IDOK when a PLC was opened (m_strName names it, *lphPLC holds its handle), else IDCANCEL.
    int DoModal();

    std::string m_strName;

private:
    struct Row {
        std::string name;
        platform::com::ComPtr<middleware::IRLYItem> component;
    };
    std::vector<Row> Fill(std::vector<std::string>& devices, std::vector<std::string>& networks,
                          std::vector<bool>& marked, std::vector<bool>& open);
    // Empty when the PLC opened, else the message.
    std::string OpenRow(const Row& row);

    uint16_t m_hProject;
    uint16_t m_wMode;
    uint16_t* m_lphPLC;
    platform::com::ComPtr<middleware::IRLYProject> m_spProject;
    platform::com::ComPtr<middleware::IRLYComms> m_spComms;
};
