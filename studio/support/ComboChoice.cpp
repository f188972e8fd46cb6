/*
 * TranslateItems rewrites only the display text and never the data, so for items with data
 * SelectByPrefix finds the same item before and after it.
 */
#include "studio/support/ComboChoice.h"

#include <QComboBox>

#include "studio/support/Translate.h"

void SelectByPrefix(QComboBox* list, const QString& text) {
    for (int i = 0; i < list->count(); ++i) {
        const QVariant value = list->itemData(i);
        const QString item = value.isValid() ? value.toString() : list->itemText(i);
        // Every string starts with the empty one; without the first test an empty text would
        // select the first item.
        if (!text.isEmpty() && item.startsWith(text, Qt::CaseInsensitive)) {
            list->setCurrentIndex(i);
            return;
        }
    }
    list->setCurrentIndex(-1);
}

void TranslateItems(QComboBox* list) {
    for (int i = 0; i < list->count(); ++i)
        if (const QVariant value = list->itemData(i); value.isValid())
            list->setItemText(i, TranslateString(value.toString()));
}
