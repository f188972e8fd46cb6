#pragma once

// A captured trace. The chart window exists, hidden, from start-up on; the
// trace capture and the chart come with the trace charts.

#include "framework/doc/Document.h"

class CChartsDoc : public CDocument {};
