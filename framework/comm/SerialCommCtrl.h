#pragma once

// The serial communications control: a non-visual control that owns one
// serial port, held by a dialog under its control id like any other control
// (it never shows; find it with GetDlgItem and qobject_cast).
//
// The program sets its properties (port number, settings text "9600,n,8,1",
// handshaking), opens the port, writes text to Output and reads Input when
// the OnComm signal reports received characters. Characters map one to one
// to bytes (Latin-1): the drive's frames are ASCII, and counts and InputLen
// then mean bytes on the line.
//
// Calls that can fail return false and leave the reason in GetError() (the
// error numbers below) and GetErrorText(), which a caller can show: it is
// in the program's language (AfxTranslate), with what lay behind a port's
// failure. Every such call sets both, to 0 and empty when it succeeds. A
// property that was refused keeps its value.
//
// Events come only from the Qt event loop, never from inside a call:
// - comEvReceive when characters arrived and at least RThreshold of them
//   wait in the receive buffer (RThreshold 0: no receive events);
// - comEventDisconnect when the device went away (a USB adapter pulled, the
//   far side hung up): the port is then closed and its buffers emptied, and
//   opening it again tells whether it is back.
// GetCommEvent() says which one the latest OnComm was.
//
// GUI thread only.

#include <QString>
#include <QWidget>
#include <memory>
#include <string>

#include "platform/serial/LineSettings.h"
#include "platform/serial/SerialStatus.h"

class QSocketNotifier;

namespace platform::serial {
class SerialPort;
}

class CSerialCommCtrl : public QWidget {
    Q_OBJECT

public:
    // Values of CommEvent.
    static constexpr short comEvReceive = 2;
    // Ours; line errors are numbered from 1001.
    static constexpr short comEventDisconnect = 1100;

    // Error numbers of GetError().
    static constexpr int comInvalidPropertyValue = 380;
    static constexpr int comPortOpen = 8000;  // not while the port is open
    static constexpr int comPortInvalid = 8002;
    static constexpr int comPortAlreadyOpen = 8005;
    static constexpr int comSetCommStateFailed = 8015;
    static constexpr int comPortNotOpen = 8018;
    static constexpr int comDeviceError = 8020;  // any other failure of the device
    static constexpr int comTxFull = 1010;       // Output not all written in time
    static constexpr int comDeviceGone = 1100;

    explicit CSerialCommCtrl(QWidget* pParentWnd = nullptr);
    ~CSerialCommCtrl() override;

    // The port "COMn" by its number; only while the port is closed. Whether
    // the port exists is found out when it opens.
    bool SetCommPort(short nPort);
    short GetCommPort() const { return m_nCommPort; }

    // "baud,parity,data bits,stop bits": parity one of N O E M S in either
    // case, 5 to 8 data bits, stop bits 1, 1.5 or 2. While the port is open
    // the port takes them at once. Reads back as set.
    bool SetSettings(const QString& strSettings);
    QString GetSettings() const { return m_strSettings; }

    // 0 none, 1 XON/XOFF, 2 RTS/CTS, 3 both.
    bool SetHandshaking(int nHandshaking);
    int GetHandshaking() const;

    // Opens the port with the settings and handshaking held; closing drops
    // whatever the receive buffer still holds.
    bool SetPortOpen(bool bOpen);
    bool GetPortOpen() const;

    // Writes the text; gives up (comTxFull) when the line does not take it
    // within half a second, as flow control can hold it.
    bool SetOutput(const QString& strOutput);
    // Characters written and not sent yet; 0 while closed.
    short GetOutBufferCount();
    // Characters received and not read through Input yet; 0 while closed.
    short GetInBufferCount();
    // What has been received, at most InputLen characters (0: all of it).
    QString GetInput();

    // Characters that must wait before a receive event; 0 for none.
    bool SetRThreshold(short nThreshold);
    short GetRThreshold() const { return m_nRThreshold; }
    bool SetInputLen(short nInputLen);
    short GetInputLen() const { return m_nInputLen; }

    short GetCommEvent() const { return m_nCommEvent; }

    int GetError() const { return m_nError; }
    const QString& GetErrorText() const { return m_strErrorText; }

signals:
    void OnComm();

private:
    bool Succeed();
    bool Fail(int nError, const QString& strDetail = QString());
    bool FailPortStatus(platform::serial::Status status);
    bool RequireOpen();
    bool ApplyLine(const platform::serial::LineSettings& settings);
    bool Open();
    void Close();
    // Moves what the port has into the receive buffer, as far as it has room.
    platform::serial::Status FillInBuffer();
    void ResumeReceiving();
    void OnReadable();
    // Closes the port of a device that went away and raises the event later.
    void DeviceGone();
    void RaiseDisconnect();

    std::unique_ptr<platform::serial::SerialPort> m_pPort;
    QSocketNotifier* m_pNotifier = nullptr;  // while open; a child of this
    short m_nCommPort = 1;
    QString m_strSettings;
    platform::serial::LineSettings m_line;
    short m_nRThreshold = 0;
    short m_nInputLen = 0;
    short m_nCommEvent = 0;
    std::string m_inBuffer;
    int m_nError = 0;
    QString m_strErrorText;
};
