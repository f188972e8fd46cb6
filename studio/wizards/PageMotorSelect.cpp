/*
 * Lets the user pick a motor by series and model, or define a new one after a password, and passes
 * the result on to the wizard. The lists mirror the motor library's folders, and the selected pair
 * of names leads to the motor's file, from which the page learns whether the motor is linear and
 * has a serial encoder. A change of series refills the models, and both lists end in
 * UpdateMotorButtons, which sets the pitch field and the Show button. OnWizardNext stores the
 * motor's type in the sheet, while ApplyMotorSelection copies the motor file to the wizard file or
 * writes the pitch. Signals are blocked while code changes the lists, so the handlers are called
 * explicitly where they are needed.
 */
#include "studio/wizards/PageMotorSelect.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

#include "framework/dialogs/DataExchange.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/resource/StringTable.h"
#include "platform/files/Files.h"
#include "platform/files/Paths.h"
#include "studio/Resource.h"
#include "studio/app/MainFrame.h"
#include "studio/app/PVLApp.h"
#include "studio/app/PasswordDlg.h"
#include "studio/support/FileChecks.h"
#include "studio/support/MessageBeep.h"
#include "studio/support/TextFormat.h"
#include "studio/support/Translate.h"
#include "studio/wizards/MotorFiles.h"
#include "studio/wizards/WizMotorSheet.h"
#include "studio/wizards/WizSheet.h"
#include "studio/wizards/WizardControls.h"
#include "studio/wizards/WizardResource.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLongestName = 256;
constexpr int kLargestPitch = 65535;

// Blanks at the end stay. A text of blanks alone becomes empty and is then refused like a missing
// name.
QString WithoutLeadingBlanks(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace()) ++i;
    return text.mid(i);
}

QString Selected(const QListWidget* list) {
    const QList<QListWidgetItem*> items = list->selectedItems();
    return items.isEmpty() ? QString() : items.front()->text();
}

