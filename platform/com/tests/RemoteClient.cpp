// A client of the shared test server in a process of its own: makes one
// object and waits until it is killed.

#include <unistd.h>

#include "platform/com/ComPtr.h"
#include "platform/com/Creation.h"
#include "platform/com/tests/RemoteTestInterfaces.h"

int main() {
    comtest::registerRemoteTestInterfaces();
    platform::com::ComPtr<comtest::IRemoteTest> object;
    if (platform::com::failed(platform::com::createInstance(comtest::kSharedClassId, object))) return 1;
    for (;;) ::pause();
}
