#pragma once

// The program window; the main frame keeps it as m_pProgramFrame.

#include "studio/app/KeptChildFrame.h"

class CProgramFrame : public CKeptChildFrame {
public:
    CProgramFrame();
    ~CProgramFrame() override;

    bool OnCreate() override;
};
