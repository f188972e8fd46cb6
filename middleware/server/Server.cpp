#include "middleware/server/Server.h"

#include <cassert>

#include "middleware/server/Results.h"

namespace middleware {
namespace {

Server* currentServer = nullptr;

}  // namespace

Server::Server() {
    assert(!currentServer);
    currentServer = this;
}

Server::~Server() {
    // Dialogs still open and commands still waiting get their answers while
    // everything they need is here.
    dialogs_.closeAll();
    plcs_.closeAll();
    currentServer = nullptr;
}

Server& Server::current() {
    return *currentServer;
}

void ServerStatistics::answered(RLYRESULT result) {
    if (!RLY_FAILED(result)) return;
    ++commandErrors;
    if (result == kPlcSilent) ++timeouts;
}

bool Server::start() {
    return data_.create();
}

}  // namespace middleware
