/*
 * Translates the chart's numeric codes into Qt and QCustomPlot drawing values, and tells which
 * picture formats and scalings are accepted. The functions keep no state and do not call one
 * another. Unknown drawing codes fall back to a usable style, while unknown formats and scalings
 * give false, leaving the refusal to the caller.
 */
#include "framework/chart/ChartCodeMap.h"

#include "framework/chart/ChartCodes.h"

namespace framework {

Qt::PenStyle ChartPenStyle(int nPattern) {
    switch (nPattern) {
        case CHART_LINE_NONE:
            return Qt::NoPen;
        case CHART_LINE_DASH:
            return Qt::DashLine;
        case CHART_LINE_DOT:
            return Qt::DotLine;
        case CHART_LINE_DASHDOT:
            return Qt::DashDotLine;
        case CHART_LINE_DASHDOTDOT:
            return Qt::DashDotDotLine;
        // Takes CHART_LINE_SOLID as well as unknown patterns.
        default:
            return Qt::SolidLine;
    }
}

QCPScatterStyle::ScatterShape ChartScatterShape(int nShape) {
    switch (nShape) {
        case CHART_SYMBOL_DOT:
            return QCPScatterStyle::ssDisc;
        case CHART_SYMBOL_BOX:
            return QCPScatterStyle::ssSquare;
        case CHART_SYMBOL_TRIANGLE:
            return QCPScatterStyle::ssTriangle;
        case CHART_SYMBOL_DIAMOND:
            return QCPScatterStyle::ssDiamond;
        case CHART_SYMBOL_STAR:
            return QCPScatterStyle::ssStar;
        case CHART_SYMBOL_CIRCLE:
            return QCPScatterStyle::ssCircle;
        case CHART_SYMBOL_CROSS:
            return QCPScatterStyle::ssCross;
        // CHART_SYMBOL_NONE ends here too, like any unlisted shape.
        default:
            return QCPScatterStyle::ssNone;
    }
}

Qt::Alignment ChartLabelAlignment(int nPlacement) {
    // The flags name the part of the label that sits on the pixel, so AlignLeft makes the text run
    // to the right of it.
    if (nPlacement == CHART_LABEL_EAST) return Qt::AlignLeft | Qt::AlignVCenter;
    return Qt::AlignCenter;
}

bool ChartIsKnownFormat(int nFormat) {
    return nFormat == CHART_FORMAT_BITMAP || nFormat == CHART_FORMAT_VECTOR;
}

bool ChartIsKnownScale(int nScale) {
    return nScale == CHART_SCALE_FIT;
}

}  // namespace framework
