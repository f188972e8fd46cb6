/*
 * Measures the texts a window shows against the room they have and reports what does not fit.
 * Measure walks the widgets and lists texts with needed size, given size and ink box; findingsOf()
 * finds cut and overlapping texts in that list. Session shows a window, measures it, checks its
 * place, and gathers findings, texts seen and dialog templates met. textsAlike() compares the
 * texts of two languages by window and control, so those names must not depend on the language.
 * requireTemplates() reads the templates gathered, so it comes after the checks.
 */
#include "testing/TextCheck.h"

#include <cxxabi.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextStream>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "framework/dialogs/Dialog.h"
#include "framework/dialogs/PropertyPage.h"
#include "framework/dialogs/PropertySheet.h"
#include "framework/modal/HandBreaks.h"
#include "framework/modal/ModalScript.h"
#include "framework/modal/QtModals.h"
#include "framework/window/DrawnTexts.h"
#include "framework/window/ScreenFit.h"
#include "framework/window/TitleBar.h"

namespace kivo::textcheck {

namespace {

// Rows of an item view measured at most: more rows of a long list take
// their columns' widths from the same texts.
constexpr int kMaxViewRows = 400;
// Texts whose boxes only touch do not overlap: the boxes must meet across
// more than a glyph's side bearing, and more than the blank lines above and
// below the glyphs (a line's leading and a digit's descent) together.
constexpr int kOverlapWidth = 2;
constexpr int kOverlapHeight = 4;
// The room Qt's styles leave between an icon and the text beside it.
constexpr int kIconTextGap = 4;

// Protected members of Qt's widgets that say how they draw, reached
// through classes of their own.
struct PushButtonAccess : QPushButton {
    using QPushButton::initStyleOption;
};
// The using-declaration makes the protected member nameable from outside, while
// &CheckBoxAccess::initStyleOption keeps the type of a QCheckBox member. It can therefore be
// called on any QCheckBox without casting the widget to a class it is not. The other access
// classes work the same way.
struct CheckBoxAccess : QCheckBox {
    using QCheckBox::initStyleOption;
};
struct RadioButtonAccess : QRadioButton {
    using QRadioButton::initStyleOption;
};
struct GroupBoxAccess : QGroupBox {
    using QGroupBox::initStyleOption;
};
struct TabBarAccess : QTabBar {
    using QTabBar::initStyleOption;
};
// Gives the size a section wants for its contents, whatever size it has now; measureHeader() holds
// one against the other.
struct HeaderAccess : QHeaderView {
    using QHeaderView::sectionSizeFromContents;
};
struct ItemViewAccess : QAbstractItemView {
    using QAbstractItemView::initViewItemOption;
};
struct ComboAccess : QComboBox {
    using QComboBox::initStyleOption;
};
struct LineEditAccess : QLineEdit {
    using QLineEdit::initStyleOption;
};

// The room a line edit leaves on each side of its text inside its contents
// (QLineEdit's own horizontal margin), and the cursor's pixel after the
// text, without which the edit scrolls its text.
constexpr int kLineEditTextMargin = 2;
constexpr int kCursorWidth = 1;

QString ClassName(const QObject* object) {
    // typeid gives the C++ class itself, where Qt's meta object would give the nearest base that
    // has Q_OBJECT. The demangled name is allocated with malloc, hence the free() deleter; if
    // demangling fails, the mangled name stands in.
    const char* mangled = typeid(*object).name();
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     &std::free);
    return QString::fromLatin1(status == 0 && name ? name.get() : mangled);
}

// The widget's step in a path: its class and its control id, object name
// or place among its siblings of the same class.
QString PathStep(const QWidget* widget) {
    const QString name = ClassName(widget);
    // An id of 0 counts as none. The id comes first, then the object name, because both hold when
    // widgets are added or moved; the place among siblings is the last resort. Names starting with
    // qt_ are Qt's own and are passed over.
    if (const int id = CWnd::GetDlgCtrlID(widget)) return QStringLiteral("%1[%2]").arg(name).arg(id);
    if (!widget->objectName().isEmpty() && !widget->objectName().startsWith(QLatin1String("qt_")))
        return QStringLiteral("%1'%2'").arg(name, widget->objectName());
    int index = 0;
    if (const QObject* parent = widget->parent())
        for (const QObject* sibling : parent->children()) {
            if (sibling == widget) break;
            if (sibling->isWidgetType() && ClassName(sibling) == name) ++index;
        }
    // The first of its class carries no number: three plain labels under one parent become QLabel,
    // QLabel#1 and QLabel#2.
    return index ? QStringLiteral("%1#%2").arg(name).arg(index) : name;
}

QString PathOf(const QWidget* widget, const QWidget* window) {
    QStringList steps;
    // Walks up from the widget and puts each step in front, so the path reads from the window
    // down. The window itself gives no step; a text of the window's own gets "(window)".
    for (const QWidget* w = widget; w && w != window; w = w->parentWidget()) steps.prepend(PathStep(w));
    return steps.isEmpty() ? QStringLiteral("(window)") : steps.join(QLatin1Char('/'));
}

bool IsOwnWindow(const QWidget* widget, const QWidget* window) {
    // Dialogs, menus, floating docks and MDI children hang in the same child tree but are windows
    // apart: walking into them would mix their texts with this window's. The window being measured
    // is excepted, so an MDI child can be measured by itself.
    return widget != window && (widget->isWindow() || qobject_cast<const QMdiSubWindow*>(widget));
}

// Widgets whose insides are the widget's business: a combo box (its edit
// field is measured with it), scroll bars, and controls that tell their
// children's texts themselves. A spin box's edit field is measured as an
// edit.
bool SkipInside(const QWidget* widget) {
    // Only an IDrawnTexts that says it tells its children's texts stops the walk; one that tells
    // just its own has its children measured as usual. Without this the same text would be listed
    // twice and found to overlap itself.
    const auto* own = dynamic_cast<const framework::IDrawnTexts*>(widget);
    return qobject_cast<const QComboBox*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QScrollBar*>(widget) || (own && own->TellsChildTexts());
}

// The widget is what a pane that scrolls sideways holds.
bool ScrollsSideways(const QWidget* widget) {
    // A scroll area holds its widget inside a viewport, so the area is the grandparent. The check
    // against pane->widget() leaves out other children of the viewport, which do not move with the
    // scroll bar.
    const QWidget* viewport = widget->parentWidget();
    const auto* pane = qobject_cast<const QScrollArea*>(viewport ? viewport->parentWidget() : nullptr);
    return pane && pane->widget() == widget && pane->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
}

// Measures the texts of one window into a list.
class Measure {
public:
    explicit Measure(QWidget* window) : m_window(window) {}

