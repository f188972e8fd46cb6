/*
 * Lists the parameter groups and turns a click or Enter into a filter on the parameter view.
 * OnInitialUpdate fills the list through FillGroups and sizes the pane; after that eventFilter
 * finds the item, GroupOf gives its group name and ChooseGroup passes that to the view. Moving the
 * selection alone filters nothing, and m_pParamView must be set before a choice has any effect.
 */
#include "studio/documents/ParGroup.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <array>

#include "framework/dialogs/MessageBox.h"
#include "framework/resource/StringTable.h"
#include "framework/window/ListColumns.h"
#include "platform/database/Database.h"
#include "platform/database/DatabaseError.h"
#include "platform/database/Recordset.h"
#include "studio/Resource.h"
#include "studio/app/PVLApp.h"
#include "studio/catalog/DatabaseText.h"
#include "studio/documents/ParametersDoc.h"
#include "studio/documents/ParametersView.h"
#include "studio/support/DaoReport.h"
#include "studio/support/TextFormat.h"
#include "studio/support/Translate.h"

namespace database = platform::database;

namespace {

constexpr const char* kGroupTable = "Parameters Group";
constexpr int kTitleMargin = 100;  // pixels beside the title's text

}  // namespace

CParGroup::CParGroup() : m_wndList(new QTreeWidget(this)) {
    m_wndList->setRootIsDecorated(false);
    m_wndList->setSelectionMode(QAbstractItemView::SingleSelection);
    // Qt delivers mouse presses to the viewport and key presses to the list itself, so eventFilter
    // has to watch both.
    m_wndList->viewport()->installEventFilter(this);
    m_wndList->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_wndList);
}

void CParGroup::OnInitialUpdate() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_wndList->setUpdatesEnabled(false);
    FillGroups();
    m_wndList->setUpdatesEnabled(true);
    // Enter needs a current item, so the first one is selected; this does not call ChooseGroup.
    if (m_wndList->topLevelItemCount() > 0) m_wndList->setCurrentItem(m_wndList->topLevelItem(0));
    TranslateWindow(*this);
    // The pane is never narrower than the groups' names in the program's
    // language: on a small screen the frame's splitter would cut them.
    const int title =
        m_wndList->fontMetrics().horizontalAdvance(m_wndList->headerItem()->text(0)) + kTitleMargin;
    m_wndList->setMinimumWidth(FitListColumns(*m_wndList, std::array{title}));
    QGuiApplication::restoreOverrideCursor();
}

void CParGroup::FillGroups() {
    m_wndList->clear();
    const QString title = TranslateString(AfxLoadString(IDS_GROUP_TITLE));
    m_wndList->setHeaderLabels({title});
    m_wndList->header()->resizeSection(0, m_wndList->fontMetrics().horizontalAdvance(title) + kTitleMargin);
    CPVLApp* app = GetPVLApp();
    if (!app || !app->m_pDatabase) return;
    try {
        // A failure here is reported but does not stop the filling, so "ALL" is listed even when
        // the table cannot be read.
        app->m_pDatabase->tableFields(kGroupTable);
    } catch (const database::DatabaseError& e) {
        ReportDaoException(e);
    }
    // "ALL" in the program's language; the view knows it by its own name.
    auto* all = new QTreeWidgetItem(m_wndList, {TranslateString(CParametersView::kAllGroups)});
    all->setData(0, Qt::UserRole, QString::fromLatin1(CParametersView::kAllGroups));
    const int limit = app->m_nMaxCatalogRecords;
    int records = 0;
    try {
        database::Recordset groups =
            app->m_pDatabase->openRecordset(QString("Select * From [%1]").arg(kGroupTable).toStdString());
        // Records past the limit are still walked so that they can be counted. With a limit of 5
        // and 10 one-field records, positions 1 to 4 are listed, and with "ALL" the message says 5
        // of 11.
        for (int position = 1; !groups.isEOF(); groups.moveNext(), ++position, ++records) {
            if (position >= limit) continue;
            // Every field is a group of its own: the table holds the names.
            for (int field = 0; field < groups.fieldCount(); ++field)
                new QTreeWidgetItem(m_wndList, {VariantToText(groups.value(field))});
        }
    } catch (const database::DatabaseError& e) {
        ReportDaoException(e);
        // Groups added before the failure stay in the list, but the count message is skipped
        // because the total is unknown.
        return;
    }
    if (records + 1 >= limit)
        AfxMessageBox(
            FormatText(TranslateString("Loaded %d of %d total records"),
                       {QString::number(m_wndList->topLevelItemCount()), QString::number(records + 1)}));
}

QString CParGroup::GroupOf(const QTreeWidgetItem& item) {
    // Only the "ALL" item carries UserRole data; without it the translated word would reach the
    // view, which does not know it. For the other items the text is the group.
    const QVariant name = item.data(0, Qt::UserRole);
    return name.isValid() ? name.toString() : item.text(0);
}

void CParGroup::ChooseGroup(const QString& text) {
    if (text.isEmpty() || !m_pParamView) return;
    m_pParamView->FilterByGroup(text);
    m_pParamView->m_dlgDigit.hide();
}

bool CParGroup::eventFilter(QObject* watched, QEvent* event) {
    // Neither branch ends the event here: it goes on to the base class after the group is chosen.
    if (watched == m_wndList->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            if (const QTreeWidgetItem* item = m_wndList->itemAt(mouse->position().toPoint()))
                ChooseGroup(GroupOf(*item));
    }
    if (watched == m_wndList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_wndList->currentItem())
            ChooseGroup(GroupOf(*m_wndList->currentItem()));
    }
    return CView::eventFilter(watched, event);
}
