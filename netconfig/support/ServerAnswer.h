#pragma once

// What QF-Net tells the user of the middleware's server once a call has
// answered that it cannot be reached (0x8107). The middleware client gives
// that one answer for a server that has gone (the projects went with it, and
// the next call starts a new server), for one that does not answer in time
// (slow or stopped: it keeps its clients' projects, and no new one can start
// while it holds its place) and for a client that never started; what is
// true is found out here.
//
// GUI thread only.

#include "framework/core/FrameworkDefs.h"

// Whether the server answers now: a call that reaches it (a server that had
// gone is replaced by it, as by any call).
bool ServerAnswers();
// The text for a call that answered that the server cannot be reached, the
// project `hProject` open (0: none).
UINT ServerLostMessage(uint16_t hProject);
// Whether the server answers, the user told why when it does not.
bool ServerAnswersOrTold();
