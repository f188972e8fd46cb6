/*
 * Keeps one map per kind of resource, filled by the Register calls; the Find calls hand out
 * pointers into the maps, not copies.
 */
#include "framework/resource/ResourceTable.h"

#include <unordered_map>

namespace {

struct Tables {
    std::unordered_map<UINT, std::vector<MenuItemDef>> menus;
    std::unordered_map<UINT, std::vector<AccelDef>> accelerators;
    std::unordered_map<UINT, ToolBarDef> toolBars;
    std::unordered_map<UINT, DialogTemplateDef> dialogs;
};

Tables& tables() {
    // Made on first use and never deleted, so it is there for static initialisers and destructors
    // alike.
    static auto* all = new Tables;
    return *all;
}

template <class Map>
const typename Map::mapped_type* find(const Map& map, UINT nID) {
    auto it = map.find(nID);
    // The pointer survives registering other ids, as a rehash moves no elements; registering the
    // same id again assigns into this element, so what was read through it changes.
    return it == map.end() ? nullptr : &it->second;
}

}  // namespace

MenuItemDef MenuItem(const char* text, UINT nID) {
    return {QString::fromUtf8(text), nID, {}};
}

MenuItemDef MenuPopup(const char* text, std::vector<MenuItemDef> items) {
    // Id 0 marks a pop-up, but only with a text: an empty one would read as a separator.
    return {QString::fromUtf8(text), 0, std::move(items)};
}

MenuItemDef MenuSeparator() {
    return {};
}

void CResourceTable::RegisterMenu(UINT nID, std::vector<MenuItemDef> popups) {
    tables().menus[nID] = std::move(popups);
}

void CResourceTable::RegisterAccelerators(UINT nID, std::vector<AccelDef> keys) {
    // Only the pointers to the key texts are stored, so the strings must outlive the table, as
    // literals do.
    tables().accelerators[nID] = std::move(keys);
}

void CResourceTable::RegisterToolBar(UINT nID, ToolBarDef toolBar) {
    tables().toolBars[nID] = std::move(toolBar);
}

void CResourceTable::RegisterDialogTemplate(UINT nID, DialogTemplateDef build) {
    tables().dialogs[nID] = std::move(build);
}

const std::vector<MenuItemDef>* CResourceTable::FindMenu(UINT nID) {
    return find(tables().menus, nID);
}

const std::vector<AccelDef>* CResourceTable::FindAccelerators(UINT nID) {
    return find(tables().accelerators, nID);
}

const ToolBarDef* CResourceTable::FindToolBar(UINT nID) {
    return find(tables().toolBars, nID);
}

const DialogTemplateDef* CResourceTable::FindDialogTemplate(UINT nID) {
    return find(tables().dialogs, nID);
}
