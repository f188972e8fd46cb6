/*
 * Shows an information dialog whose texts, choices and file list all come from a request the
 * caller supplies. The constructor lays out empty controls and wires their signals; OnInitDialog
 * then fills in the texts and loads the list of the first choice. A pick in the combo box asks the
 * request for a new list, which is kept in m_list and shown in the tree. Copy List hands that kept
 * list, not the tree's rows, to the request's copy callback. The request is held by reference, so
 * it must outlive the dialog.
 */
#include "framework/dialogs/ComponentAboutDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <algorithm>

#include "framework/modal/ModalLoop.h"
#include "framework/window/ListColumns.h"

namespace {

// The columns' widths, which they widen from to show their rows whole.
constexpr int kListColumnWidths[] = {280, 80};

// The middleware's picture: a server with its drive bays, and a link.
QPixmap middlewarePicture() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(170, 180, 195));
    p.drawRoundedRect(6, 3, 20, 26, 2, 2);
    p.setBrush(QColor(60, 70, 90));
    for (int y : {7, 13, 19}) p.drawRect(9, y, 14, 3);
    p.setBrush(QColor(0, 170, 0));
    p.drawEllipse(20, 24, 3, 3);
    return pixmap;
}

}  // namespace

CComponentAboutDialog::CComponentAboutDialog(const platform::modal::AboutDialogRequest& request,
                                             QWidget* parent)
    : CDialog(IDD, parent),
      m_request(request),
      m_pHeading(new QLabel(this)),
      m_pSubheading(new QLabel(this)),
      m_pVersion(new QLabel(this)),
      m_pChoiceLabel(new QLabel(this)),
      m_pChoice(new QComboBox(this)),
      m_pList(new QTreeWidget(this)),
      m_pCopy(new QPushButton(this)) {
    auto* layout = new QGridLayout(this);
    auto* picture = new QLabel(this);
    picture->setPixmap(middlewarePicture());
    // The picture takes column 0 beside the three rows of texts and the combo box; the list and
    // the buttons below span all three columns.
    layout->addWidget(picture, 0, 0, 3, 1, Qt::AlignTop);
    layout->addWidget(m_pHeading, 0, 1);
    layout->addWidget(m_pVersion, 0, 2);
    layout->addWidget(m_pSubheading, 1, 1, 1, 2);
    layout->addWidget(m_pChoiceLabel, 2, 1);
    layout->addWidget(m_pChoice, 2, 2);
    layout->addWidget(m_pList, 3, 0, 1, 3);
    SetDlgCtrlID(m_pVersion, IDC_VERSION);
    SetDlgCtrlID(m_pList, IDC_LIST);
    SetDlgCtrlID(m_pCopy, IDC_COPY_LIST);
    SetDlgCtrlID(m_pChoice, IDC_CHOICE);
    SetDlgCtrlID(m_pChoiceLabel, IDC_CHOICE_LABEL);
    // With a buddy set, a mnemonic in the label's text moves the focus to the combo box.
    m_pChoiceLabel->setBuddy(m_pChoice);
    m_pList->setRootIsDecorated(false);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // A button with ActionRole raises neither accepted nor rejected, so Copy List leaves the
    // dialog open and needs its own clicked connection.
    buttons->addButton(m_pCopy, QDialogButtonBox::ActionRole);
    buttons->button(QDialogButtonBox::Ok)->setText("&OK");
    layout->addWidget(buttons, 4, 0, 1, 3);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    connect(m_pCopy, &QPushButton::clicked, this, [this] { OnCopyList(); });
    // Qt emits activated for the user's picks only, not for setCurrentIndex, so OnInitDialog has
    // to call OnSelectChoice itself.
    connect(m_pChoice, &QComboBox::activated, this, [this](int choice) { OnSelectChoice(choice); });
}

bool CComponentAboutDialog::OnInitDialog() {
    setWindowTitle(QString::fromStdString(m_request.caption));
    m_pHeading->setText(QString::fromStdString(m_request.heading));
    m_pSubheading->setText(QString::fromStdString(m_request.subheading));
    m_pVersion->setText(QString::fromStdString(m_request.version));
    m_pChoiceLabel->setText(QString::fromStdString(m_request.choiceLabel));
    m_pCopy->setText(QString::fromStdString(m_request.copyLabel));
    // Comes after the title is set, because the box takes windowTitle() as its caption. The list
    // is not loaded until the box has been answered.
    if (!m_request.startMessage.empty())
        framework::ModalLoop::messageBox(
            {this, QString::fromStdString(m_request.startMessage), windowTitle(), MB_OK});
    // Cleared first so that a second run of OnInitDialog does not list the choices twice.
    m_pChoice->clear();
    for (const std::string& choice : m_request.choices) m_pChoice->addItem(QString::fromStdString(choice));
    m_pList->setHeaderLabels({QString(), QString::fromStdString(m_request.valueTitle)});
    m_pChoice->setCurrentIndex(0);
    // Loads a list even when the request has no choices: the callback is then still asked for
    // index 0.
    OnSelectChoice(0);
    return true;
}

void CComponentAboutDialog::OnSelectChoice(int choice) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A combo box index can be -1 for no choice, which would turn into a huge number as
    // std::size_t, so it is raised to 0. A request without a list callback gives an empty list.
    m_list = m_request.list ? m_request.list(static_cast<std::size_t>(std::max(choice, 0)))
                            : platform::modal::AboutDialogRequest::List{};
    // clear() removes the rows but keeps the header item, whose first title is replaced next.
    m_pList->clear();
    m_pList->headerItem()->setText(0, QString::fromStdString(m_list.title));
    for (const auto& [file, version] : m_list.rows)
        new QTreeWidgetItem(m_pList, {QString::fromStdString(file), QString::fromStdString(version)});
    // The files' paths read whole: the dialog widens to them, up to most of
    // the screen.
    m_pList->setMinimumWidth(
        std::min(FitListColumns(*m_pList, kListColumnWidths), screen()->availableGeometry().width() * 3 / 4));
    // Qt stacks override cursors, so the wait cursor set at the top needs exactly one restore.
    QApplication::restoreOverrideCursor();
}

// Works on the list last loaded by OnSelectChoice; without a copy callback the button does
// nothing.
void CComponentAboutDialog::OnCopyList() {
    if (m_request.copy) m_request.copy(m_list);
}
