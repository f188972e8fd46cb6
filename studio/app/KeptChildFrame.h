#pragma once

// A document window that the main frame keeps for the whole session once it
// exists (program, parameters, cam and chart windows): it carries a tag that
// names its kind, and closing it only hides it.

#include "framework/mdi/MDIChildWnd.h"

class CKeptChildFrame : public CMDIChildWnd {
public:
    explicit CKeptChildFrame(const QString& tag);

    bool OnCreate() override;
    void OnClose() override;

private:
    QString m_strTag;
};
