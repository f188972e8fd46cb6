#pragma once

// Enters the middleware server's interfaces for calls across processes
// (once per process; later calls do nothing). The client library and the
// server call it before they make or serve an object.

namespace middleware {

void registerRemoteInterfaces();

}  // namespace middleware
