#pragma once

// A one-line bar under the tool bar (emergency, store status, alarm): one
// centred text (item 1102) drawn in m_clrBarText; the bar is as wide as the
// main window's client area and its controls span it, whatever the
// template says.

#include <QColor>

#include "framework/bars/DialogBar.h"

class CStatusDialogBar : public CDialogBar {
public:
    CStatusDialogBar();

    bool Create(CFrameWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID);
    // The bar's text item (1102); a changed m_clrBarText shows from then on.
    void SetBarText(const QString& text);
    QString GetBarText() const;

    QColor m_clrBarText{255, 0, 0};

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // Every control of the bar draws its text in m_clrBarText.
    void ApplyTextColour();
    // WM_SIZEPARENT: fits the bar and its text to the frame's width.
    void FitToFrame();
};
