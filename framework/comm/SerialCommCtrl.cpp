/*
 * Moves bytes between one serial port and the program: received ones go from the port through
 * FillInBuffer() into m_inBuffer and out through GetInput(), while output goes straight to the
 * port. A socket notifier, made in Open() and retired in Close(), calls OnReadable() from the
 * event loop, which tops up the buffer and raises OnComm. Failures of the port pass through
 * FailPortStatus(), which turns them into an error number and text. A lost device is closed at
 * once, but its event is posted for later. Line settings live in m_line, also while the port is
 * closed, and are handed over when it opens.
 */
#include "framework/comm/SerialCommCtrl.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <climits>
#include <optional>

#include "framework/queue/ModalWait.h"
#include "framework/resource/Translation.h"
#include "platform/serial/PortMap.h"
#include "platform/serial/SerialPort.h"

using platform::serial::Cause;
using platform::serial::Handshake;
using platform::serial::LineSettings;
using platform::serial::Result;
using platform::serial::Status;
using platform::serial::StopBits;

namespace {

using namespace std::chrono_literals;

// The GUI thread waits this long at most for the line to take an Output.
constexpr auto kOutputDeadline = 500ms;
// Received characters kept for Input; beyond that they wait in the device,
// so that a program that never reads cannot make the buffer grow for ever.
constexpr std::size_t kInBufferSize = 4096;

// These texts are what Fail() passes to AfxTranslate(), so a changed wording also changes what is
// looked up.
const char* ErrorText(int nError) {
    switch (nError) {
        case CSerialCommCtrl::comInvalidPropertyValue:
            return "Invalid property value";
        case CSerialCommCtrl::comPortOpen:
            return "Operation not valid while the port is opened";
        case CSerialCommCtrl::comPortInvalid:
            return "Invalid port number";
        case CSerialCommCtrl::comPortAlreadyOpen:
            return "Port already open";
        case CSerialCommCtrl::comSetCommStateFailed:
            return "Could not set comm state";
        case CSerialCommCtrl::comPortNotOpen:
            return "Operation valid only when the port is open";
        case CSerialCommCtrl::comDeviceError:
            return "Communications device error";
        case CSerialCommCtrl::comTxFull:
            return "Transmit buffer full";
        case CSerialCommCtrl::comDeviceGone:
            return "The device is gone";
        default:
            return "Communications error";
    }
}

// What lay behind a port's failure, in the program's language; empty when
// the error's own text says it all.
QString CauseText(Cause cause, const QString& port, int systemError) {
    // Each text is translated before its placeholders are filled, so the lookup sees a fixed
    // string and a translation may move %1 and %2.
    switch (cause) {
        case Cause::NoPortName:
            return AfxTranslate(QStringLiteral("%1 is no port name")).arg(port);
        case Cause::NoSuchPort:
            return AfxTranslate(QStringLiteral("there is no port %1")).arg(port);
        case Cause::NotSerial:
            return AfxTranslate(QStringLiteral("the device of %1 is no serial device")).arg(port);
        case Cause::NoPermission:
            return AfxTranslate(QStringLiteral("this user may not open %1")).arg(port);
        case Cause::InUse:
            return AfxTranslate(QStringLiteral("%1 is in use")).arg(port);
        case Cause::Refused:
            return AfxTranslate(QStringLiteral("%1 does not take these line settings")).arg(port);
        case Cause::Gone:
            return AfxTranslate(QStringLiteral("the device of %1 is gone")).arg(port);
        case Cause::System:
            return AfxTranslate(QStringLiteral("%1: system error %2")).arg(port).arg(systemError);
        case Cause::None:
        case Cause::Timeout:
        case Cause::NotOpen:
            break;
    }
    return QString();
}

// The properties are short: 40000 waiting characters read as 32767, where a bare cast would give
// -25536.
short ClampCount(std::size_t count) {
    return static_cast<short>(std::min<std::size_t>(count, SHRT_MAX));
}

// Keeps out signs and spaces, which Qt's number conversion can accept. The empty test is needed
// because all_of() is true for an empty range.
bool IsDecimal(const QString& text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

std::optional<StopBits> StopBitsFromText(const QString& text) {
    if (text == QLatin1String("1")) return StopBits::One;
    if (text == QLatin1String("1.5")) return StopBits::OneAndHalf;
    if (text == QLatin1String("2")) return StopBits::Two;
    return std::nullopt;
}

// The line settings of a settings text, with `base`'s handshaking; nullopt
// when the text is malformed or names settings no port takes.
std::optional<LineSettings> ParseSettings(const QString& text, const LineSettings& base) {
    // Fields are not trimmed: "9600,n,8,1" passes, but "9600, n,8,1" fails because its second
    // field has two characters. The count is tested first, so the indexing after it stays in
    // range.
    const QStringList fields = text.split(QLatin1Char(','));
    if (fields.size() != 4 || !IsDecimal(fields[0]) || fields[1].size() != 1 || !IsDecimal(fields[2]))
        return std::nullopt;
    LineSettings line = base;
    bool ok = false;
    // All digits is not enough: 4294967296 overflows the conversion, which then clears ok.
    line.baudRate = fields[0].toUInt(&ok);
    if (!ok) return std::nullopt;
    const auto parity = platform::serial::parityFromLetter(fields[1][0].toLatin1());
    const auto stopBits = StopBitsFromText(fields[3]);
    if (!parity || !stopBits) return std::nullopt;
    line.parity = *parity;
    line.stopBits = *stopBits;
    line.dataBits = fields[2].toInt(&ok);
    // Checked on the complete line, so the port's rules also see how the fields combine; an empty
    // text means no problem.
    if (!ok || !platform::serial::settingsProblem(line).empty()) return std::nullopt;
    return line;
}

}  // namespace

// The settings text is not parsed here, so it has to agree with the defaults that m_line gets from
// LineSettings.
CSerialCommCtrl::CSerialCommCtrl(QWidget* pParentWnd)
    : QWidget(pParentWnd),
      m_pPort(std::make_unique<platform::serial::SerialPort>()),
      m_strSettings(QStringLiteral("9600,n,8,1")) {
    // Hidden for good: showing its dialog does not show it.
    setVisible(false);
}

CSerialCommCtrl::~CSerialCommCtrl() {
    Close();
}

bool CSerialCommCtrl::Succeed() {
    m_nError = 0;
    m_strErrorText.clear();
    return true;
}

// With a detail the text reads, untranslated, "Invalid property value (9600,x,8,1)".
bool CSerialCommCtrl::Fail(int nError, const QString& strDetail) {
    m_nError = nError;
    m_strErrorText = AfxTranslate(QString::fromLatin1(ErrorText(nError)));
    if (!strDetail.isEmpty()) m_strErrorText += QStringLiteral(" (%1)").arg(strDetail);
    return false;
}

// The detail is built before the switch because a Disconnected status closes the port, and the
// text should not depend on what a closed port still reports.
bool CSerialCommCtrl::FailPortStatus(Status status) {
    // The port's own text is English, for logs: the user reads its cause.
    const QString detail =
        CauseText(m_pPort->cause(), QString::fromStdString(platform::serial::portName(m_nCommPort)),
                  m_pPort->systemError());
    switch (status) {
        case Status::NotFound:
            return Fail(comPortInvalid, detail);
        case Status::AccessDenied:
            return Fail(comPortAlreadyOpen, detail);
        case Status::BadSetting:
            return Fail(comSetCommStateFailed, detail);
        case Status::Timeout:
            return Fail(comTxFull);
        case Status::NotOpen:
            return Fail(comPortNotOpen);
        case Status::Disconnected:
            DeviceGone();
            return Fail(comDeviceGone, detail);
        case Status::Ok:
        case Status::Failed:
            break;
    }
    return Fail(comDeviceError, detail);
}

// Success also clears the last error, which the two count getters rely on: they return their
// number without calling Succeed() themselves.
bool CSerialCommCtrl::RequireOpen() {
    return m_pPort->isOpen() ? Succeed() : Fail(comPortNotOpen);
}

bool CSerialCommCtrl::SetCommPort(short nPort) {
    if (m_pPort->isOpen()) return Fail(comPortOpen);
    if (nPort < 1) return Fail(comPortInvalid);
    m_nCommPort = nPort;
    return Succeed();
}

// The open port is asked first and m_line changes only after it agreed; while closed, the settings
// just wait for Open().
bool CSerialCommCtrl::ApplyLine(const LineSettings& settings) {
    if (m_pPort->isOpen()) {
        if (const Status s = m_pPort->configure(settings); s != Status::Ok) return FailPortStatus(s);
    }
    m_line = settings;
    return Succeed();
}

// The text is stored last, so it and m_line change together or not at all. Handshaking is not part
// of the text and is carried over from m_line.
bool CSerialCommCtrl::SetSettings(const QString& strSettings) {
    const std::optional<LineSettings> line = ParseSettings(strSettings, m_line);
    if (!line) return Fail(comInvalidPropertyValue, strSettings);
    if (!ApplyLine(*line)) return false;
    m_strSettings = strSettings;
    return true;
}

// The range test guards the cast: property values and Handshake enumerators share the numbers 0 to
// 3.
bool CSerialCommCtrl::SetHandshaking(int nHandshaking) {
    if (nHandshaking < 0 || nHandshaking > 3) return Fail(comInvalidPropertyValue);
    LineSettings line = m_line;
    line.handshake = static_cast<Handshake>(nHandshaking);
    return ApplyLine(line);
}

int CSerialCommCtrl::GetHandshaking() const {
    return static_cast<int>(m_line.handshake);
}

bool CSerialCommCtrl::GetPortOpen() const {
    return m_pPort->isOpen();
}

// Closing a closed port succeeds, but opening an open one is an error and leaves the connection
// alone.
bool CSerialCommCtrl::SetPortOpen(bool bOpen) {
    if (!bOpen) {
        Close();
        return Succeed();
    }
    if (m_pPort->isOpen()) return Fail(comPortAlreadyOpen);
    return Open();
}

// The notifier needs the descriptor of an open port, so each successful opening makes a new one
// and a failed opening leaves none.
bool CSerialCommCtrl::Open() {
    const Status s = m_pPort->open(platform::serial::portName(m_nCommPort), m_line);
    if (s != Status::Ok) return FailPortStatus(s);
    m_pNotifier = new QSocketNotifier(m_pPort->readableFd(), QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, &CSerialCommCtrl::OnReadable);
    return Succeed();
}

// May be called while already closed. The notifier is disabled before the port closes, so it never
// watches a descriptor that is no longer the port's.
void CSerialCommCtrl::Close() {
    if (m_pNotifier) {
        // The notifier may be the one whose signal is running.
        m_pNotifier->setEnabled(false);
        m_pNotifier->deleteLater();
        m_pNotifier = nullptr;
    }
    m_pPort->close();
    m_inBuffer.clear();
}

bool CSerialCommCtrl::SetOutput(const QString& strOutput) {
    if (!RequireOpen()) return false;
    // A named variable, because the view passed to write() points into it. Characters outside
    // Latin-1 do not survive the conversion.
    const QByteArray bytes = strOutput.toLatin1();
    const Result r = m_pPort->write(std::string_view(bytes.constData(), bytes.size()), kOutputDeadline);
    return r.ok() ? Succeed() : FailPortStatus(r.status);
}

// 0 can mean an empty queue or a failure; GetError() tells them apart.
short CSerialCommCtrl::GetOutBufferCount() {
    if (!RequireOpen()) return 0;
    const Result r = m_pPort->outputQueued();
    if (!r.ok()) {
        FailPortStatus(r.status);
        return 0;
    }
    return ClampCount(r.count);
}

short CSerialCommCtrl::GetInBufferCount() {
    if (!RequireOpen()) return 0;
    const Result r = m_pPort->inputQueued();
    if (!r.ok()) {
        FailPortStatus(r.status);
        return 0;
    }
    // Counts both places where characters wait: 4096 in the buffer and 100 in the device give
    // 4196.
    return ClampCount(m_inBuffer.size() + r.count);
}

QString CSerialCommCtrl::GetInput() {
    if (!RequireOpen()) return QString();
    // What came before a failure is still handed out; the failure shows
    // again at the next call.
    if (const Status s = FillInBuffer(); s != Status::Ok && m_inBuffer.empty()) {
        FailPortStatus(s);
        return QString();
    }
    // With InputLen 5 and 12 characters held, 5 are returned and 7 stay. Those 7 raise no event by
    // themselves, so a handler has to keep reading or wait for more to arrive.
    const std::size_t n =
        m_nInputLen > 0 ? std::min<std::size_t>(m_nInputLen, m_inBuffer.size()) : m_inBuffer.size();
    const QString text = QString::fromLatin1(m_inBuffer.data(), static_cast<qsizetype>(n));
    m_inBuffer.erase(0, n);
    // Has to follow the erase, since it looks at the buffer's size to decide whether to watch
    // again.
    ResumeReceiving();
    Succeed();
    return text;
}

// Lowering the threshold raises no event for characters already waiting; it is compared when more
// arrive.
bool CSerialCommCtrl::SetRThreshold(short nThreshold) {
    if (nThreshold < 0) return Fail(comInvalidPropertyValue);
    m_nRThreshold = nThreshold;
    return Succeed();
}

bool CSerialCommCtrl::SetInputLen(short nInputLen) {
    if (nInputLen < 0) return Fail(comInvalidPropertyValue);
    m_nInputLen = nInputLen;
    return Succeed();
}

// Never waits, as the read timeout is zero. After a failed read, what earlier rounds appended
// stays in the buffer.
Status CSerialCommCtrl::FillInBuffer() {
    char chunk[512];
    while (m_inBuffer.size() < kInBufferSize) {
        // With 4000 characters held, room is 96 rather than 512, so the buffer cannot pass its
        // limit.
        const std::size_t room = std::min(sizeof chunk, kInBufferSize - m_inBuffer.size());
        const Result r = m_pPort->read(std::span<char>(chunk, room), 0ms);
        if (r.status == Status::Timeout) break;  // nothing more there
        if (!r.ok()) return r.status;
        m_inBuffer.append(chunk, r.count);
        // A short read means the device is drained for now, which saves a further read.
        if (r.count < room) break;
    }
    // A full buffer stops the watch until Input makes room; otherwise the
    // still-readable port would wake the loop again and again.
    if (m_pNotifier && m_inBuffer.size() >= kInBufferSize) m_pNotifier->setEnabled(false);
    return Status::Ok;
}

void CSerialCommCtrl::ResumeReceiving() {
    if (m_pNotifier && m_inBuffer.size() < kInBufferSize) m_pNotifier->setEnabled(true);
}

// Characters are announced before a failure is acted on, because DeviceGone() empties the buffer
// and the handler could no longer read them.
void CSerialCommCtrl::OnReadable() {
    const std::size_t before = m_inBuffer.size();
    const Status s = FillInBuffer();
    // Growth is required, not just a full enough buffer. With threshold 10, going from 8 to 12
    // raises the event, and so does 12 to 13.
    if (m_inBuffer.size() > before && m_nRThreshold > 0 &&
        m_inBuffer.size() >= static_cast<std::size_t>(m_nRThreshold)) {
        QPointer<CSerialCommCtrl> self(this);
        m_nCommEvent = comEvReceive;
        emit OnComm();
        if (!self) return;  // the handler destroyed its dialog
    }
    // A port that fails its reads would keep the loop awake as well: it is
    // treated as gone.
    if (s != Status::Ok) DeviceGone();
}

// The open test makes one loss raise one event, even if a handler's own call has already met it.
// The guarded pointer covers a control destroyed before the posted call runs.
void CSerialCommCtrl::DeviceGone() {
    if (!m_pPort->isOpen()) return;
    Close();
    // Posted to no window: a nested loop that keeps the control's window
    // (a transfer's progress) hears of the loss as it comes.
    framework::postCall(QCoreApplication::instance(), [control = QPointer<CSerialCommCtrl>(this)] {
        if (control) control->RaiseDisconnect();
    });
}

// The event number is set here, not when the loss is found, so GetCommEvent() matches the signal
// being handled.
void CSerialCommCtrl::RaiseDisconnect() {
    m_nCommEvent = comEventDisconnect;
    emit OnComm();
}
