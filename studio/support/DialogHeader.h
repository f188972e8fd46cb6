#pragma once

// The header strip across the top of a dialog or wizard: an optional icon,
// a bold title and a description line below it, on a background of its own.
// The setters may be called before the strip exists; each repaints a strip
// that is shown.
//
//     m_header.SetFontSizes(20, 16);
//     m_header.SetHeaderHeight(65);
//     m_header.AttachToDialog(this);
//     m_header.SetTitle(TranslateString("Basic Selection"));
//
// GUI thread only.

#include <QIcon>
#include <QString>
#include <QWidget>

#include "framework/grid/GridColor.h"
#include "framework/window/DrawnTexts.h"
#include "framework/window/Wnd.h"

class CDialogHeader : public QWidget, public CWnd, public framework::IDrawnTexts {
public:
    CDialogHeader();

    void SetTitle(const QString& title);
    void SetDescription(const QString& description);
    void SetHeader(const QIcon& icon, const QString& title, const QString& description);
    void SetIcon(const QIcon& icon);
    // 0x00BBGGRR.
    void SetBackColor(OLE_COLOR color);
    // At least the least height (LeastHeight).
    void SetHeaderHeight(int nHeight);
    // Pixel heights of the fonts, each at least 10.
    void SetFontSizes(int nTitleSize, int nDescSize);
    void SetMargin(int nMargin);      // at least 2
    void SetTextIndent(int nIndent);  // at least 2
    void SetDescriptionIndent(int nIndent);
    // 0 left, 1 centred, 2 right; anything else left.
    void SetAlignment(int nAlign);
    void SetReserveIconSpace(bool bReserve);

    // Makes the strip a child of the dialog at its top left, as wide as the
    // dialog (and staying so), without moving the dialog's controls.
    void AttachToDialog(QWidget* pDialog);
    // Makes the dialog taller by the strip's height (at least its least
    // height), then attaches the strip.
    void InsertIntoDialog(QWidget* pDialog);
    // Moves every child of the dialog but the strip down by its height.
    void MoveChildrenDown(QWidget* pDialog);

    // What icon, title and description need at the least (a description of
    // one line).
    int LeastHeight() const;
    // The height the title and the whole description need at the strip's
    // width, a wrapped or translated description included; never below
    // LeastHeight.
    int TextHeight() const;
    // The title and the description where the strip draws them.
    std::vector<framework::DrawnText> GetDrawnTexts() override;

    int m_nTitleSize = 15;
    int m_nDescSize = 13;
    int m_nHeight = 60;
    int m_cxIcon = 32;
    int m_cyIcon = 32;
    int m_cxEdge = 2;
    int m_nBorder = 1;
    int m_nMargin = 5;
    int m_nTextIndent = 10;
    int m_nDescIndent = 10;
    int m_nAlign = 0;
    bool m_bReserveIcon = true;
    QIcon m_hIcon;
    QString m_strTitle;
    QString m_strDesc;
    OLE_COLOR m_clrBack;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Repaints a strip that is shown.
    void Changed();
    // The left and right edges of the text, with the centring adjustment.
    void TextEdges(int& left, int& right) const;
    // The title's and the description's rectangles in a strip of this height.
    QRect TitleRect() const;
    QRect DescriptionRect(int nBottom) const;
    int TextFlags() const;
};
