/*
 * Keeps the link's single open port and turns driver results into port codes. PortOpen stores the
 * object only once the driver reports no failure; while none is stored, the other operations that
 * return a code answer kPortNotOpen. Byte counts are taken from the object's count field after
 * each transfer.
 */
#include "servolib/PortLayer.h"

#include "servolib/SerialDriver.h"

namespace tvz {
namespace {

PortObject* openPort = nullptr;  // the comm thread's alone

}  // namespace

int PortOpen(int comIndex, uint32_t baud, int parity, int dataBits, int stopBits) {
    // The old port goes first, so that reopening the same COM index does not compete with it.
    if (openPort) {
        openPort->ops.close(openPort);
        openPort = nullptr;
    }
    const char letter = parity == kParityOdd ? 'O' : parity == kParityEven ? 'E' : 'N';
    PortObject* port = SerialPortCreate(comIndex, baud, letter, dataBits, stopBits);
    if (port->status != 0) {
        port->ops.clearStatus(*port);
        // A failed open still yields an object, which its close slot has to release.
        port->ops.close(port);
        return kPortOpenFailed;
    }
    if (port->ops.outputFree(*port) > 0) port->ops.discardOutput(*port);
    openPort = port;
    return kPortOk;
}

int PortClose() {
    if (!openPort) return kPortNotOpen;
    if (openPort->ops.close(openPort) != 0) return kPortCloseFailed;
    openPort = nullptr;
    return kPortOk;
}

int PortWrite(const char* bytes, int length, int* written) {
    *written = 0;
    if (!openPort) return kPortNotOpen;
    if (openPort->ops.writeBlock(*openPort, bytes, length) != 0) return kPortWriteFailed;
    *written = openPort->count;
    return kPortOk;
}

int PortReadTimed(char* buffer, int length, int* read, int limitMs) {
    *read = 0;
    if (!openPort) return kPortNotOpen;
    // On failure the caller's count stays 0, even if some of the bytes arrived.
    if (SerialPortReadExact(*openPort, buffer, length, limitMs) != 0) return kPortReadFailed;
    *read = openPort->count;
    return kPortOk;
}

void PortForget() {
    if (openPort) SerialPortForget(*openPort);
    openPort = nullptr;
}

int PortFlushInput() {
    if (!openPort) return kPortNotOpen;
    if (openPort->ops.inputQueued(*openPort) > 0) SerialPortDrain(*openPort);
    return kPortOk;
}

}  // namespace tvz
