#pragma once

// CProjectEvents: the sink through which the project database tells an open
// project of its added, changed and deleted items. Handed to the server as
// an object that may be called on any thread, its events change the
// project's item tables at once, on whichever thread reads the link they
// come on, so that a thread that never pumps its messages keeps nothing of
// them; the project procedure, when one was given, runs on the thread that
// opened the project, while that thread pumps its messages.

#include <string>

#include "platform/com/Implements.h"
#include "platform/queue/MessageQueue.h"
#include "protocol/IRLYProjectEvents.h"

class COpenProject;

class CProjectEvents final : public platform::com::Implements<middleware::IRLYProjectEvents> {
public:
    // `opener`: the thread the project procedure runs on.
    explicit CProjectEvents(platform::queue::ThreadId opener) : m_opener(opener) {}

    platform::com::HRESULT AddedItem(RLYITEM* item) override;
    platform::com::HRESULT ChangedItem(RLYITEM* item) override;
    platform::com::HRESULT DeletedItem(RLYITEM* item) override;

    // The project whose tables the events change; cleared when it closes.
    void SetOwner(COpenProject* owner);

private:
    COpenProject* Owner() const;
    // The project procedure for the item `key`, unless the project has closed.
    void Tell(const std::string& key);

    const platform::queue::ThreadId m_opener;
    COpenProject* m_pOwner = nullptr;  // guarded by the application's lock
};
