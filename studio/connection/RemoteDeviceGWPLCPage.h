#pragma once

// "Gateway PLC" (template 314) of the remote link: the gateway PLCs of the
// remote network project in a list with an edit field. Choosing one makes it
// the link's gateway; Add makes a PLC of the typed name with the default
// gateway configuration, Remove deletes the chosen one ("Default" and a PLC
// in use excepted), Properties lets the middleware edit it, and Make default
// stores the chosen PLC and its configuration as the defaults in the
// settings file. The buttons follow what the field names: an existing PLC
// can be edited, removed and made the default; a new name can be added.
// The list is empty only when the middleware did not answer as the
// settings opened: Properties then says so.
//
// Names may not contain / ; \ , : ? * & ! " or a blank: such a character
// typed brings the last accepted text back.
//
// Add, Remove and Properties change the working copy of the project at
// once; Cancel of the sheet puts the PLCs back as the sheet found them.
//
// GUI thread only.

#include <QString>

#include "framework/dialogs/PropertyPage.h"

class QComboBox;
class QPushButton;

class CRemoteDeviceGWPLCPage : public CPropertyPage {
public:
    CRemoteDeviceGWPLCPage();

    bool OnInitDialog() override;
    void OnCancel() override;

    void OnSelChange();
    void OnEditChange(const QString& text);
    void OnAdd();
    void OnRemove();
    void OnProperties();
    void OnMakeDefault();

    QComboBox* m_cbDevices;
    QPushButton* m_btnProperties;
    QPushButton* m_btnAdd;
    QPushButton* m_btnRemove;
    QPushButton* m_btnMakeDefault;
    QString m_strEdit;  // the field's text last accepted

private:
    // The item whose text is `name` in any case; -1 when none is.
    int FindExact(const QString& name) const;
    // Inserts a name in sorted order and returns its index.
    int InsertSorted(const QString& name);
    // The buttons as the field's text says.
    void FollowRule();
    void EnableButtons(bool properties, bool add, bool remove, bool makeDefault);
};
