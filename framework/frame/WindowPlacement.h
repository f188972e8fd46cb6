#pragma once

// Showing a top-level window and saving and restoring where it is, as the
// programs keep it in their settings. For the frame of an MDI child window
// the placement is that of its window in the client area, in client
// coordinates.

#include <cstdint>

#include "framework/core/FrameworkDefs.h"

class QWidget;

// Show commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;

struct POINT {
    int32_t x = 0;
    int32_t y = 0;
};

struct RECT {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct WINDOWPLACEMENT {
    UINT length = sizeof(WINDOWPLACEMENT);
    UINT flags = 0;
    UINT showCmd = SW_SHOWNORMAL;
    POINT ptMinPosition;  // kept as given; the window system places minimised windows
    POINT ptMaxPosition;
    RECT rcNormalPosition;  // the window's rectangle when neither minimised nor maximised
};

void ShowWindow(QWidget* pWnd, int nCmdShow);
bool GetWindowPlacement(const QWidget* pWnd, WINDOWPLACEMENT* lpwndpl);
// Moves the window to its normal rectangle and shows it with showCmd. A
// top-level window's rectangle is first fitted to the screen nearest it
// (FitWindowToScreen).
bool SetWindowPlacement(QWidget* pWnd, const WINDOWPLACEMENT* lpwndpl);
// Keeps the normal rectangle of a window that is not top-level (an MDI
// child window), which Qt does not keep for it.
void TrackNormalGeometry(QWidget* pWnd);
