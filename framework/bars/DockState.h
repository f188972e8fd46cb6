#pragma once

// Where a frame's bars are and which of them show, as saved in the
// application's registry profile:
//
//   "<profile>-Summary"  Bars    number of bars
//                        Layout  the docking layout (binary)
//   "<profile>-Bar<n>"   BarID   the n-th bar's id (bars in creation order)
//                        Visible 1 shown, 0 hidden
//
// GUI thread only.

#include <QByteArray>
#include <QString>
#include <vector>

#include "framework/core/FrameworkDefs.h"

class CDockState {
public:
    struct BarInfo {
        UINT nID;
        bool bVisible;
    };

    // False when the profile holds no state under that name (or there is
    // no application to hold the profile).
    bool LoadState(const QString& profileName);
    void SaveState(const QString& profileName) const;

    std::vector<BarInfo> m_bars;
    QByteArray m_layout;
};
