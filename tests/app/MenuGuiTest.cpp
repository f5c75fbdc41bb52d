#include "app/Menu.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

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
        if (items[i].id != wxID_EXIT)
        {
            EXPECT_TRUE(item->GetHelp().empty());
        }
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
    expectItems(menu->settingsMenu, {{10, "&Navigation Settings"}, {12, "&Content Creator"}, {13, "&Fonts and Colors"}});
    expectItems(menu->toolsMenu, {{15, "&Image Maker"}, {16, "&Movie Maker"}});
    expectItems(menu->aboutMenu, {{17, "&About Peram"}, {18, "&Current Coordinate"}, {19, "&Model Information"}});
    frame->Destroy();
}
