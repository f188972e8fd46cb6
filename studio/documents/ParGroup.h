#pragma once

// The parameter groups beside the parameter grid: "ALL" and the catalog's
// table "Parameters Group". Clicking a group, or Enter on the selected one,
// shows only its rows in the grid and hides the digit editor; the arrow keys
// only move the selection.
//
// GUI thread only.

#include "framework/doc/View.h"

class CParametersView;
class QTreeWidget;
class QTreeWidgetItem;

class CParGroup : public CView {
public:
    CParGroup();

    // Fills the list once, when the window is first shown with its document.
    void OnInitialUpdate() override;

    QTreeWidget* GetList() const { return m_wndList; }
    // Filters the grid by the group of `text` (nothing for an empty text).
    void ChooseGroup(const QString& text);
    // The group an item of the list stands for.
    static QString GroupOf(const QTreeWidgetItem& item);

    // Set by the parameter view when it is made.
    CParametersView* m_pParamView = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillGroups();

    QTreeWidget* m_wndList;
};
