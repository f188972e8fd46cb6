/*
 * Reads a unit's status, errors and error log from the PLC, shows them and saves them as CSV.
 * OnInitDialog sends up to three commands in a row; each reply reaches OnReply by way of the
 * static PLCCommandHelper and is sorted by the type of its first sub-block. The decoded texts
 * gather in m_strStatus, m_strErrors and m_strLog, from which ShowValues fills the text boxes and
 * CsvBytes builds the file. The log list is the exception: DecodeErrorLog fills it directly. The
 * wait cursor covers the time up to the first reply.
 */
#include "tools/UnitStatus.h"

#include <QApplication>
#include <QDate>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextBlock>
#include <QTextLayout>
#include <QTime>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <system_error>

#include "framework/dialogs/FileDialog.h"
#include "platform/files/Files.h"
#include "plc/CallbackHelper.h"
#include "plc/CommandCodes.h"
#include "plc/DeviceTypes.h"
#include "plc/ParameterBlock.h"
#include "plc/ReplyTo.h"
#include "plc/UnitErrorCodes.h"
#include "plc/UnitStatusText.h"
#include "support/AppServices.h"
#include "tools/ToolIds.h"

namespace {

constexpr uint16_t kCmdStatus = 19;
constexpr uint16_t kCmdClearLog = 61;
constexpr uint16_t kCmdReadLog = 62;
constexpr uint16_t kCmdDataLinkStatus = 104;
// The types of a reply's first sub-block, by which OnReply chooses what to do with it.
constexpr uint16_t kStructNoStatus = 901;
constexpr uint16_t kStructStatus = 226;
constexpr uint16_t kStructErrorLog = 453;
constexpr uint16_t kTheUnit = 17;
// An error log block starts with three words (capacity, records stored, records in this block);
// the records follow, 18 bytes apart, of which the first 16 are read.
constexpr std::size_t kRecordsAt = 6;
constexpr std::size_t kErrorRecordSize = 18;
constexpr int kYearBase = 2000;
// The text boxes' tab stops, in dialog units (quarters of the font's
// average letter width).
constexpr int kTabStops[] = {8, 150};

// The result is cut at 511 characters, so long texts are joined with + instead, as in CsvBytes.
// The arguments go to snprintf as they are: pass c_str(), not a std::string.
std::string Format(const char* format, auto... values) {
    char text[512];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// A dialog unit across, in pixels of the box's font.
qreal DialogUnit(const QFontMetrics& metrics) {
    // Upper and lower case together make 52 letters. If they span 364 pixels, the average is 7 and
    // a unit 1.75 pixels, which puts the tab stops 8 and 150 at 14 and 262.5 pixels.
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return metrics.horizontalAdvance(letters) / qreal(letters.size()) / 4;
}

QPlainTextEdit* TextBox(QWidget* parent, int nID) {
    auto* box = new QPlainTextEdit(parent);
    box->setReadOnly(true);
    const qreal unit = DialogUnit(box->fontMetrics());
    QTextOption option = box->document()->defaultTextOption();
    QList<QTextOption::Tab> tabs;
    for (int stop : kTabStops) tabs.append(QTextOption::Tab(stop * unit, QTextOption::LeftTab));
    option.setTabs(tabs);
    // For tabs beyond the last explicit stop Qt uses this even distance, 142 units.
    option.setTabStopDistance((kTabStops[1] - kTabStops[0]) * unit);
    box->document()->setDefaultTextOption(option);
    CWnd::SetDlgCtrlID(box, nID);
    return box;
}

// The box as wide as its longest line: each label reads whole before the
// tab stop of its value, and no line wraps.
void FitToLines(QPlainTextEdit* box) {
    const QTextDocument* document = box->document();
    QTextOption option = document->defaultTextOption();
    // Without wrapping, the one createLine below takes in the whole text of a block, so its
    // natural width is that of the full line. The option also carries the tab stops, which count
    // in that width.
    option.setWrapMode(QTextOption::NoWrap);
    qreal widest = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QTextLayout layout(block.text(), document->defaultFont());
        layout.setTextOption(option);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        if (line.isValid()) widest = std::max(widest, line.naturalTextWidth());
    }
    // Room on both sides for margin and frame, and once for the vertical scroll bar. A widest line
    // of 300.2 with a margin of 4, a frame of 1 and a bar of 16 gives 301 + 10 + 16 = 327 pixels.
    const int frame = 2 * (qRound(document->documentMargin()) + box->frameWidth());
    const int scrollBar = box->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, box);
    box->setMinimumWidth(static_cast<int>(std::ceil(widest)) + frame + scrollBar);
}

}  // namespace

