#include "app/MainFrame.h"
#include "app/Menu.h"
#include "scene/SceneManager.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <dlfcn.h>

namespace
{
struct Item
{
    int id;
    const char* label;
};

void expectItems(wxMenu* menu, const std::vector<Item>& items)
{
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetMenuItemCount(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        wxMenuItem* item = menu->FindItemByPosition(i);
        if (items[i].id == wxID_SEPARATOR)
        {
            EXPECT_TRUE(item->IsSeparator()) << i;
            continue;
        }
        EXPECT_EQ(item->GetId(), items[i].id) << i;
        EXPECT_EQ(item->GetItemLabel().utf8_string(), items[i].label) << i;
        EXPECT_FALSE(item->IsCheckable());
        // The toolkit gives its stock exit item a help text of its own; no status bar shows it.
        if (items[i].id != wxID_EXIT) { EXPECT_TRUE(item->GetHelp().empty()); }
    }
}
}

TEST(MenuGuiTest, TheFourMenusHoldTheirItemsInOrder)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "menu test");
    Menu* menu = new Menu;
    menu->buildMenus();
    frame->SetMenuBar(menu);

    ASSERT_EQ(menu->GetMenuCount(), 4u);
    EXPECT_EQ(menu->GetMenuLabel(0).utf8_string(), "&File");
    EXPECT_EQ(menu->GetMenuLabel(1).utf8_string(), "&Settings");
    EXPECT_EQ(menu->GetMenuLabel(2).utf8_string(), "&Tools");
    EXPECT_EQ(menu->GetMenuLabel(3).utf8_string(), "&About");
    expectItems(menu->fileMenu, {{1, "&Open Model..."},
                                 {2, "&Add Model..."},
                                 {3, "&Export Model..."},
                                 {7, "&Import Narrative..."},
                                 {6, "&Export Narrative..."},
                                 {9, "&Import Embedded Resource..."},
                                 {8, "&Export Embedded Resource..."},
                                 {wxID_SEPARATOR, ""},
                                 {4, "&Switch Manager"},
                                 {5, "&Time Slider"},
                                 {wxID_SEPARATOR, ""},
                                 {wxID_EXIT, "&Quit"}});
    expectItems(menu->settingsMenu,
                {{10, "&Navigation Settings"}, {12, "&Content Creator"}, {13, "&Fonts and Colors"}});
    expectItems(menu->toolsMenu, {{15, "&Image Maker"}, {16, "&Movie Maker"}});
    expectItems(menu->aboutMenu, {{17, "&About Peram"}, {18, "&Current Coordinate"}, {19, "&Model Information"}});
    frame->Destroy();
}

namespace
{
// How many accelerators GTK has put on a menu item's widget (GTK's own call, looked up in the
// library the toolkit loaded).
int toolkitAccelerators(wxMenuItem* item)
{
    struct List
    {
        void* data;
        List* next;
        List* prev;
    };
    using ListClosures = List* (*)(void*);
    using ListFree = void (*)(List*);
    const auto list = reinterpret_cast<ListClosures>(::dlsym(RTLD_DEFAULT, "gtk_widget_list_accel_closures"));
    const auto listFree = reinterpret_cast<ListFree>(::dlsym(RTLD_DEFAULT, "g_list_free"));
    if (!list || !listFree || !item->GetMenuItem()) return -1;
    List* closures = list(item->GetMenuItem());
    int count = 0;
    for (List* node = closures; node; node = node->next) ++count;
    listFree(closures);
    return count;
}
}

namespace
{
// The width GTK's label of a menu item gives its accelerator text after a size request: the
// same for every item that shows none; "-/-", which GTK draws for a key it cannot find, is wider.
int acceleratorTextWidth(wxMenuItem* item)
{
    using BinChild = void* (*)(void*);
    using PreferredWidth = void (*)(void*, int*, int*);
    using AccelWidth = unsigned int (*)(void*);
    const auto child = reinterpret_cast<BinChild>(::dlsym(RTLD_DEFAULT, "gtk_bin_get_child"));
    const auto preferred = reinterpret_cast<PreferredWidth>(::dlsym(RTLD_DEFAULT, "gtk_widget_get_preferred_width"));
    const auto accelWidth = reinterpret_cast<AccelWidth>(::dlsym(RTLD_DEFAULT, "gtk_accel_label_get_accel_width"));
    void* label = child && item->GetMenuItem() ? child(item->GetMenuItem()) : nullptr;
    if (!label || !preferred || !accelWidth) return -1;
    int minimum = 0, natural = 0;
    preferred(label, &minimum, &natural);
    return static_cast<int>(accelWidth(label));
}
}

