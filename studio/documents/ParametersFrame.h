#pragma once

// The parameters window; the main frame keeps it as m_pParametersFrame.

#include "studio/app/KeptChildFrame.h"

class CParametersFrame : public CKeptChildFrame {
public:
    CParametersFrame();
    ~CParametersFrame() override;

    bool OnCreate() override;
};
