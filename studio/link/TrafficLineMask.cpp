#include "studio/link/TrafficLineMask.h"

#include "studio/link/DriveFrames.h"

namespace {

// A frame's "W" hides characters up to 12 places after it: a line without a
// carriage return keeps no more than that of its past.
constexpr qsizetype kFrameReach = 12;

}  // namespace

QString TrafficLineMask::Take(const QString& received) {
    const qsizetype before = m_line.size();
    m_line += received;
    const QString shown = HideAccessCode(m_line).mid(before);
    const qsizetype end = m_line.lastIndexOf('\r');
    if (end >= 0) m_line.remove(0, end + 1);
    if (m_line.size() > kFrameReach) m_line = m_line.right(kFrameReach);
    return shown;
}