    std::vector<Text> run() {
        walk(m_window);
        // Moves the list out, so a Measure serves for one run.
        return std::move(m_texts);
    }

private:
    void walk(QWidget* widget) {
        measure(widget);
        if (SkipInside(widget)) return;
        for (QObject* child : widget->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            // A hidden widget takes its whole subtree with it: a page of a stack that is not in
            // front adds no texts and cannot seem to overlap the page that is.
            if (!w || w->isHidden() || IsOwnWindow(w, m_window)) continue;
            walk(w);
        }
    }

    // The part of the widget that can be seen, in the window.
    QRect clipOf(const QWidget* widget) const {
        // Cut by each parent up to the window and then by the window itself, all in window
        // coordinates. Unlike reachOf(), it takes scroll panes as they stand now, because overlaps
        // are a matter of what is on screen together.
        QRect clip(widget->mapTo(m_window, QPoint()), widget->size());
        for (const QWidget* w = widget->parentWidget(); w && w != m_window; w = w->parentWidget())
            clip &= QRect(w->mapTo(m_window, QPoint()), w->size());
        return clip & m_window->rect();
    }

    // The part of the widget that can be brought into sight: a pane that
    // scrolls sideways shows any part of what it holds as it scrolls.
    QRect reachOf(const QWidget* widget) const {
        QRect reach(widget->mapTo(m_window, QPoint()), widget->size());
        for (const QWidget* w = widget; w && w != m_window; w = w->parentWidget()) {
            reach &= QRect(w->mapTo(m_window, QPoint()), w->size());
            // Stops before the pane's viewport and the window cut the result: whatever lies inside
            // the held widget can be scrolled to. What a parent inside the pane cuts stays cut, as
            // scrolling does not bring it back.
            if (ScrollsSideways(w)) return reach;
        }
        return reach & m_window->rect();
    }

    // How much of the room's width can be seen: the widget's parents cut
    // what reaches past their sides. (Above and below, a scrolled list
    // shows what it does not show now when scrolled.)
    int ShownWidth(const QWidget* widget, const QRect& room) const {
        const QRect clip = reachOf(widget);
        // Both ends are taken in window coordinates. For a room 100 wide starting at x 180, in a
        // reach whose last pixel is x 249, this gives min(280, 250) - 180 = 70. A room wholly out
        // of reach gives 0 through the clamp.
        const int left = widget->mapTo(m_window, room.topLeft()).x();
        return std::clamp(std::min(left + room.width(), clip.right() + 1) - std::max(left, clip.left()), 0,
                          room.width());
    }

    // A text drawn into `room` (in the widget) as `align` says, needing
    // `needed`.
    void add(const QWidget* widget, const QString& part, const QString& text, QSize needed, QRect room,
             Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, bool scrolls = false) {
        if (text.trimmed().isEmpty()) return;
        // The ink box is where the glyphs fall, not the whole room: a text 40 wide centred in a
        // room of 100 starts 30 in. It is bounded by the room, so a text too long for it is found
        // as cut and not also as overlapping its neighbour.
        const QRect inkInWidget =
            QStyle::alignedRect(widget->layoutDirection(), align, needed.boundedTo(room.size()), room);
        const QRect ink =
            QRect(widget->mapTo(m_window, inkInWidget.topLeft()), inkInWidget.size()) & clipOf(widget);
        QString control = PathOf(widget, m_window);
        if (!part.isEmpty()) control += QStringLiteral(" (%1)").arg(part);
        // The needed size goes in unbounded while the given width is only the part that can be
        // seen, so a text may count as cut though its widget is wide enough, when a parent hides
        // the widget's side.
        m_texts.push_back(
            {control, text, needed, QSize(ShownWidth(widget, room), room.height()), ink, scrolls});
    }

    static QSize TextSize(const QFontMetrics& metrics, const QString& text) {
        // With this flag the ampersand marking a shortcut key takes no width: "&Open" measures as
        // "Open", the way a button draws it.
        return metrics.size(Qt::TextShowMnemonic, text);
    }

    // A text with an icon before it (the style's gap between them included).
    static QSize WithIcon(QSize text, const QIcon& icon, const QSize& iconSize) {
        // A 16-pixel icon beside a text of 60 needs 60 + 16 + 4 = 80. Only the width grows; an
        // icon taller than the text does not raise the needed height.
        if (!icon.isNull()) text.rwidth() += iconSize.width() + kIconTextGap;
        return text;
    }

