#pragma once

// The drive's serial frames as text, without any window or port: building
// the register ("W") frames the program sends (coded frames: CodedFrame.h),
// the checksum of both, checking the replies, and hiding the access code
// wherever traffic is shown or logged.
//
// Register frame: "W", node digit, op (0 read, 1 write, 2 block read),
// four-digit register, four-digit data, two checksum digits, CR.
// The checksum is 256 minus the sum of the two-digit hexadecimal pairs from
// the second character on (an even-length text ends in a single digit), in
// two upper-case digits.

#include <QString>
#include <optional>

// "W", node, op, register and data.
inline constexpr qsizetype kRegisterFrameBody = 11;

// 256 minus the pair sum; callers keep the low two hexadecimal digits.
int FrameChecksum(const QString& text);
// The checksum of `body` as the two upper-case digits a frame carries.
QString ChecksumDigits(const QString& body);

// The first upper-case hexadecimal digit of the axis address.
QString NodeDigit(int axisAddress);

// A sealed register frame (checksum, upper case, CR); nullopt when the
// address and data do not make the 11 characters a frame needs. A read
// carries "0000" whatever data is given; an op other than 0, 1 or 2 adds
// neither address nor data.
std::optional<QString> RegisterFrame(const QString& node, int op, const QString& address,
                                     const QString& data);

// Whether the reply's own checksum digits match its text: for a block-read
// reply (W, op 2) those after the 11-character header, for every other reply
// the two before the closing CR.
bool ReplyChecksumMatches(const QString& reply);

// What a reply reports beyond its data.
struct ReplyReport {
    enum Kind { None, StoreStatus, DriveError };
    Kind kind = None;
    int id = 0;    // request identity of a coded error reply; 0 for register replies
    int code = 0;  // store status 0xB0 to 0xBF, or the drive's error code
};

// A register reply whose op is above 2 is an error with the code "1", the
// op of `frame` and the op of the reply read as hexadecimal (a refused read:
// 0x104); a coded reply with op 1 carries its identity and code at 3-4 and
// 5-6, codes 0xB0 to 0xBF being store reports.
ReplyReport ReadReplyReport(const QString& reply, const QString& frame);

// The longest reply a frame can get: a block read's header, words and CR,
// or a generous line for anything else.
qsizetype LongestReply(const QString& frame);

// The text with the data and checksum of every register frame or reply for
// the write-protect register 2004 shown as '*': the access code travels
// there, and so does every lock value, which shows nothing then either.
// Length and every other character stay, so a text may be hidden piece by
// piece as it arrives.
QString HideAccessCode(const QString& text);
