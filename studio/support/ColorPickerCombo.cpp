/*
 * Fills a combo box with named colours and paints, finds and removes them by the data each item
 * carries. AddColor stores the colour under Qt::UserRole and the untranslated name under
 * kNameRole, while the display text is the translation. The delegate paints from the colour and
 * the display text; selection and removal compare only the two stored values, so they work alike
 * in any program language.
 */
#include "studio/support/ColorPickerCombo.h"

#include <QPainter>
#include <QStyledItemDelegate>

#include "studio/support/Translate.h"

namespace {

struct NamedColor {
    const char* name;
    OLE_COLOR color;
};

// Blue is the high byte, so Maroon, 0x000080, is red 128. The names are also the keys that lookups
// by name compare and that go to TranslateString, so a changed spelling changes both.
constexpr NamedColor kStandardColors[] = {
    {"Black", 0x000000},  {"Maroon", 0x000080},  {"Green", 0x008000}, {"Olive", 0x008080},
    {"Navy", 0x800000},   {"Purple", 0x800080},  {"Teal", 0x808000},  {"Grey", 0x808080},
    {"Silver", 0xC0C0C0}, {"Red", 0x0000FF},     {"Lime", 0x00FF00},  {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},   {"Fushcia", 0xFF00FF}, {"Aqua", 0xFFFF00},  {"White", 0xFFFFFF},
};

constexpr int kSwatchInset = 2;
// Items show their names in the program's language and keep the names
// programs and files know them by here.
constexpr int kNameRole = Qt::UserRole + 1;

// Each item: its background, a swatch in the left quarter framed in black,
// its name beside it.
class SwatchDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QPalette& colours = option.palette;
        const bool selected = option.state & QStyle::State_Selected;
        const bool enabled = option.state & QStyle::State_Enabled;
        QColor text = colours.color(QPalette::Text);
        // The complement sets the text off from its unselected colour: black, 0xFF000000, turns
        // into 0xFFFFFF, white. The mask drops the inverted alpha byte.
        if (selected) text = QColor(~text.rgb() & 0xFFFFFF);
        painter->fillRect(option.rect,
                          selected ? colours.color(QPalette::Highlight) : colours.color(QPalette::Base));
        if (option.state & QStyle::State_HasFocus) {
            painter->setPen(Qt::DotLine);
            // drawRect paints one pixel past the width and height it is given, so the rectangle is
            // shrunk by one to stay inside the item.
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
        const QRect inner = option.rect.adjusted(kSwatchInset, kSwatchInset, -kSwatchInset, -kSwatchInset);
        // Measured on the whole item, not on the inset one: for an item at 0 of width 100 the
        // swatch spans 2 to 25 and the name starts at 27.
        const int quarter = option.rect.left() + option.rect.width() / 4;
        const QRect swatch(inner.topLeft(), QPoint(quarter, inner.bottom()));
        const QColor disabled = colours.color(QPalette::Disabled, QPalette::WindowText);
        painter->fillRect(swatch, enabled ? ColorFromOleColor(index.data(Qt::UserRole).toUInt()) : disabled);
        painter->setPen(Qt::black);
        painter->drawRect(swatch);
        painter->setPen(enabled ? text : disabled);
        painter->drawText(QRect(QPoint(quarter + kSwatchInset, option.rect.top() + kSwatchInset),
                                option.rect.bottomRight()),
                          Qt::AlignLeft | Qt::AlignTop, index.data(Qt::DisplayRole).toString());
    }
};

}  // namespace

CColorPickerCombo::CColorPickerCombo(QWidget* pParent) : QComboBox(pParent) {
    setItemDelegate(new SwatchDelegate(this));
    for (const NamedColor& entry : kStandardColors) AddColor(entry.name, entry.color);
    setCurrentIndex(0);
}

OLE_COLOR CColorPickerCombo::GetSelectedColor() const {
    return currentIndex() < 0 ? 0 : currentData(Qt::UserRole).toUInt();
}

QString CColorPickerCombo::GetSelectedColorName() {
    m_strSelName = currentIndex() < 0 ? QString() : currentData(kNameRole).toString();
    return m_strSelName;
}

int CColorPickerCombo::SelectColor(OLE_COLOR color) {
    // There is no early exit, so each match replaces the one before; with matches at 2 and 5 the
    // box passes through 2, signalling the change, and ends on 5.
    for (int i = 0; i < count(); ++i)
        if (itemData(i, Qt::UserRole).toUInt() == color) setCurrentIndex(i);
    return count();
}

void CColorPickerCombo::SelectColorByName(const QString& name) {
    for (int i = 0; i < count(); ++i)
        if (itemData(i, kNameRole).toString().compare(name, Qt::CaseInsensitive) == 0) setCurrentIndex(i);
}

// Duplicates are not refused. With two items of one colour or name, selecting takes the later one
// and removing takes the earlier.
int CColorPickerCombo::AddColor(const QString& name, OLE_COLOR color) {
    addItem(TranslateString(name), QVariant::fromValue(color));
    setItemData(count() - 1, name, kNameRole);
    return count() - 1;
}

bool CColorPickerCombo::RemoveColor(OLE_COLOR color) {
    for (int i = 0; i < count(); ++i) {
        if (itemData(i, Qt::UserRole).toUInt() != color) continue;
        removeItem(i);
        return true;
    }
    return false;
}

bool CColorPickerCombo::RemoveColorByName(const QString& name) {
    // MatchFixedString compares the whole name and ignores case unless MatchCaseSensitive is
    // added.
    const int index = findData(name, kNameRole, Qt::MatchFixedString);
    if (index < 0) return false;
    removeItem(index);
    return true;
}
