#pragma once

// The modeless Find dialog: "Find what", match case, up or down, Find Next.
// Each Find Next hands the text and the options to the owner's callback.

#include <QString>
#include <functional>

#include "framework/dialogs/Dialog.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

class CFindReplaceDialog : public CDialog {
public:
    static constexpr UINT IDD = 1540;
    static constexpr int IDC_FIND_WHAT = 1152;
    static constexpr int IDC_MATCH_CASE = 1041;
    static constexpr int IDC_UP = 1056;
    static constexpr int IDC_DOWN = 1057;

    using FindNext = std::function<void(const QString& text, bool bSearchDown, bool bMatchCase)>;

    CFindReplaceDialog(QWidget* pParentWnd, FindNext onFindNext);

    void SetFindString(const QString& text);
    QString GetFindString() const;
    bool SearchDown() const;
    bool MatchCase() const;

    // Find Next.
    void OnOK() override;

private:
    FindNext m_onFindNext;
    QLineEdit* m_pFindWhat;
    QCheckBox* m_pMatchCase;
    QRadioButton* m_pDown;
};
