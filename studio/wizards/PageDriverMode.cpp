/*
 * Lets the user choose control method, axis address, motor direction, commutation and serial link,
 * and stores the choices as single digits of Pn parameters. OnInitDialog fills the lists and
 * decodes the digits; ShowControlMethod adapts texts and enabled state when the page appears or
 * the method changes; ApplyToMap encodes the choices again. Radio and check box choices sit in
 * members and pass through UpdateData, while the lists are read directly through SelectedData.
 * Decoding and encoding mirror each other and have to be changed together.
 */
#include "studio/wizards/PageDriverMode.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "framework/dialogs/DataExchange.h"
#include "studio/app/MainFrame.h"
#include "studio/support/Conversions.h"
#include "studio/support/DriveModes.h"
#include "studio/support/Translate.h"
#include "studio/wizards/WizSheet.h"
#include "studio/wizards/WizardControls.h"
#include "studio/wizards/WizardResource.h"

namespace {

// For catalogs before this build the link controls are disabled, and ApplyToMap leaves Pn2F0 and
// Pn2F1 alone.
constexpr int kFirstCompoWayFBuild = 320;
constexpr int kDefaultBaudCode = 6;  // 9600
// Codes 0 to 2 have no entry in the list; OnInitDialog shows the default for them.
constexpr int kLowestBaudCode = 3;

// The value of a character as a decimal digit, 0 for any other.
int DecimalValue(QChar c) {
    return c.isDigit() ? c.digitValue() : 0;
}

QChar FirstChar(const QString& text) {
    return text.isEmpty() ? QChar('0') : text[0];
}

QComboBox* DropList(QWidget* parent, int nID) {
    auto* combo = new QComboBox(parent);
    CWnd::SetDlgCtrlID(combo, nID);
    return combo;
}

}  // namespace

CPageDriverMode::CPageDriverMode()
    : CPropertyPage(IDD_WIZ_DRIVER_MODE),
      m_cbNodeNumber(DropList(this, IDC_BS_NODE_NUMBER)),
      m_cbBaudRate(DropList(this, IDC_BS_BAUD_RATE)),
      m_cbAxisAddress(DropList(this, IDC_BS_AXIS_ADDRESS)),
      m_cbControlMethod(DropList(this, IDC_BS_CONTROL_METHOD)),
      m_stExplanation(StaticText(this, QString(), IDC_BS_EXPLANATION)),
      m_grpCommutation(GroupBox(this, "Commutation setting", IDC_BS_COMMUTATION_GROUP)),
      m_grpIOBoard(GroupBox(this, "I/O Option Board Setting", IDC_BS_IO_GROUP)) {
    QGroupBox* method = GroupBox(this, "Select Control Method");
    GroupLayout(method)->addWidget(m_cbControlMethod);
    GroupLayout(method)->addWidget(m_stExplanation);

    QGroupBox* compoWayF = GroupBox(this, "CompoWay/F Drive Setting");
    auto* useLink = new QCheckBox("Use CompoWay/F", compoWayF);
    SetDlgCtrlID(useLink, IDC_BS_USE_COMPOWAYF);
    m_chkCompoWayF = useLink;
    QGroupBox* node = GroupBox(compoWayF, "Node number");
    GroupLayout(node)->addWidget(m_cbNodeNumber);
    QGroupBox* baud = GroupBox(compoWayF, "Baud rate");
    GroupLayout(baud)->addWidget(m_cbBaudRate);
    auto* linkGrid = new QGridLayout;
    linkGrid->addWidget(useLink, 0, 0, 1, 2);
    linkGrid->addWidget(node, 1, 0);
    linkGrid->addWidget(baud, 1, 1);
    GroupLayout(compoWayF)->addLayout(linkGrid);

    QGroupBox* axis = GroupBox(this, "Axis address");
    axis->setAlignment(Qt::AlignHCenter);
    GroupLayout(axis)->addWidget(m_cbAxisAddress);

    QGroupBox* direction = GroupBox(this, "Set motor direction ");
    RadioGroup(this, GroupLayout(direction),
               {{IDC_BS_FORWARD, "Forward Direction"}, {IDC_BS_REVERSE, "Reverse Direction"}});
    RadioGroup(
        this, GroupLayout(m_grpCommutation),
        {{IDC_BS_SOFTWARE_COMMUTATION, "Software commutation ( Without sensors )"},
         {IDC_BS_SENSORS_UVW, "With commutation sensors ( U,V,W ) \n ( Applicable in specific models only )"},
         {IDC_BS_SENSORS_NOT_UVW,
          "With commutation sensors ( /U,/V,/W ) \n ( Applicable in specific models only )"}});
    RadioGroup(this, GroupLayout(static_cast<QGroupBox*>(m_grpIOBoard)),
               {{IDC_BS_DISABLE_IO, "Disable I/O"}, {IDC_BS_ENABLE_IO, "Enable I/O"}});
    // Hidden, yet m_nIOBoard still goes into Pn191 digit 3 through ApplyToMap.
    m_grpIOBoard->hide();

    auto* layout = new QGridLayout(this);
    layout->addWidget(method, 0, 0, 2, 1);
    layout->addWidget(compoWayF, 0, 1);
    layout->addWidget(axis, 1, 1);
    layout->addWidget(direction, 2, 0);
    layout->addWidget(m_grpCommutation, 2, 1);
    layout->addWidget(m_grpIOBoard, 3, 1);
    layout->addWidget(AffectedParameters(this, {"Pn000 : Function selection basic switches",
                                                "Pn190.2, Pn191.0 ,Pn2F0 , Pn2F1 : Commutation setting"}),
                      4, 0, 1, 2);

    connect(m_cbControlMethod, &QComboBox::currentIndexChanged, this, [this] { OnSelChangeControlMethod(); });
}

