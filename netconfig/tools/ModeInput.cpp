/*
 * Drives the dialog from two asynchronous sources: mode reports, whose static callback finds the
 * dialog by window handle, and command replies, which come through the callback helper.
 * OnInitDialog subscribes to the reports, and OnModeReport refreshes the status, the radio buttons
 * and the Create IO button from each one. Set compares the selected mode with the last reported
 * one and, once the user confirms, sends a request whose outcome arrives as another report.
 * m_bBusy covers the wait for a report and holds back further mode requests. Close ends the
 * subscription and cancels the helper before it ends the dialog.
 */
#include "tools/ModeInput.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <array>

#include "common/config/ConfigString.h"
#include "framework/automation/ControlHost.h"
#include "framework/dialogs/DataExchange.h"
#include "framework/dialogs/MessageBox.h"
#include "plc/CallbackHelper.h"
#include "plc/CommandCodes.h"
#include "plc/DeviceTypes.h"
#include "plc/ParameterBlock.h"
#include "plc/ReplyTo.h"
#include "tools/MiddlewareControls.h"
#include "tools/ToolIds.h"

namespace {

constexpr uint16_t kCmdCreateIoTable = 87;
constexpr uint16_t kStructIoTable = 101;
constexpr uint16_t kIoTableLength = 36;
// The lowest and highest mode numbers. A reported mode above kDebug counts as a failure, and the
// tables in RequestMode are indexed by the numbers 0 to 3.
constexpr int kProgram = 0;
constexpr int kDebug = 3;

}  // namespace