// Case is ignored, so a name that differs from a listed one in case alone counts as listed.
bool Lists(const QListWidget* list, const QString& text) {
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().compare(text, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The signals are blocked, so the caller must run OnSelchangeSeries or UpdateMotorButtons itself.
// Here the case must match, unlike in Lists, and a text that is not found leaves nothing selected.
void SelectExactly(QListWidget* list, const QString& text) {
    const QSignalBlocker blocker(list);
    list->clearSelection();
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == text) list->setCurrentRow(i);
}

QListWidget* SortedList(QWidget* parent, int nID) {
    auto* list = new QListWidget(parent);
    CWnd::SetDlgCtrlID(list, nID);
    list->setSortingEnabled(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

// The folder and the file name are joined as they are, with no separator put between them.
fs::path WizardFile() {
    return platform::files::toPath((GetPVLApp()->m_szAppDir + AfxLoadString(IDS_WIZARD_FILE)).toStdString());
}

}  // namespace

CPageMotorSelect::CPageMotorSelect()
    : CPropertyPage(IDD_WIZ_MOTOR_SELECT),
      m_cbMotorType(new QComboBox(this)),
      m_editSeries(new QLineEdit(this)),
      m_editModel(new QLineEdit(this)),
      m_lbModels(SortedList(this, IDC_MS_MODEL_LIST)),
      m_lbSeries(SortedList(this, IDC_MS_SERIES_LIST)),
      m_btnAddAnother(new QPushButton("Add Another Motor", this)),
      m_btnShow(new QPushButton("Show Motor Characteristics", this)),
      m_btnSet(new QPushButton("Set Motor Characteristics", this)),
      m_editScalePitch(NumberEdit(this, IDC_MS_SCALE_PITCH, "Linear scale pitch ( Pn280 )")) {
    SetDlgCtrlID(m_cbMotorType, IDC_MS_MOTOR_TYPE);
    SetDlgCtrlID(m_editSeries, IDC_MS_NEW_SERIES);
    SetDlgCtrlID(m_editModel, IDC_MS_NEW_MODEL);
    SetDlgCtrlID(m_btnAddAnother, IDC_MS_ADD_ANOTHER);
    SetDlgCtrlID(m_btnShow, IDC_MS_SHOW_MOTOR);
    SetDlgCtrlID(m_btnSet, IDC_MS_SET_MOTOR);
    m_btnAddAnother->setCheckable(true);
    // The validator keeps out signs and letters but accepts an empty field and any number of
    // digits; the range is checked in DoDataExchange.
    m_editScalePitch->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this));
    m_editScalePitch->setEnabled(false);
    m_editSeries->setEnabled(false);
    m_editModel->setEnabled(false);
    // The fields for a new motor start locked, and OnAddAnotherMotor opens them once the password
    // has been accepted.
    m_btnSet->setEnabled(false);

    QGroupBox* series = GroupBox(this, "Motor Series");
    GroupLayout(series)->addWidget(m_lbSeries);
    QGroupBox* models = GroupBox(this, "Motor Models");
    GroupLayout(models)->addWidget(m_lbModels);
    QGroupBox* pitch = GroupBox(this, "Linear scale pitch ( Pn280 )");
    auto* pitchRow = new QHBoxLayout;
    pitchRow->addWidget(m_editScalePitch);
    pitchRow->addWidget(UnitText(pitch, "[ µm ]"));
    GroupLayout(pitch)->addLayout(pitchRow);

    QGroupBox* newMotor = GroupBox(this, "New Motor Setting");
    QGroupBox* newSeries = GroupBox(newMotor, "Motor Series");
    GroupLayout(newSeries)->addWidget(m_editSeries);
    QGroupBox* newModel = GroupBox(newMotor, "Motor Model");
    GroupLayout(newModel)->addWidget(m_editModel);
    QGroupBox* type = GroupBox(newMotor, "Motor Type ");
    GroupLayout(type)->addWidget(m_cbMotorType);
    auto* newGrid = new QGridLayout;
    newGrid->addWidget(newSeries, 0, 0);
    newGrid->addWidget(newModel, 0, 1, 1, 2);
    newGrid->addWidget(type, 1, 0);
    newGrid->addWidget(m_btnSet, 1, 1);
    newGrid->setColumnStretch(1, 1);
    GroupLayout(newMotor)->addLayout(newGrid);

    auto* layout = new QGridLayout(this);
    layout->addWidget(series, 0, 0);
    layout->addWidget(models, 0, 1, 1, 2);
    layout->addWidget(m_btnAddAnother, 1, 0);
    layout->addWidget(pitch, 1, 1);
    layout->addWidget(m_btnShow, 1, 2);
    layout->addWidget(newMotor, 2, 0, 1, 3);

    connect(m_lbSeries, &QListWidget::itemSelectionChanged, this, [this] { OnSelchangeSeries(); });
    connect(m_lbModels, &QListWidget::itemSelectionChanged, this, [this] { UpdateMotorButtons(); });
    connect(m_btnAddAnother, &QPushButton::clicked, this, [this] { OnAddAnotherMotor(); });
    connect(m_cbMotorType, &QComboBox::currentIndexChanged, this, [this] { OnSelchangeMotorType(); });
    connect(m_btnSet, &QPushButton::clicked, this, [this] { OnSetMotorCharacteristics(); });
    connect(m_btnShow, &QPushButton::clicked, this, [this] { OnShowMotorCharacteristics(); });
}

void CPageMotorSelect::DoDataExchange(CDataExchange* pDX) {
    DDX_Check(pDX, IDC_MS_ADD_ANOTHER, m_bAddAnother);
    DDX_Text(pDX, IDC_MS_SCALE_PITCH, m_nScalePitch);
    // The range check follows the exchange of the same field. The 0 that UpdateMotorButtons shows
    // for a serial linear motor lies outside 1 to 65535, so the user has to replace it.
    DDV_MinMaxInt(pDX, m_nScalePitch, 1, kLargestPitch);
}

