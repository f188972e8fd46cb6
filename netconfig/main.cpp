#include "app/NetworkApp.h"
#include "common/trace/RLYTraceInit.h"

namespace {

// QF-Net links the trace writer; it maps the channel at start and writes
// no line of its own.
rly::CRLYTraceInit theTraceInit;
CNetworkApp theApp;

}  // namespace

int main(int argc, char** argv) {
    return AfxWinMain(argc, argv);
}