    void measure(QWidget* widget) {
        // Titles belong to the window under measure alone. The chain that follows takes the first
        // class that fits, so its order counts: IDrawnTexts comes first, since such a widget knows
        // better than its Qt base what it draws, and QHeaderView must come before
        // QAbstractItemView, from which it derives.
        if (widget == m_window) measureTitle(widget);
        if (auto* own = dynamic_cast<framework::IDrawnTexts*>(widget))
            measureDrawn(widget, *own);
        else if (auto* label = qobject_cast<QLabel*>(widget))
            measureLabel(label);
        else if (auto* push = qobject_cast<QPushButton*>(widget))
            measurePushButton(push);
        else if (auto* check = qobject_cast<QCheckBox*>(widget))
            measureIndicator(check, &CheckBoxAccess::initStyleOption, QStyle::SE_CheckBoxContents);
        else if (auto* radio = qobject_cast<QRadioButton*>(widget))
            measureIndicator(radio, &RadioButtonAccess::initStyleOption, QStyle::SE_RadioButtonContents);
        else if (auto* tool = qobject_cast<QToolButton*>(widget))
            measureToolButton(tool);
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            measureGroupBox(group);
        else if (auto* dock = qobject_cast<QDockWidget*>(widget))
            measureDockTitle(dock);
        else if (auto* bar = qobject_cast<QMenuBar*>(widget))
            listMenu(PathOf(bar, m_window) + QStringLiteral(" 0"), bar->actions());
        else if (auto* tools = qobject_cast<QToolBar*>(widget))
            listToolTips(tools);
        else if (auto* tabs = qobject_cast<QTabBar*>(widget))
            measureTabs(tabs);
        else if (auto* header = qobject_cast<QHeaderView*>(widget))
            measureHeader(header);
        else if (auto* combo = qobject_cast<QComboBox*>(widget))
            measureCombo(combo);
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            measureEdit(edit);
        else if (auto* view = qobject_cast<QAbstractItemView*>(widget))
            measureView(view);
        else if (auto* box = qobject_cast<QPlainTextEdit*>(widget); box && box->isReadOnly())
            measureTextBox(box);
    }

    void measureTitle(QWidget* window) {
        // The [*] is Qt's place holder for the mark of a changed document and is not shown as
        // such, so it must not count towards the width.
        const QString title = window->windowTitle().remove(QStringLiteral("[*]"));
        if (title.isEmpty() || window->isMinimized() ||
            !(window->isWindow() || qobject_cast<QMdiSubWindow*>(window)))
            return;
        const int needed = TitleBarWidth(title);
        // Heights of 0 on both sides leave only the width to be compared, and the empty ink box
        // keeps the title out of the search for overlaps.
        m_texts.push_back(
            {QStringLiteral("(title)"), title, QSize(needed, 0), QSize(window->width(), 0), QRect()});
    }

    void measureDrawn(QWidget* widget, framework::IDrawnTexts& own) {
        for (const framework::DrawnText& drawn : own.GetDrawnTexts()) {
            if (drawn.text.trimmed().isEmpty()) continue;
            // Vertical text is measured as if it lay flat: the room's sides are swapped here, and
            // the results are turned back below.
            const QRect room =
                drawn.vertical ? QRect(0, 0, drawn.rect.height(), drawn.rect.width()) : drawn.rect;
            // A size the control gives itself is taken as it is. Otherwise the font is asked with
            // the drawing flags and the room, so that a text drawn with word wrap is measured as
            // wrapped to the room's width and shows its excess in height.
            QSize needed = drawn.needed.isEmpty()
                               ? QFontMetrics(drawn.font).boundingRect(room, drawn.flags, drawn.text).size()
                               : drawn.needed;
            QSize given = room.size();
            if (!drawn.vertical) {
                // What reaches past the right edge of the part that shows
                // it, or of the window's parts that hold the control,
                // cannot be seen.
                if (drawn.clip.isValid())
                    given.setWidth(std::clamp(drawn.clip.right() + 1 - room.left(), 0, given.width()));
                // The smaller of both limits holds: the control's own clip and what its parents
                // let be seen. With a room starting at 50 and a clip whose last pixel is 139, at
                // most 139 + 1 - 50 = 90 are given.
                given.setWidth(std::min(given.width(), ShownWidth(widget, room)));
            }
            // LeftToRight here keeps left as left: the rectangle and flags are those the control
            // draws with, so they are not mirrored for the widget's layout direction.
            QRect ink = QStyle::alignedRect(
                Qt::LeftToRight,
                Qt::Alignment(drawn.flags & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask)),
                needed.boundedTo(room.size()), room);
            if (drawn.vertical) {
                // Turns the flat box back by swapping its offsets and sides. For a rect at 10,20
                // of 16x100 and a text 60x12 aligned left and centred, the flat box is at 0,2 and
                // becomes 12x60 at 12,20. The sizes are swapped too, so a finding names them as
                // they appear.
                ink = QRect(drawn.rect.left() + ink.top(), drawn.rect.top() + ink.left(), ink.height(),
                            ink.width());
                needed.transpose();
                given.transpose();
            }
            // For a cell 120 wide of which the clip shows 90, the needed width becomes at least
            // 120 against 90 given, so the cell is reported even when its text takes 40.
            if (drawn.clip.isValid() && !drawn.vertical) {
                ink &= drawn.clip;
                // A cell of a pane shows whole: one reaching past the pane's
                // edge belongs to a column pushed out of it, whatever its
                // text needs now.
                needed.setWidth(std::max(needed.width(), room.width()));
            }
            const QRect inWindow = QRect(widget->mapTo(m_window, ink.topLeft()), ink.size()) & clipOf(widget);
            m_texts.push_back({PathOf(widget, m_window) + QStringLiteral(" (%1)").arg(drawn.part), drawn.text,
                               needed, given, inWindow});
        }
    }

