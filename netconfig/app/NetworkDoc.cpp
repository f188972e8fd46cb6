/*
 * Passes a path on to the view's OpenFile with project handle 0, and fails without an application
 * or view.
 */
#include "app/NetworkDoc.h"

#include "app/NetworkApp.h"
#include "views/NetView.h"

bool CNetworkDoc::OnOpenDocument(const QString& path) {
    CNetworkApp* app = GetNetworkApp();
    if (!app) return false;
    if (app->m_bActivated && app->m_bMemoryProject) return false;
    CNetView* view = app->GetNetView();
    return view && view->OpenFile(path, 0, true, app->m_bActivated && path.isEmpty());
}
