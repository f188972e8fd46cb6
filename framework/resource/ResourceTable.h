#pragma once

// The program's menus, accelerator tables, tool bars and dialog templates by
// resource id, registered at start-up from the program's resource file and
// loaded by the frames and bars that name the id:
//
//     CResourceTable::RegisterMenu(IDR_MAINFRAME, {
//         MenuPopup("&File", {
//             MenuItem("&New Project\tCtrl+N", ID_FILE_NEW),
//             MenuSeparator(),
//             MenuItem("Recent File", ID_FILE_MRU_FILE1),
//         }),
//     });
//     CResourceTable::RegisterAccelerators(IDR_MAINFRAME, {{"Ctrl+N", ID_FILE_NEW}});
//     CResourceTable::RegisterToolBar(IDR_MAINFRAME, {{19, 19}, {ID_FILE_NEW, ID_SEPARATOR, ...},
//                                                     ":/studio/toolbar.png"});
//
// Ids of different kinds do not meet: menu 128 and tool bar 128 are two
// resources. Registering an id again replaces its resource.
//
// GUI thread only.

#include <QSize>
#include <QString>
#include <functional>
#include <map>
#include <vector>

#include "framework/core/FrameworkDefs.h"

class QWidget;

// One item of a menu: a command (text and id), a pop-up (text and items) or
// a separator (neither).
struct MenuItemDef {
    QString text;
    UINT nID = 0;
    std::vector<MenuItemDef> items;

    bool IsSeparator() const { return text.isEmpty() && nID == 0; }
    bool IsPopup() const { return nID == 0 && !text.isEmpty(); }
};

MenuItemDef MenuItem(const char* text, UINT nID);
MenuItemDef MenuPopup(const char* text, std::vector<MenuItemDef> items);
MenuItemDef MenuSeparator();

// A key in portable text ("Ctrl+N", "Shift+F6", "Alt+Backspace") and the
// command it runs.
struct AccelDef {
    const char* key;
    UINT nID;
};

// A tool bar: the size of its pictures, its buttons by command id
// (ID_SEPARATOR for a separator) and their pictures: either one strip
// holding the buttons' pictures side by side in button order (separators
// take no place in it), or one picture per command. Pictures are paths of
// image files (a Qt resource path works too).
struct ToolBarDef {
    QSize sizeImage{16, 15};
    std::vector<UINT> buttons;
    QString strip;
    std::map<UINT, QString> images;
};

// Builds a dialog template's controls, with their control ids, into the
// widget given.
using DialogTemplateDef = std::function<void(QWidget* pDialog)>;

class CResourceTable {
public:
    static void RegisterMenu(UINT nID, std::vector<MenuItemDef> popups);
    static void RegisterAccelerators(UINT nID, std::vector<AccelDef> keys);
    static void RegisterToolBar(UINT nID, ToolBarDef toolBar);
    static void RegisterDialogTemplate(UINT nID, DialogTemplateDef build);

    // Null when the id has no such resource.
    static const std::vector<MenuItemDef>* FindMenu(UINT nID);
    static const std::vector<AccelDef>* FindAccelerators(UINT nID);
    static const ToolBarDef* FindToolBar(UINT nID);
    static const DialogTemplateDef* FindDialogTemplate(UINT nID);
};