// Builds the widgets alone. The title and the error code table depend on m_strNetwork, so they
// wait for OnInitDialog, and the opener has to set the connection's values before that.
CUnitStatus::CUnitStatus(QWidget* pParent)
    : CDialog(IDD_UNIT_STATUS, pParent),
      m_pHelper(new CCallbackHelper(this, &CUnitStatus::PLCCommandHelper)) {
    auto* grid = new QGridLayout(this);
    auto* node = new QLabel(this);
    SetDlgCtrlID(node, IDC_UNIT_NODE);
    grid->addWidget(new QLabel(tr("Node:"), this), 0, 0);
    grid->addWidget(node, 0, 1);
    auto* read = new QLabel(this);
    SetDlgCtrlID(read, IDC_UNIT_READ_TIME);
    grid->addWidget(read, 0, 2);
    grid->addWidget(new QLabel(tr("Status/Statistics"), this), 1, 0);
    m_pStatusText = TextBox(this, IDC_UNIT_STATUS_TEXT);
    grid->addWidget(m_pStatusText, 2, 0, 1, 2);
    grid->addWidget(new QLabel(tr("Errors"), this), 1, 2);
    m_pErrorsText = TextBox(this, IDC_UNIT_ERRORS_TEXT);
    grid->addWidget(m_pErrorsText, 2, 2, 1, 2);
    grid->addWidget(new QLabel(tr("Error Log"), this), 3, 0);
    auto* full = new QLabel(this);
    SetDlgCtrlID(full, IDC_UNIT_LOG_FULL);
    auto* records = new QLabel(this);
    SetDlgCtrlID(records, IDC_UNIT_LOG_RECORDS);
    grid->addWidget(new QLabel(tr("Full:"), this), 3, 1);
    grid->addWidget(full, 3, 2);
    grid->addWidget(new QLabel(tr("Records:"), this), 3, 3);
    grid->addWidget(records, 3, 4);
    m_pList = new QTreeWidget(this);
    m_pList->setRootIsDecorated(false);
    SetDlgCtrlID(m_pList, IDC_UNIT_LOG_LIST);
    grid->addWidget(m_pList, 4, 0, 1, 5);
    auto* buttons = new QDialogButtonBox(this);
    m_pClearLog = buttons->addButton(tr("Clear &Log"), QDialogButtonBox::ActionRole);
    QPushButton* save = buttons->addButton(tr("&Save"), QDialogButtonBox::ActionRole);
    QPushButton* close = buttons->addButton(tr("Close"), QDialogButtonBox::RejectRole);
    SetDlgCtrlID(m_pClearLog, IDC_UNIT_CLEAR_LOG);
    SetDlgCtrlID(save, IDC_UNIT_SAVE);
    // Close has the id IDOK but runs OnCancel, so the wait ends and the helper is cancelled.
    SetDlgCtrlID(close, IDOK);
    grid->addWidget(buttons, 5, 0, 1, 5);
    connect(m_pClearLog, &QPushButton::clicked, this, [this] { OnClearLog(); });
    connect(save, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(close, &QPushButton::clicked, this, [this] { OnCancel(); });
}

// Gives back the wait cursor if it is still set, then cancels the helper, which holds this
// dialog's pointer.
CUnitStatus::~CUnitStatus() {
    EndWait();
    CCallbackHelper::Cancel(m_pHelper);
}

bool CUnitStatus::OnInitDialog() {
    m_pCodes = CUnitErrorCodes::ForNetwork(m_strNetwork);
    const IAppServices* app = AppServices();
    // Without application services the name is empty and the title shows empty brackets.
    const std::string name = app ? NetworkDescription(app->GetNetworkTypes(), m_strNetwork) : std::string();
    setWindowTitle(tr("PLC Unit Status [%1]").arg(QString::fromStdString(name)));
    m_bWaiting = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The log is asked for only when the PLC connection accepts the read command; a code other
    // than 0 skips it.
    if (RLY_CODE(RLYValidateCommand(m_hPLC, kCmdReadLog, nullptr, 0)) != 0)
        m_pClearLog->setEnabled(false);
    else
        Send(kCmdReadLog);
    if (IsDataLinkNetwork(m_strNetwork)) Send(kCmdDataLinkStatus);
    Send(kCmdStatus);
    const QLocale locale = QLocale::system();
    // The time the commands were sent, not that of the replies. The same text goes into the saved
    // file.
    m_strReadTime = (locale.toString(QDate::currentDate(), "dd'/'MM'/'yy") + " " +
                     locale.toString(QTime::currentTime(), "HH:mm:ss"))
                        .toStdString();
    CDialog::OnInitDialog();
    // Shows the node and the read time at once; the replies bring the rest and call ShowValues
    // again.
    ShowValues();
    return true;
}

// Each command of this dialog, clearing the log included, takes the same one-word parameter. When
// the block cannot be created, nothing is sent.
void CUnitStatus::Send(uint16_t wCommand) {
    CParameterBlock block;
    auto* data = static_cast<uint16_t*>(block.Create(kStructParameter, sizeof(uint16_t)));
    if (!data) return;
    *data = kTheUnit;
    m_pHelper->SendCommand(m_hPLC, wCommand, block.Block());
}

// Restores the cursor once for the one time it was set; later calls, as from the second and third
// reply, do nothing.
void CUnitStatus::EndWait() {
    if (!m_bWaiting) return;
    m_bWaiting = false;
    QApplication::restoreOverrideCursor();
}

// Copies the members to the widgets, so change the members first. The boxes are measured after
// their text is set, because their minimum width follows the longest line.
void CUnitStatus::ShowValues() {
    static_cast<QLabel*>(GetDlgItem(IDC_UNIT_NODE))->setText(QString::number(m_nNode));
    static_cast<QLabel*>(GetDlgItem(IDC_UNIT_READ_TIME))->setText(QString::fromStdString(m_strReadTime));
    static_cast<QLabel*>(GetDlgItem(IDC_UNIT_LOG_FULL))->setText(m_strFull);
    static_cast<QLabel*>(GetDlgItem(IDC_UNIT_LOG_RECORDS))->setText(QString::number(m_nRecords));
    m_pStatusText->setPlainText(QString::fromStdString(m_strStatus));
    m_pErrorsText->setPlainText(QString::fromStdString(m_strErrors));
    FitToLines(m_pStatusText);
    FitToLines(m_pErrorsText);
}

int32_t CUnitStatus::PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult,
                                      intptr_t lParam) {
    return ReplyTo<&CUnitStatus::OnReply>(hPLC, wCommand, pResults, wResult, lParam);
}

