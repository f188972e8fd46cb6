#pragma once

// The pane below the parameter grid: the description of the grid's current
// row, word-wrapped.
//
// GUI thread only.

#include "framework/doc/View.h"

class CParDescription : public CView {
public:
    CParDescription();

    void OnInitialUpdate() override;
    // The text it shows now.
    QString GetText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
