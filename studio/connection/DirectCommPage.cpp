/*
 * Edits the comma-separated PORT line of the direct configuration. The constructor makes the empty
 * lists, and OnInitDialog fills them and splits the line into the five member strings. Value joins
 * the shown choices again in the same field order, and both OnOK and OnMakeDefault store what it
 * returns, so OnInitDialog has to run before either of them.
 */
#include "studio/connection/DirectCommPage.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "studio/app/MainFrame.h"
#include "studio/connection/ConnectionResource.h"
#include "studio/link/QFServer.h"
#include "studio/support/ComboChoice.h"
#include "studio/support/Translate.h"

namespace {

constexpr int kLineFields = 5;

// The item data goes before the text because ShowOnly shows a translated text and keeps the
// configured one as data. The port and baud rate items carry no data, so their text is the value.
QString Choice(const QComboBox* list, const QString& read) {
    if (list->currentIndex() < 0) return read;
    const QVariant value = list->currentData();
    return value.isValid() ? value.toString() : list->currentText();
}

// The line's field, shown in the program's language.
void ShowOnly(QComboBox* list, const QString& text) {
    list->clear();
    // The second argument is what Choice writes back; without it a translated word would end up in
    // the configuration.
    list->addItem(TranslateString(text), text);
    list->setCurrentIndex(0);
    list->setEnabled(false);
}

}  // namespace

CDirectCommPage::CDirectCommPage() : CPropertyPage(IDD_DIRECT_COMM), m_pFields(new QFormLayout) {
    setWindowTitle("Communication");
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_pFields);
    m_cbPort = AddList(IDC_DIRECT_PORT, "Port Selection:");
    m_cbBaudRate = AddList(IDC_DIRECT_BAUD_RATE, "Baud Rate:");
    m_cbParity = AddList(IDC_DIRECT_PARITY, "Parity");
    m_cbDataBits = AddList(IDC_DIRECT_DATA_BITS, "Data bits:");
    m_cbStopBits = AddList(IDC_DIRECT_STOP_BITS, "Stop bits:");
    auto* makeDefault = new QPushButton("Make default", this);
    SetDlgCtrlID(makeDefault, IDC_MAKE_DEFAULT);
    layout->addWidget(makeDefault, 0, Qt::AlignRight);
    connect(makeDefault, &QPushButton::clicked, this, [this] { OnMakeDefault(); });
}

QComboBox* CDirectCommPage::AddList(int nID, const char* label) {
    auto* list = new QComboBox(this);
    SetDlgCtrlID(list, nID);
    m_pFields->addRow(new QLabel(label, this), list);
    return list;
}

bool CDirectCommPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    QStringList ports;
    GetMainFrame()->GetSerialPorts(ports);
    ports.sort(Qt::CaseInsensitive);
    m_cbPort->addItems(ports);
    // Doubling the factor from 2 to 64 gives 1200, 2400 and so on to 38400. 57600 is 600 times 96,
    // which no doubling reaches, so it is added by itself.
    for (int factor = 2; factor <= 64; factor *= 2) m_cbBaudRate->addItem(QString::number(600 * factor));
    m_cbBaudRate->addItem("57600");

    const CQFServer& server = GetMainFrame()->m_qfServer;
    QString line;
    CQFServer::GetConfigItem(server.m_direct.config, "DRVR", "PORT", 0, line);
    QStringList fields = line.split(',');
    QString defaults;
    CQFServer::GetConfigItem(CQFServer::kDirectDefaultConfig, "DRVR", "PORT", 0, defaults);
    const QStringList defaultFields = defaults.split(',');
    // A line such as "COM1,19200" keeps its two fields and takes fields 2 to 4 from the default
    // line. Should the default be short as well, value(i) gives an empty text, so the five reads
    // below stay within the list.
    for (qsizetype i = fields.size(); i < kLineFields; ++i) fields.append(defaultFields.value(i));
    m_strPort = fields[0];
    m_strBaudRate = fields[1];
    m_strParity = fields[2];
    m_strDataBits = fields[3];
    m_strStopBits = fields[4];

    SelectByPrefix(m_cbPort, m_strPort);
    SelectByPrefix(m_cbBaudRate, m_strBaudRate);
    ShowOnly(m_cbParity, m_strParity);
    ShowOnly(m_cbDataBits, m_strDataBits);
    ShowOnly(m_cbStopBits, m_strStopBits);
    return true;
}

QString CDirectCommPage::Value() const {
    return QStringList{Choice(m_cbPort, m_strPort), Choice(m_cbBaudRate, m_strBaudRate),
                       Choice(m_cbParity, m_strParity), Choice(m_cbDataBits, m_strDataBits),
                       Choice(m_cbStopBits, m_strStopBits)}
        .join(',');
}

void CDirectCommPage::OnOK() {
    CQFServer& server = GetMainFrame()->m_qfServer;
    CQFServer::SetConfigEntry(server.m_direct.config, "DRVR", "PORT", Value());
}

void CDirectCommPage::OnMakeDefault() {
    GetMainFrame()->m_qfServer.SetPLCConfigEntry(Value(), "DRVR", "PORT", true, CQFServer::kDirectPLC);
}