    void measureLabel(QLabel* label) {
        if (label->text().isEmpty()) return;
        const int margin = label->margin();
        const QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
        const QMargins frame = label->contentsMargins() + QMargins(margin, margin, margin, margin);
        QSize needed;
        // A wrapping label may grow downwards, so its width need only reach the minimum hint,
        // while its height must hold all lines at the width it has now. A label that does not wrap
        // needs its full size hint.
        if (label->wordWrap())
            needed = QSize(label->minimumSizeHint().width(), label->heightForWidth(label->width()));
        else
            needed = label->sizeHint();
        // The hints include the label's margins and the room does not, so the margins come off
        // here; otherwise each label with a margin would seem cut by it.
        needed = needed.shrunkBy(frame);
        add(label, QString(), label->text(), needed, room, label->alignment());
        // Rich text breaks its lines by markup, and its source is not what is drawn, so measuring
        // its lines by font width would mean nothing.
        if (label->wordWrap() && label->textFormat() != Qt::RichText && !Qt::mightBeRichText(label->text()))
            measureHandBrokenLines(label, room.width());
    }

    // Breaks put in by hand were placed for the text's own language: a line
    // so broken inside a sentence that the label must wrap it again leaves
    // its last words alone on a line.
    void measureHandBrokenLines(const QLabel* label, int width) {
        const QStringList lines = framework::TextLines(label->text());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const int needed = label->fontMetrics().horizontalAdvance(lines[i]);
            // Only a line that is both too wide and broken inside a sentence is reported. With a
            // room of 200, such a line of 230 wraps, leaves a word or two on a line of their own,
            // and is listed as needing 230 of 200.
            if (needed <= width || !framework::BrokenInsideSentence(lines, i)) continue;
            m_texts.push_back({QStringLiteral("%1 (line %2)").arg(PathOf(label, m_window)).arg(i), lines[i],
                               QSize(needed, 0), QSize(width, 0), QRect()});
        }
    }

    void measurePushButton(QPushButton* button) {
        if (button->text().isEmpty()) return;
        QStyleOptionButton option;
        (button->*&PushButtonAccess::initStyleOption)(&option);
        // The room is what the style leaves inside the frame for this button's present state,
        // which is why the option must be filled in by the button first.
        const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        QSize needed =
            WithIcon(TextSize(button->fontMetrics(), button->text()), button->icon(), button->iconSize());
        // A button with a menu draws an arrow beside its text, and the arrow takes its width from
        // the same contents rectangle.
        if (button->menu())
            needed.rwidth() += button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, button);
        add(button, QString(), button->text(), needed, room, Qt::AlignCenter);
    }

    template <class Button, class Init>
    void measureIndicator(Button* button, Init init, QStyle::SubElement contents) {
        // Check boxes and radio buttons differ only in the two arguments: the member that fills
        // the option, and the style's name for the area beside the indicator. The indicator's own
        // width is thus already out of the room.
        if (button->text().isEmpty()) return;
        QStyleOptionButton option;
        (button->*init)(&option);
        const QRect room = button->style()->subElementRect(contents, &option, button);
        add(button, QString(), button->text(),
            WithIcon(TextSize(button->fontMetrics(), button->text()), button->icon(), button->iconSize()),
            room);
    }

    void measureToolButton(QToolButton* button) {
        if (button->text().isEmpty() || button->toolButtonStyle() == Qt::ToolButtonIconOnly) return;
        // With ToolButtonFollowStyle the style decides whether text is drawn; a button with an
        // icon is taken to show the icon alone. Without an icon the text is all it can show, so it
        // is measured.
        if (button->toolButtonStyle() == Qt::ToolButtonFollowStyle && !button->icon().isNull()) return;
        // The size hint covers text, icon and frame together, so it is held against the whole
        // button and not an inner rectangle.
        add(button, QString(), button->text(), button->sizeHint(), button->rect(), Qt::AlignCenter);
    }

    void measureGroupBox(QGroupBox* box) {
        if (box->title().isEmpty()) return;
        QStyleOptionGroupBox option;
        (box->*&GroupBoxAccess::initStyleOption)(&option);
        QStyle* style = box->style();
        QRect label = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        // The check box stands beside the title and is counted as part of it, so the width needed
        // runs from the one to the other.
        if (box->isCheckable())
            label |= style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, box);
        // The title needs its own width and the frame's margin on both sides.
        const QSize needed(label.width() + 2 * std::max(label.left(), 0), label.height());
        // The room is the box's full width, because the margins are already in the needed size: a
        // label 100 wide starting at 8 needs 116, and a box 110 wide is reported.
        const QRect room(QPoint(0, label.top()), QSize(box->width(), label.height()));
        add(box, QStringLiteral("title"), box->title(), needed, room,
            Qt::Alignment(option.textAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    }

    // A menu's items take the room they need: they are listed to be read
    // (their language), not measured; each by its place in the menus.
    void listMenu(const QString& path, const QList<QAction*>& actions) {
        // Separators and hidden items advance the count though they are not listed, so an item
        // keeps its number when another one is hidden, and the same item has the same number in
        // each language.
        int place = 0;
        for (QAction* action : actions) {
            ++place;
            if (action->isSeparator() || !action->isVisible()) continue;
            // What follows a tab is the shortcut's text and is left out, so only the item's own
            // words are compared between languages.
            const QString text = action->text().split(QLatin1Char('\t')).front().remove(QLatin1Char('&'));
            const QString control = QStringLiteral("%1.%2").arg(path).arg(place);
            // Default sizes are equal on both sides, so a menu text can never be found cut, and
            // its empty ink box meets no other.
            m_texts.push_back({control + QStringLiteral(" (menu)"), text, QSize(), QSize(), QRect()});
            // A submenu continues its item's number: under item 0.3 the first entry is 0.3.1.
            if (QMenu* menu = action->menu()) listMenu(control, menu->actions());
        }
    }

    // The tips of a tool bar's buttons, listed to be read as menus are.
    void listToolTips(QToolBar* tools) {
        int place = 0;
        for (QAction* action : tools->actions()) {
            // Counted before the skip, as in listMenu(), to keep a tip's number steady when other
            // buttons are hidden.
            ++place;
            if (action->isSeparator() || !action->isVisible() || action->toolTip().isEmpty()) continue;
            m_texts.push_back({QStringLiteral("%1 (tip %2)").arg(PathOf(tools, m_window)).arg(place),
                               action->toolTip(), QSize(), QSize(), QRect()});
        }
    }

    // A docked window's title, left of its title bar's buttons.
    void measureDockTitle(QDockWidget* dock) {
        // A custom title bar is an ordinary child widget and is measured by the walk; a floating
        // dock has a window title instead.
        if (dock->titleBarWidget() || dock->isFloating() || dock->windowTitle().isEmpty()) return;
        QStyle* style = dock->style();
        const int margin = style->pixelMetric(QStyle::PM_DockWidgetTitleMargin, nullptr, dock);
        const QFontMetrics metrics(dock->font());
        const int height = metrics.height() + 2 * margin;
        int right = dock->width() - margin;
        // The leftmost visible button in the title's height bounds the text. In a dock 200 wide
        // with a margin of 4 and a button at x 170, the room starts at 4 and is 170 - 8 = 162
        // wide, which keeps a margin free before the button.
        for (QAbstractButton* button : dock->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
            if (button->isVisibleTo(dock) && button->y() < height) right = std::min(right, button->x());
        const QString title = dock->windowTitle();
        add(dock, QStringLiteral("title"), title, TextSize(metrics, title),
            QRect(margin, 0, std::max(right - 2 * margin, 0), height));
    }

    void measureTabs(QTabBar* tabs) {
        for (int i = 0; i < tabs->count(); ++i) {
            // The number in the name is the tab's index, hidden tabs counted, so it does not shift
            // when a tab is hidden.
            if (!tabs->isTabVisible(i) || tabs->tabText(i).isEmpty()) continue;
            QStyleOptionTab option;
            (tabs->*&TabBarAccess::initStyleOption)(&option, i);
            // The option's text is already shortened when the tab is narrow.
            option.text = tabs->tabText(i);
            const QRect room = tabs->style()->subElementRect(QStyle::SE_TabBarTabText, &option, tabs);
            add(tabs, QStringLiteral("tab %1").arg(i), tabs->tabText(i),
                TextSize(tabs->fontMetrics(), tabs->tabText(i)), room, Qt::AlignCenter);
        }
    }

    void measureHeader(QHeaderView* header) {
        const QAbstractItemModel* model = header->model();
        if (!model) return;
        const bool horizontal = header->orientation() == Qt::Horizontal;
        for (int logical = 0; logical < header->count(); ++logical) {
            // A section of no size shows nothing; without this check its text would be reported as
            // cut.
            if (header->isSectionHidden(logical) || header->sectionSize(logical) == 0) continue;
            const QString text = model->headerData(logical, header->orientation()).toString();
            if (text.isEmpty()) continue;
            // In a horizontal header only the section's width is put to the test: the height
            // passed on is a single line of the font. A vertical header is held to the full size
            // its section wants.
            const QSize needed = (header->*&HeaderAccess::sectionSizeFromContents)(logical);
            const int pos = header->sectionViewportPosition(logical);
            const QRect room = horizontal ? QRect(pos, 0, header->sectionSize(logical), header->height())
                                          : QRect(0, pos, header->width(), header->sectionSize(logical));
            add(header, QStringLiteral("section %1").arg(logical), text,
                horizontal ? QSize(needed.width(), header->fontMetrics().height()) : needed, room,
                Qt::AlignCenter);
        }
    }

    // The text in an edit field, between its frame's margins.
    void measureEdit(QLineEdit* edit) {
        const QString text = edit->displayText();
        // Other echo modes show dots or nothing in place of the text, so its width would say
        // nothing about the field.
        if (text.isEmpty() || edit->echoMode() != QLineEdit::Normal) return;
        QStyleOptionFrame option;
        (edit->*&LineEditAccess::initStyleOption)(&option);
        const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
        // Three things narrow the room in turn: the frame as the style draws it, the text margins
        // set on the field, and the 2 pixels a line edit keeps on each side. Contents 100 wide
        // without set margins leave 96, and a text of 96 is already cut, as the cursor needs one
        // more.
        const QRect room = contents.marginsRemoved(edit->textMargins())
                               .adjusted(kLineEditTextMargin, 0, -kLineEditTextMargin, 0);
        const QFontMetrics metrics = edit->fontMetrics();
        // As wide as a field may be made, it scrolls what is longer.
        add(edit, QString(), text, QSize(metrics.horizontalAdvance(text) + kCursorWidth, metrics.height()),
            room, edit->alignment(), edit->width() >= FieldWidthBound(edit));
    }

    void measureCombo(QComboBox* combo) {
        if (combo->isEditable()) {
            // SkipInside() keeps the walk out of combo boxes, so the edit field of an editable one
            // is measured only here.
            if (combo->lineEdit()) measureEdit(combo->lineEdit());
            return;
        }
        if (combo->currentText().isEmpty()) return;
        QStyleOptionComboBox option;
        (combo->*&ComboAccess::initStyleOption)(&option);
        const QRect room =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        // No mnemonic flag here, unlike TextSize(): an ampersand in a combo box entry is drawn as
        // it stands and takes its width.
        add(combo, QString(), combo->currentText(),
            WithIcon(combo->fontMetrics().size(0, combo->currentText()),
                     combo->itemIcon(combo->currentIndex()), combo->iconSize()),
            room);
    }

    void measureView(QAbstractItemView* view) {
        const QAbstractItemModel* model = view->model();
        if (!model) return;
        auto* tree = qobject_cast<QTreeView*>(view);
        QWidget* viewport = view->viewport();
        const bool sideways = view->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
        // Rows and columns are those directly under the view's root; the children of a tree's
        // items are not gone through.
        const int rows = std::min(model->rowCount(view->rootIndex()), kMaxViewRows);
        for (int row = 0; row < rows; ++row) {
            if (tree && tree->isRowHidden(row, view->rootIndex())) continue;
            for (int col = 0; col < model->columnCount(view->rootIndex()); ++col) {
                if (tree && tree->isColumnHidden(col)) continue;
                const QModelIndex index = model->index(row, col, view->rootIndex());
                const QString text = index.data(Qt::DisplayRole).toString();
                if (text.isEmpty()) continue;
                const QRect cell = view->visualRect(index);
                // An index the view has not laid out has an empty rectangle and thus no room to
                // compare with.
                if (cell.isEmpty()) continue;
                QStyleOptionViewItem option;
                (view->*&ItemViewAccess::initViewItemOption)(&option);
                option.rect = cell;
                // The delegate is asked, not the font, so that margins, icons and check marks of
                // the cell count. The height is later capped at the cell's, which leaves only the
                // width to be judged.
                const QSize needed = view->itemDelegateForIndex(index)->sizeHint(option, index);
                // visualRect() is in viewport coordinates, while add() expects the widget's own;
                // the two differ by the frame and the headers.
                const QRect room(viewport->mapTo(view, cell.topLeft()), cell.size());
                // A text longer than a field may be, whole in its column,
                // is seen as the list scrolls sideways.
                const bool scrolls =
                    sideways && needed.width() > FieldWidthBound(view) && needed.width() <= cell.width();
                add(view, QStringLiteral("row %1, column %2").arg(row).arg(col), text,
                    QSize(needed.width(), std::min(needed.height(), cell.height())), room,
                    Qt::AlignLeft | Qt::AlignVCenter, scrolls);
            }
        }
    }

    // A read-only text box shows lines the program wrote, their fields set
    // in columns by tabs: each line fits the box's width, and each field
    // ends before the tab stop the next field is meant to start at (past
    // it, its tab goes on to the next stop and the columns no longer line up).
    void measureTextBox(QPlainTextEdit* box) {
        const QTextDocument* document = box->document();
        const QFontMetrics metrics(document->defaultFont());
        const QList<QTextOption::Tab> tabs = document->defaultTextOption().tabs();
        const qreal distance = document->defaultTextOption().tabStopDistance();
        // The first set tab stop beyond x, for which the stops must be in rising order; past the
        // last one, stops follow at the even distance. With stops at 100 and 200 and a distance of
        // 80, x 50 gives 100 and x 250 gives 280. With no distance set, x itself comes back.
        const auto nextStop = [&](int x) {
            for (const QTextOption::Tab& tab : tabs)
                if (tab.position > x) return qRound(tab.position);
            const qreal last = tabs.isEmpty() ? 0 : tabs.back().position;
            return distance > 0 ? qRound(last + (std::floor((x - last) / distance) + 1) * distance) : x;
        };
        const int margin = qRound(document->documentMargin());
        const int width = box->viewport()->width() - 2 * margin;
        int line = 0;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next(), ++line) {
            const QStringList fields = block.text().split(QLatin1Char('\t'));
            int x = 0;
            for (qsizetype i = 0; i < fields.size(); ++i) {
                const int needed = metrics.horizontalAdvance(fields[i]);
                const bool last = i + 1 == fields.size();
                // A field has the room up to its next stop, the last one up to the box's edge.
                const int end = last ? width : nextStop(x);
                if (!fields[i].trimmed().isEmpty())
                    m_texts.push_back(
                        {QStringLiteral("%1 (line %2, field %3)").arg(PathOf(box, m_window)).arg(line).arg(i),
                         fields[i], QSize(needed + (last ? 0 : 1), 0), QSize(end - x, 0), QRect()});
                // The next field starts where the tab really leads. After a field of 120 at x 0
                // with stops at 100 and 200 it starts at 200, so the following fields are measured
                // where they are drawn. A field of exactly 100 also misses its stop, which is why
                // a field before a tab needs one pixel more than its text.
                x = last ? x : std::max(end, nextStop(x + needed));
            }
        }
    }

    // Not owned. Clips and ink boxes are in this window's coordinates, which makes them comparable
    // across widgets.
    QWidget* m_window;
    std::vector<Text> m_texts;
};

