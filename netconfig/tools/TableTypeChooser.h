#pragma once

// The small choosers of the kind of table a new routing table or data-link
// table is: three radio buttons, the first on at the start. After OK the
// choice is 1, 2 or 3 for the radio that is on (0 when none is); Cancel
// leaves it 0, so that a cancelled chooser makes no table.
//
// GUI thread only.

#include "framework/dialogs/Dialog.h"

class QRadioButton;

class CTableTypeChooser : public CDialog {
public:
    enum class Kind {
        DataLink,      // "Data Link": Tessel Link, VEXTOR Link, VEXTOR Net
        RoutingTable,  // "Routing Table": FINS Local, FINS Network, VEXTOR NET
    };

    CTableTypeChooser(Kind kind, QWidget* pParent = nullptr);

    void OnOK() override;

    int m_nChoice = 0;

private:
    QRadioButton* m_pRadios[3] = {};
};
