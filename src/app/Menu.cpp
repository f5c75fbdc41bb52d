#include "app/Menu.h"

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
    fileMenu->Append(wxID_EXIT, "&Quit");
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
