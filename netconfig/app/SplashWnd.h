#pragma once

// The window QF-Net shows while it starts: the program's and the
// middleware's versions. The application ends it after two seconds.

#include <QString>

#include "framework/dialogs/Dialog.h"

class QLabel;

class CSplashWnd : public CDialog {
public:
    explicit CSplashWnd(const QString& shortVersion);
    bool OnInitDialog() override;

private:
    QString m_strShortVersion;
    QLabel* m_pVersion;
    QLabel* m_pMiddleware;
};
