#include "servodb/FieldText.h"

#include <cstring>

#include "platform/text/Text.h"

namespace tvdb {

void copyText(char* field, std::size_t width, std::string_view text) {
    if (width == 0) return;
    const std::string_view cut = platform::text::truncateUtf8(text, width - 1);
    std::memcpy(field, cut.data(), cut.size());
    std::memset(field + cut.size(), 0, width - cut.size());
}

}  // namespace tvdb
