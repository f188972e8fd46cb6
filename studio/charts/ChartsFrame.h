#pragma once

// The chart window; the main frame keeps it as m_pChartsFrame.

#include "studio/app/KeptChildFrame.h"

class CChartsFrame : public CKeptChildFrame {
public:
    CChartsFrame();
    ~CChartsFrame() override;

    bool OnCreate() override;
};
