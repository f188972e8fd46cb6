#pragma once

// tracemon as a program: its settings and four recent files under
// Vantrel\RLY20, its one document template, the main window titled
// "QF-Server 2.0 tracemon" that accepts dropped files, and the trace reader
// started once that window is shown (or the user told that another viewer
// reads the channel).

#include "framework/app/WinApp.h"

class CTraceMonApp : public CWinApp {
public:
    CTraceMonApp();

    bool InitInstance() override;

private:
    void OnAppAbout();
};
