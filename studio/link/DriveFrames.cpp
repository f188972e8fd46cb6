/*
 * Builds and checks the text frames exchanged with the drive, using fixed character positions
 * throughout. Outgoing frames and replies share one checksum routine, so a change to it affects
 * both directions.
 */
#include "studio/link/DriveFrames.h"

#include "studio/support/Conversions.h"

namespace {

// Replies other than block reads are short; the drive's name is the
// longest of them, and it is kept to 1023 characters.
constexpr qsizetype kLongestLine = 1024;
// "W", node, op, register, count and checksum of a block-read reply.
constexpr qsizetype kBlockHeader = 13;
constexpr qsizetype kDigitsPerWord = 4;

constexpr int kFirstStoreStatus = 0xB0;
constexpr int kLastStoreStatus = 0xBF;

const QString kWriteProtectRegister = QStringLiteral("2004");
// The data and the checksum of a register frame.
constexpr qsizetype kDataPosition = 7;
constexpr qsizetype kDataAndChecksum = 6;

QString Seal(const QString& body) {
    return (body + ChecksumDigits(body)).toUpper() + '\r';
}

QChar OpOf(const QString& text) {
    // A text too short for an op gives a null character, which ReadReplyReport takes for no error.
    return text.size() > 2 ? text[2] : QChar();
}

}  // namespace

int FrameChecksum(const QString& text) {
    int sum = 0;
    // For "W1020040000" the pairs are 10, 20, 04, 00 and 00, sum 0x34, so the result is 0xCC.
    for (qsizetype i = 1; i < text.size(); i += 2) sum += HexToInt(text.mid(i, 2));
    return 256 - sum;
}

QString ChecksumDigits(const QString& body) {
    // A zero sum gives 256, hexadecimal 100, of which "00" is kept.
    return LongToHex(FrameChecksum(body)).right(2).rightJustified(2, '0');
}

QString NodeDigit(int axisAddress) {
    return QString::number(axisAddress, 16).toUpper().left(1);
}

std::optional<QString> RegisterFrame(const QString& node, int op, const QString& address,
                                     const QString& data) {
    QString body = "W" + node;
    if (op == 0)
        body += "0" + address + "0000";
    else if (op == 1 || op == 2)
        body += QString::number(op) + address + data;
    // The length check also catches an unknown op, whose body stops after the node.
    if (body.size() != kRegisterFrameBody) return std::nullopt;
    return Seal(body);
}

bool ReplyChecksumMatches(const QString& reply) {
    // chopped(3) below needs at least three characters.
    if (reply.size() < 3) return false;
    const bool block = reply.startsWith('W') && OpOf(reply) == '2';
    // In a block reply the digits cover the header only, not the words that follow.
    const QString body = block ? reply.left(kRegisterFrameBody) : reply.chopped(3);
    const QString digits = block ? reply.mid(kRegisterFrameBody, 2) : reply.mid(reply.size() - 3, 2);
    return ChecksumDigits(body) == digits;
}

ReplyReport ReadReplyReport(const QString& reply, const QString& frame) {
    const QChar op = OpOf(reply);
    // A write answered with op 4 gives "114", so code 0x114.
    if (reply.startsWith('W') && op.unicode() - '0' > 2)
        return {ReplyReport::DriveError, 0, HexToInt("1" + QString(OpOf(frame)) + op)};
    if (reply.startsWith('N') && op == '1') {
        const int code = HexToInt(reply.mid(5, 2));
        const bool store = code >= kFirstStoreStatus && code <= kLastStoreStatus;
        return {store ? ReplyReport::StoreStatus : ReplyReport::DriveError, HexToInt(reply.mid(3, 2)), code};
    }
    return {};
}

qsizetype LongestReply(const QString& frame) {
    if (!frame.startsWith('W') || OpOf(frame) != '2') return kLongestLine;
    // The data field of a block read is its word count: "0010" allows 13 + 4 * 16 + 1 = 78
    // characters.
    return kBlockHeader + kDigitsPerWord * HexToInt(frame.mid(kDataPosition, 4)) + 1;
}

QString HideAccessCode(const QString& text) {
    QString hidden = text;
    for (qsizetype w = hidden.indexOf('W'); w >= 0; w = hidden.indexOf('W', w + 1)) {
        if (hidden.mid(w + 3, 4) != kWriteProtectRegister) continue;
        // "W1120041234AB" becomes "W112004******". The checksum goes too, as it would reveal the
        // sum of the two data bytes. The limit lets a frame that has only partly arrived be masked
        // as far as it goes.
        const qsizetype end = std::min(w + kDataPosition + kDataAndChecksum, hidden.size());
        for (qsizetype i = w + kDataPosition; i < end && hidden[i] != '\r'; ++i) hidden[i] = '*';
    }
    return hidden;
}
