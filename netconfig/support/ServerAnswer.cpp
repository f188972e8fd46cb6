#include "support/ServerAnswer.h"

#include "framework/dialogs/MessageBox.h"
#include "rlyapi.h"
#include "support/AppServices.h"
#include "support/NetStrings.h"

namespace {

constexpr UINT kServerHelpContext = 836;
// A system value that the server keeps: reading it reaches the server and
// changes nothing.
constexpr uint16_t kServerValue = 3;

bool ClientStarted() {
    const IAppServices* app = AppServices();
    return app && app->HasMiddlewareClient();
}

}  // namespace

bool ServerAnswers() {
    uint32_t value = 0;
    return RLY_CODE(RLYGetSystemConfig(kServerValue, &value)) == 0;
}

UINT ServerLostMessage() {
    if (!ClientStarted()) return IDS_SERVER_NOT_STARTED;
    return ServerAnswers() ? IDS_SERVER_LOST : IDS_SERVER_SILENT;
}

bool ServerAnswersOrTold() {
    const bool started = ClientStarted();
    if (started && ServerAnswers()) return true;
    AfxMessageBox(NetString(started ? IDS_SERVER_SILENT : IDS_SERVER_NOT_STARTED), MB_OK | MB_ICONERROR,
                  kServerHelpContext);
    return false;
}
