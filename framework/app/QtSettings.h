#pragma once

// Qt keeps settings of its own ("QtProject.conf": the file dialog's last
// folder and view, also of the one a print dialog opens) in the user's
// configuration folder by default. Our programs keep them in the writable
// program folder with the suite's other files: each calls placeQtSettings()
// once its application object exists, before any window or dialog.
//
// Main thread, before other threads use Qt's settings.

namespace framework {

void placeQtSettings();

}  // namespace framework
