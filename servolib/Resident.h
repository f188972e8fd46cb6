#pragma once

// State that static destructors never touch. The library's threads are
// stopped when it is unloaded (Lifecycle.cpp), and that runs after the
// destructors of static objects: anything a running thread may still use,
// or the unloading itself needs, lives here and is freed by FreeResidents,
// the last step of unloading.
//
// A forked child has state of its own, made afresh at its first use: its
// parent's link, threads and locks are its parent's, and it neither joins,
// ends nor frees them (they are left where they are). Only what a child
// may go on using as its parent left it (a library bound for reading) is
// inherited.

#include "platform/process/Forked.h"

namespace tvz {

using ResidentDeleter = void (*)(void*);

// Keeps `object` for FreeResidents; false when no room is left (the object
// then lives to the end of the process).
bool KeepResident(void* object, ResidentDeleter deleter);
// Frees every resident object, newest first.
void FreeResidents();
// In a forked child, before anything else: a thread of its parent's may
// have held the residents' lock at the fork.
void UnlockResidentsInForkedChild();

template <typename T>
T& Resident() {
    using Copies = platform::process::PerProcess<T>;
    static Copies* object = [] {
        auto* made = new Copies;
        KeepResident(made, [](void* p) { delete static_cast<Copies*>(p); });
        return made;
    }();
    return object->get();
}

// The same, inherited by a forked child as its parent left it.
template <typename T>
T& InheritedResident() {
    static T* object = [] {
        T* made = new T;
        KeepResident(made, [](void* p) { delete static_cast<T*>(p); });
        return made;
    }();
    return *object;
}

}  // namespace tvz
