#pragma once

// The serial units of a virtual PLC as gateways to CompoWay/F devices. The
// section [VPLC] of the PLC's configuration names the line behind a unit
// address: SERIAL<unit address>:<port setting> ("SERIAL128:COM3,9600,Even,7,1"
// for unit 0, port 1). The raw command (478, "RAW_FINS_COMMAND") to that
// unit address ("[INFO]UNITADDR:128;" in its options) carries FINS data:
// 0x28 0x03 and the text of a CompoWay/F frame (node, sub-address, service
// id, command). The unit puts the frame on its line and answers with the
// raw result 0x28 0x03, a FINS end code (two bytes, high first) and the
// response frame's text:
//   0x0000  the device answered
//   0x0205  no response within the command's time-out (each of its retries;
//           0xFFFF takes none)
//   0x0302  no line at that unit address, or its port cannot be opened
//   0x0401  data that are no serial gateway command
//
// Lines are opened when first used and closed with the open of the PLC.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "middleware/serial/SerialLine.h"

namespace vplc {

class SerialGateways {
public:
    explicit SerialGateways(std::string config) : config_(std::move(config)) {}

    // The line behind `unitAddress`, opened now when it is not yet; null
    // when there is none or it cannot be opened.
    std::shared_ptr<middleware::serial::SerialLine> line(int unitAddress,
                                                         middleware::serial::PortSetting& setting);

private:
    std::string config_;
    std::map<int, std::shared_ptr<middleware::serial::SerialLine>> lines_;
};

}  // namespace vplc
