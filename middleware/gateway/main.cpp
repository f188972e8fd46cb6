// The gateway service manager of the middleware's Gatewise gateway service,
// as a stand-in: a window that names the gateway services installed (none
// here) until the user closes it.

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QApplication::translate("nrxscm", "Gatewise Service Manager"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(
        new QLabel(QApplication::translate("nrxscm", "No gateway services are installed."), &window));
    window.show();
    return application.exec();
}
