#pragma once

// CComponentAboutDlg: the middleware's information dialog. It shows the
// library's version and, for a choice of system files, PLC tools, device
// drivers or all of them, the middleware's files with their versions (or,
// for the PLC data file, its date); the list can be copied to the
// clipboard. Device drivers are the files that serve the classes the
// middleware's category manager names. The dialog itself is shown by the
// program's dialog provider.
//
// Any thread (the provider takes the dialog to the GUI thread).

#include <filesystem>
#include <string>
#include <vector>

#include "platform/modal/AboutDialog.h"

class CComponentAboutDlg {
public:
    CComponentAboutDlg();

    // IDOK or IDCANCEL.
    int DoModal();

    // A row of the file and component tables: where a file is found.
    enum Location {
        kRegistered,      // by its program id's registered server (sub-key InprocServer32 or LocalServer32)
        kClientFolder,    // beside the client library
        kMiddleware,      // in the middleware's folder
        kPlatformFolder,  // beside the platform's library
        kPlcDataFile,     // the PLC data file the middleware names
    };
    struct TableRow {
        const char* display;  // the display name, or for kRegistered the program id
        const char* file;
        const char* subKey;
        Location location;
        bool date;  // shows the file's date instead of its version
    };

    // A category of the middleware's category manager.
    struct Category {
        std::string name;
        std::string description;
        std::string classId;  // "{...}", or empty
    };

    using List = platform::modal::AboutDialogRequest::List;
    List SystemFiles() const;
    List PlcTools() const;
    List DeviceDrivers() const;
    List AllFiles() const;
    static void CopyList(const List& list);

    std::string m_strVersion;
    std::string m_strClientFolder;
    std::string m_strPlatformFolder;
    std::string m_strMiddlewareFolder;
    std::string m_strPlcDataFile;
    std::vector<Category> m_categories;
    bool m_bCategoryManager = false;

private:
    void ReadCategories();
    std::pair<std::string, std::string> RowOf(const TableRow& row) const;
    std::filesystem::path PathOf(const TableRow& row) const;
};
