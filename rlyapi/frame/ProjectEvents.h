#pragma once

// CProjectEvents: the sink through which the project database tells an open
// project of its added, changed and deleted items. Its events run on the
// thread that opened the project, while that thread pumps its messages.

#include "platform/com/Implements.h"
#include "protocol/IRLYProjectEvents.h"

class COpenProject;

class CProjectEvents final : public platform::com::Implements<middleware::IRLYProjectEvents> {
public:
    platform::com::HRESULT AddedItem(RLYITEM* item) override;
    platform::com::HRESULT ChangedItem(RLYITEM* item) override;
    platform::com::HRESULT DeletedItem(RLYITEM* item) override;

    // The project whose tables the events change; cleared when it closes.
    void SetOwner(COpenProject* owner);

private:
    COpenProject* Owner() const;
    COpenProject* m_pOwner = nullptr;  // guarded by the application's lock
};
