/*
 * Builds a Find dialog that stays open and passes each search to its owner's callback. Its buttons
 * go through QDialog::accept and reject, which CDialog routes to OnOK and OnCancel. OnOK is
 * overridden to run the search instead of ending the dialog, while Cancel keeps the base's
 * behaviour. The text and options are read from the controls at each search.
 */
#include "framework/dialogs/FindReplaceDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

CFindReplaceDialog::CFindReplaceDialog(QWidget* pParentWnd, FindNext onFindNext)
    : CDialog(IDD, pParentWnd),
      m_onFindNext(std::move(onFindNext)),
      m_pFindWhat(new QLineEdit(this)),
      m_pMatchCase(new QCheckBox(tr("Match &case"), this)),
      m_pDown(new QRadioButton(tr("&Down"), this)) {
    setWindowTitle(tr("Find"));
    // Not kept as a member: the two directions exclude each other, so SearchDown needs to look at
    // the Down button only.
    auto* up = new QRadioButton(tr("&Up"), this);
    m_pDown->setChecked(true);
    SetDlgCtrlID(m_pFindWhat, IDC_FIND_WHAT);
    SetDlgCtrlID(m_pMatchCase, IDC_MATCH_CASE);
    SetDlgCtrlID(up, IDC_UP);
    SetDlgCtrlID(m_pDown, IDC_DOWN);

    auto* direction = new QGroupBox(tr("Direction"), this);
    auto* directionLayout = new QHBoxLayout(direction);
    // Adding the radio buttons to this layout makes the group box their parent. They stay siblings
    // there, which is what lets Qt keep just one of them checked.
    directionLayout->addWidget(up);
    directionLayout->addWidget(m_pDown);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* findNext = buttons->addButton(tr("&Find Next"), QDialogButtonBox::AcceptRole);
    SetDlgCtrlID(findNext, IDOK);
    buttons->addButton(QDialogButtonBox::Cancel);
    // Makes Enter in the text field start a search.
    findNext->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(tr("Fi&nd what:"), this), 0, 0);
    layout->addWidget(m_pFindWhat, 0, 1);
    layout->addWidget(m_pMatchCase, 1, 0);
    layout->addWidget(direction, 1, 1);
    layout->addWidget(buttons, 2, 0, 1, 2);
}

void CFindReplaceDialog::SetFindString(const QString& text) {
    m_pFindWhat->setText(text);
}

QString CFindReplaceDialog::GetFindString() const {
    return m_pFindWhat->text();
}

bool CFindReplaceDialog::SearchDown() const {
    return m_pDown->isChecked();
}

bool CFindReplaceDialog::MatchCase() const {
    return m_pMatchCase->isChecked();
}

// Leaves out the base's OnOK, which would end the dialog with IDOK. An empty text or a missing
// callback makes Find Next do nothing.
void CFindReplaceDialog::OnOK() {
    // The dialog stays open for the next search.
    if (m_onFindNext && !GetFindString().isEmpty()) m_onFindNext(GetFindString(), SearchDown(), MatchCase());
}
