#pragma once

// The window of the serial-port scanner: asks the device at CompoWay/F node
// 1 on every serial port of the machine what it is (its controller
// attribute), all at once, and lists the ports on which a PLC answered.
// Each port's question runs on its line's thread and is bounded by its
// time-out and one retry; the answers come back to the window on the GUI
// thread, and those that come after it has gone are dropped.
//
// GUI thread only.

#include <memory>
#include <string>
#include <vector>

#include "framework/dialogs/Dialog.h"

class QLabel;
class QListWidget;

namespace middleware::serial {
class SerialLine;
}

namespace middleware::controls {

class CPortScanWnd : public CDialog {
public:
    CPortScanWnd();
    ~CPortScanWnd() override;

    bool OnInitDialog() override;

protected:
    void OnCancel() override;
    void PostNcDestroy() override;

private:
    struct Inbox;

    void Ask(const std::string& port);
    void OnAnswer(const std::string& port, bool plc);
    void ShowProgress();

    std::shared_ptr<Inbox> m_inbox;
    std::vector<std::shared_ptr<serial::SerialLine>> m_lines;
    int m_nPorts = 0;
    int m_nAnswers = 0;
    QLabel* m_pStatus;
    QListWidget* m_pList;
};

}  // namespace middleware::controls
