#pragma once

// The editor's window: the entry count and the 32 entries of a VEXTOR NET
// data-link table (node, first area, second area's type, second area), its
// format shown, saved into its file (or one the user chooses) whole or not
// at all. A cell that does not hold a number in its range is named and
// nothing is saved; closing with changes asks whether to save them. The
// text of a cell still being edited counts as that cell's.
//
// GUI thread only.

#include <QString>

#include "common/datalink/VnTableFile.h"
#include "framework/dialogs/Dialog.h"

class QLabel;
class QSpinBox;
class QTableWidget;

class CDlkEditDlg : public CDialog {
public:
    static constexpr int IDC_COUNT = 1001;
    static constexpr int IDC_CELLS = 1002;
    static constexpr int IDC_SAVE = 1003;

    explicit CDlkEditDlg(QWidget* pParent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // The table file; empty for a new table.
    QString m_strPath;

    // False (after saying why) when the cells do not make a table or the
    // file cannot be written, or when the user chose no file.
    bool Save();
    const rly::datalink::VnTable& GetTable() const { return m_table; }

private:
    void Load();
    void ShowTable();
    bool TakeCells(rly::datalink::VnTable& table);
    bool IsModified();

    rly::datalink::VnTable m_table;
    QLabel* m_pFormat = nullptr;
    QSpinBox* m_pCount = nullptr;
    QTableWidget* m_pCells = nullptr;
};
