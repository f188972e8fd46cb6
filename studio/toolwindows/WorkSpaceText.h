#pragma once

// A pane of the workspace window. The upper pane holds the sheet with the
// two trees; the lower one shows the description of what is selected in
// either tree, word-wrapped and vertically centred, shortened in the middle
// when it does not fit.

#include <QWidget>

#include "framework/window/DrawnTexts.h"

class CWorkspaceFrame;

class CWorkSpaceText : public QWidget, public framework::IDrawnTexts {
public:
    // bDescription: the lower pane, which draws the workspace's description.
    CWorkSpaceText(CWorkspaceFrame& workspace, bool bDescription);

    // The description whole, in the pane it is shortened to fit.
    std::vector<framework::DrawnText> GetDrawnTexts() override;
    // The upper pane holds the sheet, whose texts are its own.
    bool TellsChildTexts() const override { return false; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CWorkspaceFrame& m_workspace;
    bool m_bDescription;
};