bool CPageMotorSelect::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    std::error_code ec;
    // A folder that already exists is no error, and with the error code a failure raises no
    // exception, so the page still opens.
    fs::create_directories(MotorLibraryFolder(GetPVLApp()->m_szAppDir), ec);
    FillSeriesList();
    {
        // The first item added to an empty combo box becomes the current one, which would run
        // OnSelchangeMotorType during the set-up. The order of the items matters: index 1 is taken
        // as linear there.
        const QSignalBlocker blocker(m_cbMotorType);
        m_cbMotorType->addItem(TranslateString("Rotary"));
        m_cbMotorType->addItem(TranslateString("Linear"));
        m_cbMotorType->setCurrentIndex(0);
    }
    m_cbMotorType->setEnabled(false);
    m_btnShow->setEnabled(false);
    CWizSheet::Of(*this)->m_nMotorType = MOTOR_ROTARY;
    return true;
}

bool CPageMotorSelect::OnSetActive() {
    CWizSheet* sheet = CWizSheet::Of(*this);
    sheet->ShowPage("Motor Selection",
                    "Select a motor from the the list.(Authorized users may define a new motor as well)");
    return CPropertyPage::OnSetActive();
}

LRESULT CPageMotorSelect::OnWizardNext() {
    // The order counts: without a selection there is no file to check, and UpdateSheetMotorType
    // reads the file, so the check comes before it. Returning -1 keeps the wizard on this page.
    if (!HasSelection()) {
        AfxMessageBox(TranslateString("No motor has been selected"), MB_OK);
        return -1;
    }
    if (!CheckSelectedFile()) return -1;
    UpdateSheetMotorType();
    return 0;
}

// --- The lists -----------------------------------------------------------------------------

void CPageMotorSelect::FillSeriesList() {
    FillSeriesFolders(GetPVLApp()->m_szAppDir);
    // The first series in sorted order lends its models to the second list, but no series is
    // selected by this. A click on one of these models is undone by UpdateMotorButtons until a
    // series is chosen.
    if (m_lbSeries->count() > 0) FillModelList(m_lbSeries->item(0)->text());
}

void CPageMotorSelect::FillSeriesFolders(const QString& appDir) {
    // Without the blocker, emptying and refilling the list could run OnSelchangeSeries on a
    // half-filled list.
    const QSignalBlocker blocker(m_lbSeries);
    m_lbSeries->clear();
    m_lbSeries->addItems(MotorSeriesNames(appDir));
    m_lbSeries->setCurrentRow(-1);
}

void CPageMotorSelect::FillModelList(const QString& series) {
    const QSignalBlocker blocker(m_lbModels);
    m_lbModels->clear();
    for (const QString& model :
         MotorModelNames(MotorLibraryFolder(GetPVLApp()->m_szAppDir) / series.toStdString()))
        m_lbModels->addItem(TranslateString(model));
    m_lbModels->setCurrentRow(-1);
}

// The first model is selected with signals blocked, so UpdateMotorButtons runs once, at the end,
// when both lists are settled. With no series selected the model list stays empty.
void CPageMotorSelect::OnSelchangeSeries() {
    {
        const QSignalBlocker blocker(m_lbModels);
        m_lbModels->clear();
    }
    if (!SelectedSeries().isEmpty() && m_lbSeries->count() > 0) FillModelList(SelectedSeries());
    if (m_lbModels->count() > 0) {
        const QSignalBlocker blocker(m_lbModels);
        m_lbModels->setCurrentRow(0);
    }
    UpdateMotorButtons();
}

