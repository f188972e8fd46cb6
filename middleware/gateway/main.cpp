// The gateway service manager of the middleware's Gatewise gateway service,
// as a stand-in: a window that names the gateway services installed (none
// here) until the user closes it.

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/window/TitleBar.h"
#include "platform/process/BrokenPipes.h"

int main(int argc, char** argv) {
    platform::process::ignoreBrokenPipes();
    QApplication application(argc, argv);
    QDialog window;
    window.setWindowTitle(QApplication::translate("nrxscm", "Gatewise Service Manager"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(
        new QLabel(QApplication::translate("nrxscm", "No gateway services are installed."), &window));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &window);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &window, &QDialog::reject);
    layout->addWidget(buttons);
    // As wide as its title needs, which the window manager would cut
    // otherwise, and in the middle of the screen rather than at its corner
    // over another program's menus.
    window.resize(std::max(window.sizeHint().width(), TitleBarWidth(window.windowTitle())),
                  window.sizeHint().height());
    if (const QScreen* screen = window.screen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.exec();
    return 0;
}
