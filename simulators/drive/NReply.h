#pragma once

// The drive's reply to a coded command:
//   "N", node digit, reply op digit, id (2 digits), code (2 digits), data,
//   checksum (2 digits), carriage return.
// Reply ops: 0 status (code 00), 1 error or status report (code = the error
// code, or B0 to BF for store and tuning reports), 2 data (code = the
// request's op-code), 3 variable values (code = the request's op-code),
// 6 data of the trace set-up and the autotuning status (code = the request's
// op-code). The id is the request's entry index. Replies of ops 0, 1 and 3
// start their data with the four-digit status word.

#include <cstdint>
#include <string>

namespace drivesim {

struct NReply {
    enum Op : int { Status = 0, Report = 1, Data = 2, Variables = 3, ServiceData = 6 };

    int node = 0;
    int op = Status;
    std::uint8_t id = 0;
    std::uint8_t code = 0;
    std::string data;

    // The reply without checksum and carriage return.
    std::string text() const;
};

}  // namespace drivesim
