/*
 * Moves three properties between the control and a dialog: OnInitDialog reads them into members,
 * UpdateData carries members to widgets or back, and OnOK sends the changed ones to the control.
 * Two copies of each value make this work, the one found at opening and the one being edited.
 * Widgets are found by the ids given in the constructor, so those must be set before the first
 * UpdateData.
 */
#include "translator/control/KSTranslatorPropPage.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <string>

#include "framework/dialogs/FileDialog.h"
#include "platform/com/IDispatch.h"
#include "translator/KSTranslator.h"
#include "translator/Resource.h"

namespace com = platform::com;

namespace {

com::Variant GetProperty(com::IDispatch* control, com::DispId id) {
    com::Variant value;
    control->Invoke(id, com::InvokeKind::PropertyGet, {}, &value, nullptr);
    return value;
}

bool GetBool(com::IDispatch* control, com::DispId id) {
    bool value = false;
    GetProperty(control, id).toBool(value);
    return value;
}

QString GetString(com::IDispatch* control, com::DispId id) {
    std::string value;
    GetProperty(control, id).toString(value);
    return QString::fromStdString(value);
}

void PutProperty(com::IDispatch* control, com::DispId id, const com::Variant& value) {
    // The one-element span points straight at `value`, so no argument array is built; the caller's
    // variant has to live until Invoke returns.
    control->Invoke(id, com::InvokeKind::PropertyPut, {&value, 1}, nullptr, nullptr);
}

}  // namespace

CKSTranslatorPropPage::CKSTranslatorPropPage(com::IDispatch* control, QWidget* pParentWnd)
    : CDialog(IDD_PROPPAGE_KSTRANSLATOR, pParentWnd), m_pControl(control) {
    setWindowTitle(QStringLiteral("General"));
    auto* fileName = new QLineEdit(this);
    // UpdateData looks the widgets up by these ids and casts without a check, so each id must stay
    // on a widget of the type it casts to.
    SetDlgCtrlID(fileName, IDC_FILENAME);
    auto* browse = new QPushButton(QStringLiteral("&Browse..."), this);
    SetDlgCtrlID(browse, IDC_BROWSE);
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    auto* filterSymbol = new QCheckBox(QStringLiteral("&Filter symbols"), this);
    SetDlgCtrlID(filterSymbol, IDC_FILTERSYMBOL);
    auto* caseSensitive = new QCheckBox(QStringLiteral("&Case sensitive"), this);
    SetDlgCtrlID(caseSensitive, IDC_CASESENSITIVE);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("&Dictionary file:"), this), 0, 0);
    layout->addWidget(fileName, 0, 1);
    layout->addWidget(browse, 0, 2);
    layout->addWidget(caseSensitive, 1, 1);
    layout->addWidget(filterSymbol, 2, 1);
    // The button row starts in column 0 and spans one row and all three columns.
    layout->addWidget(buttons, 3, 0, 1, 3);
}

bool CKSTranslatorPropPage::OnInitDialog() {
    m_initialCaseSensitive = GetBool(m_pControl, kstranslator::dispidCaseSensitive);
    m_initialFilterSymbol = GetBool(m_pControl, kstranslator::dispidFilterSymbol);
    m_initialFileName = GetString(m_pControl, kstranslator::dispidDictionaryFileName);
    m_caseSensitive = m_initialCaseSensitive;
    m_filterSymbol = m_initialFilterSymbol;
    // When the control names no file, the path last browsed to is shown instead. It differs from
    // the empty m_initialFileName, so OK sends it even if the user edits nothing.
    m_strShownName = m_initialFileName.isEmpty() ? m_strFileName : m_initialFileName;
    UpdateData(false);
    return true;
}

void CKSTranslatorPropPage::UpdateData(bool bSaveAndValidate) {
    auto* caseSensitive = static_cast<QCheckBox*>(GetDlgItem(IDC_CASESENSITIVE));
    auto* filterSymbol = static_cast<QCheckBox*>(GetDlgItem(IDC_FILTERSYMBOL));
    auto* fileName = static_cast<QLineEdit*>(GetDlgItem(IDC_FILENAME));
    if (bSaveAndValidate) {
        m_caseSensitive = caseSensitive->isChecked();
        m_filterSymbol = filterSymbol->isChecked();
        m_strShownName = fileName->text();
    } else {
        caseSensitive->setChecked(m_caseSensitive);
        filterSymbol->setChecked(m_filterSymbol);
        fileName->setText(m_strShownName);
    }
}

void CKSTranslatorPropPage::OnBrowse() {
    // The filter string is made of label and pattern pairs separated by bars and ends with two
    // bars.
    CFileDialog dlg(true, QStringLiteral("dic"), QString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    QStringLiteral("Dictionary Files (*.dic)|*.dic|All Files (*.*)|*.*||"), this);
    // Cancelling returns before any member or widget is touched.
    if (dlg.DoModal() != IDOK) return;
    // Takes in edits not yet saved, since the UpdateData(false) below rewrites all three widgets.
    // Without it, a box ticked before browsing would jump back to its old state.
    UpdateData(true);
    // The chosen file shows even when the control already names one: it is
    // what the user asked for.
    m_strFileName = dlg.GetPathName();
    m_strShownName = m_strFileName;
    UpdateData(false);
}

void CKSTranslatorPropPage::OnOK() {
    UpdateData(true);
    // Each value is compared with the one found at opening. With case off and filter on at the
    // start, ticking only the case box sends one put; an OK without changes sends none, unless a
    // browsed path was filled in.
    if (m_caseSensitive != m_initialCaseSensitive)
        PutProperty(m_pControl, kstranslator::dispidCaseSensitive, com::Variant(m_caseSensitive));
    if (m_filterSymbol != m_initialFilterSymbol)
        PutProperty(m_pControl, kstranslator::dispidFilterSymbol, com::Variant(m_filterSymbol));
    if (m_strShownName != m_initialFileName)
        PutProperty(m_pControl, kstranslator::dispidDictionaryFileName,
                    com::Variant(m_strShownName.toStdString()));
    // The base class gets its turn last, after the control has received the new values.
    CDialog::OnOK();
}
