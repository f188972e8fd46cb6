#pragma once

// A report list that draws its rows itself: the whole row highlighted when
// selected, a small icon before the first column, each column's text cut
// with dots to what its width shows (by the font's average character
// width, so that a cut keeps the text's length), and, when asked for, the
// cell under the last right-click highlighted (never one of column 0).
// Its columns may keep shares of its width as it is laid out and resized.
//
// GUI thread only.

#include <QPoint>
#include <QTreeWidget>
#include <vector>

#include "framework/window/DrawnTexts.h"

class CRLYListCtrl : public QTreeWidget, public framework::IDrawnTexts {
public:
    explicit CRLYListCtrl(QWidget* pParent = nullptr);

    // Columns 0 to this one are drawn.
    void SetLastColumn(int nColumn) { m_nLastColumn = nColumn; }
    void SetCellHighlight(bool bHighlight) { m_bCellHighlight = bHighlight; }

    // The text as a column `width` pixels wide shows it: at most 100
    // characters; one estimated wider than the column (its length times the
    // average character width, plus `imageWidth` before it) keeps its first
    // width / average - 1 characters and dots for the rest, or its first
    // character and one dot when fewer than two would stay.
    static QString FitText(const QString& text, int width, int averageCharWidth, int imageWidth = 0);
    // Whether the cell is drawn highlighted (the option, the last right-click
    // on it, a column other than 0 and a text in it).
    bool IsCellHighlighted(const QModelIndex& index) const;
    // Each column `shares[i]` of `whole` parts of the list's client width
    // less `less` pixels, from now on whenever the list changes its size.
    void SetColumnShares(std::vector<int> shares, int whole, int less);

    // The rows' texts where they are drawn, each with the width its
    // estimate takes; the header tells its own.
    std::vector<framework::DrawnText> GetDrawnTexts() override;
    bool TellsChildTexts() const override { return false; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;

private:
    void ApplyColumnShares();
    int ImageWidth(const QModelIndex& index) const;

    int m_nLastColumn = 0;
    std::vector<int> m_shares;
    int m_nWhole = 1;
    int m_nLess = 0;
    bool m_bCellHighlight = false;
    QPoint m_lastRightClick{-1, -1};
};
