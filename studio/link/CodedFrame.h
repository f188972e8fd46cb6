#pragma once

// The text of a coded request to the drive ("N" frame):
//   N, node digit, mode digit, request identity (2 digits), op-code
//   (2 digits, none for op-code 0), argument mask (2 digits, extended
//   encoding with an op-code only), argument data, checksum (2 digits), CR
// all in upper case (checksum: DriveFrames.h). Bytes only: the message
// layer queues what this builds.

#include <QString>

struct CodedRequest {
    int node = 0;  // the drive's node address; its first hexadecimal digit is sent
    int mode = 0;  // the mode digit's value
    int opCode = 0;
    QString data;  // hexadecimal argument data
    bool extended = false;
    QString mask = "00000000";  // eight binary digits, argument 1 last
};

// The mode digit: the mode, or in the extended encoding the hexadecimal
// digit of the mode plus 8.
QString CodedModeDigit(const CodedRequest& request);
// Service-mode requests and the status request carry no identity ("00").
bool CarriesRequestIdentity(const CodedRequest& request);
// `identity` is sent as its low two hexadecimal digits.
QString BuildCodedFrame(const CodedRequest& request, int identity);
