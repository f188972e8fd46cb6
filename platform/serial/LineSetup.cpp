#include "platform/serial/LineSetup.h"

// Only the kernel's own terminal definitions here: <termios.h> must not meet them.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <utility>

namespace platform::serial {
namespace {

// The rates with a code of their own; drivers know these best.
unsigned standardCode(uint32_t rate) {
    static constexpr std::pair<uint32_t, unsigned> kCodes[] = {
        {50, B50},           {75, B75},           {110, B110},         {134, B134},
        {150, B150},         {200, B200},         {300, B300},         {600, B600},
        {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
        {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
        {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
        {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
        {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
        {3500000, B3500000}, {4000000, B4000000},
    };
    for (const auto& [r, code] : kCodes)
        if (r == rate) return code;
    return BOTHER;
}

unsigned sizeFlag(int dataBits) {
    switch (dataBits) {
        case 5:
            return CS5;
        case 6:
            return CS6;
        case 7:
            return CS7;
        default:
            return CS8;
    }
}

void makeRaw(termios2& t) {
    t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | INPCK);
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // Non-blocking reads then tell "nothing yet" (EAGAIN) from a hang-up (0).
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
}

void setFraming(termios2& t, const LineSettings& s) {
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    // HUPCL drops DTR and RTS on close, as closing a COM port does.
    t.c_cflag |= CLOCAL | CREAD | HUPCL | sizeFlag(s.dataBits);
    switch (s.parity) {
        case Parity::None:
            break;
        case Parity::Odd:
            t.c_cflag |= PARENB | PARODD;
            break;
        case Parity::Even:
            t.c_cflag |= PARENB;
            break;
        case Parity::Mark:
            t.c_cflag |= PARENB | CMSPAR | PARODD;
            break;
        case Parity::Space:
            t.c_cflag |= PARENB | CMSPAR;
            break;
    }
    // With 5 data bits the UART sends 1.5 stop bits for CSTOPB.
    if (s.stopBits != StopBits::One) t.c_cflag |= CSTOPB;
    if (s.handshake == Handshake::XonXoff || s.handshake == Handshake::Both) t.c_iflag |= IXON | IXOFF;
    if (s.handshake == Handshake::RtsCts || s.handshake == Handshake::Both) t.c_cflag |= CRTSCTS;
    t.c_cc[VSTART] = 0x11;
    t.c_cc[VSTOP] = 0x13;
}

void setRate(termios2& t, uint32_t rate) {
    // CIBAUD left 0 makes the input rate follow the output rate.
    t.c_cflag &= ~(CBAUD | CIBAUD);
    t.c_cflag |= standardCode(rate);
    t.c_ispeed = rate;
    t.c_ospeed = rate;
}

// Drivers that cannot come near a rate fall back to another one silently.
bool closeEnough(uint32_t asked, uint32_t got) {
    const uint64_t diff = asked > got ? asked - got : got - asked;
    return diff * 100 <= uint64_t{asked} * 3;
}

}  // namespace

int applyLineSettings(int fd, const LineSettings& settings) {
    termios2 before{};
    if (::ioctl(fd, TCGETS2, &before) != 0) return errno;
    termios2 t = before;
    makeRaw(t);
    setFraming(t, settings);
    setRate(t, settings.baudRate);
    if (::ioctl(fd, TCSETS2, &t) != 0) return errno;
    const std::optional<uint32_t> got = reportedBaud(fd);
    if (got && closeEnough(settings.baudRate, *got)) return 0;
    ::ioctl(fd, TCSETS2, &before);
    return ERANGE;
}

std::optional<uint32_t> reportedBaud(int fd) {
    termios2 t{};
    if (::ioctl(fd, TCGETS2, &t) != 0) return std::nullopt;
    return t.c_ospeed;
}

}  // namespace platform::serial
