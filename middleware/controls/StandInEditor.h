#pragma once

// The editor window of a control: a modeless window owned by the host's
// window, with a title naming what it edits, a row per detail (PLC,
// configuration, table kind, file: a long one scrolls in its field) and,
// for a table, the table's text, which Save writes back to its file in the
// file's own encoding and line ends (TableFileForm.h; a new table: to a file
// the user names). The window deletes itself when the user closes it; a
// table with changes asks first whether to save them, and stays open when
// the user cancels.
//
// GUI thread only.

#include <filesystem>
#include <string>

#include "framework/dialogs/Dialog.h"
#include "middleware/controls/TableFileForm.h"

class QFormLayout;
class QPlainTextEdit;
class QPushButton;

namespace middleware::controls {

class CStandInEditor : public CDialog {
public:
    // The files a new table is saved in: the save dialog's filter
    // ("Routing Tables (*.rt2)|*.rt2||", translated as it is shown) and the
    // extension a name given without one gets.
    struct FileKind {
        const char* filter;
        const char* extension;
    };

    explicit CStandInEditor(const QString& title);

    void AddDetail(const QString& label, const QString& value);
    // Edits a new, empty table; Save asks for a file of that kind.
    void NewTable(const FileKind& kind);
    // Edits the table in `file`, or a new one to be saved under that name
    // when there is no such file yet; false when it cannot be read or its
    // folder is missing.
    bool LoadTable(const std::filesystem::path& file);
    // The editor is in the middle of something: it asks its user a question
    // or saves its table. An editor that only holds changes is not busy:
    // they are asked about when it is closed.
    bool IsBusy() const;
    // Asks whether to save the table's changes and saves them when told, as
    // a close must before the editor goes; true when it may go, false when
    // it stays open (the user cancelled, the save failed, or the editor
    // already waits for its user's answer).
    bool SaveModified();

protected:
    void OnCancel() override;
    void PostNcDestroy() override;

private:
    // The table has changes that are not saved.
    bool IsModified() const;
    void SetTable(const std::string& text, const std::filesystem::path& file);
    bool Save();
    // The file to save to: the table's own, or one the user names; empty
    // when the user cancelled.
    std::filesystem::path SaveFile();

    QFormLayout* m_pForm;
    QPlainTextEdit* m_pTable = nullptr;
    QPushButton* m_pSave = nullptr;
    std::filesystem::path m_file;
    FileKind m_kind{"", ""};
    TableFileForm m_form;    // the table file's encoding and line ends, which a save keeps
    bool m_bAsking = false;  // a question or dialog of the editor is open
};

}  // namespace middleware::controls
