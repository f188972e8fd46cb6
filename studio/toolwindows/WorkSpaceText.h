#pragma once

// A pane of the workspace window. The upper pane holds the sheet with the
// two trees; the lower one shows the description of what is selected in
// either tree, word-wrapped and vertically centred, shortened in the middle
// when it does not fit.

#include <QWidget>

class CWorkspaceFrame;

class CWorkSpaceText : public QWidget {
public:
    // bDescription: the lower pane, which draws the workspace's description.
    CWorkSpaceText(CWorkspaceFrame& workspace, bool bDescription);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CWorkspaceFrame& m_workspace;
    bool m_bDescription;
};
