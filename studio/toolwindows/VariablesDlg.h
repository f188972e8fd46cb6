#pragma once

// The drive's program variables: a modeless window (template 205,
// "Variables") with two grids. The variable list shows the catalog's table
// "Variables" by group, a header row before each group; the watch list
// holds up to four variables, newest on top, whose values are read from the
// drive after every status poll and shown in decimal, hexadecimal or
// binary. From either list the user starts the catalog's assignment command
// (op-code 81) with the variable filled in.
//
// The command encoder and the argument dialog look variables up in the
// variable list (GetVariables).
//
// GUI thread only.

#include <QSize>
#include <array>

#include "framework/dialogs/Dialog.h"
#include "studio/catalog/VariableEntry.h"

class CGridCtrl;
class CProgramLine;
class QCheckBox;
class QMenu;
class QPushButton;
class QRadioButton;

class CVariablesDlg : public CDialog {
public:
    enum ListColumn {
        LIST_NAME,
        LIST_INDEX,
        LIST_UNIT,
        LIST_DESCRIPTION,
        LIST_GROUP,
        LIST_READONLY,
        LIST_MIN,
        LIST_MAX,
        LIST_COLUMNS
    };
    enum WatchColumn { WATCH_NAME, WATCH_INDEX, WATCH_VALUE, WATCH_READONLY, WATCH_DECVALUE, WATCH_COLUMNS };
    // Which list supplies the variable of an assignment.
    enum VariableSource { SOURCE_NONE, SOURCE_WATCH, SOURCE_LIST };
    static constexpr int kWatchFixedRows = 2;
    static constexpr int kMaxWatched = 4;
    static constexpr UINT kEnableTimer = 1;

    explicit CVariablesDlg(QWidget* pParentWnd = nullptr);

    bool OnInitDialog() override;
    void OnTimer(UINT_PTR nIDEvent) override;

    // Fills the variable list from the catalog database, with a header row
    // before each group.
    void LoadVariableList();
    // Queues coded request 98 for the watched variables' values.
    void RequestWatchValues();
    // The data of a watch reply (from the reply's twelfth character on): a
    // two-digit count, then eight digits per watched variable, top first.
    void OnWatchReply(QString data);
    bool HasWatchedVariables() const { return WatchedCount() > 0; }
    int WatchedCount() const;

    // The variables of the list in list order, headers left out.
    VariableList GetVariables() const;
    // Writes the variable the user picked into the first two argument slots
    // of an assignment: name and last value from the watch list, or the
    // name from the variable list; then forgets the pick.
    void FillAssignment(CProgramLine& line);

    // The dialog's commands.
    void OnAddToWatch();
    void OnRemoveFromWatch();
    // bDoubleClick: from a double-click on the watch list.
    void OnSetVariable(bool bDoubleClick = false);
    void OnShowList();
    void OnDisplay();
    // The popup menu the last right click opened (null before the first).
    QMenu* GetPopupMenu() const { return m_pPopup; }

    QSize m_rectList;
    bool m_bCommandFromVariable = false;
    bool m_bWatchActive = false;
    int m_nVariableSource = SOURCE_NONE;
    QPushButton* m_btnSetVariable;
    CGridCtrl* m_gridList;
    CGridCtrl* m_gridWatch;
    bool m_bShowList = true;
    int m_nDisplay = 0;

protected:
    // The Set Variable button follows the link only while the window is
    // shown: a hidden window keeps no timer running.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SetUpListGrid();
    void SetUpWatchGrid();
    void InsertGroupHeaders();
    void OnListMouseUp(Qt::MouseButton button);
    void OnWatchMouseUp(Qt::MouseButton button);
    void OnListDblClick();
    void OnWatchDblClick();
    void ShowPopupMenu(bool bWithAdd, bool bWithRemove);
    void RunCommand(UINT nID);
    void ApplyListDisplay();
    bool IsVariableRow(int nRow) const;
    // Fits both lists' columns to their texts, now or when next shown.
    void FitColumns();
    void FitWatchColumns();
    // The row of controls under the watch list.
    std::array<QWidget*, 6> ControlRow() const;
    // What the controls' row and, when it is shown, the variable list's
    // columns need across.
    int LeastWidth() const;

    QPushButton* m_btnAddToWatch;
    QCheckBox* m_chkShowList;
    QRadioButton* m_radDisplay[3];
    QMenu* m_pPopup = nullptr;
    bool m_bFitPending = false;
};
