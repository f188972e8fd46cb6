/*
 * Assembles a coded request from left to right and seals it. The checksum covers the finished
 * upper-case text, so it comes last.
 */
#include "studio/link/CodedFrame.h"

#include "studio/link/DriveFrames.h"
#include "studio/support/Conversions.h"

namespace {

// The low byte as two upper-case hexadecimal digits.
QString ByteDigits(int value) {
    return LongToHex(value & 0xFF).rightJustified(2, '0');
}

}  // namespace

QString CodedModeDigit(const CodedRequest& request) {
    return request.extended ? LongToHex(request.mode + 8) : QString::number(request.mode);
}

bool CarriesRequestIdentity(const CodedRequest& request) {
    // Compares the digit, not the mode: extended mode 6 gives "E" and keeps its identity.
    return CodedModeDigit(request) != "6" && !(request.opCode == 0 && request.mode == 1);
}

QString BuildCodedFrame(const CodedRequest& request, int identity) {
    QString text = "N" + QString::number(request.node, 16).left(1) + CodedModeDigit(request) +
                   ByteDigits(CarriesRequestIdentity(request) ? identity : 0);
    if (request.opCode != 0) {
        text += ByteDigits(request.opCode);
        if (request.extended) text += BinToHex4(request.mask).right(2);
    }
    text = (text + request.data).toUpper();
    // Node 1, mode 1 without op-code or data gives "N1100", pair sum 0x11, checksum "EF".
    return text + ChecksumDigits(text) + "\r";
}
