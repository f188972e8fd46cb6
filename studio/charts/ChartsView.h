#pragma once

// The chart window's view; the main frame keeps it as m_pChartsView, where
// trace replies go. The chart comes with the trace charts.

#include "framework/doc/View.h"

// The chart view's steps of a trace: the main frame posts them to the view
// when a trace reply comes, and the handler takes the reply from the message
// layer and empties it.
enum ChartViewContinuation : UINT {
    WM_TRACE_READ_NEXT = WM_APP + 1,
    WM_TRACE_SETUP_NEXT = WM_APP + 2,
    WM_TRACE_STATUS_REPLY = WM_APP + 3,
};

class CChartsView : public CView {
public:
    CChartsView();
    ~CChartsView() override;
};