void CPageMotorSelect::UpdateMotorButtons() {
    // A model means nothing without its series, as the file path needs both. The pitch field and
    // the Show button keep their state in this case.
    if (SelectedSeries().isEmpty()) {
        const QSignalBlocker blocker(m_lbModels);
        m_lbModels->clearSelection();
        return;
    }
    const QString series = SelectedSeries();
    const QString model = SelectedModel();
    // Only a motor that is both serial and linear needs a typed pitch. Any other gets 1 in a
    // locked field, a value that passes the range check in DoDataExchange.
    if (IsSerialMotor(model, series) && IsLinearMotor(model, series))
        ShowScalePitch(0, true);  // the user must type the pitch
    else
        ShowScalePitch(1, false);
    // The characteristics can be shown for motors without a serial encoder only, and not while no
    // model is selected.
    m_btnShow->setEnabled(!model.isEmpty() && !IsSerialMotor(model, series));
}

void CPageMotorSelect::ShowScalePitch(int nPitch, bool bEnabled) {
    // The member and the field are set together because ApplyMotorSelection writes the member, not
    // the text in the field.
    m_nScalePitch = nPitch;
    m_editScalePitch->setText(QString::number(nPitch));
    m_editScalePitch->setEnabled(bEnabled);
}

// --- Defining a motor ---------------------------------------------------------------------

void CPageMotorSelect::OnAddAnotherMotor() {
    // The password is asked until it is accepted once; after that m_bAuthorized lets the button
    // switch freely in both directions for as long as the page exists.
    if (!m_bAuthorized) {
        CPasswordDlg password;
        if (password.DoModal() != IDOK) {
            m_bAddAnother = false;
            const QSignalBlocker blocker(m_btnAddAnother);
            // The click has already toggled the button, so a cancelled password has to put it
            // back.
            m_btnAddAnother->setChecked(false);
            return;
        }
    }
    m_bAuthorized = true;
    m_bAddAnother = m_btnAddAnother->isChecked();
    QWidget* next = CWizSheet::Of(*this)->GetDlgItem(ID_WIZNEXT);
    for (QWidget* control : {static_cast<QWidget*>(m_editSeries), static_cast<QWidget*>(m_editModel),
                             static_cast<QWidget*>(m_cbMotorType), static_cast<QWidget*>(m_btnSet)})
        control->setEnabled(m_bAddAnother);
    // Lists and new-motor fields exclude each other. Next is locked with the lists, so the wizard
    // cannot move on halfway through a definition.
    m_lbSeries->setEnabled(!m_bAddAnother);
    m_lbModels->setEnabled(!m_bAddAnother);
    next->setEnabled(!m_bAddAnother);
    if (m_bAddAnother) {
        // The selected series is offered as a start for the new name; the user can overwrite it.
        if (!SelectedSeries().isEmpty()) m_editSeries->setText(SelectedSeries());
        m_btnShow->setEnabled(false);
        m_editScalePitch->setEnabled(false);
    } else {
        // The refill brings in a motor that was just defined, but it also drops the selection.
        // OnSetMotorCharacteristics therefore selects again after this.
        FillSeriesList();
    }
}

void CPageMotorSelect::OnSelchangeMotorType() {
    // Index 1 is linear, and any other index, including -1 for no choice, counts as rotary.
    CWizSheet::Of(*this)->m_nMotorType = m_cbMotorType->currentIndex() == 1 ? MOTOR_LINEAR : MOTOR_ROTARY;
}

