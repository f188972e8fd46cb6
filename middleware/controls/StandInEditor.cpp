#include "middleware/controls/StandInEditor.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <system_error>

#include "framework/dialogs/ValueField.h"
#include "framework/resource/Translation.h"
#include "middleware/controls/ControlResources.h"
#include "platform/files/Files.h"
#include "platform/text/Text.h"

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
    m_pForm->insertRow(m_pForm->rowCount() - 1, label, field);
}

void CStandInEditor::SetTable(const std::string& text, const std::filesystem::path& file) {
    m_file = file;
    m_pTable = new QPlainTextEdit(QString::fromStdString(text), this);
    SetDlgCtrlID(m_pTable, IDC_EDITOR_TABLE);
    m_pTable->document()->setModified(false);
    m_pForm->insertRow(m_pForm->rowCount() - 1, m_pTable);
    m_pSave = new QPushButton(AfxTranslate("&Save"), this);
    SetDlgCtrlID(m_pSave, IDC_EDITOR_SAVE);
    m_pSave->setEnabled(!file.empty());
    connect(m_pSave, &QPushButton::clicked, this, [this] { OnSave(); });
    m_pForm->insertRow(m_pForm->rowCount() - 1, m_pSave);
}

bool CStandInEditor::LoadTable(const std::filesystem::path& file) {
    std::error_code ec;
    if (file.empty() || !std::filesystem::is_directory(file.parent_path(), ec)) return false;
    if (!std::filesystem::exists(file, ec)) {
        SetTable({}, file);
        return true;
    }
    const auto bytes =
        std::filesystem::is_regular_file(file, ec) ? platform::files::readFile(file) : std::nullopt;
    if (!bytes) return false;
    // A table of an older installation is Windows-1252 text: read as such,
    // saving it keeps its characters.
    SetTable(platform::text::decodeStored(*bytes), file);
    return true;
}

bool CStandInEditor::IsBusy() const {
    return m_pTable && m_pTable->document()->isModified();
}

void CStandInEditor::OnCancel() {
    DestroyWindow();
}

void CStandInEditor::PostNcDestroy() {
    deleteLater();
}

void CStandInEditor::OnSave() {
    std::error_code ec;
    if (!platform::files::writeFileAtomic(m_file, m_pTable->toPlainText().toStdString(), ec)) {
        MessageBox(AfxTranslate("Cannot save the table to %1.").arg(QString::fromStdString(m_file.string())),
                   QString(), MB_ICONERROR);
        return;
    }
    m_pTable->document()->setModified(false);
}

}  // namespace middleware::controls
