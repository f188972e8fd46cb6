/*
 * Lets a start through when neither the run nor the program is stopping.
 */
#include "studio/support/RunStops.h"

#include "framework/modal/ModalRun.h"

bool MayStart(bool bRunStopped) {
    return !bRunStopped && !framework::ModalRun::Closing();
}
