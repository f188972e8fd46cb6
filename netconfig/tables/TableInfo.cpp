#include "tables/TableInfo.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>
#include <algorithm>

#include "tables/TableIds.h"

namespace {

constexpr int kAuthorLimit = 31;
constexpr int kCommentLimit = 254;

// Refuses an edit that makes the text longer than `limit` bytes: a table
// file keeps its texts as bytes (UTF-8), in a room of its own.
class ByteLimit : public QValidator {
public:
    ByteLimit(int limit, QObject* parent) : QValidator(parent), m_nLimit(limit) {}
    State validate(QString& text, int&) const override {
        return text.toUtf8().size() <= m_nLimit ? Acceptable : Invalid;
    }

private:
    int m_nLimit;
};

}  // namespace

CTableInfo::CTableInfo(QWidget* pParent) : CDialog(IDD_TABLE_INFO, pParent) {
    setWindowTitle(tr("Table Information"));
    auto* form = new QFormLayout(this);
    auto* header = new QLabel(this);
    SetDlgCtrlID(header, IDC_TABLE_INFO_HEADER);
    form->addRow(header);
    auto* author = new QLineEdit(this);
    author->setReadOnly(true);
    author->setMaxLength(kAuthorLimit);
    SetDlgCtrlID(author, IDC_TABLE_INFO_AUTHOR);
    form->addRow(tr("Author:"), author);
    auto* title = new QLineEdit(this);
    SetDlgCtrlID(title, IDC_TABLE_INFO_TITLE);
    form->addRow(tr("Title:"), title);
    auto* comment = new QLineEdit(this);
    comment->setReadOnly(true);
    comment->setMaxLength(kCommentLimit);
    SetDlgCtrlID(comment, IDC_TABLE_INFO_COMMENT);
    form->addRow(tr("Comment:"), comment);
    // Wide enough to read a title whole and a good part of the comment.
    for (QLineEdit* edit : {author, title, comment})
        edit->setMinimumWidth(fontMetrics().averageCharWidth() * 48);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close = buttons->addButton(tr("Close"), QDialogButtonBox::AcceptRole);
    SetDlgCtrlID(close, IDOK);
    close->setDefault(true);
    form->addRow(buttons);
    connect(close, &QPushButton::clicked, this, [this] { OnOK(); });
}

bool CTableInfo::OnInitDialog() {
    static_cast<QLabel*>(GetDlgItem(IDC_TABLE_INFO_HEADER))->setText(m_strHeader);
    static_cast<QLineEdit*>(GetDlgItem(IDC_TABLE_INFO_AUTHOR))->setText(m_strAuthor);
    auto* title = static_cast<QLineEdit*>(GetDlgItem(IDC_TABLE_INFO_TITLE));
    // A longer title that the table brings may stay, or be shortened.
    title->setValidator(new ByteLimit(std::max<int>(m_nTitleLimit, m_strTitle.toUtf8().size()), title));
    title->setText(m_strTitle);
    static_cast<QLineEdit*>(GetDlgItem(IDC_TABLE_INFO_COMMENT))->setText(m_strComment);
    return CDialog::OnInitDialog();
}

void CTableInfo::OnOK() {
    m_strTitle = static_cast<QLineEdit*>(GetDlgItem(IDC_TABLE_INFO_TITLE))->text();
    CDialog::OnOK();
}
