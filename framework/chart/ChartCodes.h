#pragma once

// The numbers programs give the chart control for line patterns, point
// symbols, label placement, mouse buttons and keys, and the formats and
// scalings of its pictures and printouts. What each one draws is decided in
// one place, ChartCodeMap.cpp.
//
// Constants only: any thread.

// Line patterns of curves and markers. An unknown pattern draws solid.
constexpr int CHART_LINE_NONE = 1;
constexpr int CHART_LINE_SOLID = 2;
constexpr int CHART_LINE_DASH = 3;
constexpr int CHART_LINE_DOT = 4;
constexpr int CHART_LINE_DASHDOT = 5;
constexpr int CHART_LINE_DASHDOTDOT = 6;

// Symbols drawn at a curve's points. An unknown shape draws none.
constexpr int CHART_SYMBOL_NONE = 1;
constexpr int CHART_SYMBOL_DOT = 2;
constexpr int CHART_SYMBOL_BOX = 3;
constexpr int CHART_SYMBOL_TRIANGLE = 4;
constexpr int CHART_SYMBOL_DIAMOND = 5;
constexpr int CHART_SYMBOL_STAR = 6;
constexpr int CHART_SYMBOL_CIRCLE = 7;
constexpr int CHART_SYMBOL_CROSS = 8;

// Where a label placed at a pixel lies around that pixel. An unknown code
// is kept and places like CHART_LABEL_CENTER.
constexpr int CHART_LABEL_CENTER = 0;  // centred on it (the placement of a new label)
constexpr int CHART_LABEL_EAST = 32;   // its left edge on it, centred vertically

// The group type of an x-y plot, the only kind this chart draws.
constexpr int CHART_TYPE_PLOT = 1;

// Mouse events: the buttons (held, for a move) and the keys held.
constexpr int CHART_BUTTON_LEFT = 1;
constexpr int CHART_BUTTON_RIGHT = 2;
constexpr int CHART_BUTTON_MIDDLE = 4;
constexpr int CHART_SHIFT_SHIFT = 1;
constexpr int CHART_SHIFT_CTRL = 2;
constexpr int CHART_SHIFT_ALT = 4;

// Picture formats: SaveImage writes a Windows bitmap for CHART_FORMAT_BITMAP;
// DrawToDC and PrintChart draw pixels for it and lines and text for
// CHART_FORMAT_VECTOR. Other formats are refused.
constexpr int CHART_FORMAT_BITMAP = 1;
constexpr int CHART_FORMAT_VECTOR = 3;

// Scaling of a drawing into a rectangle: the chart fills as much of the
// rectangle as it can at its own proportions, centred. Other scalings are
// refused.
constexpr int CHART_SCALE_FIT = 4;

// How a point is found from a pixel: the nearest in both directions, or the
// nearest left or right of it whatever its height.
constexpr int CHART_FOCUS_XY = 0;
constexpr int CHART_FOCUS_X = 1;

// The setting (GetProperty, SetProperty) that the programs set from their
// Debug key; kept as a value, as nothing drawn depends on it.
constexpr int CHART_PROPERTY_DEBUG = 13;
