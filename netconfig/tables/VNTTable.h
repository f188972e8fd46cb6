#pragma once

// "Data Link Setup (VEXTOR NET Online)": reads the data-link table of a
// VEXTOR NET unit from its PLC (command 102), writes it (103, then reads it
// back and compares) and verifies it; opens, saves and clears tables; and
// hands the table to the middleware's data-link editor through the working
// file "deft_vn3.dat", following the editor by the network message that the
// main frame passes on (WM_VNT_EDITOR). The dialog asks the unit's
// data-link status (104) at the start: a node that is not the data-link
// master closes it, and a running data link refuses a write.
//
// The opener fills hPLC, node, model, level and unit before DoModal.
// GUI thread only; replies arrive through the message loop.

#include <QString>
#include <cstdint>
#include <filesystem>
#include <string>

#include "framework/dialogs/Dialog.h"
#include "tables/VNTLink.h"

class CCallbackHelper;
class QLabel;
class QLineEdit;
class QListWidget;

class CVNTTable : public CDialog {
public:
    enum Operation : uint8_t { kNone = 0, kWriting = 1, kVerifying = 3, kReading = 4 };

    explicit CVNTTable(QWidget* pParent = nullptr);
    ~CVNTTable() override;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    static int32_t PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult,
                                    intptr_t lParam);

    // Set by the opener.
    uint16_t m_hPLC = 0;
    uint8_t m_nNode = 0;  // 0 the local PLC
    std::string m_strModel;
    uint8_t m_nLevel = 0xFF;  // 0 or 1: the network unit's level of a K-series PLC
    uint8_t m_nUnit = 0;

    void OnRead();
    void OnVerify();
    void OnWrite();
    void OnNew();
    void OnOpen();
    void OnSaveAs();
    void OnInfo();
    void OnEdit();
    void OnUpdate();
    LRESULT OnEditorMessage(WPARAM wParam, LPARAM lParam);

    const CVNTLink& GetTable() const { return m_table; }
    QString GetStatus() const;
    bool IsDataLinkActive() const { return m_bDataLinkActive; }
    std::filesystem::path WorkingFile() const;

private:
    int32_t OnReply(uint16_t wCommand, void* pResults, uint16_t wResult);
    void OnTableReply(const class CReplyBlock& block);
    void OnStatusReply(const class CReplyBlock& block);
    bool Send(uint16_t wCommand, bool withTable);
    void SendOrRefuse(uint16_t wCommand, bool withTable, const QString& sending);
    void SetStatus(const QString& text);
    void ShowList();
    void UpdateButtons();
    void WriteWorkingFile();
    bool WriteFile(const std::filesystem::path& path, bool workingCopy = false);
    bool ReadTable(CVNTLink& table, const std::filesystem::path& path, const std::string& extension);
    void CheckLogic();
    QString TableFolder() const;
    void End();

    CCallbackHelper* m_pHelper;
    CVNTLink m_table;
    uint8_t m_nOperation = kNone;
    uint8_t m_nUnitSelector = 0;
    bool m_bDataLinkActive = false;
    bool m_bEditing = false;
    bool m_bEditorRunning = false;
    bool m_bEnded = false;
    QString m_strFolder;  // the data-link editor's table folder
    QListWidget* m_pList = nullptr;
    QLineEdit* m_pStatus = nullptr;
};
