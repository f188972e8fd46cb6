/*
 * Makes the controls the wizard pages are built from, each a child of the parent passed in, which
 * deletes it in Qt's usual way. GroupBox gives a box its vertical layout and GroupLayout hands
 * that layout back, so the two belong together; AffectedParameters is built from both and
 * StaticText.
 */
#include "studio/wizards/WizardControls.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "framework/window/Wnd.h"

QLineEdit* NumberEdit(QWidget* parent, int nID, const char* field) {
    auto* edit = new QLineEdit(parent);
    CWnd::SetDlgCtrlID(edit, nID);
    edit->setAccessibleName(QString::fromUtf8(field));
    edit->setMaximumWidth(120);
    return edit;
}

QLabel* StaticText(QWidget* parent, const QString& text, int nID) {
    auto* label = new QLabel(text, parent);
    if (nID) CWnd::SetDlgCtrlID(label, nID);
    label->setWordWrap(true);
    return label;
}

QLabel* UnitText(QWidget* parent, const QString& text, int nID) {
    QLabel* label = StaticText(parent, text, nID);
    // StaticText turns wrapping on, so it has to be turned off again here.
    label->setWordWrap(false);
    return label;
}

QGroupBox* GroupBox(QWidget* parent, const QString& title, int nID) {
    auto* group = new QGroupBox(title, parent);
    if (nID) CWnd::SetDlgCtrlID(group, nID);
    // Constructed with the group as its parent, the layout installs itself there.
    new QVBoxLayout(group);
    return group;
}

QBoxLayout* GroupLayout(QGroupBox* group) {
    // The cast is unchecked and suits a group whose layout is a box layout, such as GroupBox
    // makes.
    return static_cast<QBoxLayout*>(group->layout());
}

QButtonGroup* RadioGroup(QWidget* parent, QBoxLayout* layout,
                         std::initializer_list<std::pair<int, const char*>> buttons) {
    auto* group = new QButtonGroup(parent);
    int index = 0;
    for (const auto& [nID, text] : buttons) {
        auto* radio = new QRadioButton(QString::fromUtf8(text), parent);
        CWnd::SetDlgCtrlID(radio, nID);
        // The id is the button's position, not its control id, so reordering the list changes what
        // an exchanged value means.
        group->addButton(radio, index++);
        layout->addWidget(radio);
    }
    return group;
}

QGroupBox* AffectedParameters(QWidget* parent, std::initializer_list<const char*> lines) {
    QGroupBox* group = GroupBox(parent, "Affected Parameters ");
    for (const char* line : lines) GroupLayout(group)->addWidget(StaticText(group, QString::fromUtf8(line)));
    return group;
}
