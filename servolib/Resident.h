#pragma once

// State that static destructors never touch. The library's threads are
// stopped when it is unloaded (Lifecycle.cpp), and that runs after the
// destructors of static objects: anything a running thread may still use,
// or the unloading itself needs, lives here and is freed by FreeResidents,
// the last step of unloading.

namespace tvz {

using ResidentDeleter = void (*)(void*);

// Keeps `object` for FreeResidents; false when no room is left (the object
// then lives to the end of the process).
bool KeepResident(void* object, ResidentDeleter deleter);
// Frees every resident object, newest first.
void FreeResidents();

template <typename T>
T& Resident() {
    static T* object = [] {
        T* made = new T;
        KeepResident(made, [](void* p) { delete static_cast<T*>(p); });
        return made;
    }();
    return *object;
}

}  // namespace tvz
