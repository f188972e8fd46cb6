#pragma once

// The pane below the parameter grid: the description of the grid's current
// row, word-wrapped.
//
// GUI thread only.

#include "framework/doc/View.h"
#include "framework/window/DrawnTexts.h"

class CParDescription : public CView, public framework::IDrawnTexts {
public:
    CParDescription();

    void OnInitialUpdate() override;
    // The text it shows now.
    QString GetText() const;
    // The text in the part of the pane that can be seen.
    std::vector<framework::DrawnText> GetDrawnTexts() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Where the text is drawn: the pane's logical page, as wide as the pane.
    QRect TextArea() const;
};
