#pragma once

// What a PLC tool that changes the connection asks of the window that
// opened it: whether the program may go on while the data-link editor is
// open. The main view implements it.
//
// GUI thread only.

class IToolOwner {
public:
    // False (after telling the user) while the data-link editor is busy.
    virtual bool CanProceed() = 0;

protected:
    ~IToolOwner() = default;
};
