// Any bytes as what the drive answers to a frame in flight: the first byte
// picks the request kind and whether the drive sends reply checksums, the
// first line is the frame in flight, the rest what the line brings. It
// comes through a pseudo-terminal into the message layer, in pieces, which
// takes the reply and hands it to the dispatcher; and, as the middleware
// brings it, as a raw command's reply block whose raw result is rebuilt into
// the drive's reply. The traffic shown never grows past its bounds, and the
// access code is hidden however the traffic comes. The trace chart's
// readers take the reply as a scale reply and, cut in two, as the two
// channels' blocks.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>

#include "platform/serial/PortMap.h"
#include "platform/serial/PseudoTerminal.h"
#include "studio/charts/TraceRules.h"
#include "studio/link/DriveFrames.h"
#include "studio/link/MiddlewareFrames.h"
#include "studio/link/TerminalText.h"
#include "studio/link/TrafficLineMask.h"
#include "studio/tests/DriveLinkStubs.h"
#include "testing/Fuzz.h"
#include "testing/FuzzApplication.h"

using kivo::testing::fuzzCheck;
using namespace std::chrono_literals;

namespace {

constexpr std::size_t kPiece = 512;
constexpr int kKinds = 16;

struct Link {
    platform::serial::PseudoTerminal pty;
    linkstubs::StubHost host;

    Link() {
        CSerialCommCtrl& comm = host.m_dlgTerminal.m_comm;
        const auto number = platform::serial::portNumber(pty.portName());
        fuzzCheck(number && comm.SetCommPort(static_cast<short>(*number)) && comm.SetPortOpen(true),
                  "the pseudo-terminal did not open as a port");
    }
};

Link& link() {
    static Link* made = [] {
        kivo::testing::fuzzApplication();
        auto* l = new Link;
        kivo::testing::atFuzzEnd([l] { delete l; });
        return l;
    }();
    return *made;
}

void await(int kind, const QString& frame) {
    CTerminalDlg& terminal = link().host.m_dlgTerminal;
    link().host.m_nRequest = kind;
    link().host.receivers.calls.clear();
    terminal.m_queue.clear();
    terminal.m_strReply.clear();
    terminal.m_strFrame = frame;
    terminal.m_nFrameKind = kind;
    terminal.m_bLineFree = false;
}

// Through the port, a piece at a time, each taken as the serial control's
// event takes it.
void throughThePort(std::string_view bytes) {
    CSerialCommCtrl& comm = link().host.m_dlgTerminal.m_comm;
    for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
        const std::string_view piece = bytes.substr(at, kPiece);
        fuzzCheck(link().pty.write(piece, 1s).count == piece.size(), "the pseudo-terminal took less");
        const auto deadline = std::chrono::steady_clock::now() + 2s;
        while (comm.GetInBufferCount() < static_cast<short>(piece.size()) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(50us);
        while (comm.GetInBufferCount() > 0) link().host.m_dlgTerminal.OnCommEvent();
    }
}

// As the middleware hands a raw command's reply to its procedure: only a
// block whose length word lies within it.
void throughTheMiddleware(std::string_view bytes, bool remote) {
    uint16_t length = 0;
    if (bytes.size() < 5 || static_cast<uint8_t>(bytes[0]) != 0xFF || static_cast<uint8_t>(bytes[1]) != 0xFF)
        return;
    std::memcpy(&length, bytes.data() + 2, 2);
    if (length == 0 || length + 4u > bytes.size()) return;
    const std::string block(bytes);
    const auto raw = ReadRawResult(block.data());
    if (!raw || !raw->complete || raw->raw.isEmpty()) return;
    CTerminalDlg& terminal = link().host.m_dlgTerminal;
    const RebuiltReply rebuilt = RebuildReply(raw->raw, remote, terminal.m_strFrame);
    HideAccessCodeInData(rebuilt.text);
    if (!rebuilt.framed) return;
    terminal.ReplyArrived(rebuilt.reply);
    terminal.DispatchReply();
}

void traceReplies(const QString& reply) {
    if (trace::IsScaleReply(reply)) trace::ParseScaleReply(reply);
    const qsizetype half = reply.size() / 2;
    const auto blocks = trace::ParseTraceBlocks(reply.left(half), reply.mid(half), 3, -7);
    if (!blocks) return;
    const auto ordered = trace::RingOrder(blocks->samples, static_cast<int>(reply.size()) * 977 - 500000,
                                          static_cast<int>(half) - 300, 2);
    fuzzCheck(ordered.size() == blocks->samples.size(), "the ring order lost samples");
    trace::TraceExtremes extremes;
    for (const TraceSample& sample : ordered) extremes.Add(sample);
}

void shown(const QString& received) {
    TrafficLineMask mask;
    QString box;
    for (qsizetype at = 0; at < received.size(); at += 7) {
        const QString piece = received.mid(at, 7);
        const QString masked = mask.Take(piece);
        fuzzCheck(masked.size() == piece.size(), "the mask changed the traffic's length");
        box = AppendTrafficText(box, masked);
        fuzzCheck(box.size() <= kTrafficBoxLimit + static_cast<qsizetype>(kPiece),
                  "the traffic box grew past its bound");
    }
    const QString hidden = HideAccessCode(received);
    fuzzCheck(hidden.size() == received.size(), "hiding the access code changed the length");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int kind = data[0] % kKinds;
    link().host.m_nReplyChecksum = (data[0] / kKinds) % 2;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t end = rest.find('\n');
    const QString frame = QString::fromLatin1(rest.substr(0, end));
    const std::string_view reply = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);

    ReplyChecksumMatches(frame);
    ReadReplyReport(QString::fromLatin1(reply), frame);
    LongestReply(frame);
    shown(QString::fromLatin1(reply));
    traceReplies(QString::fromLatin1(reply));

    await(kind, frame);
    throughThePort(reply);
    for (const bool remote : {false, true}) {
        await(kind, frame);
        throughTheMiddleware(reply, remote);
    }
    return 0;
}
