#pragma once

// The set-up wizard's first page: the motor the drive will run, chosen by
// series and model from the motor library. Users who know the access code
// may define a new motor in the motor wizard, which this page also opens
// read-only to show a motor's characteristics. A linear motor with a serial
// encoder needs the linear scale pitch (Pn280).
//
// Next tells the wizard the motor's kind and whether it has a serial
// encoder; Finish copies the motor's file to Wizard.ksw (unless the drive
// takes the motor's data from the motor itself) and sets Pn190 and Pn280.

#include <QString>
#include <filesystem>

#include "framework/dialogs/PropertyPage.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class CPageMotorSelect : public CPropertyPage {
    Q_OBJECT

public:
    CPageMotorSelect();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    LRESULT OnWizardNext() override;

    void OnSelchangeSeries();
    void UpdateMotorButtons();
    void OnAddAnotherMotor();
    void OnSelchangeMotorType();
    void OnSetMotorCharacteristics();
    void OnShowMotorCharacteristics();
    // The sheet's motor type and encoder flag from the selected motor.
    void UpdateSheetMotorType();
    // Wizard.ksw, Pn190 and Pn280 from the selected motor; false (after a
    // message, with nothing changed) when its file is damaged or cannot be
    // copied.
    bool ApplyMotorSelection();

    void FillSeriesList();
    void FillSeriesFolders(const QString& appDir);
    void FillModelList(const QString& series);
    bool IsSerialMotor(const QString& model, const QString& series) const;
    bool IsLinearMotor(const QString& model, const QString& series) const;

    bool m_bAuthorized = false;
    QComboBox* m_cbMotorType;
    QLineEdit* m_editSeries;
    QLineEdit* m_editModel;
    QListWidget* m_lbModels;
    QListWidget* m_lbSeries;
    bool m_bAddAnother = false;
    int m_nScalePitch = 1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    std::filesystem::path MotorFile(const QString& model, const QString& series) const;
    QString SelectedSeries() const;
    QString SelectedModel() const;
    // A model and a series are selected (and the library lists series).
    bool HasSelection() const;
    // The selected motor's file is whole; otherwise the user is told.
    bool CheckSelectedFile() const;
    void ShowScalePitch(int nPitch, bool bEnabled);

    QPushButton* m_btnAddAnother;
    QPushButton* m_btnShow;
    QPushButton* m_btnSet;
    QLineEdit* m_editScalePitch;
};
