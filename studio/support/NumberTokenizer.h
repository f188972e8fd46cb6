#pragma once

// Reads a line of numbers separated by blanks, commas and tabs, one token per
// call; empty tokens are skipped. Each call returns true; when no token is
// left the value is 998 (int) or 999 (float, double), which callers take as
// the end of the list.

#include <QString>

class CNumberTokenizer {
public:
    explicit CNumberTokenizer(const QString& line);

    bool NextTokenInt(int& value);  // read as a floating-point number, truncated
    bool NextTokenFloat(float& value);
    bool NextTokenDouble(double& value);

private:
    // The next token, or a null string at the end.
    QString NextToken();

    QString m_strLine;
    qsizetype m_nPos = 0;
};