void CPageDriverMode::DoDataExchange(CDataExchange* pDX) {
    // Each ID is the first button of its group; the member holds the zero-based position of the
    // checked one, -1 for none.
    DDX_Radio(pDX, IDC_BS_FORWARD, m_nDirection);
    DDX_Radio(pDX, IDC_BS_DISABLE_IO, m_nIOBoard);
    DDX_Radio(pDX, IDC_BS_SOFTWARE_COMMUTATION, m_nCommutation);
    DDX_Check(pDX, IDC_BS_USE_COMPOWAYF, m_bUseCompoWayF);
}

int CPageDriverMode::SelectedData(const QComboBox* combo) const {
    // -1 stands for no selection; ApplyToMap tests for it before it writes a digit.
    return combo->currentIndex() < 0 ? -1 : combo->currentData().toInt();
}

bool CPageDriverMode::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    CWizSheet* sheet = CWizSheet::Of(*this);
    const ParamValueMap& map = CWizSheet::Map();
    {
        // Adding the first item selects it and would emit currentIndexChanged, running
        // ShowControlMethod while the lists are still being filled. Signals come back at the end
        // of this block.
        const QSignalBlocker blocker(m_cbControlMethod);
        m_cbControlMethod->addItem(TranslateString("Talvor Option Board"), CONTROL_OPTION_BOARD);
        m_cbControlMethod->addItem(TranslateString("Position Control (Pulse train)"), CONTROL_PULSE_TRAIN);
        m_cbControlMethod->addItem(TranslateString("Programming"), CONTROL_PROGRAMMING);
        for (int address = 0; address <= 15; ++address)
            m_cbAxisAddress->addItem(QString::number(address), address);
        for (int node = 0; node <= 99; ++node) m_cbNodeNumber->addItem(QString::number(node), node);
        // Codes run upward from 3 for 1200 baud: 16 x 600 = 9600 has code 6, 38400 has code 8, and
        // 57600, which is no doubling, follows as 9.
        int code = 3;
        for (int k = 2; k <= 64; k *= 2) m_cbBaudRate->addItem(QString::number(k * 600), code++);
        m_cbBaudRate->addItem("57600", code);

        // Both this result and the catalog build tested further down must allow the link controls;
        // the later test can only disable them.
        const bool middleware = GetMainFrame()->m_nNetInitResult == 0;
        for (QWidget* control :
             {m_chkCompoWayF, static_cast<QWidget*>(m_cbNodeNumber), static_cast<QWidget*>(m_cbBaudRate)})
            control->setEnabled(middleware);

        // Pn000 holds the direction in digit 0, the control method in digit 1 and the axis address
        // in digit 2.
        const QString pn000 = BitFieldValue(map, "Pn000");
        m_cbControlMethod->setCurrentIndex(
            CWizSheet::FindComboIndexByData(m_cbControlMethod, HexDigitValue(ParamDigit(pn000, 1))));
        m_cbAxisAddress->setCurrentIndex(
            CWizSheet::FindComboIndexByData(m_cbAxisAddress, HexDigitValue(ParamDigit(pn000, 2))));
    }
    m_nDirection = HexDigitValue(ParamDigit(BitFieldValue(map, "Pn000"), 0));

    if (CWizSheet::CatalogBuild() < kFirstCompoWayFBuild) {
        for (QWidget* control :
             {m_chkCompoWayF, static_cast<QWidget*>(m_cbNodeNumber), static_cast<QWidget*>(m_cbBaudRate)})
            control->setEnabled(false);
    } else {
        m_bUseCompoWayF = HexDigitValue(ParamDigit(BitFieldValue(map, "Pn2F0"), 0)) != 0;
        const QString pn2F1 = BitFieldValue(map, "Pn2F1");
        // With Pn2F1 = 0x0612 the last two characters give node 12, read as decimal, and digit 2
        // gives code 6, 9600 baud.
        m_cbNodeNumber->setCurrentIndex(
            CWizSheet::FindComboIndexByData(m_cbNodeNumber, LeadingInteger(pn2F1.right(2))));
        int baud = HexDigitValue(ParamDigit(pn2F1, 2));
        if (baud < kLowestBaudCode) baud = kDefaultBaudCode;
        m_cbBaudRate->setCurrentIndex(CWizSheet::FindComboIndexByData(m_cbBaudRate, baud));
    }

    if (!sheet->m_bSerialEncoder) {
        // Sensors are preselected only if Pn191 digit 0 is 1 and Pn190 digit 2 is 2 or 3, which
        // become button 1 or 2, the reverse of the + 1 in ApplyToMap. A linear motor must also
        // have 0 in Pn080 digit 0, the value ApplyToMap stores there with sensors. Otherwise
        // m_nCommutation stays as it was.
        const int a = DecimalValue(ParamDigit(BitFieldValue(map, "Pn191"), 0));
        const int b = DecimalValue(ParamDigit(BitFieldValue(map, "Pn190"), 2));
        const int c = DecimalValue(ParamDigit(BitFieldValue(map, "Pn080"), 0));
        const bool motorFits =
            sheet->m_nMotorType == MOTOR_ROTARY || (c == 0 && sheet->m_nMotorType == MOTOR_LINEAR);
        if (CWizSheet::ProjectState() == PROJECT_OPENED && a == 1 && (b == 2 || b == 3) && motorFits)
            m_nCommutation = b - 1;
    }
    UpdateData(false);
    return true;
}