int32_t CUnitStatus::OnReply(uint16_t wCommand, void* pResults, uint16_t wResult) {
    m_pClearLog->setEnabled(true);
    // A clear reply is dealt with first and then goes on through the common path; if it has no
    // readable block, it ends at the test below.
    if (wCommand == kCmdClearLog) OnClearReply(wResult);
    const auto reply = CReplyBlock::Read(pResults);
    const auto first = reply ? reply->Sub(0) : std::nullopt;
    if (!first) {
        EndWait();
        return 1;
    }
    // The first reply with a block empties all three texts, so that the replies after it add to a
    // fresh set instead of wiping what the one before has brought.
    if (m_bFirstReply) {
        m_strStatus.clear();
        m_strErrors.clear();
        m_strLog.clear();
        m_bFirstReply = false;
    }
    // The decoder starts from the texts the earlier replies left, and what it leaves is stored
    // back below. An error log reply does not touch them, so they go back unchanged.
    UnitStatusTexts texts{m_strStatus, m_strErrors};
    if (first->type == kStructNoStatus) {
        texts.status = texts.errors = "N/A";
    } else if (first->type == kStructErrorLog) {
        // A block of type kStructStatus is taken even when the decoder returns false, and the
        // values are shown again. An undecoded block of another type changes nothing.
        DecodeErrorLog(*first);
    } else if (!DecodeUnitStatus(*first, m_nDevice, m_nSubCode, texts) && first->type != kStructStatus) {
        EndWait();
        return 1;
    }
    m_strStatus = texts.status;
    m_strErrors = texts.errors;
    EndWait();
    ShowValues();
    return 1;
}

// Only code 0 empties the log text and the list. In the other cases both stay, and the message
// tells the user which condition stands in the way.
void CUnitStatus::OnClearReply(uint16_t wResult) {
    switch (RLY_CODE(wResult)) {
        case 0:
            m_strLog.clear();
            m_pList->clear();
            ShowValues();
            return;
        case RLY_E_LOCKED:
            MessageBox(tr("Failed to get the Access Right to clear the Error Log.\nCheck the Access Right."),
                       QString(), MB_ICONERROR);
            return;
        case RLY_E_NO_PERMISSION:
            MessageBox(tr("Invalid Error Log storage function to clear the Error Log.\nEnable the Error Log "
                          "storage function."),
                       QString(), MB_ICONERROR);
            return;
        default:
            MessageBox(tr("The Error Log failed to clear. \nSet plc to Program mode and try again."),
                       QString(), MB_ICONERROR);
    }
}