CModeInput::CModeInput(QWidget* pParent)
    : CDialog(IDD_MODE_INPUT, pParent), m_pHelper(new CCallbackHelper(this, &CModeInput::PLCCommandHelper)) {
    setWindowTitle(tr("PLC Set Mode"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const auto field = [this](int nID) {
        auto* label = new QLabel(this);
        SetDlgCtrlID(label, nID);
        return label;
    };
    form->addRow(tr("PLC Model:"), field(IDC_MODE_MODEL));
    form->addRow(tr("Node:"), field(IDC_MODE_NODE));
    layout->addLayout(form);

    auto* modes = new QGroupBox(tr("Mode"), this);
    auto* modeLayout = new QVBoxLayout(modes);
    auto* group = new QButtonGroup(this);
    // Each row's position equals its mode number, which is also the button's id in the group.
    // RequestMode keeps its focus and status tables in the same order, so a change here has to be
    // matched there.
    const struct {
        int mode;
        int id;
        const char* text;
    } radios[] = {{kProgram, IDC_MODE_PROGRAM, "&Program"},
                  {1, IDC_MODE_RUN, "&Run"},
                  {2, IDC_MODE_MONITOR, "&Monitor"},
                  {kDebug, IDC_MODE_DEBUG, "&Debug"}};
    for (const auto& r : radios) {
        auto* radio = new QRadioButton(tr(r.text), modes);
        SetDlgCtrlID(radio, r.id);
        group->addButton(radio, r.mode);
        modeLayout->addWidget(radio);
    }
    layout->addWidget(modes);

    auto* status = new QFormLayout;
    status->addRow(tr("Status:"), field(IDC_MODE_STATUS));
    layout->addLayout(status);

    auto* buttons = new QDialogButtonBox(this);
    // The Close button carries IDOK but runs OnCancel; OnOK and OnCancel do the same thing, so
    // either route ends in Close.
    const struct {
        int id;
        const char* text;
        void (CModeInput::*handler)();
    } actions[] = {{IDC_MODE_SET, "&Set", &CModeInput::OnSet},
                   {IDC_MODE_CREATE_IO, "Create &IO", &CModeInput::OnCreateIo},
                   {IDC_MODE_ERROR, "&Error", &CModeInput::OnError},
                   {IDOK, "Close", &CModeInput::OnCancel}};
    for (const auto& a : actions) {
        QPushButton* button = buttons->addButton(tr(a.text), QDialogButtonBox::ActionRole);
        SetDlgCtrlID(button, a.id);
        // The handler is copied into the lambda because the actions table is gone by the time a
        // button is clicked.
        connect(button, &QPushButton::clicked, this, [this, handler = a.handler] { (this->*handler)(); });
    }
    layout->addWidget(buttons);
}

// Covers a dialog destroyed without Close having run. After Close, m_bSubscribed is false, so the
// subscription is not ended twice.
CModeInput::~CModeInput() {
    if (m_bSubscribed) RLYGetPLCMode(m_hPLC, nullptr, &CModeInput::GetPLCModeHelper, 0);
    CCallbackHelper::Cancel(m_pHelper);
}

bool CModeInput::OnInitDialog() {
    static_cast<QLabel*>(GetDlgItem(IDC_MODE_MODEL))->setText(QString::fromStdString(m_strModel));
    static_cast<QLabel*>(GetDlgItem(IDC_MODE_NODE))->setText(QString::number(m_nNode));
    UpdateCreateIo();
    // Debug can be picked only on devices that have it; OnSet checks the device again before it
    // sends the request.
    GetDlgItem(IDC_MODE_DEBUG)->setEnabled(HasDebugMode(DeviceCode()));

    m_bBusy = true;
    const RLYRESULT result = RLYGetPLCMode(m_hPLC, &m_dwMode, &CModeInput::GetPLCModeHelper,
                                           reinterpret_cast<intptr_t>(GetSafeHwnd()));
    // While the subscription holds, busy stays set until the first report, so Set sends nothing
    // before the current mode is known. If subscribing failed, busy is dropped at once, as
    // otherwise Set would stay blocked for good.
    m_bSubscribed = RLY_CODE(result) == 0;
    m_bBusy = m_bSubscribed;  // no report comes without a subscription
    SetStatus(m_bSubscribed ? tr("Waiting for response...") : tr("Failed to get PLC Mode"));

    m_pErrorCtrl = std::make_unique<CControlHost>();
    m_pErrorCtrl->Create(mwcontrols::errorstatus::kClassId, this, IDC_MODE_ERROR_CTRL);
    m_pErrorCtrl->Activate();
    m_nErrorResult = 0;
    return CDialog::OnInitDialog();
}

void CModeInput::DoDataExchange(CDataExchange* pDX) {
    DDX_Radio(pDX, IDC_MODE_PROGRAM, m_nMode);
}

int CModeInput::DeviceCode() const {
    return DeviceTypeCode(DeviceOfModel(m_strModel));
}

void CModeInput::SetStatus(const QString& text) {
    m_strStatus = text;
    static_cast<QLabel*>(GetDlgItem(IDC_MODE_STATUS))->setText(text);
}

void CModeInput::EnableCreateIo(bool enable) {
    GetDlgItem(IDC_MODE_CREATE_IO)->setEnabled(enable);
}

// The I/O table control knows the devices it serves; without it, only the
// PLCs with a fixed I/O table go without.
void CModeInput::UpdateCreateIo() {
    if (!m_pIoTable) {
        EnableCreateIo(!HasFixedIoTable(DeviceCode()));
        return;
    }
    // A model without a device name of its own is passed on under its model name, so the DEV entry
    // is filled either way.
    std::string device = DeviceOfModel(m_strModel);
    if (device.empty()) device = m_strModel;
    const std::string config = rly::SetConfigEntryString(std::string(), "DEV", "DEV", device.c_str());
    EnableCreateIo(m_pIoTable->InvokeBool(mwcontrols::iotable::kServes, {int16_t(0), config}));
}

// The handle is looked up anew for each report. The cast gives null when no window has that handle
// or when it belongs to another kind of window, and the report is then dropped.
void CModeInput::GetPLCModeHelper(uint16_t, uint32_t dwMode, intptr_t lParam) {
    if (auto* dlg = dynamic_cast<CModeInput*>(CWnd::FromHandle(reinterpret_cast<HWND>(lParam))))
        dlg->OnModeReport(dwMode);
}

// The low 16 bits hold the mode and the high 16 bits an error indication. For example, 0x00010002
// selects Monitor and reports PLC errors, while 0x0000FFFF is above kDebug, so it sets the mode to
// -1 and shows a failure.
void CModeInput::OnModeReport(uint32_t dwMode) {
    m_bBusy = false;
    m_dwMode = dwMode;
    const uint32_t mode = dwMode & 0xFFFF;
    if (mode <= kDebug) {
        m_nMode = static_cast<int>(mode);
        SetStatus(dwMode >> 16 == 0 ? tr("Mode command complete.")
                                    : tr("Mode command complete. The PLC has error(s)."));
    } else {
        m_nMode = -1;
        SetStatus(tr("Mode command failure."));
    }
    // The reported mode becomes the baseline that OnSet compares with and that RequestMode
    // restores when the user declines.
    m_nShownMode = m_nMode;
    UpdateCreateIo();
    UpdateData(false);
}

// Create IO is disabled first and stays so while a mode change is pending; the next report sets it
// again through UpdateCreateIo. If the selection equals the reported mode, nothing is sent, and
// the button comes back only in program mode on a PLC without a fixed I/O table.
void CModeInput::OnSet() {
    EnableCreateIo(false);
    UpdateData(true);
    if (m_nMode == m_nShownMode) {
        EnableCreateIo(m_nMode == kProgram && !HasFixedIoTable(DeviceCode()));
    } else if (m_nMode == kDebug) {
        if (HasDebugMode(DeviceCode()))
            RequestMode(kDebug);
        else
            AfxMessageBox(tr("PLC does not support 'debug' mode"), MB_ICONERROR, IDD_MODE_INPUT);
    } else if (m_nMode >= kProgram) {
        RequestMode(m_nMode);
    }
    UpdateData(false);
}

// Expects a mode from 0 to 3, since it indexes the request texts. A successful call only means
// that the request is on its way: busy stays set until OnModeReport clears it.
void CModeInput::RequestMode(int mode) {
    if (m_bBusy) return;
    const int answer = MessageBox(tr("Are you sure that you want to change the PLC mode?"),
                                  tr("QF-Net PLC Network Configuration Tool"), MB_ICONQUESTION | MB_YESNO);
    if (answer != IDYES) {
        m_nMode = m_nShownMode;
        UpdateData(false);
        // The shown mode is -1 before the first report and after a failed one; without this test
        // it would index in front of the array.
        if (m_nShownMode >= kProgram) {
            static constexpr std::array kRadios{IDC_MODE_PROGRAM, IDC_MODE_RUN, IDC_MODE_MONITOR,
                                                IDC_MODE_DEBUG};
            GetDlgItem(kRadios[m_nShownMode])->setFocus();
        }
        EnableCreateIo(true);
        return;
    }
    static const char* const kRequests[] = {
        "Request sent for 'stop' mode ...", "Request sent for 'run' mode ...",
        "Request sent for 'monitor' mode  ...", "Request sent for 'debug' mode ..."};
    m_bBusy = true;
    SetStatus(tr(kRequests[mode]));
    const RLYRESULT result = RLYSetPLCMode(m_hPLC, static_cast<uint16_t>(mode));
    if (result & kErrorBit) {
        // Nothing is on its way: the mode did not change, so no report comes
        // to end the wait, and the user may ask again.
        m_bBusy = false;
        // m_nShownMode still holds the old mode, so pressing Set again with the same selection
        // asks once more instead of being taken for no change.
        SetStatus(RLY_CODE(result) == RLY_E_LOCKED ? tr("Download Failed: PLC locked")
                                                   : tr("Failed to set PLC mode"));
    }
}

void CModeInput::OnCreateIo() {
    if (!IsIOTablePLC(DeviceTypeCode(DeviceOfModel(m_strModel)))) return;
    if (MessageBox(tr("Are you sure that you want to create the I/O table ?"), tr("Warning"),
                   MB_ICONQUESTION | MB_YESNO) != IDYES)
        return;
    CParameterBlock block;
    auto* data = static_cast<uint8_t*>(block.Create(kStructIoTable, kIoTableLength));
    // Starting from the error bit makes a block that could not be created end in the same failure
    // message as a command that could not be sent.
    RLYRESULT result = kErrorBit;
    if (data) {
        data[0] = 1;
        result = m_pHelper->SendCommand(m_hPLC, kCmdCreateIoTable, block.Block());
    }
    SetStatus(result & kErrorBit ? tr("The command failed") : tr("Creating I/O table ..."));
}

// A static function, as the helper takes a plain callback; ReplyTo passes the reply on to OnReply
// of the dialog concerned.
int32_t CModeInput::PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult,
                                     intptr_t lParam) {
    return ReplyTo<&CModeInput::OnReply>(hPLC, wCommand, pResults, wResult, lParam);
}

// Ends what OnCreateIo began, replacing its "Creating" status with the outcome. The error bit is
// tested first, and the code then tells a locked PLC from other failures.
int32_t CModeInput::OnReply(uint16_t wCommand, void*, uint16_t wResult) {
    if (wCommand != kCmdCreateIoTable) {
        GetDlgItem(IDC_MODE_ERROR)->setEnabled(true);
        SetStatus(tr("Response Received"));
        return 1;
    }
    if (!(wResult & kErrorBit))
        SetStatus(tr("I/O table creation complete"));
    else if (RLY_CODE(wResult) == RLY_E_LOCKED)
        SetStatus(tr("Download Failed: PLC locked"));
    else
        SetStatus(tr("Failed to create the I/O table"));
    return 1;
}

void CModeInput::OnError() {
    // The empty string stands for no configuration, so the display is opened by the PLC handle
    // alone. The result is kept for GetErrorResult.
    m_nErrorResult = m_pErrorCtrl->InvokeBool(
        mwcontrols::errorstatus::kOpen,
        {static_cast<int16_t>(m_hPLC), std::string(), mwcontrols::errorstatus::kOpenFlags});
}

void CModeInput::OnOK() {
    Close();
}

void CModeInput::OnCancel() {
    Close();
}

// The error display closes, and the mode reports end, with the dialog.
void CModeInput::Close() {
    // Both close handlers end here, so a second call must do nothing; a null helper marks the
    // first as done. The unsubscribing call passes the same window handle as the subscribing one,
    // and so has to come while the window still exists.
    if (!m_pHelper) return;  // closed already
    if (m_pErrorCtrl) m_pErrorCtrl->InvokeBool(mwcontrols::errorstatus::kClose);
    if (m_bSubscribed)
        RLYGetPLCMode(m_hPLC, nullptr, &CModeInput::GetPLCModeHelper,
                      reinterpret_cast<intptr_t>(GetSafeHwnd()));
    m_bSubscribed = false;
    CCallbackHelper::Cancel(m_pHelper);
    EndDialog(IDOK);
}
