#pragma once

// An encoder's ability and type text, from [encodor] as catalogued or as an
// encoder firmware version changes it. At a firmware, the changes are made in
// a scratch copy of [encodor], which is dropped again also when a step fails.

#include <cstdint>
#include <string>
#include <string_view>

namespace tvdb {

struct EncoderValues {
    std::int32_t ability = 0;
    std::string type = "*";  // what an unknown encoder shows
};

// The step numbers of one caller.
struct EncoderSteps {
    int copy, update, insert, remove, read, drop;
};

class EncoderTable {
public:
    // [encodor] as catalogued; read in step `step`.
    static EncoderValues catalogued(int step, std::int32_t motorId, std::int32_t encoderId);

    // [encodor] at encoder firmware `firmware`, made in the scratch table `scratch`.
    static EncoderValues atFirmware(std::string_view scratch, const EncoderSteps& steps, std::int32_t motorId,
                                    std::int32_t encoderId, std::int32_t firmware);
};

}  // namespace tvdb
