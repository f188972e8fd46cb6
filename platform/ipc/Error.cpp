/*
 * Lets Error values travel as std::error_code: make_error_code pairs the number with the one
 * shared category, whose message() later turns that number back into text.
 */
#include "platform/ipc/Error.h"

#include <string>

namespace platform::ipc {
namespace {

class Category : public std::error_category {
public:
    const char* name() const noexcept override { return "platform.ipc"; }

    std::string message(int value) const override {
        switch (static_cast<Error>(value)) {
            case Error::NotFound:
                return "No object of that name exists.";
            case Error::SizeMismatch:
                return "An object of that name exists with a different size.";
            case Error::BadObject:
                return "The object of that name is damaged or of an unknown kind.";
            case Error::TooManyUsers:
                return "Too many processes have the object open.";
            case Error::InvalidArgument:
                return "The name or the size is not valid.";
            case Error::Busy:
                return "The object kept being replaced by other processes.";
            case Error::NotOwned:
                return "The object of that name belongs to another user or is open to other users.";
            case Error::Held:
                return "Another process holds the object for itself.";
        }
        // Reached by numbers that name no case, as an error_code can carry any int: 99 gives
        // "Unknown error 99."
        return "Unknown error " + std::to_string(value) + ".";
    }
};

}  // namespace

const std::error_category& errorCategory() {
    // Categories compare by address, so every code must refer to this one object; a second
    // instance would make equal errors compare unequal.
    static const Category category;
    return category;
}

std::error_code make_error_code(Error e) {
    return {static_cast<int>(e), errorCategory()};
}

}  // namespace platform::ipc