bool HasLetters(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

QString SizeText(QSize size) {
    // Texts judged by width alone carry a height of 0, and the finding then names the width only:
    // QSize(120, 0) gives "120 wide".
    if (size.height() <= 0) return QStringLiteral("%1 wide").arg(size.width());
    return QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
}

// As the window system writes a window's place: 684x756+160-20.
QString RectText(const QRect& rect) {
    // The sign is written apart from the absolute value, because a plain number would show no
    // plus: x 160 and y -20 give +160-20.
    return QStringLiteral("%1x%2%3%4%5%6")
        .arg(rect.width())
        .arg(rect.height())
        .arg(rect.x() < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(std::abs(rect.x()))
        .arg(rect.y() < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(std::abs(rect.y()));
}

}  // namespace

std::vector<Text> measureWindow(QWidget* window) {
    // Sizes are read as they are now, so the window must be shown and laid out before;
    // Session::check() sees to that.
    return Measure(window).run();
}

std::vector<Finding> findingsOf(const QString& windowName, const std::vector<Text>& texts) {
    std::vector<Finding> findings;
    // Either side too large is enough for a cut. Texts marked as scrolling are passed over here
    // but still take part in the search for overlaps. The language stays empty, for checkOne() to
    // fill in.
    for (const Text& text : texts)
        if (!text.scrolls &&
            (text.needed.width() > text.given.width() || text.needed.height() > text.given.height()))
            findings.push_back({Finding::Kind::Cut, windowName, text.control, QString(), text.text,
                                SizeText(text.needed), SizeText(text.given)});
    for (std::size_t i = 0; i < texts.size(); ++i) {
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            // Each pair is looked at once. Empty ink boxes give an empty meeting and drop out. A
            // meeting of 3x5 pixels is reported; 2x20 or 30x4 is taken as touching.
            const QRect meet = texts[i].ink & texts[j].ink;
            if (meet.width() <= kOverlapWidth || meet.height() <= kOverlapHeight) continue;
            findings.push_back(
                {Finding::Kind::Overlap, windowName, texts[i].control, QString(), texts[i].text,
                 QStringLiteral("%1 \"%2\"").arg(texts[j].control, texts[j].text),
                 QStringLiteral("%1 at %2,%3").arg(SizeText(meet.size())).arg(meet.x()).arg(meet.y())});
        }
    }
    return findings;
}

std::vector<Finding> textsAlike(const std::vector<Seen>& english, const std::vector<Seen>& german) {
    QHash<QString, QString> shown;  // window and control -> the English text
    // When a control was seen more than once in English, its last text is the one kept.
    for (const Seen& s : english) shown.insert(s.window + QLatin1Char('\t') + s.control, s.text);
    std::vector<Finding> alike;
    QSet<QString> reported;
    for (const Seen& s : german) {
        const QString key = s.window + QLatin1Char('\t') + s.control;
        const auto found = shown.constFind(key);
        // A control seen only in German has nothing to be compared with and is passed over.
        // `reported` holds a control to one finding, however often it was seen.
        if (found == shown.constEnd() || *found != s.text || reported.contains(key)) continue;
        reported.insert(key);
        alike.push_back({Finding::Kind::Same, s.window, s.control, QStringLiteral("DEU"), s.text, {}, {}});
    }
    return alike;
}

QString windowName(QWidget* window, const QString& state) {
    // An MDI child by the frame it holds.
    auto* sub = qobject_cast<QMdiSubWindow*>(window);
    QString name = ClassName(sub && sub->widget() ? sub->widget() : window);
    // An id of 0 is left out, so a dialog without one goes by its class and state alone.
    if (auto* dialog = dynamic_cast<CDialog*>(window); dialog && dialog->GetDialogId())
        name += QStringLiteral("[%1]").arg(dialog->GetDialogId());
    if (!state.isEmpty()) name += QStringLiteral(" (%1)").arg(state);
    return name;
}

std::vector<std::pair<int, QString>> dialogTemplatesIn(const QStringList& headers) {
    // Matches definitions such as "IDD_ABOUT = 100;", which yields 100 and IDD_ABOUT. A #define
    // has no equals sign and is not matched.
    static const QRegularExpression definition(QStringLiteral("\\b(IDD_\\w+)\\s*=\\s*(\\d+)\\s*;"));
    std::vector<std::pair<int, QString>> templates;
    for (const QString& path : headers) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            templates.emplace_back(-1, path);  // reported as a template never opened
            continue;
        }
        const QString source = QTextStream(&file).readAll();
        for (auto match = definition.globalMatch(source); match.hasNext();) {
            const QRegularExpressionMatch m = match.next();
            templates.emplace_back(m.captured(2).toInt(), m.captured(1));
        }
    }
    return templates;
}

