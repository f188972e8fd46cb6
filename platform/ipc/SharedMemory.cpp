/*
 * Forwards its work to a SharedObject of kind Memory that the handle owns. create() and open()
 * begin with a new SharedObject, so the old view is gone even when the call then fails; a failed
 * call leaves an object that is not open, which the accessors report like a null one.
 */
#include "platform/ipc/SharedMemory.h"

#include "platform/ipc/Error.h"
#include "platform/ipc/SharedObject.h"

namespace platform::ipc {
namespace {

SharedObject::Spec memorySpec(std::string_view name) {
    return {SharedObject::Kind::Memory, name, {}};
}

}  // namespace

// Defaulted here because destroying the unique_ptr needs the complete SharedObject, which the
// header only declares.
SharedMemory::SharedMemory() = default;
SharedMemory::SharedMemory(SharedMemory&&) noexcept = default;
SharedMemory& SharedMemory::operator=(SharedMemory&&) noexcept = default;
SharedMemory::~SharedMemory() = default;

std::error_code SharedMemory::create(std::string_view name, std::size_t size, bool* existed) {
    // New objects come zeroed from the system.
    static const SharedObject::Init keepZeroes = [](void*) { return std::error_code(); };
    return fresh().create(memorySpec(name), size, keepZeroes, existed);
}

std::error_code SharedMemory::open(std::string_view name, Access access) {
    return fresh().open(memorySpec(name), access == Access::ReadWrite);
}

std::error_code SharedMemory::holdAlone() {
    return object_ ? object_->holdAlone() : std::error_code(Error::NotFound);
}

pid_t SharedMemory::holder() const {
    return object_ ? object_->holder() : 0;
}

void SharedMemory::close() {
    object_.reset();
}

SharedObject& SharedMemory::fresh() {
    // The assignment closes the old object; if this handle was its last user, the same name then
    // starts anew.
    object_ = std::make_unique<SharedObject>();
    return *object_;
}
bool SharedMemory::isOpen() const {
    return object_ && object_->isOpen();
}
void* SharedMemory::data() const {
    return object_ ? object_->data() : nullptr;
}
std::size_t SharedMemory::size() const {
    return object_ ? object_->size() : 0;
}

}  // namespace platform::ipc
