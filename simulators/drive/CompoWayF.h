#pragma once

// The drive's CompoWay/F side: the commands a host sends in CompoWay/F
// frames on the same line as the drive's own frames, turned into the drive
// frames that carry them out, and the drive's replies turned back into
// CompoWay/F responses.
//
// Frame: STX, text, ETX, block check (the exclusive OR of every byte after
// STX up to ETX). Command text: node (two decimal digits), sub-address
// "00", service id "0", command code (four digits) and its data. Response
// text: node, sub-address, end code (two digits), command code, response
// code (four digits) and the response's data.
//
//   3005  "000" and a coded frame from its mode digit on (without node,
//         checksum and CR): the drive's reply to that frame follows the
//         response code and "00", from its node digit on, without checksum
//         and CR. The read of watched variables (mode 6, op-code 62) comes
//         padded with zeros to 23 characters.
//   3403  "00000001", register, "0002": read; the response's data is
//         "00000001", the register, "0002" and the value.
//   3404  "00000001", register, "0002", value: write.
//
// End codes: "00" done; "0F" the drive refused the register access
// (response code "2203"); "13" the block check failed; "14" a text too
// short for a command. A command for another node, or one the drive does not
// answer, gets no response. Other command codes are done with the response
// code "0401" (not supported).

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace drivesim {

class CompoWayF {
public:
    // How the drive answers one of its own frames (with checksum and CR);
    // nullopt: no reply.
    using Native = std::function<std::optional<std::string>(const std::string& frame)>;

    // Answers a whole frame (STX to block check); nullopt: no response.
    // `node` is the drive's CompoWay/F node, `nodeDigit` the node digit of
    // its own frames.
    static std::optional<std::string> answer(std::string_view frame, int node, int nodeDigit,
                                             const Native& native);
};

}  // namespace drivesim