void CUnitStatus::DecodeErrorLog(const CReplyBlock::SubBlock& sub) {
    const uint16_t capacity = sub.Word(0).value_or(0);
    const uint16_t stored = sub.Word(2).value_or(0);
    m_nRecords = stored & 0xFF;
    // The test that the word exists matters: in a block too short for it, both values default to 0
    // and would compare as a full log.
    m_strFull = sub.Word(2) && stored == capacity ? tr("Yes") : tr("No");
    m_pList->clear();
    m_pList->setHeaderLabels({tr("Date"), tr("Time"), tr("Code"), tr("Detail")});
    const int widths[] = {80, 80, 80, 130};
    for (int c = 0; c < 4; ++c) m_pList->setColumnWidth(c, widths[c]);
    const int count = sub.Word(4).value_or(0);
    for (int i = 0; i < count; ++i) {
        // Record 2, the third, starts at 6 + 18 * 2 = 42, and its last word read is at 56.
        const std::size_t at = kRecordsAt + kErrorRecordSize * i;
        if (!sub.Word(at + 14)) break;  // a record cut off by the block's end
        // Reads without a check. That holds because the word at 14 has been found present and no
        // larger offset is used; a field further on would need a wider test above.
        const auto word = [&](std::size_t offset) { return static_cast<int>(*sub.Word(at + offset)); };
        const int code = word(0), detail = word(2);
        // The record holds the full year: 2031 is shown as 31.
        const std::string date = Format("%02d/%02d/%02d", word(10), word(12), word(14) - kYearBase);
        // Words that make no valid time give an empty text, as Qt formats an invalid QTime to
        // nothing.
        const std::string time =
            QLocale::system().toString(QTime(word(4), word(6), word(8)), "HH:mm:ss").toStdString();
        // With no code table for the network, the message is empty in the CSV row and shown as 0
        // in the list.
        const QString message = m_pCodes ? m_pCodes->Lookup(static_cast<uint16_t>(code)) : QString();
        // The CSV row has its own column order: message, code and detail, then date and time in
        // one field. Code 0x10B with detail 1 reads "010b / 0001".
        m_strLog += Format("\"%s\",\"%04x / %04x\",\" %s %s\"\r\n", message.toStdString().c_str(), code,
                           detail, date.c_str(), time.c_str());
        // Made with the list as parent, the item belongs to it and is deleted by the list's
        // clear().
        new QTreeWidgetItem(m_pList, {QString::fromStdString(date), QString::fromStdString(time),
                                      QString::fromStdString(Format("%04x / %04x", code, detail)),
                                      m_pCodes ? message : QString("0")});
    }
}

void CUnitStatus::OnClearLog() {
    // Off while the command is out; OnReply switches it on again. The log stays on show until the
    // reply reports success.
    m_pClearLog->setEnabled(false);
    Send(kCmdClearLog);
    ShowValues();
}

// Works from the stored texts, not from the widgets, so it gives what the replies so far have
// brought. Status and errors are plain text and pass through CsvOfText; m_strLog already consists
// of finished rows with their line ends and is added as it is.
std::string CUnitStatus::CsvBytes() const {
    std::string csv = Format("\"%s\",\"%d\"\r\n", "Node", m_nNode);
    csv += "\"Network Type\",\"" + CsvNetworkName(m_strNetwork) + "\"\r\n";
    csv += "\"Read Date\",\" " + m_strReadTime + "\"\r\n\r\n";
    csv += "\"[Status/Statistics]\"\r\n" + CsvOfText(m_strStatus) + "\r\n";
    csv += "\"[Errors]\"\r\n" + CsvOfText(m_strErrors) + "\r\n";
    csv += "\"[Error Log]\"\r\n" + m_strLog;
    return csv;
}

// Tells the user about a failure itself, so a caller such as OnSave needs no message of its own.
bool CUnitStatus::SaveTo(const QString& path) {
    std::error_code ec;
    if (platform::files::writeFileAtomic(path.toStdString(), CsvBytes(), ec)) return true;
    MessageBox(
        tr("Cannot create file at  %1 . This location may be write protected or the storage area may be "
           "full to capacity.")
            .arg(path),
        QString(), MB_ICONERROR);
    return false;
}

void CUnitStatus::OnSave() {
    CFileDialog dlg(false, "CSV", QString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST,
                    tr("Unit Status Files (*.CSV)|*.CSV||"), this);
    if (dlg.DoModal() == IDOK) SaveTo(dlg.GetPathName());
}

// Ends the wait and cancels the helper before the dialog closes, so that the cursor does not
// outlast the window.
void CUnitStatus::OnCancel() {
    EndWait();
    CCallbackHelper::Cancel(m_pHelper);
    CDialog::OnCancel();
}
