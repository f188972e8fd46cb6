#pragma once

// "PLC Unit Status": the status and statistics, the error flags and the
// error log of the network unit through which the open PLC is reached,
// read once when the dialog opens (commands 19, 62 and, on the link
// networks, 104); the log can be cleared (61) and everything saved as CSV.
// The CSV file is written whole beside its place and then put there, so a
// failed save leaves the file that was there.
//
// The view fills the members before DoModal. GUI thread only; replies
// arrive through the message loop.

#include <QString>
#include <cstdint>
#include <memory>
#include <string>

#include "framework/dialogs/Dialog.h"
#include "plc/ReplyBlock.h"

class CCallbackHelper;
class CUnitErrorCodes;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

class CUnitStatus : public CDialog {
public:
    explicit CUnitStatus(QWidget* pParent = nullptr);
    ~CUnitStatus() override;

    bool OnInitDialog() override;
    void OnCancel() override;

    static int32_t PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult,
                                    intptr_t lParam);

    // Set by the view.
    std::string m_strNetwork;  // [NET]NET of the connection
    int m_nNode = 0;
    uint16_t m_hPLC = 0;
    int m_nDevice = 0;
    int m_nSubCode = 0;

    std::string m_strStatus;
    std::string m_strErrors;
    std::string m_strLog;
    std::string m_strReadTime;
    int m_nRecords = 0;
    QString m_strFull;

    void OnClearLog();
    // Writes the CSV file; false (after telling the user) when it could not.
    bool SaveTo(const QString& path);
    void OnSave();
    QTreeWidget* GetLogList() const { return m_pList; }
    // The whole CSV file.
    std::string CsvBytes() const;

private:
    int32_t OnReply(uint16_t wCommand, void* pResults, uint16_t wResult);
    void OnClearReply(uint16_t wResult);
    void DecodeErrorLog(const CReplyBlock::SubBlock& sub);
    void Send(uint16_t wCommand);
    void ShowValues();
    void EndWait();

    CCallbackHelper* m_pHelper;
    std::unique_ptr<CUnitErrorCodes> m_pCodes;
    bool m_bFirstReply = true;
    bool m_bWaiting = false;
    QPlainTextEdit* m_pStatusText = nullptr;
    QPlainTextEdit* m_pErrorsText = nullptr;
    QTreeWidget* m_pList = nullptr;
    QPushButton* m_pClearLog = nullptr;
};
