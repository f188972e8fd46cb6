/*
 * Opens a terminal device by port name or by path, takes it exclusively, and then moves bytes,
 * settings, modem lines and error counts through one descriptor. Both ways of opening meet in
 * openPath(), which sets fd_ before configure() runs. Calls on the open port pass usable() first,
 * and fail() keeps the text, cause and system error number for the caller. Once a call finds the
 * device gone, gone_ makes later ones give Disconnected until close() resets it. Line errors are
 * reported as differences from errorBase_, which is taken on open and renewed by clearErrors().
 */
#include "platform/serial/SerialPort.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/process/Forked.h"
#include "platform/serial/DeadlineIo.h"
#include "platform/serial/LineSetup.h"
#include "platform/serial/PortMap.h"

namespace platform::serial {
namespace {

// Requests a terminal without this hardware feature rejects.
bool notSupported(int error) {
    // Callers turn these two errors into success, so a pseudo-terminal passes where a UART would
    // act.
    return error == ENOTTY || error == EINVAL;
}

// EBUSY is what an ordinary user gets for a terminal marked with TIOCEXCL. It shares AccessDenied
// with a lack of permission, and only the cause tells the two apart.
std::pair<Status, Cause> openError(int error) {
    switch (error) {
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return {Status::NotFound, Cause::NoSuchPort};
        case EACCES:
        case EPERM:
            return {Status::AccessDenied, Cause::NoPermission};
        case EBUSY:
            return {Status::AccessDenied, Cause::InUse};
        default:
            return {Status::Failed, Cause::System};
    }
}

// The cause a status tells by itself.
Cause causeOf(Status status) {
    // Serves the short form of fail(). AccessDenied means InUse here because a lack of permission
    // comes from openError() with its own cause; NoPortName and NotSerial are likewise passed
    // explicitly.
    switch (status) {
        case Status::Ok:
            return Cause::None;
        case Status::NotFound:
            return Cause::NoSuchPort;
        case Status::AccessDenied:
            return Cause::InUse;
        case Status::BadSetting:
            return Cause::Refused;
        case Status::Timeout:
            return Cause::Timeout;
        case Status::Disconnected:
            return Cause::Gone;
        case Status::NotOpen:
            return Cause::NotOpen;
        case Status::Failed:
            break;
    }
    return Cause::System;
}

}  // namespace

SerialPort::~SerialPort() {
    close();
}

Status SerialPort::open(std::string_view name, const LineSettings& settings) {
    close();
    name_.clear();
    device_.clear();
    const std::optional<int> number = portNumber(name);
    if (!number) {
        return fail(Status::NotFound, Cause::NoPortName,
                    std::string("\"").append(name).append("\" is no port name"));
    }
    // The name is rebuilt from the number, so "com3" and "\\.\COM3" both become "COM3", the form
    // the map is asked for.
    name_ = portName(*number);
    const PortMap map;
    std::optional<std::filesystem::path> device = map.devicePath(name_);
    if (!device) {
        // A device plugged in since the last look has no name yet.
        map.refresh();
        device = map.devicePath(name_);
    }
    if (!device) return fail(Status::NotFound, "there is no such port");
    return openPath(*device, name_, settings);
}

Status SerialPort::openDevice(const std::filesystem::path& device, const LineSettings& settings) {
    return openPath(device, device.string(), settings);
}

Status SerialPort::openPath(const std::filesystem::path& device, std::string name,
                            const LineSettings& settings) {
    close();
    name_ = std::move(name);
    device_ = device;
    // O_NONBLOCK keeps the open from waiting for a carrier, and O_NOCTTY keeps the terminal from
    // becoming the controlling one of this process.
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Saved at once, since building the message may change errno.
        const int error = errno;
        const auto [status, cause] = openError(error);
        return fail(status, cause, "cannot open" + deviceNote() + ": " + std::strerror(error), error);
    }
    if (::isatty(fd) != 1) {
        ::close(fd);
        return fail(Status::NotFound, Cause::NotSerial, "no serial device" + deviceNote());
    }
    // TIOCEXCL keeps other users out but not the superuser; the lock, taken
    // by every SerialPort, keeps out the superuser's programs too.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return fail(Status::AccessDenied, "the port is in use");
    }
    ::ioctl(fd, TIOCEXCL);
    // From here close() owns the descriptor; the failures above had to close it themselves.
    // configure() needs fd_ set, or usable() would answer NotOpen.
    fd_ = fd;
    generation_ = process::forkGeneration();
    if (const Status s = configure(settings); s != Status::Ok) {
        const std::string why = error_;
        close();
        error_ = why;
        return s;
    }
    modemControl(TIOCMBIS, TIOCM_DTR | TIOCM_RTS);
    // Opening does not reset the driver's counters, so their present values become the base. A
    // device that has counted 7 parity errors and then meets 2 more reports 2, not 9.
    LineErrors base;
    readCounters(base);
    errorBase_ = base;
    error_.clear();
    cause_ = Cause::None;
    systemError_ = 0;
    return Status::Ok;
}

