// Code without a user interface of its own (the middleware client library,
// and programs that hand it data) reaches the desktop's clipboard through
// the platform; here that clipboard is Qt's, used on the GUI thread. Data of
// a registered format travels under the format's name as its MIME type, so
// that every program that knows the name (another of the suite, say) can
// paste it.

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "framework/modal/ModalLoop.h"
#include "platform/clipboard/Clipboard.h"

namespace {

constexpr const char* kTextType = "text/plain";

bool place(const std::string& type, const std::string& bytes) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    framework::ModalLoop::askOnGuiThread([&] {
        auto* data = new QMimeData;
        if (type == kTextType)
            data->setText(QString::fromStdString(bytes));
        else
            data->setData(QString::fromStdString(type),
                          QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
        QGuiApplication::clipboard()->setMimeData(data);
        return 0;
    });
    return true;
}

std::optional<std::string> take(const std::string& type) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return std::nullopt;
    std::optional<std::string> found;
    framework::ModalLoop::askOnGuiThread([&] {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        if (!data) return 0;
        if (type == kTextType) {
            if (data->hasText()) found = data->text().toStdString();
        } else if (data->hasFormat(QString::fromStdString(type))) {
            const QByteArray bytes = data->data(QString::fromStdString(type));
            found = std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        }
        return 0;
    });
    return found;
}

[[maybe_unused]] const bool g_installed = (platform::clipboard::setClipboardProvider({&place, &take}), true);

}  // namespace
