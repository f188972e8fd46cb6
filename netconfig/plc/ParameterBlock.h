#pragma once

// One parameter block of the middleware while a command is built and sent;
// it lives on the stack of the function that sends the command and frees
// its block when it goes.
//
// One thread.

#include <cstdint>

#include "rlyapi.h"

class CParameterBlock {
public:
    CParameterBlock() = default;
    virtual ~CParameterBlock();
    CParameterBlock(const CParameterBlock&) = delete;
    CParameterBlock& operator=(const CParameterBlock&) = delete;

    // The zeroed data of the first sub-block; null when the middleware
    // refused. A block held before is freed.
    void* Create(uint16_t structType, uint16_t length);
    // fCurrent false appends a sub-block, true lengthens the last one; the
    // last sub-block's data (null when refused).
    void* Extend(uint16_t structType, uint16_t length, bool fCurrent);
    RLYPARAMETERBLOCK* Block() const { return static_cast<RLYPARAMETERBLOCK*>(m_pBlock); }

private:
    void* m_pBlock = nullptr;
};
