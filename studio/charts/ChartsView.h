#pragma once

// The chart window's view; the main frame keeps it as m_pChartsView, where
// trace replies go. The chart comes with the trace charts.

#include "framework/doc/View.h"

class CChartsView : public CView {
public:
    CChartsView();
    ~CChartsView() override;
};
