/*
 * Keeps one middleware block alive across Create and the Extend calls after it until the
 * destructor frees it.
 */
#include "plc/ParameterBlock.h"

CParameterBlock::~CParameterBlock() {
    if (m_pBlock) RLYDeleteParameterBlock(m_pBlock);
}

void* CParameterBlock::Create(uint16_t structType, uint16_t length) {
    if (m_pBlock) RLYDeleteParameterBlock(m_pBlock);
    // Cleared first, so that a refused create leaves no freed pointer for the destructor to free
    // again.
    m_pBlock = nullptr;
    void* data = nullptr;
    if (RLYCreateParameterBlock(structType, length, &m_pBlock, &data) != 0) return nullptr;
    return data;
}

void* CParameterBlock::Extend(uint16_t structType, uint16_t length, bool fCurrent) {
    void* data = nullptr;
    if (RLYExtendParameterBlock(structType, length, fCurrent ? 1 : 0, &m_pBlock, &data) != 0) return nullptr;
    return data;
}
