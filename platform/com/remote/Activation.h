#pragma once

// The client side of local servers: making an object of a class that a
// program serves in its own process, and reaching it through a proxy.
//
// Shared instancing: one process of the program per user serves every
// client. The first client to need it starts it ("-Embedding"), guarded by
// a lock file so that two clients never start two servers; later clients
// connect to its socket. Each client process keeps one link per server,
// which all its threads share; a link that broke is replaced by the next
// creation, starting the server again when it has ended.
//
// Per-object instancing: every object gets a process of its own, started
// with "-Embedding" and told where to connect (KIVO_COM_ENDPOINT); it ends
// when its client releases the object or dies.
//
// Once the process ends (exit()), nothing is started and no link is made:
// creations fail with CO_E_SERVER_EXEC_FAILURE, and the shared links are
// closed, which answers the calls that wait on them (process::ending()).
// A process forked without exec makes links of its own: its parent's are
// the parent's (the child neither uses nor ends them, nor waits on them),
// and its end closes its own alone.
//
// Starting is bounded: a program that cannot be started, ends, or does not
// connect within the start time (KIVO_COM_START_MS, else 10 s), and a shared
// server that is stopped by a signal, fail the creation with
// CO_E_SERVER_EXEC_FAILURE at once.

#include <filesystem>

#include "platform/com/Guid.h"
#include "platform/com/Registration.h"
#include "platform/com/Result.h"
#include "platform/com/remote/Times.h"

namespace platform::com::remote {

HRESULT createLocalInstance(const Guid& classId, const std::filesystem::path& program, Instancing instancing,
                            const Guid& id, void** out);

// Breaks this process's links to shared servers (as if it had ended); the
// next creation makes new ones.
void disconnectSharedServers();

}  // namespace platform::com::remote
