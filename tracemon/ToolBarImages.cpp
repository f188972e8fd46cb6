/*
 * Builds icons from XPM pictures compiled into the program; the table holds only pointers to the
 * data and each call makes a new icon, since a QPixmap needs the Qt application object to exist
 * first.
 */
#include "ToolBarImages.h"

#include <QPixmap>
#include <utility>

#include "Resource.h"
#include "framework/command/CommandIds.h"

// The pictures are XPM, which is C as well.
#include "res/clear.xpm"
#include "res/copy.xpm"
#include "res/cut.xpm"
#include "res/find.xpm"
#include "res/manual_update.xpm"
#include "res/ontop_off.xpm"
#include "res/ontop_on.xpm"
#include "res/paste.xpm"
#include "res/print.xpm"
#include "res/refresh_update.xpm"
#include "res/save.xpm"
#include "res/settings.xpm"
#include "res/start_spool.xpm"
#include "res/stop_output.xpm"
#include "res/stop_spool.xpm"
#include "res/tracemon.xpm"

namespace {

// Always On Top has no row because its picture depends on the state; OnTopImage supplies it. A new
// tool bar command needs a row here to get a picture.
const std::pair<UINT, const char* const*> kImages[] = {
    {ID_FILE_CLEAR, clear_xpm},
    {ID_FILE_SAVE, save_xpm},
    {ID_EDIT_CUT, cut_xpm},
    {ID_EDIT_COPY, copy_xpm},
    {ID_EDIT_PASTE, paste_xpm},
    {ID_FILE_PRINT, print_xpm},
    {ID_EDIT_FIND, find_xpm},
    {ID_OPTIONS_SETTINGS, settings_xpm},
    {ID_OPTIONS_STOP_OUTPUT, stop_output_xpm},
    {ID_OPTIONS_START_SPOOLING, start_spool_xpm},
    {ID_OPTIONS_STOP_SPOOLING, stop_spool_xpm},
    {ID_OPTIONS_MANUAL_UPDATE, manual_update_xpm},
    {ID_OPTIONS_REFRESH_UPDATE, refresh_update_xpm},
};

}  // namespace

QIcon ToolBarImage(UINT nID) {
    for (const auto& [id, xpm] : kImages)
        if (id == nID) return QIcon(QPixmap(xpm));
    return {};
}

QIcon OnTopImage(bool bOnTop) {
    return QIcon(QPixmap(bOnTop ? ontop_on_xpm : ontop_off_xpm));
}

// InitInstance sets this as the main window's icon.
QIcon ProgramIcon() {
    return QIcon(QPixmap(tracemon_xpm));
}
