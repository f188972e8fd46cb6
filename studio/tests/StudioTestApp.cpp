#include "studio/tests/StudioTestApp.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "framework/dialogs/Dialog.h"
#include "framework/grid/GridCtrl.h"
#include "framework/modal/ModalScript.h"
#include "platform/places/Places.h"
#include "platform/profile/Profile.h"
#include "studio/Resource.h"
#include "studio/app/PVLApp.h"

namespace studiotest {

QComboBox* VersionList(CDialog& dialog) {
    return qobject_cast<QComboBox*>(dialog.GetDlgItem(IDC_DRIVE_VERSION_LIST));
}

bool StartStudio(CPVLApp& app, framework::ModalScript& script, std::function<void(CDialog&)> answer) {
    script.runDialog(IDD_DRIVE_VERSION, std::move(answer));
    return app.InitInstance();
}

std::function<void(CDialog&)> ChooseVersion(int version) {
    return [version](CDialog& dialog) {
        QComboBox* list = VersionList(dialog);
        list->setCurrentIndex(list->findData(version));
        dialog.OnOK();
    };
}

bool TypeInCell(CGridCtrl* grid, int nRow, int nCol, const QString& text) {
    grid->SetRow(nRow);
    grid->SetCol(nCol);
    if (!grid->EditCell()) return false;
    QLineEdit* editor = nullptr;
    for (QLineEdit* edit : grid->findChildren<QLineEdit*>())
        if (edit->isVisible()) editor = edit;
    if (!editor) return false;
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    if (!grid->IsEditing()) return grid->GetTextMatrix(nRow, nCol) == text;
    QTest::keyClick(editor, Qt::Key_Escape);
    return false;
}

QString SettingsValue(const char* section, const char* key) {
    return QString::fromStdString(
        platform::profile::readString(platform::places::homeDir() / "KDR.INI", section, key, ""));
}

}  // namespace studiotest
