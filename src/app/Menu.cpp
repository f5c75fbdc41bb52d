#include "app/Menu.h"

#include <dlfcn.h>

namespace
{
// The few GTK calls the toolkit does not wrap, found in the GTK library the toolkit has
// loaded (the program builds without GTK's own headers).
struct ClosureList
{
    void* data;
    ClosureList* next;
    ClosureList* prev;
};
using ListAccelClosures = ClosureList* (*)(void* widget);
using AccelGroupFromClosure = void* (*)(void* closure);
using AccelGroupDisconnect = int (*)(void* group, void* closure);
using ListFree = void (*)(ClosureList* list);
using EmitByName = void (*)(void* instance, const char* signal, ...);

// For the toolkit's stock ids (the exit id among them) GTK adds the stock accelerator (Ctrl+Q)
// when the label names none. The 3D view takes every key, so the menu would show a key that
// does nothing: the program's items have no accelerators. The item's label keeps the closure it
// showed until the item says that its accelerators changed, and then draws "-/-" for a key that
// no group holds any more: the item says so once the key is gone.
void dropStockAccelerator(wxMenuItem* item)
{
#ifdef __WXGTK__
    void* widget = item ? static_cast<void*>(item->GetMenuItem()) : nullptr;
    const auto list = reinterpret_cast<ListAccelClosures>(::dlsym(RTLD_DEFAULT, "gtk_widget_list_accel_closures"));
    const auto groupOf =
        reinterpret_cast<AccelGroupFromClosure>(::dlsym(RTLD_DEFAULT, "gtk_accel_group_from_accel_closure"));
    const auto disconnect = reinterpret_cast<AccelGroupDisconnect>(::dlsym(RTLD_DEFAULT, "gtk_accel_group_disconnect"));
    const auto listFree = reinterpret_cast<ListFree>(::dlsym(RTLD_DEFAULT, "g_list_free"));
    const auto emit = reinterpret_cast<EmitByName>(::dlsym(RTLD_DEFAULT, "g_signal_emit_by_name"));
    if (!widget || !list || !groupOf || !disconnect || !listFree || !emit) return;
    ClosureList* closures = list(widget);
    bool dropped = false;
    for (ClosureList* node = closures; node; node = node->next)
        if (void* group = groupOf(node->data)) dropped = disconnect(group, node->data) || dropped;
    listFree(closures);
    if (dropped) emit(widget, "accel-closures-changed");
#else
    (void)item;
#endif
}
}

void Menu::buildMenus()
{
    buildFileMenu();
    buildSettingsMenu();
    buildToolsMenu();
    buildAboutMenu();
}

void Menu::buildFileMenu()
{
    fileMenu = new wxMenu;
    fileMenu->Append(ID_OPEN_MODEL, "&Open Model...");
    fileMenu->Append(ID_ADD_MODEL, "&Add Model...");
    fileMenu->Append(ID_EXPORT_MODEL, "&Export Model...");
    fileMenu->Append(ID_IMPORT_NARRATIVE, "&Import Narrative...");
    fileMenu->Append(ID_EXPORT_NARRATIVE, "&Export Narrative...");
    fileMenu->Append(ID_IMPORT_RESOURCES, "&Import Embedded Resource...");
    fileMenu->Append(ID_EXPORT_RESOURCES, "&Export Embedded Resource...");
    fileMenu->AppendSeparator();
    fileMenu->Append(ID_SWITCH_MANAGER, "&Switch Manager");
    fileMenu->Append(ID_TIME_SLIDER, "&Time Slider");
    fileMenu->AppendSeparator();
    dropStockAccelerator(fileMenu->Append(wxID_EXIT, "&Quit"));
    Append(fileMenu, "&File");
}

void Menu::buildSettingsMenu()
{
    settingsMenu = new wxMenu;
    settingsMenu->Append(ID_NAVIGATION_SETTINGS, "&Navigation Settings");
    settingsMenu->Append(ID_CONTENT_CREATOR, "&Content Creator");
    settingsMenu->Append(ID_FONTS_AND_COLORS, "&Fonts and Colors");
    Append(settingsMenu, "&Settings");
}

void Menu::buildToolsMenu()
{
    toolsMenu = new wxMenu;
    toolsMenu->Append(ID_IMAGE_MAKER, "&Image Maker");
    toolsMenu->Append(ID_MOVIE_MAKER, "&Movie Maker");
    Append(toolsMenu, "&Tools");
}

void Menu::buildAboutMenu()
{
    aboutMenu = new wxMenu;
    aboutMenu->Append(ID_ABOUT, "&About Peram");
    aboutMenu->Append(ID_CURRENT_COORDINATE, "&Current Coordinate");
    aboutMenu->Append(ID_MODEL_INFORMATION, "&Model Information");
    Append(aboutMenu, "&About");
}