void Session::check(QWidget* window, const QString& state, const QList<int>& templates) {
    // An MDI child is checked with its window in the main frame.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) window = sub;
    if (!window->isVisible()) window->show();
    // Showing a window only queues part of its layout; the sizes are right once the pending events
    // have run.
    QApplication::processEvents();
    checkOne(window, state, templates);
}

void Session::checkOne(QWidget* window, const QString& state, const QList<int>& templates) {
    const QString name = windowName(window, state);
    // Ids named by the caller count as checked too, for windows whose template cannot be read from
    // the window itself.
    for (int id : templates) m_templates.insert(id);
    if (auto* dialog = dynamic_cast<CDialog*>(window))
        m_templates.insert(static_cast<int>(dialog->GetDialogId()));
    const std::vector<Text> texts = measureWindow(window);
    checkFit(window, name);
    // A page that is shown is checked with its sheet.
    for (QWidget* page : window->findChildren<QWidget*>())
        if (auto* p = dynamic_cast<CPropertyPage*>(page); p && page->isVisibleTo(window))
            m_templates.insert(static_cast<int>(p->GetTemplateId()));
    for (Finding finding : findingsOf(name, texts)) {
        finding.language = m_language;
        m_findings.push_back(std::move(finding));
    }
    // All texts are noted, whether they fit or not, for the comparison between languages.
    for (const Text& text : texts) see(name, text.control, text.text);
    // KIVO_TEXT_CHECK_LIST=1 lists every text measured.
    if (qEnvironmentVariableIsSet("KIVO_TEXT_CHECK_LIST"))
        for (const Text& text : texts)
            std::printf("TEXT %s | %s | %s | \"%s\" | needs %s | given %s | at %d,%d %dx%d\n",
                        qPrintable(name), qPrintable(text.control), qPrintable(m_language),
                        qPrintable(text.text), qPrintable(SizeText(text.needed)),
                        qPrintable(SizeText(text.given)), text.ink.x(), text.ink.y(), text.ink.width(),
                        text.ink.height());
}