void CPageMotorSelect::OnSetMotorCharacteristics() {
    const QString newSeries = WithoutLeadingBlanks(m_editSeries->text());
    const QString newModel = WithoutLeadingBlanks(m_editModel->text());
    // The motor still selected in the locked lists is the source for the new one; the typed names
    // decide the target.
    const QString series = SelectedSeries();
    const QString model = SelectedModel();
    // A new motor needs two names that can stand as file names, a series
    // its file gives back, and is no motor already listed.
    if (newSeries.isEmpty() || newModel.isEmpty() || newSeries.size() > kLongestName ||
        newModel.size() > kLongestName || !IsStorableMotorSeries(newSeries) || !IsPlainFileName(newModel) ||
        (Lists(m_lbSeries, newSeries) && Lists(m_lbModels, newModel))) {
        MessageBeep(0xFFFFFFFF);
        return;
    }
    // The path is built after the names have passed the checks above, because they become parts of
    // it.
    const fs::path target = MotorFilePath(GetPVLApp()->m_szAppDir, newSeries, newModel);
    // A motor of another series than the one shown is not in the list: its
    // file is replaced only when the user says so.
    if (platform::files::fileExists(target) &&
        AfxMessageBox(QString::fromStdString(target.string()) +
                          TranslateString(" already exists.\nDo you want to replace it ?"),
                      MB_YESNO | MB_ICONWARNING) != IDYES)
        return;

    CWizSheet* wizard = CWizSheet::Of(*this);
    CWizMotorSheet motorWizard(TranslateString("Motor Setting"), this);
    motorWizard.m_strTargetFile = QString::fromStdString(target.string());
    motorWizard.m_strSeries = newSeries;
    if (!model.isEmpty() && !IsSerialMotor(model, series))
        motorWizard.m_strSourceFile = QString::fromStdString(MotorFile(model, series).string());
    // The type is the one last stored in the sheet, which the Motor Type box changes through
    // OnSelchangeMotorType.
    motorWizard.m_nMotorType = wizard->m_nMotorType;
    motorWizard.m_bSerialEncoder = wizard->m_bSerialEncoder;
    motorWizard.m_bShowOnly = false;
    // Any other ending leaves the page in its definition state with the typed names in place, so
    // the user can try again.
    if (motorWizard.DoModal() != ID_WIZFINISH) return;

    // The button must be released before OnAddAnotherMotor runs, because that method reads its
    // state to unlock and refill the lists. The series is selected next, since its models have to
    // be listed before the new one can be found. OnSelchangeSeries first picks the top model,
    // which SelectExactly then replaces with the new one.
    m_bAddAnother = false;
    {
        const QSignalBlocker blocker(m_btnAddAnother);
        m_btnAddAnother->setChecked(false);
    }
    OnAddAnotherMotor();
    SelectExactly(m_lbSeries, newSeries);
    OnSelchangeSeries();
    SelectExactly(m_lbModels, newModel);
    UpdateMotorButtons();
}

void CPageMotorSelect::OnShowMotorCharacteristics() {
    const QString series = SelectedSeries();
    const QString model = SelectedModel();
    CWizSheet* wizard = CWizSheet::Of(*this);
    CWizMotorSheet motorWizard(TranslateString("Motor Setting"), this);
    motorWizard.m_bShowOnly = true;
    motorWizard.m_strSourceFile = QString::fromStdString(MotorFile(model, series).string());
    // The sheet may still hold the type of a motor looked at earlier, so it is brought up to date
    // before its values are copied to the motor wizard.
    UpdateSheetMotorType();
    motorWizard.m_nMotorType = wizard->m_nMotorType;
    motorWizard.m_bSerialEncoder = wizard->m_bSerialEncoder;
    motorWizard.DoModal();
}

// --- The chosen motor --------------------------------------------------------------------

void CPageMotorSelect::UpdateSheetMotorType() {
    // With nothing selected the sheet keeps the type and encoder it had.
    if (!HasSelection()) return;
    CWizSheet* wizard = CWizSheet::Of(*this);
    const QString series = SelectedSeries();
    const QString model = SelectedModel();
    // For a serial motor the file's kind settles both values and Pn190 is not read. For the others
    // both come from the Pn190 in the motor file.
    if (IsSerialMotor(model, series)) {
        wizard->m_bSerialEncoder = true;
        wizard->m_nMotorType = IsLinearMotor(model, series) ? MOTOR_LINEAR : MOTOR_ROTARY;
        return;
    }
    const MotorFilePn190 pn190 = ReadMotorFilePn190(MotorFile(model, series));
    wizard->m_bSerialEncoder = pn190.serialEncoder;
    wizard->m_nMotorType = pn190.linear ? MOTOR_LINEAR : MOTOR_ROTARY;
}

