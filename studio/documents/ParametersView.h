#pragma once

// The parameter grid: one row per drive parameter of the catalog table
// Parameters, with the project's value beside its limits, default, units
// and description, in the fixed columns of ParameterGridColumns. The grid is
// the project's parameter store: the document reads and writes its Value
// column, the main frame's transfers and the set-up wizard work on its cells.
//
// The user edits values (only the Value column; a value the row cannot take
// is refused with a beep), filters the rows by group, and reads one
// parameter from the drive with the right mouse button into the digit
// editor, which the view owns.
//
// GUI thread only.

#include <QString>

#include "framework/doc/View.h"
#include "studio/documents/ParamDigitDlg.h"

class CGridCtrl;
class CParametersDoc;

class CParametersView : public CView {
public:
    CParametersView();
    ~CParametersView() override;

    // Made by its frame, before the document reads the project file: the
    // grid with the catalog's rows, the set-up wizard's values, the digit
    // editor, and the pointers the document, the group list and the main
    // frame keep. False when the digit editor cannot be made.
    bool OnCreate();
    // The Value cells get their colour back.
    void OnUpdate(CView* pSender, LPARAM lHint, void* pHint) override;

    CParametersDoc* GetParametersDoc() const;
    CGridCtrl* GetGrid() const { return m_grid; }
    // The first column whose title is exactly `title` (as it stands or
    // translated); -1 when none is.
    int FindColumn(const QString& title) const;

    // The group that holds every row.
    static constexpr const char* kAllGroups = "ALL";
    // Shows the rows of one group (kAllGroups: every row).
    void FilterByGroup(const QString& group);
    // Hides every row that takes no part in autotuning.
    void ShowAutoTuningRows();
    // The set-up wizard's hand-over: its motor file's values (while the
    // application's wizard-file flag is set) and the parameter value map.
    void LoadWizardFile();
    void LoadWizardMap();
    // The Value of the row with this ID, a hexadecimal one as the four
    // upper-case digits the set-up wizard reads ("0xd3" gives "00D3");
    // empty when no row has the ID.
    QString GetParamValue(const QString& id) const;

    // The colours of a row whose value was changed by an edit or the digit
    // editor: the band from column 1 on in the default's colour when the
    // value equals the row's default, else in the changed colour; then the
    // protected parameter's mark.
    static void ColourEditedRow(CGridCtrl& grid, int nRow, bool bDefault);

    CParamDigitDlg m_dlgDigit;

private:
    // The catalog's rows; a database error is reported and ends the load.
    void LoadCatalog();
    void SetUpColumns(int nCatalogColumns);
    void SetUpLook();
    void ColourProtectedRows();
    void RedrawDescription();
    bool IsProtectedWhileLocked(int nRow) const;

    void OnBeforeEdit(int nRow, int nCol, bool* pCancel);
    void OnValidateEdit(int nRow, int nCol, bool* pCancel);
    void OnMouseDown(Qt::MouseButton button);
    void OnMouseUp(Qt::MouseButton button);
    void OnClick();
    void OnKeyDown(int* pKey);
    // The right button released: the row's register read into the digit
    // editor.
    void ReadSingleParameter();

    CGridCtrl* m_grid;
    int m_nCatalogColumns = 0;
};
