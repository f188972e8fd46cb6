#pragma once

// A server call that shows one of the server's dialogs, which stays open as
// long as its user likes. A call that blocked the calling thread would leave
// that thread's windows unpainted meanwhile: the call is made from a thread
// of its own while the calling thread waits with its windows painting
// (MessageQueue::waitPainting). A close of the program asked for meanwhile
// cancels the call (the server closes its dialog unanswered). An exception
// the call raises is raised again on the calling thread. Once the process
// ends, no call is made: RPC_E_DISCONNECTED, as for a lost server.

#include <functional>

#include "platform/com/Result.h"

platform::com::HRESULT CallShowingDialog(const std::function<platform::com::HRESULT()>& call);
