#include "servolib/Resident.h"

#include <mutex>
#include <new>

namespace tvz {
namespace {

struct Entry {
    void* object;
    ResidentDeleter deleter;
};

// Trivially destructible on purpose: it must outlive every static object.
constexpr int kRoom = 32;
Entry entries[kRoom];
int count = 0;
std::mutex mutex;  // guards entries and count

}  // namespace

bool KeepResident(void* object, ResidentDeleter deleter) {
    std::lock_guard lock(mutex);
    if (count == kRoom) return false;
    entries[count++] = {object, deleter};
    return true;
}

void UnlockResidentsInForkedChild() {
    new (&mutex) std::mutex;
}

void FreeResidents() {
    std::lock_guard lock(mutex);
    while (count > 0) {
        const Entry entry = entries[--count];
        entry.deleter(entry.object);
    }
}

}  // namespace tvz
