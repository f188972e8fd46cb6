// kivo-middleware-config: shows one of the middleware server's configuration
// dialogs for it. The server starts it with the request file and the file
// the answer goes into, and waits for it to end; it ends with the server.
//
//   kivo-middleware-config <request file> <answer file>

#include <sys/prctl.h>
#include <unistd.h>
#include <QApplication>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/app/QtSettings.h"
#include "framework/resource/Translation.h"
#include "middleware/dialogs/ConfigDialogs.h"
#include "platform/files/Files.h"
#include "platform/loader/FileVersion.h"
#include "platform/process/BrokenPipes.h"

KIVO_EMBED_FILE_VERSION(KIVO_FILE_VERSION_TEXT);

int main(int argc, char** argv) {
    platform::process::ignoreBrokenPipes();
    if (argc != 3) {
        std::fprintf(stderr, "usage: kivo-middleware-config <request file> <answer file>\n");
        return 2;
    }
    // A dialog whose server has gone (killed, or ended with its last
    // client) answers nobody: it goes with the server, also when the server
    // went before this line.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (const char* server = std::getenv(middleware::kDialogServerVariable);
        server && std::to_string(::getppid()) != server)
        return 1;
    const auto request = platform::files::readFile(argv[1]);
    if (!request) return 1;
    QApplication application(argc, argv);
    framework::placeQtSettings();
    // Qt's own texts (buttons, file dialogs) in the system's language, as
    // in the programs on the framework.
    AfxLoadSystemToolkitTranslation();
    const middleware::DialogAnswer answer = middleware::showConfigDialog(middleware::parseRequest(*request));
    std::error_code ec;
    return platform::files::writeFileAtomic(argv[2], middleware::formatAnswer(answer), ec) ? 0 : 1;
}
