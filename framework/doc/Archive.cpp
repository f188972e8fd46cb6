/*
 * Reads the held bytes line by line, moving m_readPos past each line end.
 */
#include "framework/doc/Archive.h"

bool CArchive::ReadString(std::string& line) {
    if (m_readPos >= m_bytes.size()) return false;
    std::size_t end = m_bytes.find('\n', m_readPos);
    const std::size_t next = end == std::string::npos ? m_bytes.size() : end + 1;
    if (end == std::string::npos) end = m_bytes.size();
    // With "a\r\nb" the first call yields "a" and leaves m_readPos at 3.
    if (end > m_readPos && m_bytes[end - 1] == '\r') --end;
    line = m_bytes.substr(m_readPos, end - m_readPos);
    m_readPos = next;
    return true;
}
