#include "framework/grid/GridCellEditor.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>

namespace framework {

namespace {

// The least height of a combo box's text line.
constexpr int kLeastLineHeight = 14;

}  // namespace

GridCellEditor::GridCellEditor(QObject* parent) : QObject(parent) {}

GridCellEditor::~GridCellEditor() {
    close();
}

int GridCellEditor::widthFor(const GridComboList& list, const QFont& font, const QStringList& texts) {
    if (list.isPlainText() || list.hasButton()) return 0;
    // What a combo box asks for its entries: the widest text in a line of
    // the font's height, with what the style draws around it. Measured
    // without making a box, which would cost a window that fits its columns
    // as it opens a few milliseconds.
    const QFontMetrics metrics(font);
    QSize contents(0, std::max(metrics.height(), kLeastLineHeight) + 2);
    for (const QString& text : texts)
        contents.setWidth(std::max(contents.width(), metrics.boundingRect(text).width()));
    QStyleOptionComboBox option;
    option.editable = list.isEditable();
    option.frame = true;
    option.fontMetrics = metrics;
    return QApplication::style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents).width();
}

void GridCellEditor::open(QWidget* parent, const QRect& rect, const QFont& font, const QString& text,
                          const GridComboList& list, Start start) {
    close();
    m_list = list;
    // Whatever the last editor's list did, this one's has not dropped down.
    m_listDropped = false;
    if (list.isPlainText() || list.hasButton()) {
        m_lineEdit = new QLineEdit(parent);
        m_widget = m_lineEdit;
        connect(m_lineEdit, &QLineEdit::textEdited, this, &GridCellEditor::changed);
    } else {
        m_combo = new QComboBox(parent);
        m_widget = m_combo;
        m_combo->setEditable(list.isEditable());
        m_combo->setInsertPolicy(QComboBox::NoInsert);
        for (const GridComboEntry& entry : list.entries()) m_combo->addItem(entry.text);
        m_combo->setCurrentIndex(list.indexOfText(text));
        m_lineEdit = m_combo->lineEdit();
        if (m_lineEdit) connect(m_lineEdit, &QLineEdit::textEdited, this, &GridCellEditor::changed);
        connect(m_combo, &QComboBox::activated, this, &GridCellEditor::changed);
        // A choice from the dropped-down list is the whole edit, in a list
        // that takes typed values too: the cell takes it at once. Left open,
        // the editor would keep the focus, and the next click elsewhere (a
        // dialog's OK) would only take the focus from it and end the edit
        // instead of acting.
        connect(m_combo, &QComboBox::activated, this, [this] {
            if (m_listDropped) emit commitRequested(Exit::Stay);
        });
        m_combo->view()->installEventFilter(this);
    }
    m_widget->setFont(font);
    move(rect);
    if (m_lineEdit) {
        m_lineEdit->setFrame(false);
        m_lineEdit->setText(text);
        if (start == Start::SelectAll) m_lineEdit->selectAll();
        m_lineEdit->installEventFilter(this);
    }
    m_widget->installEventFilter(this);
    m_widget->show();
    m_widget->setFocus(Qt::OtherFocusReason);
    if (start == Start::Typed) emit changed();
    if (m_combo && start == Start::DropDown) dropDownWhenReleased();
}

void GridCellEditor::dropDownWhenReleased() {
    // A list dropped down while the press that asked for it still holds the
    // mouse would take that press's release as a click outside it and close
    // at once: it drops down when the button is up, as a box's own arrow
    // does it. The release goes where the press went, to the cell's pane.
    if (QGuiApplication::mouseButtons() == Qt::NoButton) {
        m_combo->showPopup();
        return;
    }
    m_dropPane = m_widget->parentWidget();
    m_dropPane->installEventFilter(this);
}

void GridCellEditor::close() {
    if (!m_widget) return;
    QWidget* widget = m_widget;
    m_widget = nullptr;
    if (m_dropPane) m_dropPane->removeEventFilter(this);
    m_dropPane = nullptr;
    m_lineEdit = nullptr;
    m_combo = nullptr;
    widget->removeEventFilter(this);
    widget->hide();
    widget->deleteLater();
}

void GridCellEditor::move(const QRect& rect) {
    if (!m_widget) return;
    // A box shows its value beside its button: over a column narrower than
    // that it is as wide as its widest entry needs, as far as its pane
    // shows it.
    QRect place = rect;
    if (m_combo) {
        const int room = m_widget->parentWidget()->width() - rect.left();
        const int wanted = widthFor(m_list, m_widget->font(), m_list.texts());
        place.setWidth(std::max(rect.width(), std::min(wanted, room)));
    }
    m_widget->setGeometry(place);
}

void GridCellEditor::setFocus() {
    if (m_widget) m_widget->setFocus(Qt::OtherFocusReason);
}

QString GridCellEditor::text() const {
    if (m_lineEdit) return m_lineEdit->text();
    return m_combo ? m_combo->currentText() : QString();
}

void GridCellEditor::setText(const QString& text) {
    if (m_lineEdit)
        m_lineEdit->setText(text);
    else if (m_combo)
        m_combo->setCurrentIndex(m_list.indexOfText(text));
}

int GridCellEditor::comboIndex() const {
    if (m_combo && !m_combo->isEditable()) return m_combo->currentIndex();
    return m_list.indexOfText(text());
}

bool GridCellEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_dropPane) {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton) {
            m_dropPane->removeEventFilter(this);
            m_dropPane = nullptr;
            if (m_combo) m_combo->showPopup();
        }
        return false;
    }
    // Set while the list is dropped down: the arrow keys choose in the
    // closed box too, and leave the edit open.
    if (m_combo && watched == m_combo->view()) {
        if (event->type() == QEvent::Show) m_listDropped = true;
        if (event->type() == QEvent::Hide)
            QMetaObject::invokeMethod(
                this, [this] { m_listDropped = false; }, Qt::QueuedConnection);
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        return handleKey(key->key(), key->modifiers());
    }
    if (event->type() == QEvent::FocusOut && watched == m_widget) {
        // The combo box's own list takes the focus while it is dropped down
        // (on X11 first as a popup, then once more for no stated reason), and
        // another window for a while: the editor keeps it in its own.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool listShown = m_combo && m_combo->view()->isVisible();
        if (!listShown && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            emit focusLost();
    }
    return false;
}

bool GridCellEditor::handleKey(int key, Qt::KeyboardModifiers modifiers) {
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            emit commitRequested(Exit::Stay);
            return true;
        case Qt::Key_Escape:
            emit cancelRequested();
            return true;
        case Qt::Key_Tab:
            emit commitRequested(modifiers & Qt::ShiftModifier ? Exit::Backtab : Exit::Tab);
            return true;
        case Qt::Key_Backtab:
            emit commitRequested(Exit::Backtab);
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
            // Up and Down choose in a list; in a text they leave the cell.
            if (m_combo) return false;
            emit commitRequested(key == Qt::Key_Up ? Exit::Up : Exit::Down);
            return true;
        default:
            return false;
    }
}

}  // namespace framework
