/*
 * Turns a drive frame into the bytes of a middleware command, and a middleware result back into a
 * drive reply. On the way out ToCompoWayF makes the text, DirectCommandData or RemoteCommandData
 * wraps it for the link, and FillRawCommand lays it in the command block. On the way back
 * ReadRawResult checks the block and copies the raw bytes out, and RebuildReply makes the reply
 * from them. The functions share no state.
 */
#include "studio/link/MiddlewareFrames.h"

#include <cstring>

#include "studio/support/Conversions.h"

namespace {

constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;

// Padded payloads: the name query of the service mode and the
// immediate-mode command 7E carry fixed-length data on this link.
constexpr qsizetype kPaddedPayload = 23;
const QString kPadding = QStringLiteral("0000000000000000");

// The raw command's fields.
constexpr int kOptionsText = 6;
constexpr int kCommandName = 0;
constexpr int kCommandNameSize = 64;
constexpr int kCommandLength = 1088;
constexpr int kCommandData = 1092;
constexpr int kReplyRawLength = 1028;
constexpr int kReplyRaw = 1032;
constexpr uint32_t kLongestRawResult = 100000;
// Positions in a response's text, counted from STX.
constexpr qsizetype kEndCode = 5;
constexpr qsizetype kCommandCode = 7;
constexpr qsizetype kCodedReply = 17;
constexpr qsizetype kReadAddress = 23;
constexpr qsizetype kReadValue = 31;
constexpr qsizetype kGatewayHeader = 4;

void PutWord(uint8_t* at, int value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

uint16_t Word(const uint8_t* at) {
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}

// Cuts the text to size - 1 bytes and writes no terminating zero, so the rest of the field keeps
// what the block held.
void PutText(uint8_t* at, const QString& text, int size) {
    const QByteArray bytes = text.toLatin1().left(size - 1);
    std::memcpy(at, bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

QString ToCompoWayF(const QString& frame) {
    if (frame.startsWith('N')) {
        // The payload leaves out the first two characters and the last three, the checksum and CR:
        // a frame of 12 characters gives 7. Padding those 7 with 16 zeros gives exactly the 23
        // asked for.
        QString payload = frame.mid(2, frame.size() - 5);
        const QString mode = frame.mid(2, 1);
        const QString op = frame.mid(5, 2);
        if ((mode == "6" && op == "62") || (mode == "2" && op == "7E"))
            payload = (payload + kPadding).left(kPaddedPayload);
        return "3005000" + payload;
    }
    const QString address = frame.mid(3, 4);
    if (frame.mid(2, 1) == "1") return "340400000001" + address + "0002" + frame.mid(7, 4);
    return "340300000001" + address + "0002";
}

QString ToFinsText(const QString& text) {
    QString fins = QStringLiteral("2803");
    for (const QChar c : text) fins += QString::number(c.unicode(), 16).toUpper().rightJustified(2, '0');
    return fins;
}

QString TwoDigits(const QString& node) {
    return ("00" + node).right(2);
}

QByteArray DirectCommandData(const QString& node, const QString& compoWayF) {
    QByteArray data;
    data += kStx;
    data += (TwoDigits(node) + "00" + "0" + compoWayF).toLatin1();
    data += kEtx;
    char check = 0;
    // Starts at 1 to leave STX out; ETX is already appended and so is counted in.
    for (qsizetype i = 1; i < data.size(); ++i) check = static_cast<char>(check ^ data[i]);
    data += check;
    return data;
}

QByteArray RemoteCommandData(const QString& node, const QString& compoWayF) {
    return QByteArray::fromHex(ToFinsText(TwoDigits(node) + "000" + compoWayF).toLatin1());
}

QString ShownData(const QByteArray& data) {
    const qsizetype end = data.indexOf('\0');
    return QString::fromLatin1(end < 0 ? data : data.left(end));
}

// Works on the data of both links, since both carry the text as plain characters. ETX is left in
// place; without one, as on the remote link, everything after the register's write header is
// starred.
QString HideAccessCodeInData(const QString& text) {
    static const QString kUnlockWrite = QStringLiteral("34040000000120040002");
    const qsizetype at = text.indexOf(kUnlockWrite);
    if (at < 0) return text;
    QString hidden = text;
    for (qsizetype i = at + kUnlockWrite.size(); i < hidden.size(); ++i)
        if (hidden[i] != QChar(kEtx)) hidden[i] = '*';
    return hidden;
}

void FillRawOptions(uint8_t* data, int timeoutMs, int retries, const QString& info) {
    PutWord(data, timeoutMs);
    PutWord(data + 2, retries);
    PutWord(data + 4, 0);
    PutText(data + kOptionsText, info, kRawOptionsLength - kOptionsText);
}

void FillRawCommand(uint8_t* data, const QString& name, const QByteArray& bytes) {
    PutText(data + kCommandName, name, kCommandNameSize);
    const auto length = static_cast<uint32_t>(bytes.size());
    std::memcpy(data + kCommandLength, &length, sizeof length);
    std::memcpy(data + kCommandData, bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::optional<RawResult> ReadRawResult(const void* block) {
    const auto* bytes = static_cast<const uint8_t*>(block);
    const uint16_t length = Word(bytes + 2);
    if (length < 4 || Word(bytes + 4) != kRawReplyType) return std::nullopt;
    const uint16_t data = Word(bytes + 6);
    // The first sub-block starts at byte 4 with its type and length, 4 bytes together, and its
    // data follows at byte 8; hence data + 4 has to fit in the length.
    if (data < kReplyRaw || data + 4 > length) return std::nullopt;
    const uint8_t* sub = bytes + 8;
    uint32_t raw;
    std::memcpy(&raw, sub + kReplyRawLength, sizeof raw);
    // With 1040 bytes of data, 1040 - 1032 = 8 bytes of raw result are the most accepted. The test
    // above keeps this difference from going below zero.
    if (raw >= kLongestRawResult || raw > static_cast<uint32_t>(data - kReplyRaw)) return std::nullopt;
    return RawResult{Word(sub) != 0,
                     QByteArray(reinterpret_cast<const char*>(sub + kReplyRaw), static_cast<qsizetype>(raw))};
}

RebuiltReply RebuildReply(const QByteArray& raw, bool remote, const QString& frameInFlight) {
    QByteArray bytes = raw;
    bytes.replace('\0', ' ');
    QString text = QString::fromLatin1(bytes);
    if (remote)
        text = QString(kStx) + (text.size() > kGatewayHeader ? text.mid(kGatewayHeader) : QString()) + kEtx;
    RebuiltReply rebuilt{text, text.size() > kCommandCode ? HexToInt(text.mid(kEndCode, 2)) : -1, false,
                         QString()};
    const qsizetype etx = text.indexOf(kEtx, kCommandCode + 1);
    // On the remote link the text is two characters shorter than the raw result (four off, STX and
    // ETX on), so the added ETX passes the size test.
    rebuilt.framed = rebuilt.endCode == 0 && etx >= 0 && etx < raw.size();
    if (!rebuilt.framed) return rebuilt;
    switch (HexToInt(text.mid(kCommandCode, 4))) {
        case 0x3005:
            // The lower bound of 0 matters when ETX comes before position 17: mid takes a negative
            // length as everything to the end.
            rebuilt.reply = "N" + text.mid(kCodedReply, qMax<qsizetype>(0, etx - kCodedReply)) + "00\r";
            break;
        case 0x3403:
            rebuilt.reply = "W00" + text.mid(kReadAddress, 4) + text.mid(kReadValue, 4) + "00\r";
            break;
        case 0x3404:
            rebuilt.reply = frameInFlight;
            break;
        default:
            break;
    }
    return rebuilt;
}
