// A program of the suite that copies middleware items to the clipboard or
// pastes them from there, through the library's clipboard format and the
// framework's clipboard.
//
//   rlyapi_clipboard_client copy <type|key|name|config|comment>...
//       places the items, says "ready", and keeps the clipboard until its
//       input ends
//   rlyapi_clipboard_client paste
//       writes each item of the clipboard's block as a line
//       "type|key|name|config|comment", then "end"; exits 1 when the
//       clipboard holds no items

#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <string>
#include <vector>

#include "common/util/StringRoutines.h"
#include "platform/clipboard/Clipboard.h"
#include "rlyapi.h"

namespace clip = platform::clipboard;

namespace {

int copy(int argc, char** argv) {
    void* clipInfo = nullptr;
    if (RLYStartClipboardRendering(&clipInfo) != 0) return 2;
    for (int i = 2; i < argc; ++i) {
        const std::vector<std::string> f = rly::SplitList(argv[i], '|');
        if (f.size() != 5) return 2;
        RLYAddItemToClipboard(&clipInfo, std::stoi(f[0]), f[1].c_str(), f[2].c_str(), f[3].c_str(),
                              f[4].c_str());
    }
    void* block = nullptr;
    uint32_t format = 0;
    if (RLYEndClipboardRendering(&block, clipInfo) != 0 || RLYGetClipboardFormat(&format) != 0 ||
        !clip::setClipboardData(format, block))
        return 3;
    std::printf("ready\n");
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [] {
        char byte;
        if (::read(STDIN_FILENO, &byte, 1) <= 0) QCoreApplication::quit();
    });
    return QCoreApplication::exec();
}

int paste() {
    uint32_t format = 0;
    RLYGetClipboardFormat(&format);
    void* block = clip::getClipboardData(format);
    if (!block) return 1;
    int32_t items = 0, points = 0, groups = 0, devices = 0;
    void* clipInfo = nullptr;
    if (RLYStartClipboardExtraction(block, &items, &points, &groups, &devices, &clipInfo) != 0) return 2;
    for (int32_t i = 1; i <= items; ++i) {
        int32_t type = 0;
        char key[8], name[1024], config[4097], comment[256];
        if (RLYExtractItemFromClipboard(clipInfo, i, &type, key, name, config, comment) != 0) return 3;
        std::printf("%d|%s|%s|%s|%s\n", type, key, name, config, comment);
    }
    std::printf("end\n");
    RLYEndClipboardExtraction(block);
    clip::globalFree(block);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    QApplication application(argc, argv);
    if (RLYRegisterClipboard() != 0) return 2;
    const std::string mode = argv[1];
    if (mode == "copy") return copy(argc, argv);
    if (mode == "paste") return paste();
    return 2;
}