// The File menu once showed "-/-" at the right of "Quit": the label kept the stock key that was
// taken away from the item.
TEST(MenuGuiTest, NoItemShowsAnAcceleratorText)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "menu test");
    Menu* menu = new Menu;
    menu->buildMenus();
    frame->SetMenuBar(menu);
    const int plain = acceleratorTextWidth(menu->fileMenu->FindItemByPosition(0));
    ASSERT_GE(plain, 0) << "GTK's accelerator label is not reachable";
    for (wxMenu* m : {menu->fileMenu, menu->settingsMenu, menu->toolsMenu, menu->aboutMenu})
        for (wxMenuItem* item : m->GetMenuItems())
            if (!item->IsSeparator())
            {
                EXPECT_EQ(acceleratorTextWidth(item), plain) << item->GetItemLabel().utf8_string();
            }
    frame->Destroy();
}

// The 3D view takes every key, so an accelerator shown in the menu would be a promise the
// program breaks; GTK gives the stock exit item Ctrl+Q unless it is taken away.
TEST(MenuGuiTest, NoItemCarriesAnAccelerator)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "menu test");
    Menu* menu = new Menu;
    menu->buildMenus();
    frame->SetMenuBar(menu);
    for (wxMenu* m : {menu->fileMenu, menu->settingsMenu, menu->toolsMenu, menu->aboutMenu})
        for (wxMenuItem* item : m->GetMenuItems())
        {
            if (item->IsSeparator()) continue;
            EXPECT_EQ(toolkitAccelerators(item), 0) << item->GetItemLabel().utf8_string();
            EXPECT_EQ(item->GetItemLabel().Find('\t'), wxNOT_FOUND) << item->GetItemLabel().utf8_string();
        }
    frame->Destroy();
}

TEST(MenuGuiTest, EveryCommandReachesItsOwnSceneManagerOperation)
{
    struct Command
    {
        int id;
        MainFrame::MenuForwarder forwarder;
    };
    const std::vector<Command> commands = {
        {1, &SceneManager::openModel},
        {2, &SceneManager::addModel},
        {3, &SceneManager::exportModel},
        {4, &SceneManager::showSwitchManager},
        {5, &SceneManager::showTimeSlider},
        {6, &SceneManager::exportNarrative},
        {7, &SceneManager::importNarrative},
        {8, &SceneManager::exportEmbeddedResources},
        {9, &SceneManager::importEmbeddedResources},
        {10, &SceneManager::showNavigationSettings},
        {12, &SceneManager::showContentCreator},
        {13, &SceneManager::showFontsAndColors},
        {15, &SceneManager::showImageMaker},
        {16, &SceneManager::showMovieMaker},
        {17, &SceneManager::showAbout},
        {18, &SceneManager::showCurrentCoordinate},
        {19, &SceneManager::showModelInformation},
    };
    // No scene controller: the handlers run and call nothing.
    MainFrame* frame = new MainFrame(nullptr, "dispatch test", wxDefaultPosition, wxSize(320, 200));
    for (const Command& command : commands)
    {
        EXPECT_TRUE(MainFrame::forwarderFor(command.id) == command.forwarder) << "command " << command.id;
        wxCommandEvent event(wxEVT_MENU, command.id);
        event.SetEventObject(frame);
        EXPECT_TRUE(frame->GetEventHandler()->ProcessEvent(event)) << "command " << command.id << " is not handled";
    }
    for (int unused : {0, 11, 14, 20})
    {
        EXPECT_TRUE(MainFrame::forwarderFor(unused) == nullptr) << unused;
        wxCommandEvent event(wxEVT_MENU, unused);
        event.SetEventObject(frame);
        EXPECT_FALSE(frame->GetEventHandler()->ProcessEvent(event)) << unused;
    }
    frame->Destroy();
}
