#pragma once

// The editor window of a control: a modeless window owned by the host's
// window, with a title naming what it edits, a row per detail (PLC,
// configuration, table kind, file: a long one scrolls in its field) and,
// for a table, the table's text,
// which Save writes back to its file. The window deletes itself when the
// user closes it.
//
// GUI thread only.

#include <filesystem>
#include <string>

#include "framework/dialogs/Dialog.h"

class QFormLayout;
class QPlainTextEdit;
class QPushButton;

namespace middleware::controls {

class CStandInEditor : public CDialog {
public:
    explicit CStandInEditor(const QString& title);

    void AddDetail(const QString& label, const QString& value);
    // Edits `text` as the table; Save writes it to `file` (none: it has no
    // file yet, and Save stays disabled).
    void SetTable(const std::string& text, const std::filesystem::path& file);
    // Edits the table in `file`, or a new one to be saved under that name
    // when there is no such file yet; false when it cannot be read or its
    // folder is missing.
    bool LoadTable(const std::filesystem::path& file);
    // The table has changes that are not saved: the editor waits for the user.
    bool IsBusy() const;

protected:
    void OnCancel() override;
    void PostNcDestroy() override;

private:
    void OnSave();

    QFormLayout* m_pForm;
    QPlainTextEdit* m_pTable = nullptr;
    QPushButton* m_pSave = nullptr;
    std::filesystem::path m_file;
};

}  // namespace middleware::controls
