#pragma once

// The chart's header (above the plot) or footer (below it): lines of text,
// "\n" between them, centred. An empty title takes no room.
//
// GUI thread only.

#include <QFont>
#include <QString>

#include "framework/grid/GridColor.h"

namespace framework {
class ChartHost;
}

class CChartTitle {
public:
    CChartTitle(const CChartTitle&) = delete;
    CChartTitle& operator=(const CChartTitle&) = delete;

    QString GetText() const { return m_strText; }
    void SetText(const QString& text);
    OLE_COLOR GetForeColor() const { return m_foreColor; }
    void SetForeColor(OLE_COLOR color);
    QFont GetFont() const { return m_font; }
    void SetFont(const QFont& font);

private:
    friend class CChart2D;
    CChartTitle(framework::ChartHost& host, const QFont& font) : m_host(host), m_font(font) {}

    framework::ChartHost& m_host;
    QString m_strText;
    OLE_COLOR m_foreColor = 0xFFFFFF;
    QFont m_font;
};
