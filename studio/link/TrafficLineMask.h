#pragma once

// Hides the access code in traffic that arrives piece by piece. Whether a
// piece holds the code shows only from the start of its line ("W", node, op
// and the write-protect register), which an earlier read may have brought;
// so the line received so far is kept, masked whole, and of it only what
// the new piece added is handed out.

#include <QString>

class TrafficLineMask {
public:
    // `received` as it may be shown.
    QString Take(const QString& received);

private:
    QString m_line;  // received since the last carriage return
};
