#pragma once

// A choice list of a grid column or cell, in the text form programs write:
// entries separated by "|"; an entry "#code;text" shows `text` and carries
// `code`, any other entry is its own text and carries no code. A list that
// begins with "|" also takes typed values that are not among its entries. A
// list that ends with "|" has no empty last entry. The list "..." is no list
// but a button in the cell, which the grid reports when it is clicked.
//
// Any thread, one list on one thread at a time.

#include <QString>
#include <QStringList>
#include <vector>

namespace framework {

struct GridComboEntry {
    QString code;
    QString text;
    bool operator==(const GridComboEntry&) const = default;
};

class GridComboList {
public:
    GridComboList() = default;
    explicit GridComboList(const QString& list);

    // No entries and no button: the cell is edited as plain text.
    bool isPlainText() const { return m_entries.empty() && !m_button; }
    bool hasButton() const { return m_button; }
    bool isEditable() const { return m_editable; }
    const std::vector<GridComboEntry>& entries() const { return m_entries; }
    // The entries' texts, in order.
    QStringList texts() const;
    // The first entry showing exactly this text; -1 when none does.
    int indexOfText(const QString& text) const;

private:
    std::vector<GridComboEntry> m_entries;
    bool m_editable = false;
    bool m_button = false;
};

}  // namespace framework
