#pragma once

// The motor wizard's page: a motor's characteristics in one grid, its
// overload detection thresholds in another, its encoder format in a list.
// In edit mode Finish checks every value, writes the motor definition file
// to Wizard.ksw and copies it into the motor library; in show-only mode
// nothing can be changed or saved.

#include <QString>

#include "framework/dialogs/PropertyPage.h"
#include "studio/wizards/MotorDefinition.h"

class CGridCtrl;
class CWizMotorSheet;
class QComboBox;
class QGroupBox;

class CPageMotorSetting : public CPropertyPage {
    Q_OBJECT

public:
    CPageMotorSetting();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnWizardFinish() override;

    void InitMotorGrid();
    void ShowMotorColumns();
    void InitOverloadGrid();
    // Every value the motor has converts within its range; otherwise its
    // cell turns red and the user is told which it is.
    bool ValidateValues();
    bool ConvertMotorValue(bool bLinear, int item, double value, double* result) const;
    // The whole file from the page's values; false (after a message) when it
    // cannot be written.
    bool WriteMotorFile(const QString& path);
    void ReadMotorData(const QString& path);
    void ReadOverloadData(const QString& path);

    // The text of item 1 to 20 as the grids hold it.
    QString ItemText(int item) const;

    bool m_bLoading = false;
    QComboBox* m_cbEncoder;
    QComboBox* m_cbMotorType;
    CGridCtrl* m_gridMotor;
    CGridCtrl* m_gridOverload;

private:
    CWizMotorSheet* Sheet() const;
    MotorType Type() const;
    void OnValidateEditMotor(int nRow, int nCol, bool* pCancel);
    void OnCellChangedMotor(int nRow, int nCol);
    void OnBeforeEditOverload(int nRow, int nCol, bool* pCancel);
    void OnValidateEditOverload(int nRow, int nCol, bool* pCancel);
    void OnCellChangedOverload(int nRow, int nCol);
    // The grid and cell of an item.
    CGridCtrl* ItemGrid(int item) const;
    void ItemCell(int item, int& nRow, int& nCol) const;
    void SetItemText(int item, const QString& text);
    // The item as the user sees it, for messages.
    QString ItemName(int item) const;

    QGroupBox* m_grpMotorType;
};
