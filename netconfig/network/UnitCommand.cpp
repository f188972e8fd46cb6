/*
 * Packs a command's data as sub-blocks and hands them to the sender; the return value covers that
 * hand-over alone, since the unit's answer reaches the sender's callback separately.
 */
#include "network/UnitCommand.h"

#include <cstring>

#include "plc/CallbackHelper.h"
#include "plc/ParameterBlock.h"

namespace {

constexpr uint16_t kStructUnit = 1;

}  // namespace

bool SendUnitCommand(CCallbackHelper& sender, uint16_t hPLC, uint16_t wCommand, uint16_t unit,
                     uint16_t parametersType, const std::vector<uint8_t>& parameters) {
    CParameterBlock block;
    // Type 0 means no parameter sub-block, and bytes passed with it are ignored; the unit
    // sub-block is then the first one, so it is created rather than appended.
    if (parametersType) {
        void* data = block.Create(parametersType, static_cast<uint16_t>(parameters.size()));
        if (!data) return false;
        std::memcpy(data, parameters.data(), parameters.size());
    }
    // After a parameter block of odd length the unit's word is not aligned.
    void* unitData = parametersType ? block.Extend(kStructUnit, sizeof unit, false)
                                    : block.Create(kStructUnit, sizeof unit);
    if (!unitData) return false;
    std::memcpy(unitData, &unit, sizeof unit);
    return RLY_CODE(sender.SendCommand(hPLC, wCommand, block.Block())) == 0;
}
