/*
 * Formats a text argument: "abc" becomes {abc}, empty {}, null NULL.
 */
#include "frame/ExportCall.h"

namespace rlyapi {

TextArgument::TextArgument(const char* text) : m_text(text ? "{" + std::string(text) + "}" : "NULL") {}

}  // namespace rlyapi
