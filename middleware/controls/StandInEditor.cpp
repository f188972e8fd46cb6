/*
 * Builds the editor window row by row, and loads and saves the table text in it. A caller adds
 * details and then calls NewTable or LoadTable, both of which end in SetTable; without either, the
 * window shows details only and never counts as modified. Closing goes through SaveModified, which
 * may call Save. The flag m_bAsking is set while a question or a save is under way and makes both
 * refuse to start again from within its event loop.
 */
#include "middleware/controls/StandInEditor.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTextDocument>
#include <system_error>

#include "framework/dialogs/FileDialog.h"
#include "framework/dialogs/ValueField.h"
#include "framework/resource/Translation.h"
#include "middleware/controls/ControlResources.h"
#include "platform/files/Files.h"

namespace middleware::controls {

CStandInEditor::CStandInEditor(const QString& title)
    : CDialog(IDD_STANDIN_EDITOR), m_pForm(new QFormLayout(this)) {
    setWindowTitle(title);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    m_pForm->addRow(buttons);
}

void CStandInEditor::AddDetail(const QString& label, const QString& value) {
    auto* field = new CValueField(this);
    field->setText(value);
    // The button row is the last one, so inserting at rowCount() - 1 keeps it there: the first
    // detail goes to row 0, the second to row 1.
    m_pForm->insertRow(m_pForm->rowCount() - 1, label, field);
}

void CStandInEditor::NewTable(const FileKind& kind) {
    m_kind = kind;
    SetTable({}, {});
}

void CStandInEditor::SetTable(const std::string& text, const std::filesystem::path& file) {
    m_file = file;
    m_pTable = new QPlainTextEdit(QString::fromStdString(text), this);
    SetDlgCtrlID(m_pTable, IDC_EDITOR_TABLE);
    // The table starts out unmodified, so closing it untouched asks nothing.
    m_pTable->document()->setModified(false);
    m_pForm->insertRow(m_pForm->rowCount() - 1, m_pTable);
    m_pSave = new QPushButton(AfxTranslate("&Save"), this);
    SetDlgCtrlID(m_pSave, IDC_EDITOR_SAVE);
    connect(m_pSave, &QPushButton::clicked, this, [this] { Save(); });
    m_pForm->insertRow(m_pForm->rowCount() - 1, m_pSave);
}

bool CStandInEditor::LoadTable(const std::filesystem::path& file) {
    std::error_code ec;
    // A bare file name has an empty parent path, which is no directory, so it is refused too.
    if (file.empty() || !std::filesystem::is_directory(file.parent_path(), ec)) return false;
    if (!std::filesystem::exists(file, ec)) {
        // m_form keeps its defaults here, as there are no bytes to read a form from.
        SetTable({}, file);
        return true;
    }
    const auto bytes =
        std::filesystem::is_regular_file(file, ec) ? platform::files::readFile(file) : std::nullopt;
    // Also taken when the path names a folder, which gives no bytes.
    if (!bytes) return false;
    std::string text;
    m_form = TableFileForm::Read(*bytes, text);
    SetTable(text, file);
    return true;
}

bool CStandInEditor::IsBusy() const {
    return m_bAsking;
}

bool CStandInEditor::IsModified() const {
    return m_pTable && m_pTable->document()->isModified();
}

bool CStandInEditor::SaveModified() {
    if (m_bAsking) return false;
    if (!IsModified()) return true;
    // The question may come from the host's close: the user sees which table it is about.
    show();
    raise();
    int answer = IDCANCEL;
    {
        // The flag must be back to false before Save is called below, because Save returns false
        // while it is set.
        const QScopedValueRollback asking(m_bAsking, true);
        answer = MessageBox(AfxTranslate("Save the changes to the table?"), windowTitle(),
                            MB_YESNOCANCEL | MB_ICONQUESTION);
    }
    // Yes lets the window go only if the save succeeds; a cancelled file dialog or a failed write
    // keeps it open.
    return answer == IDNO || (answer == IDYES && Save());
}

void CStandInEditor::OnCancel() {
    if (SaveModified()) DestroyWindow();
}

void CStandInEditor::PostNcDestroy() {
    // Deferred, as the close can come from the window's own button handler.
    deleteLater();
}

bool CStandInEditor::Save() {
    if (m_bAsking) return false;
    // Covers the file dialog and the error message: a close the host asks for meanwhile gets false
    // from SaveModified.
    const QScopedValueRollback asking(m_bAsking, true);
    const std::filesystem::path file = SaveFile();
    if (file.empty()) return false;
    // The raw text: the plain one has spaces for no-break spaces. Its lines
    // end in paragraph separators.
    const QString text = m_pTable->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n');
    std::error_code ec;
    if (!platform::files::writeFileAtomic(file, m_form.Write(text.toStdString()), ec)) {
        MessageBox(AfxTranslate("Cannot save the table to %1.").arg(QString::fromStdString(file.string())),
                   QString(), MB_ICONERROR);
        return false;
    }
    // Set only after a successful write, so a new table whose first save failed asks for a name
    // again and still counts as modified.
    m_file = file;
    m_pTable->document()->setModified(false);
    return true;
}

std::filesystem::path CStandInEditor::SaveFile() {
    // Only a table without a file asks for a name; later saves go to the same file.
    if (!m_file.empty()) return m_file;
    CFileDialog dialog(false, m_kind.extension, QString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       AfxTranslate(m_kind.filter), this);
    if (dialog.DoModal() != IDOK) return {};
    return dialog.GetPathName().toStdString();
}

}  // namespace middleware::controls