// Does nothing on a closed port, so the destructor and both ways of opening call it freely. The
// name, device path, error text and cause survive, so they can still be read after a failed open.
void SerialPort::close() {
    if (fd_ < 0) return;
    // The exclusive mark stays on the terminal while anyone else holds it
    // open (the far side of a pseudo-terminal does), so take it off; and the
    // lock, which a forked child's copy of the descriptor would keep. Both
    // are the opener's: a forked child's close takes its copy away alone.
    if (generation_ == process::forkGeneration()) {
        ::ioctl(fd_, TIOCNXCL);
        ::flock(fd_, LOCK_UN);
    }
    ::close(fd_);
    fd_ = -1;
    gone_ = false;
    errorBase_ = {};
}

// The guard before each use of fd_. A device found gone stays gone, even if its path comes back,
// until the port is closed and opened again.
Status SerialPort::usable() {
    if (fd_ < 0) return fail(Status::NotOpen, "the port is not open");
    if (gone_) return Status::Disconnected;  // error_ still says why
    return Status::Ok;
}

Status SerialPort::fail(Status status, const std::string& what) {
    return fail(status, causeOf(status), what);
}

// The name goes in front when there is one, as in "COM3: the port is in use". Leaving out
// systemError resets it to 0, so no number from an earlier failure remains.
Status SerialPort::fail(Status status, Cause cause, const std::string& what, int systemError) {
    error_ = name_.empty() ? what : name_ + ": " + what;
    cause_ = cause;
    systemError_ = systemError;
    return status;
}

// For COM3 on /dev/ttyUSB0 this gives " (/dev/ttyUSB0)". After openDevice() the name is the path
// already, so the note is empty and the path is not printed twice.
std::string SerialPort::deviceNote() const {
    return name_ == device_.string() ? std::string() : " (" + device_.string() + ")";
}

// Call it directly after the failing system call, as it reads errno. An error that means the
// device has gone sets gone_, which stops later calls in usable().
Status SerialPort::failErrno(const std::string& what) {
    const int error = errno;
    if (isGoneError(error)) {
        gone_ = true;
        return fail(Status::Disconnected, "the device is gone" + deviceNote());
    }
    return fail(Status::Failed, Cause::System, what + ": " + std::strerror(error), error);
}

// Records the failure of a finished transfer and passes the result on with its byte count. The
// Failed case relies on errno as readSome() or writeAll() left it. A Timeout passes through
// without touching the error text or cause.
Result SerialPort::ioResult(Result result, const char* what) {
    switch (result.status) {
        case Status::Disconnected:
            gone_ = true;
            fail(Status::Disconnected, "the device is gone" + deviceNote());
            break;
        case Status::Failed:
            failErrno(what);
            break;
        default:
            break;
    }
    return result;
}

Status SerialPort::configure(const LineSettings& settings) {
    if (const Status s = usable(); s != Status::Ok) return s;
    if (const std::string problem = settingsProblem(settings); !problem.empty())
        return fail(Status::BadSetting, problem);
    // The error comes back as a return value: ERANGE stands for the baud rate, EINVAL and ENOTTY
    // for other refused settings.
    const int error = applyLineSettings(fd_, settings);
    if (error == ERANGE)
        return fail(Status::BadSetting,
                    "baud rate " + std::to_string(settings.baudRate) + " is not supported by the device");
    if (error == EINVAL || error == ENOTTY)
        return fail(Status::BadSetting,
                    std::string("the device refuses these line settings: ") + std::strerror(error));
    if (error != 0) {
        // failErrno() reads errno, so the returned number is put there; this way a vanished device
        // is recognised here too.
        errno = error;
        return failErrno("cannot set the line settings");
    }
    // Stored only after the device took them, so settings() and the estimate in drain() go by the
    // rate in force.
    settings_ = settings;
    return Status::Ok;
}

// TIOCMBIS raises and TIOCMBIC lowers only the lines named in bits, so setting DTR leaves RTS
// alone.
Status SerialPort::modemControl(unsigned long request, int bits) {
    if (::ioctl(fd_, request, &bits) == 0 || notSupported(errno)) return Status::Ok;
    return failErrno("cannot set the modem lines");
}

Status SerialPort::setDtr(bool on) {
    if (const Status s = usable(); s != Status::Ok) return s;
    return modemControl(on ? TIOCMBIS : TIOCMBIC, TIOCM_DTR);
}

Status SerialPort::setRts(bool on) {
    if (const Status s = usable(); s != Status::Ok) return s;
    return modemControl(on ? TIOCMBIS : TIOCMBIC, TIOCM_RTS);
}

Status SerialPort::setBreak(bool on) {
    if (const Status s = usable(); s != Status::Ok) return s;
    if (::ioctl(fd_, on ? TIOCSBRK : TIOCCBRK) == 0 || notSupported(errno)) return Status::Ok;
    return failErrno("cannot set the break state");
}

