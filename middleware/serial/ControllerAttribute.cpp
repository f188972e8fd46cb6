/*
 * Makes the text that asks a controller for its attributes and picks the model out of the answer.
 * The question still has to go through frame(), while attributeModel takes the whole response
 * frame and unwraps it with textOf. An answer counts only if its node, codes, length and trailing
 * hexadecimal digits all fit.
 */
#include "middleware/serial/ControllerAttribute.h"

#include <algorithm>
#include <cctype>

#include "middleware/serial/CompoWayFFrame.h"

namespace middleware::compowayf {
namespace {

constexpr std::string_view kCommand = "0503";
constexpr std::string_view kSubAddress = "00";
constexpr std::string_view kServiceId = "0";
constexpr std::string_view kNormalEnd = "00";
constexpr std::string_view kNormalResponse = "0000";
constexpr std::size_t kModelLength = 10;
constexpr std::size_t kBufferSizeDigits = 4;

std::string twoDigits(int node) {
    return std::string{static_cast<char>('0' + node / 10 % 10), static_cast<char>('0' + node % 10)};
}

bool hexDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

}  // namespace

std::string attributeQuestion(int node) {
    // Node 5 gives "050000503".
    return twoDigits(node) + std::string(kSubAddress) + std::string(kServiceId) + std::string(kCommand);
}

std::optional<std::string> attributeModel(std::string_view response, int node) {
    const auto text = textOf(response);
    // For node 5 the head is "05000005030000", 14 characters; with the model and the buffer size
    // the text must be exactly 28.
    const std::string head = twoDigits(node) + std::string(kSubAddress) + std::string(kNormalEnd) +
                             std::string(kCommand) + std::string(kNormalResponse);
    if (!text || text->size() != head.size() + kModelLength + kBufferSizeDigits || !text->starts_with(head) ||
        !hexDigits(text->substr(head.size() + kModelLength)))
        return std::nullopt;
    std::string_view model = text->substr(head.size(), kModelLength);
    // For a model of blanks only, find_last_not_of returns npos, and npos + 1 wraps to 0:
    // everything is removed and the check below refuses it.
    model.remove_suffix(model.size() - (model.find_last_not_of(' ') + 1));
    if (model.empty()) return std::nullopt;
    return std::string(model);
}

}  // namespace middleware::compowayf
