#pragma once

// tracemon as a program: its settings under Vantrel\RLY20, its one
// document template, the main window titled "QF-Server 2.0 tracemon", and
// the trace reader started once that window is shown.

#include "framework/app/WinApp.h"

class CTraceMonApp : public CWinApp {
public:
    CTraceMonApp();

    bool InitInstance() override;

private:
    void OnAppAbout();
};
