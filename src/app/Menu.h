#pragma once
#include <wx/menu.h>

/** Command ids of the menu items. */
enum MenuCommand
{
    ID_OPEN_MODEL = 1,
    ID_ADD_MODEL = 2,
    ID_EXPORT_MODEL = 3,
    ID_SWITCH_MANAGER = 4,
    ID_TIME_SLIDER = 5,
    ID_EXPORT_NARRATIVE = 6,
    ID_IMPORT_NARRATIVE = 7,
    ID_EXPORT_RESOURCES = 8,
    ID_IMPORT_RESOURCES = 9,
    ID_NAVIGATION_SETTINGS = 10,
    ID_CONTENT_CREATOR = 12,
    ID_FONTS_AND_COLORS = 13,
    ID_IMAGE_MAKER = 15,
    ID_MOVIE_MAKER = 16,
    ID_ABOUT = 17,
    ID_CURRENT_COORDINATE = 18,
    ID_MODEL_INFORMATION = 19
};

/** The main frame's menu bar: "&File", "&Settings", "&Tools" and "&About". */
class Menu : public wxMenuBar
{
public:
    Menu() = default;

    /** Builds the four menus in their order: File, Settings, Tools, About. */
    void buildMenus();
    void buildFileMenu();
    void buildSettingsMenu();
    void buildToolsMenu();
    void buildAboutMenu();

    wxMenu* fileMenu = nullptr;
    wxMenu* settingsMenu = nullptr;
    wxMenu* toolsMenu = nullptr;
    wxMenu* aboutMenu = nullptr;
};
