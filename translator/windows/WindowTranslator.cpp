/*
 * Translates the text of a window, of its controls and of its menus in place. TranslateWindow goes
 * through the three in turn; texts pass through Translate, and an empty answer leaves the old text
 * standing. Controls are followed down through containers that only arrange them, while a widget
 * that is a window of its own keeps its controls untouched. Menus are walked from the menu bar
 * down through every drop-down.
 */
#include "translator/windows/WindowTranslator.h"

#include <QAbstractButton>
#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QQueue>
#include <QScrollArea>
#include <QSplitter>

#include "framework/window/Wnd.h"
#include "translator/engine/Dictionary.h"

namespace {

bool IsOtherWindow(const QWidget* widget) {
    return widget->isWindow() || dynamic_cast<const CWnd*>(widget) != nullptr;
}

// Containers that only lay controls out; what they hold are the window's
// controls. An exact QWidget or QFrame is one, a class derived from them is a
// control of its own.
bool IsPlainContainer(const QWidget* widget) {
    // This check has to come first: a CWnd widget without Q_OBJECT reports QWidget's own
    // meta-object and would pass for a plain container below.
    if (IsOtherWindow(widget)) return false;
    const QMetaObject* type = widget->metaObject();
    // Comparing meta-objects instead of casting keeps out controls such as QLabel, which derives
    // from QFrame but has a meta-object of its own.
    return type == &QWidget::staticMetaObject || type == &QFrame::staticMetaObject ||
           qobject_cast<const QGroupBox*>(widget) || qobject_cast<const QSplitter*>(widget) ||
           qobject_cast<const QScrollArea*>(widget);
}

QString WindowText(const QWidget* widget) {
    if (widget->isWindow()) return widget->windowTitle();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text();
    if (const auto* group = qobject_cast<const QGroupBox*>(widget)) return group->title();
    return widget->windowTitle();
}

// Tests the types in the same order as WindowText, so a text is written back to the property it
// was read from. A new widget type must be added to both.
void SetWindowText(QWidget* widget, const QString& text) {
    if (widget->isWindow())
        widget->setWindowTitle(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(widget))
        group->setTitle(text);
    else
        widget->setWindowTitle(text);
}

}  // namespace

CWindowTranslator::CWindowTranslator(const CDictionary& dictionary) : m_dictionary(dictionary) {}

void CWindowTranslator::TranslateWindow(QWidget* window) const {
    TranslateText(window);
    TranslateControls(window);
    // Direct children only, so the menu bar of a window nested deeper is not touched.
    if (auto* menuBar = window->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        TranslateMenus(menuBar);
        menuBar->update();
    }
}

QString CWindowTranslator::Translate(const QString& text) const {
    if (text.isEmpty()) return QString();
    return QString::fromStdString(m_dictionary.Translate(text.toStdString()));
}

void CWindowTranslator::TranslateText(QWidget* widget) const {
    const QString translated = Translate(WindowText(widget));
    if (!translated.isEmpty()) SetWindowText(widget, translated);
}

void CWindowTranslator::TranslateControls(QWidget* parent) const {
    for (QWidget* child : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Windows that a window owns are not among its controls.
        if (child->isWindow()) continue;
        TranslateText(child);
        // The container's own title is translated first, then its contents; any other control is
        // not searched for children.
        if (IsPlainContainer(child)) TranslateControls(child);
    }
}

void CWindowTranslator::TranslateMenus(QMenuBar* menuBar) const {
    // A queue takes the menus level by level, starting with the bar. QWidget is the type that
    // QMenuBar and QMenu share, and it provides actions() for both.
    QQueue<QWidget*> menus;
    menus.enqueue(menuBar);
    while (!menus.isEmpty()) {
        const QWidget* menu = menus.dequeue();
        for (QAction* item : menu->actions()) {
            if (item->isSeparator()) continue;
            const QString translated = Translate(item->text());
            if (!translated.isEmpty()) item->setText(translated);
            // A drop-down is queued even when its own title has no translation, so its items are
            // still reached.
            if (QMenu* dropDown = item->menu()) menus.enqueue(dropDown);
        }
    }
}