bool CPageDriverMode::OnSetActive() {
    // Refreshed at each visit, since the encoder flag and the project state are kept outside this
    // page and may have changed meanwhile.
    ShowControlMethod();
    return CPropertyPage::OnSetActive();
}

void CPageDriverMode::ShowControlMethod() {
    CWizSheet* sheet = CWizSheet::Of(*this);
    const int method = SelectedData(m_cbControlMethod);
    // The option board takes every other setting itself: the wizard may end here.
    sheet->ShowPage("Basic Selection", "Basic control mode selection and communication setting.",
                    method == CONTROL_OPTION_BOARD);
    switch (method) {
        case CONTROL_PULSE_TRAIN:
            m_stExplanation->setText(TranslateString("Functions only as a Pulse-train follower."));
            break;
        case CONTROL_PROGRAMMING:
            m_stExplanation->setText(
                TranslateString("For executing an internal program or commands sent by a host."));
            break;
        case CONTROL_OPTION_BOARD:
            m_stExplanation->setText(
                TranslateString("Only when Talvor option board is connected.\nAll the drive settings are via "
                                "the Option Board "
                                "Interface."));
            break;
        default:
            break;
    }
    const int sensors = DecimalValue(ParamDigit(BitFieldValue(CWizSheet::Map(), "Pn191"), 0));
    // ApplyToMap skips the commutation choice under the same conditions; the two have to agree, or
    // a choice the user can make would be dropped.
    const bool fixed =
        sheet->m_bSerialEncoder || (CWizSheet::ProjectState() == PROJECT_OPENED && sensors > 1);
    m_grpCommutation->setEnabled(!fixed);
}

void CPageDriverMode::OnSelChangeControlMethod() {
    m_grpIOBoard->setEnabled(SelectedData(m_cbControlMethod) != CONTROL_OPTION_BOARD);
    ShowControlMethod();
}

LRESULT CPageDriverMode::OnWizardNext() {
    CWizSheet* sheet = CWizSheet::Of(*this);
    sheet->m_nControlMode = SelectedData(m_cbControlMethod);
    // Pulse-train control has no user units, profile or analog gains: the
    // wizard steps on from Analog Input, which lands on Pulse Train.
    if (sheet->m_nControlMode == CONTROL_PULSE_TRAIN && !sheet->SetActivePage(&sheet->m_pageAnalogInputs))
        return -1;
    return 0;
}

bool CPageDriverMode::OnWizardFinish() {
    // The choices made on this page count without leaving it.
    UpdateData(true);
    // Comes first: if the motor selection is refused, ApplyToMap has not run and the wizard stays
    // open.
    if (!CWizSheet::Of(*this)->m_pageMotorSelect.ApplyMotorSelection()) return false;
    ApplyToMap();
    return true;
}

