#pragma once

// Widths of cell texts, remembered per cell font, for fitting columns: a fit
// reads every shown cell of its columns, and measuring text is what that
// costs. Forget them whenever the grid's font changes.
//
// GUI thread only.

#include <QFontMetrics>
#include <QHash>
#include <QString>
#include <map>
#include <utility>

#include "framework/grid/GridModel.h"

namespace framework {

class GridTextWidths {
public:
    // The room `text` needs in the font of a cell of `format`, with the
    // cell's margins; `makeFont()` gives that font when the format is new.
    template <class MakeFont>
    int width(const GridCellFormat& format, const QString& text, MakeFont makeFont) {
        const Key key(format.fontSize, format.fontBold);
        auto found = m_byFormat.find(key);
        if (found == m_byFormat.end())
            found = m_byFormat.emplace(key, Measured{QFontMetrics(makeFont()), {}}).first;
        return width(found->second, text);
    }

    void clear() { m_byFormat.clear(); }

private:
    using Key = std::pair<float, int>;
    struct Measured {
        QFontMetrics metrics;
        QHash<QString, int> widths;
    };

    static int width(Measured& measured, const QString& text);

    std::map<Key, Measured> m_byFormat;
};

}  // namespace framework
