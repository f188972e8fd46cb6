/*
 * Creates a pseudo-terminal pair, makes both sides raw and lists the slave in the port map, so
 * that SerialPort can open it by a COM name. openPair() does the system work, and the constructor
 * then registers the path it found. read() and write() use the master alone, while slaveHolder_ is
 * only held open.
 */
#include "platform/serial/PseudoTerminal.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/serial/DeadlineIo.h"
#include "platform/serial/PortMap.h"

namespace platform::serial {
namespace {

// VMIN 1 so that a non-blocking read tells "nothing yet" from a hang-up.
bool makeRaw(int fd) {
    termios t{};
    if (::tcgetattr(fd, &t) != 0) return false;
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return ::tcsetattr(fd, TCSANOW, &t) == 0;
}

}  // namespace

PseudoTerminal::PseudoTerminal() {
    if (!openPair()) {
        error_ = std::string("cannot open a pseudo-terminal: ") + std::strerror(errno);
        hangUp();
        return;
    }
    // A failed registration leaves the pair open: isOpen() is true while portName() is empty, and
    // the slave can still be opened by its path.
    if (const auto n = PortMap().registerDevice(device_))
        portName_ = serial::portName(*n);
    else
        error_ = "cannot register " + device_.string() + " as a serial port";
}

PseudoTerminal::~PseudoTerminal() {
    // Unregistering comes before the close, because once both sides are closed the system may give
    // the same path to another pseudo-terminal.
    if (!portName_.empty()) PortMap().unregisterDevice(device_);
    hangUp();
}

bool PseudoTerminal::openPair() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // The slave cannot be opened until unlockpt() has released it.
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return false;
    char path[PATH_MAX];
    if (::ptsname_r(master_, path, sizeof path) != 0) return false;
    device_ = path;
    slaveHolder_ = ::open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // The master has a line discipline of its own; left cooked it would echo
    // the port's bytes back to it.
    return slaveHolder_ >= 0 && makeRaw(slaveHolder_) && makeRaw(master_);
}

Result PseudoTerminal::read(std::span<char> buffer, std::chrono::milliseconds timeout) {
    if (master_ < 0) return {Status::NotOpen, 0};
    return readSome(master_, buffer, timeout);
}

Result PseudoTerminal::write(std::string_view data, std::chrono::milliseconds timeout) {
    if (master_ < 0) return {Status::NotOpen, 0};
    return writeAll(master_, data, timeout);
}

// Safe to repeat, as closed descriptors become -1. The port stays registered until the destructor
// runs.
void PseudoTerminal::hangUp() {
    if (master_ >= 0) ::close(master_);
    if (slaveHolder_ >= 0) ::close(slaveHolder_);
    master_ = -1;
    slaveHolder_ = -1;
}

}  // namespace platform::serial
