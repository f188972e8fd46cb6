#pragma once

// The drive's frames as the middleware link carries them, without any
// window or middleware: a frame turned into CompoWay/F text, that text in
// the data of the middleware's raw command for the direct link (a whole
// CompoWay/F frame for the middleware's own serial line) or the remote link
// (FINS data for a gateway PLC's serial unit), the raw command's two
// sub-blocks, and the drive's reply rebuilt from the raw result.
//
// CompoWay/F text of a frame:
//   N frame           "3005000" and the frame from its mode digit up to its
//                     checksum; in mode 6 with op-code 62 and in mode 2 with
//                     op-code 7E that part is first padded with zeros and
//                     cut to 23 characters
//   W write (op 1)    "340400000001", register, "0002", data
//   W read, block read  "340300000001", register, "0002"
//
// Rebuilt replies end in "00" (the link does not check reply checksums)
// and CR: the drive's coded reply from a 3005 response, "W00", register
// and value from a 3403 response, and the frame in flight itself for a 3404
// response (a write is answered by its echo).

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// The raw command and its sub-blocks.
inline constexpr uint16_t kRawCommand = 478;
inline constexpr int kRawOptionsType = 718;
inline constexpr int kRawOptionsLength = 1030;
inline constexpr int kRawCommandType = 720;
inline constexpr int kRawCommandSpare = 1095;  // the command sub-block's length beyond its data
inline constexpr int kRawReplyType = 721;
// Retries of the remote link's options: those of the gateway PLC.
inline constexpr int kRawRetriesOfPlc = 0xFFFF;

QString ToCompoWayF(const QString& frame);
// "2803" and the code of each character in two upper-case hexadecimal digits.
QString ToFinsText(const QString& text);
// A node in two digits: "00" put in front and the last two kept.
QString TwoDigits(const QString& node);

// Direct link: STX, node, "00", "0", the text, ETX and the block check (the
// exclusive OR of every byte after STX up to ETX).
QByteArray DirectCommandData(const QString& node, const QString& compoWayF);
// Remote link: 0x28 0x03 and the characters of node, "000" and the text.
QByteArray RemoteCommandData(const QString& node, const QString& compoWayF);
// The data as the traffic window and the log show them: up to the first
// zero byte.
QString ShownData(const QByteArray& data);
// The text with the value written to the write-protect register 2004 (the
// access code travels there) and the block check after it shown as '*'.
QString HideAccessCodeInData(const QString& text);

// The options sub-block's data (kRawOptionsLength bytes): time-out,
// retries, 0, and from byte 6 the text.
void FillRawOptions(uint8_t* data, int timeoutMs, int retries, const QString& info);
// The command sub-block's data (data length + kRawCommandSpare bytes): the
// name from byte 0, an empty text from byte 64, the data length at byte
// 1088 and the data from byte 1092.
void FillRawCommand(uint8_t* data, const QString& name, const QByteArray& bytes);

struct RawResult {
    bool complete = false;
    QByteArray raw;
};
// The reply's raw result; nullopt when its first sub-block is no raw
// reply. A raw length of 100000 or more, or one beyond the sub-block, is
// no raw result.
std::optional<RawResult> ReadRawResult(const void* block);

struct RebuiltReply {
    QString text;         // the response as characters, from STX to ETX
    int endCode;          // -1 when the text is too short for one
    bool framed = false;  // end code 0 and the ETX within the raw result
    QString reply;        // the drive's reply; empty when none could be made
};
// `raw` is the raw result; on the remote link it begins with the gateway's
// four bytes, which STX replaces, and gets ETX added.
RebuiltReply RebuildReply(const QByteArray& raw, bool remote, const QString& frameInFlight);
