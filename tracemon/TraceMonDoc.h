#pragma once

// tracemon's document: the owner of the trace channel. It creates the
// channel, fills its switch and letters from the registry, runs the reader
// thread that tells the main frame about new lines, reads and changes the
// switches, spools lines to a text file and saves the window's text.
//
// While another tracemon reads the channel, this one waits without a
// channel; its reader thread tells the main frame when that viewer has
// ended, and the document then takes the channel over.
//
// GUI thread only, but for the reader thread, which only posts messages.

#include <QString>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string_view>

#include "common/trace/TraceChannel.h"
#include "common/trace/TraceReader.h"
#include "framework/doc/Document.h"

class CTraceMonDoc : public CDocument {
public:
    // How long the document waits for the channel's mutex: a writer held up
    // while it holds it must not freeze the window. The letters and the
    // ring's counters are plain bytes, set all the same when it does not come.
    static constexpr std::chrono::seconds kMutexWait{1};

    CTraceMonDoc();
    ~CTraceMonDoc() override;

    // Creates the channel and starts the reader thread; once, after the main
    // window is shown. Without a channel the program runs without lines.
    void StartTraceReader();
    bool HasChannel() const { return m_channel.IsMapped(); }
    // Another viewer reads the channel; this one takes it over when that one ends.
    bool IsWaitingForChannel() const { return m_bWaiting; }
    // The reader thread holds the viewer's part now: the channel becomes ours.
    void TakeOverChannel();
    // The view drains it under its Lock.
    rly::CTraceChannel& GetChannel() { return m_channel; }
    // The view calls this before it drains: lines that come after it are
    // announced by a new message.
    void AcknowledgeLines() { m_bPosted = false; }

    // "" without a channel.
    QString GetLetters();
    // Into the channel and into TraceFlags; nothing without a channel.
    void SetLetters(const QString& letters);
    // True without a channel.
    bool IsEnabled() const;
    // Into the channel (at once, for every writer) and into TraceEnabled.
    void SetEnabled(bool enabled);

    void StartSpooling();
    void StopSpooling();
    bool IsSpooling() const { return m_pSpool != nullptr; }
    // One line as the writer stored it; line feeds become CR LF.
    void Spool(std::string_view line);

    bool IsManualUpdate() const { return m_bManualUpdate; }
    void SetManualUpdate(bool manual) { m_bManualUpdate = manual; }

    // Storing writes the view's lines, each ended by a line feed; loading
    // reads nothing.
    void Serialize(CArchive& ar) override;

private:
    void OpenChannel();
    void InitialiseChannel();

    rly::CTraceChannel m_channel;
    rly::CTraceReader m_reader;
    // One message at a time is on its way to the frame, however fast the
    // writers are: the view takes everything pending when it comes.
    std::atomic<bool> m_bPosted{false};
    std::FILE* m_pSpool = nullptr;
    bool m_bManualUpdate = false;
    bool m_bWaiting = false;
};
