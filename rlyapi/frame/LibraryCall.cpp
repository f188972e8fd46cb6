/*
 * Counts the exports in progress on each thread, nested calls included.
 */
#include "frame/LibraryCall.h"

namespace {

thread_local int t_calls = 0;

}  // namespace

CLibraryCall::CLibraryCall() {
    ++t_calls;
}

CLibraryCall::~CLibraryCall() {
    --t_calls;
}

int CLibraryCall::InProgress() {
    return t_calls;
}
