#pragma once

// The cam list window; the main frame keeps it as m_pCamFrame.

#include "studio/app/KeptChildFrame.h"

class CCamFrame : public CKeptChildFrame {
public:
    CCamFrame();
    ~CCamFrame() override;

    bool OnCreate() override;
};
