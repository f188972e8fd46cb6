#include "studio/support/NumberTokenizer.h"

#include <charconv>
#include <cmath>

namespace {

bool IsSeparator(QChar c) {
    return c == ' ' || c == ',' || c == '\t';
}

// The token's leading number, 0 when there is none. Always with a '.' as the
// decimal point, whatever the user's locale: the lists are stored data.
double ReadNumber(const QString& token) {
    const QByteArray bytes = token.toUtf8();
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    if (begin != end && *begin == '+') ++begin;
    double value = 0;
    if (std::from_chars(begin, end, value).ec != std::errc()) return 0;
    return value;
}

}  // namespace

CNumberTokenizer::CNumberTokenizer(const QString& line) : m_strLine(line) {}

QString CNumberTokenizer::NextToken() {
    while (m_nPos < m_strLine.size() && IsSeparator(m_strLine[m_nPos])) ++m_nPos;
    if (m_nPos >= m_strLine.size()) return QString();
    const qsizetype start = m_nPos;
    while (m_nPos < m_strLine.size() && !IsSeparator(m_strLine[m_nPos])) ++m_nPos;
    return m_strLine.mid(start, m_nPos - start);
}

bool CNumberTokenizer::NextTokenInt(int& value) {
    const QString token = NextToken();
    if (token.isNull()) {
        value = 998;
        return true;
    }
    const double number = std::trunc(ReadNumber(token));
    // Out of range is undefined for a plain cast; such a token is no valid entry.
    value = std::isfinite(number) && std::abs(number) < 2147483648.0 ? static_cast<int>(number) : 0;
    return true;
}

bool CNumberTokenizer::NextTokenFloat(float& value) {
    const QString token = NextToken();
    value = token.isNull() ? 999.0f : static_cast<float>(ReadNumber(token));
    return true;
}

bool CNumberTokenizer::NextTokenDouble(double& value) {
    const QString token = NextToken();
    value = token.isNull() ? 999.0 : ReadNumber(token);
    return true;
}
