#pragma once

// The middleware's configuration dialogs as the dialog program shows them:
// a request in, the user's answer out.

#include "middleware/server/DialogExchange.h"

namespace middleware {

DialogAnswer showConfigDialog(const DialogRequest& request);

}  // namespace middleware