void Session::checkFit(QWidget* window, const QString& name) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window)) {
        // A client area that scrolls reaches a window past its edge.
        const QMdiArea* area = sub->mdiArea();
        const QRect shown = area ? area->viewport()->rect() : QRect();
        const QRect place = sub->geometry();
        const bool across = place.left() < shown.left() || place.right() > shown.right();
        const bool along = place.top() < shown.top() || place.bottom() > shown.bottom();
        // Being past an edge counts only in a direction in which the client area cannot scroll. A
        // child too far right is let pass when the horizontal bar may appear, and reported when it
        // is always off. Without an area there is nothing to compare with.
        if (area && ((across && area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) ||
                     (along && area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)))
            m_findings.push_back({Finding::Kind::Outside, name, QStringLiteral("(window)"), m_language,
                                  sub->windowTitle(), RectText(place),
                                  QStringLiteral("client area ") + RectText(shown)});
        return;
    }
    // A maximized window is the window manager's to fit.
    if (!window->isWindow() || window->isMaximized() || window->isFullScreen()) return;
    const QRect frame = WindowFrameRect(window);
    const QRect screen = WindowScreenArea(window);
    // A frame larger than the screen can never lie within it, so size is tested first and one
    // fault gives one finding. A frame of 800x600 on a screen of 1024x768 is reported only when
    // its place takes it past an edge.
    if (frame.width() > screen.width() || frame.height() > screen.height())
        m_findings.push_back({Finding::Kind::Large, name, QStringLiteral("(window)"), m_language,
                              window->windowTitle(), SizeText(frame.size()), SizeText(screen.size())});
    else if (!screen.contains(frame))
        m_findings.push_back({Finding::Kind::Outside, name, QStringLiteral("(window)"), m_language,
                              window->windowTitle(), RectText(frame),
                              QStringLiteral("screen ") + RectText(screen)});
}

