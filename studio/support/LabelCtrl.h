#pragma once

// A static text that paints itself: chosen text colour and font, a solid or
// horizontal gradient background (or none), embossed or rotated text, a
// blinking text, a link that opens its text or notifies the parent, its own
// cursor. The autotuning dialogs show their coloured status lines in it.
// Every setter returns the label, so that calls chain:
//
//     m_label.SetBackground(0).SetForeground(0x00FF00).SetPointSize(10);
//
// The text alignment follows the static styles of the item it stands for
// (m_nStyle, SS_*). Colours are 0x00BBGGRR.
//
// GUI thread only; the blink timer runs on the framework clock.

#include <QFont>
#include <QString>
#include <QWidget>

#include "framework/window/DrawnTexts.h"
#include "framework/window/Wnd.h"

class QCursor;

// Styles of the static item.
constexpr uint32_t SS_LEFT = 0x0000;
constexpr uint32_t SS_CENTER = 0x0001;
constexpr uint32_t SS_RIGHT = 0x0002;
constexpr uint32_t SS_LEFTNOWORDWRAP = 0x000C;
constexpr uint32_t SS_NOTIFY = 0x0100;
constexpr uint32_t SS_CENTERIMAGE = 0x0200;

class CLabelCtrl : public QWidget, public CWnd, public framework::IDrawnTexts {
    Q_OBJECT

public:
    static constexpr UINT_PTR kBlinkTimer = 1;
    static constexpr UINT kBlinkMs = 500;
    // The notification code a click sends the parent in notify mode.
    static constexpr int kClickedCode = 0x8200;

    explicit CLabelCtrl(QWidget* pParent = nullptr, uint32_t nStyle = SS_LEFT);
    ~CLabelCtrl() override;

    // Fill mode 0 a solid background, any other a gradient to `gradientEnd`.
    CLabelCtrl& SetBackground(uint32_t color, uint32_t gradientEnd = 0, int nFillMode = 0);
    CLabelCtrl& SetForeground(uint32_t color);
    CLabelCtrl& SetLabelText(const QString& text);
    CLabelCtrl& SetBold(bool bBold);
    CLabelCtrl& SetFace(const QString& face);
    CLabelCtrl& SetUnderline(bool bUnderline);
    CLabelCtrl& SetItalic(bool bItalic);
    CLabelCtrl& SetPointSize(int nPoints);
    CLabelCtrl& SetStaticEdge(bool bEdge);
    CLabelCtrl& SetFrame(bool bFrame);
    CLabelCtrl& SetTransparentBack(bool bTransparent);
    CLabelCtrl& BlinkText(bool bBlink);
    CLabelCtrl& BlinkBack(bool bBlink);
    CLabelCtrl& SetLinkMode(bool bLink, bool bNotifyParent = false);
    CLabelCtrl& SetHandCursor(const QCursor* pCursor);
    CLabelCtrl& SetEmbossed(bool bEmbossed, int nDirection = 0);
    CLabelCtrl& SetAngle(int nDegrees, bool bRotated);
    CLabelCtrl& SetEmbossColor(uint32_t color);

    QString GetLabelText() const { return m_strText; }
    // The colour the text is drawn in now: the background's while a
    // blinking text is in its hidden phase.
    uint32_t CurrentTextColor() const;
    // The colour of the background brush: the chosen solid colour, or the
    // button face when none was chosen.
    uint32_t BackBrushColor() const;

    void OnTimer(UINT_PTR nIDEvent) override;
    // The text in the label's rectangle; none for a turned text.
    std::vector<framework::DrawnText> GetDrawnTexts() override;

    uint32_t m_clrText;
    uint32_t m_clrEmboss = 0xFFFFFF;
    QFont m_font;
    bool m_bBlinkOn = false;
    bool m_bTimerSet = false;
    bool m_bLinkMode = true;
    bool m_bTransparentBack = false;
    bool m_bEmbossed = false;
    bool m_bNotifyParent = false;
    bool m_bRotated = false;
    int m_nBlinkKind = 0;  // 0 none, 1 text, 2 background
    int m_nEmbossDirection = 0;
    int m_nFillMode = 0;
    uint32_t m_clrGradientEnd = 0;
    uint32_t m_clrBack = 0;
    bool m_bHasBackBrush = false;  // a solid background colour was chosen
    uint32_t m_nStyle;
    int m_nAngle = 0;  // tenths of a degree

signals:
    // A click in notify mode: the label's control id and kClickedCode.
    void Notify(int nID, int nCode);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Paints now, and the parent behind the label, so that a transparent
    // label shows what lies under it.
    void Refresh();
    void StopBlinking();
    // How the text lies in the label (QPainter::drawText's flags).
    int TextFlags() const;

    QString m_strText;
};
