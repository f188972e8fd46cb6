#pragma once

// The information dialog (template 198) of the middleware client library:
// the middleware's version, and a list of its files with their versions for
// the choice the combo box makes, which Copy List puts on the clipboard.

#include "framework/dialogs/Dialog.h"
#include "platform/modal/AboutDialog.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

class CComponentAboutDialog : public CDialog {
    Q_OBJECT

public:
    static constexpr UINT IDD = 198;
    static constexpr int IDC_VERSION = 1000;
    static constexpr int IDC_LIST = 1001;
    static constexpr int IDC_COPY_LIST = 1002;
    static constexpr int IDC_CHOICE = 1003;
    static constexpr int IDC_CHOICE_LABEL = 1004;

    explicit CComponentAboutDialog(const platform::modal::AboutDialogRequest& request,
                                   QWidget* parent = nullptr);

    bool OnInitDialog() override;
    // Lists the files of the choice, under the wait cursor.
    void OnSelectChoice(int choice);
    void OnCopyList();

    QComboBox& Choice() { return *m_pChoice; }
    QTreeWidget& List() { return *m_pList; }

private:
    const platform::modal::AboutDialogRequest& m_request;
    platform::modal::AboutDialogRequest::List m_list;
    QLabel* m_pHeading;
    QLabel* m_pSubheading;
    QLabel* m_pVersion;
    QLabel* m_pChoiceLabel;
    QComboBox* m_pChoice;
    QTreeWidget* m_pList;
    QPushButton* m_pCopy;
};