bool CPageMotorSelect::ApplyMotorSelection() {
    // Having no motor selected counts as success and changes neither the map nor the wizard file.
    if (!HasSelection()) return true;
    // The file is checked again here, as it can have changed since OnWizardNext looked at it.
    if (!CheckSelectedFile()) return false;
    const QString series = SelectedSeries();
    const QString model = SelectedModel();
    const bool serial = IsSerialMotor(model, series);
    const bool linear = IsLinearMotor(model, series);
    CPVLApp* app = GetPVLApp();
    ParamValueMap& map = CWizSheet::Map();
    if (serial || linear) {
        // The drive takes this motor's data from the motor: an older
        // Wizard.ksw must not be read.
        app->m_bWizardFilePending = false;
    } else {
        const fs::path file = MotorFile(model, series);
        const fs::path wizardFile = WizardFile();
        const std::optional<std::string> bytes = platform::files::readFile(file);
        std::error_code ec;
        // The pending flag is cleared when reading or writing fails, so a wizard file left from an
        // earlier motor is not taken for this one. The atomic write leaves either the old file or
        // the complete new one.
        if (!bytes || !platform::files::writeFileAtomic(wizardFile, *bytes, ec)) {
            app->m_bWizardFilePending = false;
            AfxMessageBox(FormatText(TranslateString("The file %s could not be written."),
                                     {QString::fromStdString(wizardFile.string())}),
                          MB_OK | MB_ICONERROR);
            return false;
        }
        GetMainFrame()->m_bUnlockBeforeDownload = true;
        // The flag is set after the file has been written, so it does not announce a file that is
        // not there.
        app->m_bWizardFilePending = true;
        const MotorFilePn190 pn190 = ReadMotorFilePn190(file);
        // The motor's Pn190 is merged into the value already in the map instead of replacing it. A
        // motor file without one leaves the map as it is.
        if (!pn190.value.isEmpty()) map["Pn190"] = MergePn190(map.value("Pn190"), pn190.value);
    }
    // This is the same condition under which UpdateMotorButtons opens the pitch field. A linear
    // motor without a serial encoder gets neither a wizard file nor a Pn280 from here.
    if (serial && linear) map["Pn280"] = QString::number(m_nScalePitch);
    return true;
}

// --- Motor files --------------------------------------------------------------------------

bool CPageMotorSelect::IsSerialMotor(const QString& model, const QString& series) const {
    return IsSerialMotorFile(MotorFile(model, series));
}

bool CPageMotorSelect::IsLinearMotor(const QString& model, const QString& series) const {
    return IsLinearMotorFile(MotorFile(model, series));
}

fs::path CPageMotorSelect::MotorFile(const QString& model, const QString& series) const {
    // The methods of this page take the model first, while MotorFilePath takes the series first.
    // Both are strings, so the compiler would not notice a swap.
    return MotorFilePath(GetPVLApp()->m_szAppDir, series, model);
}

QString CPageMotorSelect::SelectedSeries() const {
    return Selected(m_lbSeries);
}

QString CPageMotorSelect::SelectedModel() const {
    return Selected(m_lbModels);
}

bool CPageMotorSelect::HasSelection() const {
    // Both names are needed because models can be listed while no series is selected.
    return !SelectedModel().isEmpty() && !SelectedSeries().isEmpty() && m_lbSeries->count() > 0;
}

bool CPageMotorSelect::CheckSelectedFile() const {
    const QString path = QString::fromStdString(MotorFile(SelectedModel(), SelectedSeries()).string());
    // A file in use is refused before its content is examined. Callers make sure of a selection
    // first, since the path is built from both selected names.
    if (IsFileInUse(path, true)) return false;
    if (IsWholeMotorFile(platform::files::toPath(path.toStdString()))) return true;
    AfxMessageBox(
        FormatText(TranslateString("The motor file %s is damaged or cut short.\nThe motor cannot be used."),
                   {path}),
        MB_OK | MB_ICONERROR);
    return false;
}
