#pragma once

// What the drive link needs of the program around it, which the main frame
// provides: its drive state, the wait cursor, the traffic window, going off
// line, and the steps of going on line that the identification replies set
// off. The main frame's members of these names implement it; the windows a
// reply is handed to are IReplyReceivers.
//
// GUI thread only.

#include <QString>

#include "studio/catalog/ErrorTextEntry.h"

struct DriveLinkState;

class IDriveLinkHost {
public:
    virtual DriveLinkState& LinkState() = 0;

    // --- The link ---------------------------------------------------------------------
    // The wait cursor while the drive is busy; ending more often than
    // beginning is harmless.
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    // Appends to the serial link's traffic window.
    virtual void AppendTerminalText(const QString& text) = 0;
    // The serial port (or the middleware PLC) is open.
    virtual bool IsLinkOpen() const = 0;
    // Closes the link and forgets the drive's state.
    virtual void GoOffline() = 0;
    // The port went away while the link was in use.
    virtual void OnLinkLost() = 0;
    // The drive resets: off line now, on line again once it has restarted.
    virtual void RestartLink() = 0;
    // The identity a coded request carries: the History window's current
    // row, kept there so that an error reply can mark the row.
    virtual int StampRequestIdentity() = 0;
    // The catalog's texts of drive errors.
    virtual const ErrorTextTable& ErrorMessages() const = 0;

    // --- Going on line and the drive's state --------------------------------------------
    virtual void DecodeStatusWord() = 0;
    virtual void QueryDriveName(bool bReply) = 0;
    virtual void CheckDriveVersion(const QString& data) = 0;
    virtual void CheckDriveBuild(const QString& data) = 0;
    virtual void DecodeDriveConfig(const QString& hex8) = 0;
    virtual void SetMode(int nMode) = 0;
    // A parameter download that waited for the drive's unlock starts.
    virtual void DownloadNextParameter(bool bContinuing) = 0;

protected:
    ~IDriveLinkHost() = default;
};
