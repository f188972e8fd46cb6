/*
 * Holds the library's user-visible texts in one constant table and looks them up by id.
 * EnterStrings hands the table to the shared string resources, and LoadString reads from there, so
 * it must run before the first lookup.
 */
#include "frame/Strings.h"

#include "common/util/StringResources.h"

namespace rlyapi {
namespace {

// A new text needs its id in the header and a row here. The project filter is a list of label and
// pattern pairs separated by bars, closed by a double bar.
constexpr rly::StringResource kStrings[] = {
    {IDS_PROJECT_FILTER, "QF-Server Projects (*.rly)|*.rly|All Files (*.*)|*.*||"},
    {IDS_CREATE_PROJECT, "Create Project"},
    {IDS_OPEN_PROJECT, "Open Project"},
    {IDS_SAVE_PROJECT_AS, "Save Project As"},
    {IDS_OPEN_PLC_CAPTION, "Open PLC [%s]"},
    {IDS_READ_ONLY, "Read Only"},
    {IDS_READ_WRITE, "Read/Write"},
    {IDS_COLUMN_NAME, "Name"},
    {IDS_COLUMN_DEVICE, "Device"},
    {IDS_COLUMN_NETWORK, "Network"},
    {IDS_PLC_LOCKED,
     "The PLC could not be opened because another\nPLC has a shared resource open in exclusive mode"},
    {IDS_PLC_BUSY,
     "The PLC could not be opened because a PLC\nwith an incompatible configuration has a shared\nresource "
     "open in "
     "non-exclusive mode"},
    {IDS_PLC_NOT_OPENED, "Could not open the PLC because of an unknown error"},
    {IDS_VERSION, "Version"},
    {IDS_NOT_FOUND, "Not Found"},
    {IDS_NO_CATEGORY_MANAGER, "ERROR! - Unable to create an instance of the Extended Category Manager."},
    {IDS_UNKNOWN, "Unknown"},
    {IDS_ALL_FILES_TITLE, "QFServer Files"},
    {IDS_SYSTEM_FILES_TITLE, "QFServer System Files"},
    {IDS_PLC_TOOLS_TITLE, "QFServer PLC Tools Files"},
    {IDS_DEVICE_DRIVERS_TITLE, "QFServer Device Driver Files"},
    {IDS_ALL_FILES, "All Files"},
    {IDS_SYSTEM_FILES, "System Files"},
    {IDS_PLC_TOOLS, "PLC Tools"},
    {IDS_DEVICE_DRIVERS, "Device Drivers"},
    {IDS_SET_PLC_MODE, "Set PLC Mode"},
    {IDS_PLC_MODE, "PLC Mode"},
};

}  // namespace

void EnterStrings() {
    rly::SetStringResources(kStrings);
}

// An unknown id gives an empty string instead of an error, so a forgotten row shows up only as a
// blank text.
std::string LoadString(uint32_t id) {
    return rly::LoadStringResource(id).value_or(std::string());
}

}  // namespace rlyapi