void Session::checkPages(CPropertySheet& sheet, const QString& state) {
    QSize first;
    for (int page = 0; page < sheet.GetPageCount(); ++page) {
        // A page the sheet refuses to turn to is left out, and its template then stays unmarked
        // unless another check shows it.
        if (!sheet.SetActivePage(page)) continue;
        const QString pageState = QStringLiteral("page %1%2").arg(page).arg(state);
        check(&sheet, pageState);
        // The default QSize is invalid, which marks that no page has been measured yet. Later
        // pages are compared with the first one shown, not with the one before, so each page of
        // another size gives a finding.
        if (!first.isValid()) {
            first = sheet.size();
        } else if (sheet.size() != first) {
            m_findings.push_back({Finding::Kind::Resized, windowName(&sheet, pageState),
                                  QStringLiteral("(window)"), m_language, sheet.windowTitle(),
                                  SizeText(first), SizeText(sheet.size())});
        }
    }
}

void Session::see(const QString& window, const QString& control, const QString& text) {
    // Numbers and signs read the same in each language; letting them in would have textsAlike()
    // report them as untranslated.
    if (HasLetters(text)) m_seen.push_back({window, control, text});
}

void Session::checkModals(const framework::ModalScript& script, const QString& state) {
    int boxes = 0;
    int files = 0;
    for (const framework::ModalRecord& shown : script.shown()) {
        if (shown.kind == framework::ModalKind::MessageBox) {
            // The script only recorded the call, so the box is built again from that record and
            // shown, without a parent and without running a modal loop, to be measured like other
            // windows.
            const std::unique_ptr<QMessageBox> box = framework::qtmodals::makeMessageBox(
                {nullptr, shown.text, shown.caption, shown.flags, shown.helpId});
            box->show();
            QApplication::processEvents();
            const QString boxState = QStringLiteral("%1 %2").arg(state).arg(++boxes);
            checkOne(box.get(), boxState);
            const QStringList lines = framework::TextLines(shown.text);
            // With several lines, one left in English would hide behind the others, since the text
            // as a whole differs. Each line is therefore noted by itself; a single line is already
            // covered by the box's label.
            for (qsizetype line = 0; lines.size() > 1 && line < lines.size(); ++line)
                see(windowName(box.get(), boxState), QStringLiteral("(text line %1)").arg(line), lines[line]);
        } else if (shown.kind == framework::ModalKind::FileOpen ||
                   shown.kind == framework::ModalKind::FileSave) {
            // File dialogs are not opened or measured: only the caption and filter the program
            // passed are noted for comparison. They are counted apart from message boxes, so each
            // kind has its own numbers.
            const QString window = QStringLiteral("file dialog (%1 %2)").arg(state).arg(++files);
            see(window, QStringLiteral("(title)"), shown.caption);
            see(window, QStringLiteral("(file types)"), shown.filter);
        }
    }
}

void Session::requireTemplates(const QStringList& headers, const QSet<int>& notDialogs) {
    // Reads what the earlier checks gathered in m_templates, so calling it before the last check
    // would report templates still to come. Ids in notDialogs are left out.
    for (const auto& [id, name] : dialogTemplatesIn(headers))
        if (!m_templates.contains(id) && !notDialogs.contains(id))
            m_findings.push_back({Finding::Kind::Missing, name, QString::number(id), m_language,
                                  QStringLiteral("no window of this template was checked"), QString(),
                                  QString()});
}

}  // namespace kivo::textcheck
