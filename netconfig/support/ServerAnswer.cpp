#include "support/ServerAnswer.h"

#include <vector>

#include "framework/dialogs/MessageBox.h"
#include "rlyapi.h"
#include "support/AppServices.h"
#include "support/NetStrings.h"

namespace {

constexpr UINT kServerHelpContext = 836;
// A system value that the server keeps: reading it reaches the server and
// changes nothing.
constexpr uint16_t kServerValue = 3;
constexpr std::size_t kProjectNameBuffer = 260;

bool ClientStarted() {
    const IAppServices* app = AppServices();
    return app && app->HasMiddlewareClient();
}

// Whether the project `hProject` (0: none) is still open in the server.
bool ProjectAnswers(uint16_t hProject) {
    std::vector<char> name(kProjectNameBuffer);
    return hProject != 0 && RLY_CODE(RLYGetProjectName(hProject, name.data())) == 0;
}

}  // namespace

bool ServerAnswers() {
    uint32_t value = 0;
    return RLY_CODE(RLYGetSystemConfig(kServerValue, &value)) == 0;
}

UINT ServerLostMessage(uint16_t hProject) {
    if (!ClientStarted()) return IDS_SERVER_NOT_STARTED;
    // A server that answered too late for the call and answers now still
    // holds the project: it was slow, not lost.
    if (!ServerAnswers() || ProjectAnswers(hProject)) return IDS_SERVER_SILENT;
    return IDS_SERVER_LOST;
}

bool ServerAnswersOrTold() {
    const bool started = ClientStarted();
    if (started && ServerAnswers()) return true;
    AfxMessageBox(NetString(started ? IDS_SERVER_SILENT : IDS_SERVER_NOT_STARTED), MB_OK | MB_ICONERROR,
                  kServerHelpContext);
    return false;
}
