/*
 * Passes the field, its width and the text on to the platform's field copy.
 */
#include "servodb/FieldText.h"

#include "platform/text/Text.h"

namespace tvdb {

void copyText(char* field, std::size_t width, std::string_view text) {
    platform::text::copyToField(field, width, text);
}

}  // namespace tvdb