Status SerialPort::modemLines(ModemLines& lines) {
    // Cleared first, so that known stays false on each early return, including the Ok for a device
    // without modem lines.
    lines = {};
    if (const Status s = usable(); s != Status::Ok) return s;
    int bits = 0;
    if (::ioctl(fd_, TIOCMGET, &bits) != 0) {
        if (notSupported(errno)) return Status::Ok;
        return failErrno("cannot read the modem lines");
    }
    // The values follow the field order of ModemLines: known, cts, dsr, ring, carrier.
    lines = {true, (bits & TIOCM_CTS) != 0, (bits & TIOCM_DSR) != 0, (bits & TIOCM_RI) != 0,
             (bits & TIOCM_CD) != 0};
    return Status::Ok;
}

Result SerialPort::read(std::span<char> buffer, std::chrono::milliseconds timeout) {
    if (const Status s = usable(); s != Status::Ok) return {s, 0};
    return ioResult(readSome(fd_, buffer, timeout), "cannot read");
}

Result SerialPort::write(std::string_view data, std::chrono::milliseconds timeout) {
    if (const Status s = usable(); s != Status::Ok) return {s, 0};
    return ioResult(writeAll(fd_, data, timeout), "cannot write");
}

Result SerialPort::inputQueued() {
    if (const Status s = usable(); s != Status::Ok) return {s, 0};
    int n = 0;
    if (::ioctl(fd_, FIONREAD, &n) != 0) return {failErrno("cannot count the input"), 0};
    return {Status::Ok, static_cast<std::size_t>(n)};
}

Result SerialPort::outputQueued() {
    if (const Status s = usable(); s != Status::Ok) return {s, 0};
    int n = 0;
    if (::ioctl(fd_, TIOCOUTQ, &n) != 0) return {failErrno("cannot count the output"), 0};
    return {Status::Ok, static_cast<std::size_t>(n)};
}

// Discards the bytes instead of waiting for them: unread input, unsent output, or both.
Status SerialPort::purge(Queue which) {
    if (const Status s = usable(); s != Status::Ok) return s;
    const int selector = which == Queue::Input ? TCIFLUSH : which == Queue::Output ? TCOFLUSH : TCIOFLUSH;
    if (::tcflush(fd_, selector) != 0) return failErrno("cannot purge");
    return Status::Ok;
}

Status SerialPort::drain(std::chrono::milliseconds timeout) {
    // tcdrain() has no time limit and would hang on a line held by flow
    // control, so watch the queue shrink instead.
    using Clock = std::chrono::steady_clock;
    // A negative timeout is not limitless here, unlike in read(): the end already lies in the
    // past, so a queue that is not empty gives Timeout at once.
    const auto end = Clock::now() + timeout;
    for (;;) {
        const Result queued = outputQueued();
        if (!queued.ok()) return queued.status;
        // Tested before the time left, so an empty queue is Ok even with a zero timeout.
        if (queued.count == 0) return Status::Ok;
        const auto left = end - Clock::now();
        if (left <= Clock::duration::zero()) return fail(Status::Timeout, "the output did not drain in time");
        // Time for the queued characters at about ten bits each.
        const auto sending = std::chrono::microseconds(queued.count * 10'000'000ull / settings_.baudRate);
        std::this_thread::sleep_for(std::min<Clock::duration>(
            left, std::max<Clock::duration>(sending, std::chrono::milliseconds(1))));
    }
}

Status SerialPort::readCounters(LineErrors& counts) {
    counts = {};
    serial_icounter_struct c{};
    if (::ioctl(fd_, TIOCGICOUNT, &c) != 0) {
        if (notSupported(errno)) return Status::Ok;
        return failErrno("cannot read the line errors");
    }
    counts.counted = true;
    // The device's own overruns and those of the driver's buffer are reported as one sum.
    counts.overrun = static_cast<uint32_t>(c.overrun) + static_cast<uint32_t>(c.buf_overrun);
    counts.parity = static_cast<uint32_t>(c.parity);
    counts.framing = static_cast<uint32_t>(c.frame);
    counts.breaks = static_cast<uint32_t>(c.brk);
    return Status::Ok;
}

Status SerialPort::clearErrors(LineErrors& errors) {
    errors = {};
    if (const Status s = usable(); s != Status::Ok) return s;
    LineErrors now;
    // A failed read returns here with errorBase_ unchanged, so the errors since then are still in
    // the next difference. Unsigned subtraction handles the wrap: from 4294967290 to 4 gives 10.
    if (const Status s = readCounters(now); s != Status::Ok) return s;
    // Counters only grow (and wrap), so differences stay right across a wrap.
    errors = {now.counted, now.overrun - errorBase_.overrun, now.parity - errorBase_.parity,
              now.framing - errorBase_.framing, now.breaks - errorBase_.breaks};
    errorBase_ = now;
    return Status::Ok;
}

}  // namespace platform::serial
