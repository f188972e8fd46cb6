#include "studio/documents/CamSections.h"

#include "platform/text/Text.h"

bool IsCamSection(const std::string& name) {
    return platform::text::equalsNoCase(name, "ECAM") || platform::text::startsWithNoCase(name, "Profile_");
}
