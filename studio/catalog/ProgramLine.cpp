#include "studio/catalog/ProgramLine.h"

void CProgramLine::Reset() {
    m_wLineFlag = 1;
    m_wOpCode = 0;
    m_strText.clear();
    m_nArgCount = 0;
    for (QString& arg : m_szArgs) arg.clear();
}

void CProgramLine::SetArg(int nSlot, const QString& text) {
    if (nSlot < 0 || nSlot >= kArgSlots) return;
    QString cut = text.left(kMaxArgText);
    // Never half a character: a pair cut in two loses its first half too.
    if (!cut.isEmpty() && cut.back().isHighSurrogate()) cut.chop(1);
    m_szArgs[static_cast<size_t>(nSlot)] = cut;
}
