#pragma once

// A drop-down list of named colours, each item drawn with a swatch of its
// colour beside its name. It starts with sixteen standard colours, the
// first of them selected. Colours are 0x00BBGGRR values.
//
// GUI thread only.

#include <QComboBox>
#include <QString>

#include "framework/grid/GridColor.h"

class CColorPickerCombo : public QComboBox {
public:
    explicit CColorPickerCombo(QWidget* pParent = nullptr);

    // The selected item's colour; 0 (black) when none is selected.
    OLE_COLOR GetSelectedColor() const;
    // The selected item's name; empty when none is selected.
    QString GetSelectedColorName();
    // Selects the last item of this colour; the number of items.
    int SelectColor(OLE_COLOR color);
    // Selects the last item of this name (any case); none leaves the
    // selection as it is.
    void SelectColorByName(const QString& name);
    // Appends an item, shown by its name translated; its index. Names given
    // to and taken from the picker are the untranslated ones.
    int AddColor(const QString& name, OLE_COLOR color);
    // Deletes the first item of this colour (name, in any case); false when
    // there is none.
    bool RemoveColor(OLE_COLOR color);
    bool RemoveColorByName(const QString& name);

    QString m_strSelName;  // the name GetSelectedColorName last gave
};
