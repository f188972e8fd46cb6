#include "frame/Strings.h"

#include "common/util/StringResources.h"

namespace rlyapi {
namespace {

constexpr rly::StringResource kStrings[] = {
    {IDS_PROJECT_FILTER, "QF-Server Projects (*.rly)|*.rly|All Files (*.*)|*.*||"},
    {IDS_CREATE_PROJECT, "Create Project"},
    {IDS_OPEN_PROJECT, "Open Project"},
    {IDS_SAVE_PROJECT_AS, "Save Project As"},
};

}  // namespace

void EnterStrings() {
    rly::SetStringResources(kStrings);
}

std::string LoadString(uint32_t id) {
    return rly::LoadStringResource(id).value_or(std::string());
}

}  // namespace rlyapi
