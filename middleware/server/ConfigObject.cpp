#include "middleware/server/ConfigObject.h"

#include "middleware/server/Results.h"
#include "middleware/server/Server.h"
#include "platform/com/remote/Marshal.h"
#include "platform/text/Text.h"

namespace middleware {
namespace {

HRESULT closed(const DialogAnswer& a) {
    return answer(a.ok ? kDialogDone : kDialogCancelled);
}

}  // namespace

HRESULT ConfigObject::edit(std::string_view dialog, RLYITEM* item) {
    const DialogAnswer a = Server::current().dialogs().run(dialog);
    if (a.ok && item) {
        using platform::text::toUtf16;
        if (auto f = a.fields.find("name"); f != a.fields.end()) setField(item->szName, toUtf16(f->second));
        if (auto f = a.fields.find("config"); f != a.fields.end())
            setField(item->szConfig, toUtf16(f->second));
        if (auto f = a.fields.find("comment"); f != a.fields.end())
            setField(item->szComment, toUtf16(f->second));
    }
    return closed(a);
}

HRESULT ConfigObject::ConfigureProject(IRLYProject*, uint16_t, const char16_t*, const char16_t*) {
    return closed(Server::current().dialogs().run("project"));
}

HRESULT ConfigObject::ConfigurePLC(IRLYProject*, uint32_t, const char16_t*, const char16_t*, RLYITEM* item) {
    return edit("plc", item);
}

HRESULT ConfigObject::RenameItem(IRLYProject*, RLYITEM* item) {
    return edit("rename", item);
}

HRESULT ConfigObject::EditPoint(IRLYProject*, uint32_t, RLYITEM* item) {
    return edit("point", item);
}

HRESULT ConfigObject::EditGroup(IRLYProject*, uint32_t, RLYITEM* item) {
    return edit("group", item);
}

HRESULT ConfigObject::SelectPoints(IRLYProject*, char16_t** points) {
    const DialogAnswer a = Server::current().dialogs().run("points");
    if (points) {
        const auto f = a.fields.find("points");
        *points = platform::com::remote::taskText(
            platform::text::toUtf16(a.ok && f != a.fields.end() ? f->second : std::string()));
    }
    return closed(a);
}

HRESULT ConfigObject::ConfigureDeviceProject(IRLYProject*, uint16_t, const char16_t*, const char16_t*) {
    return closed(Server::current().dialogs().run("device-project"));
}

HRESULT ConfigObject::ConfigureDevice(IRLYProject*, uint32_t, const char16_t*, const char16_t*,
                                      RLYITEM* item) {
    return edit("device", item);
}

}  // namespace middleware
