#include "studio/link/QFServer.h"

#include "studio/Resource.h"
#include "studio/app/SettingsFile.h"

CQFServer::CQFServer() : CDialog(IDD_QFSERVER) {
    setWindowTitle("Network");
}

uint8_t CQFServer::Initialise(const QString& /*folder*/, const QString& /*directProject*/,
                              const QString& /*remoteProject*/) {
    m_strRemoteNode = QString::number(CSettingsFile::Program().ReadInt(settings::RemoteCompoWayFNode));
    return kMiddlewareNotUsable;
}