// Works on copies of the parameter texts and replaces single digits, so that the other digits
// normally survive. Digits count from the right, digit 0 being the last character.
void CPageDriverMode::ApplyToMap() {
    CWizSheet* sheet = CWizSheet::Of(*this);
    ParamValueMap& map = CWizSheet::Map();
    const bool opened = CWizSheet::ProjectState() == PROJECT_OPENED;
    QString pn000 = BitFieldValue(map, "Pn000");
    QString pn191 = kZeroBitField;
    QString pn190 = kZeroBitField;
    QString pn080 = kZeroBitField;
    // With a serial encoder in an opened project the three parameters restart from 0x0000: the
    // copies keep their zero start, and only the I/O digit of Pn191 is set again below.
    if (sheet->m_bSerialEncoder && opened) {
        map["Pn191"] = map["Pn190"] = map["Pn080"] = kZeroBitField;
    } else {
        pn191 = BitFieldValue(map, "Pn191");
        pn190 = BitFieldValue(map, "Pn190");
        pn080 = BitFieldValue(map, "Pn080");
    }
    // A direction that matches neither button keeps the digit it had.
    if (m_nDirection >= 0) SetParamDigit(pn000, 0, FirstChar(QString::number(m_nDirection)));
    if (const int method = SelectedData(m_cbControlMethod); method >= 0) {
        // The control method decides the I/O setting: off for the option board, on for
        // programming. Pulse train keeps the value as it is.
        if (method == CONTROL_OPTION_BOARD) m_nIOBoard = 0;
        if (method == CONTROL_PROGRAMMING) m_nIOBoard = 1;
        SetParamDigit(pn000, 1, FirstChar(LongToHex(method)));
    }
    // Addresses 10 to 15 need a hexadecimal digit: 12 has to become C, where decimal text would
    // leave only its first character, 1.
    if (const int address = SelectedData(m_cbAxisAddress); address >= 0)
        SetParamDigit(pn000, 2, FirstChar(LongToHex(address)));
    map["Pn000"] = pn000;

    if (m_nIOBoard >= 0) SetParamDigit(pn191, 3, FirstChar(QString::number(m_nIOBoard)));
    if (!sheet->m_bSerialEncoder) {
        const int sensors = DecimalValue(ParamDigit(pn191, 0));
        // An opened project whose Pn191 digit 0 is above 1 keeps its commutation digits; the group
        // is disabled then.
        if (!(opened && sensors > 1)) {
            // Button 2 is stored as 3 in Pn190 digit 2. Without sensors the digits are reset only
            // in an opened project; otherwise they stay as read.
            if (m_nCommutation > 0) {
                SetParamDigit(pn191, 0, '1');
                SetParamDigit(pn190, 2, FirstChar(QString::number(m_nCommutation + 1)));
            } else if (opened) {
                SetParamDigit(pn191, 0, '0');
                SetParamDigit(pn190, 2, '1');
            }
            map["Pn190"] = pn190;
            if (sheet->m_nMotorType == MOTOR_LINEAR) {
                // Here 0 goes with sensors and 1 without, and OnInitDialog demands the 0 before it
                // preselects sensors for a linear motor.
                SetParamDigit(pn080, 0, m_nCommutation > 0 ? '0' : '1');
                map["Pn080"] = pn080;
            }
        }
    }
    // Stands outside the encoder branch because the I/O digit is stored with a serial encoder too.
    map["Pn191"] = pn191;

    if (CWizSheet::CatalogBuild() < kFirstCompoWayFBuild) return;
    QString pn2F0 = BitFieldValue(map, "Pn2F0");
    SetParamDigit(pn2F0, 0, m_bUseCompoWayF ? '1' : '0');
    map["Pn2F0"] = pn2F0;
    // A list without a selection keeps its digits.
    QString pn2F1 = BitFieldValue(map, "Pn2F1");
    if (const int baud = SelectedData(m_cbBaudRate); baud >= 0)
        SetParamDigit(pn2F1, 2, FirstChar(QString::number(baud)));
    if (const int node = SelectedData(m_cbNodeNumber); node >= 0) {
        // Padded to two characters: 7 becomes 07 and 42 stays 42, tens into digit 1 and units into
        // digit 0, as OnInitDialog reads them.
        const QString digits = ("00" + QString::number(node)).right(2);
        SetParamDigit(pn2F1, 1, digits[0]);
        SetParamDigit(pn2F1, 0, digits[1]);
    }
    map["Pn2F1"] = pn2F1;
}
