/*
 * Copies m_bars and m_layout to and from the application's profile. Each bar's section is numbered
 * by its place in m_bars, so the list comes back in the order it was saved. The object only
 * carries the values and moves no bars.
 */
#include "framework/bars/DockState.h"

#include "framework/app/WinApp.h"

namespace {

QString BarSection(const QString& profileName, std::size_t nBar) {
    return QStringLiteral("%1-Bar%2").arg(profileName).arg(nBar);
}

QString SummarySection(const QString& profileName) {
    return profileName + QStringLiteral("-Summary");
}

}  // namespace

bool CDockState::LoadState(const QString& profileName) {
    CWinApp* app = AfxGetApp();
    if (!app) return false;
    const QString summary = SummarySection(profileName);
    // The default of -1 tells a missing state from a saved one with 0 bars, which loads
    // successfully. When it is missing, the members keep their old values.
    const int nBars = app->GetProfileInt(summary, "Bars", -1);
    if (nBars < 0) return false;
    m_layout = app->GetProfileBinary(summary, "Layout");
    m_bars.clear();
    for (int i = 0; i < nBars; ++i) {
        const QString section = BarSection(profileName, static_cast<std::size_t>(i));
        m_bars.push_back({static_cast<UINT>(app->GetProfileInt(section, "BarID", 0)),
                          app->GetProfileInt(section, "Visible", 1) != 0});
    }
    return true;
}

void CDockState::SaveState(const QString& profileName) const {
    CWinApp* app = AfxGetApp();
    if (!app) return;
    const QString summary = SummarySection(profileName);
    app->WriteProfileInt(summary, "Bars", static_cast<int>(m_bars.size()));
    app->WriteProfileBinary(summary, "Layout", m_layout);
    // Sections left by an earlier, longer list are not removed; LoadState stops at the count.
    for (std::size_t i = 0; i < m_bars.size(); ++i) {
        const QString section = BarSection(profileName, i);
        app->WriteProfileInt(section, "BarID", static_cast<int>(m_bars[i].nID));
        app->WriteProfileInt(section, "Visible", m_bars[i].bVisible ? 1 : 0);
    }
}
