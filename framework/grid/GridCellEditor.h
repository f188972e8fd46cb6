#pragma once

// The editor of the grid cell being edited: a line edit, or a combo box when
// the cell has a choice list (editable when the list takes typed values). It
// lies over the cell in the grid's scrolling pane (a combo box widened to
// its entries beside its button) and tells the grid what the user asks for:
// the text changed, keep the text and move on, throw it away, or the focus
// went elsewhere; a choice from the dropped-down list asks to keep it. The
// grid decides what happens then.
//
// GUI thread only.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "framework/grid/GridComboList.h"

class QComboBox;
class QFont;
class QLineEdit;
class QRect;
class QWidget;

namespace framework {

class GridCellEditor : public QObject {
    Q_OBJECT

public:
    // How the user left the editor when asking to keep the text.
    enum class Exit { Stay, Up, Down, Tab, Backtab };
    // How the edit began: the whole text selected, the text typed so far
    // (the caret after it), or the list dropped down (by a click on the
    // cell's arrow: once the mouse button is up).
    enum class Start { SelectAll, Typed, DropDown };

    explicit GridCellEditor(QObject* parent = nullptr);
    ~GridCellEditor() override;

    // The width the editor of a cell with this choice list takes to show
    // each of `texts` whole beside its button; 0 for a list edited as text.
    static int widthFor(const GridComboList& list, const QFont& font, const QStringList& texts);

    // `text` is what the editor starts with; a fixed list chooses its entry
    // showing that text.
    void open(QWidget* parent, const QRect& rect, const QFont& font, const QString& text,
              const GridComboList& list, Start start);
    void close();
    bool isOpen() const { return m_widget != nullptr; }
    QWidget* widget() const { return m_widget; }
    // Lays the editor over the cell at `rect` (in its parent).
    void move(const QRect& rect);
    void setFocus();

    QString text() const;
    void setText(const QString& text);
    // The list entry showing the editor's text: the one chosen in a fixed
    // list, the first with exactly that text in an editable one; -1 for none.
    int comboIndex() const;

signals:
    void changed();
    void commitRequested(framework::GridCellEditor::Exit exit);
    void cancelRequested();
    void focusLost();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);
    // Drops the combo box's list down, once no mouse button is held.
    void dropDownWhenReleased();

    QPointer<QWidget> m_widget;
    QLineEdit* m_lineEdit = nullptr;  // the line edit, or the editable combo box's
    QComboBox* m_combo = nullptr;
    GridComboList m_list;
    // The list is dropped down, or was until this turn of the event loop.
    bool m_listDropped = false;
    // The pane whose mouse button release drops the list down.
    QPointer<QWidget> m_dropPane;
};

}  // namespace framework
