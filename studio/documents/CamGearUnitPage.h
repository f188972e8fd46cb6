#pragma once

// The Flow Chart page of the Electronic Cam dialog: a picture of how the
// drive's electronic cam works, from the master's counts (or the clock)
// through the master scale and shift into the cam table, and from it
// through the slave scale and offset to the slave position.
//
// GUI thread only.

#include "framework/dialogs/PropertyPage.h"

class CCamGearUnitPage : public CPropertyPage {
public:
    CCamGearUnitPage();

    // The picture has nothing to print.
    bool OnSetActive() override;
};
