// The main window's side of a model's record: the content locks on the frame and its menu
// bar, and the "Export Options" question asked through the dialog.
#include "app/DialogExportOptionsPrompt.h"
#include "app/MainFrame.h"
#include "app/MainFrameLockTarget.h"
#include "app/Menu.h"
#include "common/DialogScript.h"
#include "modelinfo/ModelInformationManager.h"
#include "modelinfo/PeramExportOptionDialog.h"
#include "modelinfo/ProgramSettingsTarget.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <osg/Group>

#include <memory>

namespace
{
// The scripted answer checks that "restrict to current" is shown ticked and disabled, then ticks
// the lock box and refuses the form. The prompt still reports the boxes: lock becomes true,
// restrict stays true, and exactly one form titled "Export Options" was shown.
TEST(ExportOptionsPromptGuiTest, ThePromptTakesTheBoxesEvenWhenTheFormIsRefused)
{
    DialogScript script;
    bool sawTickedDisabled = false;
    script.answerForm([&](wxDialog& form) {
        PeramExportOptionDialog& dialog = dynamic_cast<PeramExportOptionDialog&>(form);
        sawTickedDisabled = dialog.restrictToCurrentCheck->GetValue() && !dialog.restrictToCurrentCheck->IsEnabled();
        dialog.lockContentCreatorCheck->SetValue(true);
        return false;
    });
    osg::ref_ptr<DialogExportOptionsPrompt> prompt = new DialogExportOptionsPrompt;
    bool lock = false, restrict = true;
    prompt->ask(lock, restrict);
    EXPECT_TRUE(sawTickedDisabled);
    EXPECT_TRUE(lock);
    EXPECT_TRUE(restrict);
    EXPECT_EQ(script.texts("form"), std::vector<std::string>{"Export Options"});
}

// The main window as the program builds it, with the locks of a loaded model applied.
class ModelLockGuiTest : public ::testing::Test
{
protected:
    // The minimum size set here is what an unlock must restore. The lock target wraps the frame,
    // and the manager applies a loaded model's locks through it.
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "lock test", wxDefaultPosition, wxSize(1280, 800));
        frame->SetMinSize(wxSize(1280, 800));
        Menu* menu = new Menu;
        menu->buildMenus();
        frame->SetMenuBar(menu);
        frame->Show();
        bar = menu;
        target = new ProgramSettingsTarget(nullptr, new MainFrameLockTarget(frame));
        manager.reset(new ModelInformationManager(target.get(), new DialogExportOptionsPrompt));
    }

    // Handles events still queued after the frame's destruction request before the next test
    // builds its own frame.
    void TearDown() override
    {
        frame->Destroy();
        wxTheApp->ProcessPendingEvents();
    }

    // Loads a root whose ModelInformation child carries the two flags, then applies its locks; a
    // later load replaces the earlier model's locks.
    void load(bool lockContentCreator, bool restrict)
    {
        osg::ref_ptr<osg::Group> root = new osg::Group;
        osg::ref_ptr<ModelInformation> info = new ModelInformation;
        info->setLockCCreator(lockContentCreator);
        info->setLockRestrict2Current(restrict);
        root->addChild(info.get());
        manager->loadFromModel(root.get());
        manager->applyLocks();
    }

    // The menu label includes its '&', and positions count separators. In this menu bar, File 3
    // and 5 are the two import items and Settings 1 is Content Creator.
    bool enabled(const char* menuLabel, size_t position)
    {
        return bar->GetMenu(bar->FindMenu(menuLabel))->FindItemByPosition(position)->IsEnabled();
    }

    wxFrame* frame = nullptr;
    wxMenuBar* bar = nullptr;
    osg::ref_ptr<ProgramSettingsTarget> target;
    std::unique_ptr<ModelInformationManager> manager;
};

TEST_F(ModelLockGuiTest, ALockedModelDisablesItsItemsAndHoldsTheFrameSize)
{
    // Locking the content creator disables Settings 1 only, while restricting disables the two
    // File import items; the other File items stay enabled.
    load(true, true);
    EXPECT_FALSE(enabled("&Settings", 1));
    EXPECT_TRUE(enabled("&Settings", 0));
    EXPECT_TRUE(enabled("&Settings", 2));
    EXPECT_FALSE(enabled("&File", 3));
    EXPECT_FALSE(enabled("&File", 5));
    for (size_t exportItem : {0u, 1u, 2u, 4u, 6u}) EXPECT_TRUE(enabled("&File", exportItem)) << exportItem;

    // A locked frame loses its resize border and maximize box but keeps minimize and close. Its
    // minimum and maximum sizes both equal its current size, so the request for 1500×1000 leaves
    // it as it was.
    const long style = frame->GetWindowStyleFlag();
    EXPECT_FALSE(style & wxRESIZE_BORDER);
    EXPECT_FALSE(style & wxMAXIMIZE_BOX);
    EXPECT_TRUE(style & wxMINIMIZE_BOX);
    EXPECT_TRUE(style & wxCLOSE_BOX);
    const wxSize size = frame->GetSize();
    EXPECT_EQ(frame->GetMinSize(), size);
    EXPECT_EQ(frame->GetMaxSize(), size);
    frame->SetSize(wxSize(1500, 1000));
    EXPECT_EQ(frame->GetSize(), size);

    // Loading an unlocked model afterwards releases all of it.
    load(false, false);
    // The unlock restores the 1280×800 minimum from SetUp and clears the maximum to wxDefaultSize,
    // so the 1500×1000 request is honoured.
    EXPECT_TRUE(enabled("&Settings", 1));
    EXPECT_TRUE(enabled("&File", 3));
    EXPECT_TRUE(enabled("&File", 5));
    EXPECT_TRUE(frame->GetWindowStyleFlag() & wxRESIZE_BORDER);
    EXPECT_TRUE(frame->GetWindowStyleFlag() & wxMAXIMIZE_BOX);
    EXPECT_EQ(frame->GetMinSize(), wxSize(1280, 800));
    EXPECT_EQ(frame->GetMaxSize(), wxDefaultSize);
    frame->SetSize(wxSize(1500, 1000));
    EXPECT_EQ(frame->GetSize(), wxSize(1500, 1000));
}

TEST_F(ModelLockGuiTest, OneLockLeavesTheOtherItemsAlone)
{
    // With only restrict set, Content Creator stays enabled; with only the content creator lock,
    // the File import item comes back.
    load(false, true);
    EXPECT_TRUE(enabled("&Settings", 1));
    EXPECT_FALSE(enabled("&File", 3));
    EXPECT_TRUE(frame->GetWindowStyleFlag() & wxRESIZE_BORDER);
    load(true, false);
    EXPECT_FALSE(enabled("&Settings", 1));
    EXPECT_TRUE(enabled("&File", 3));
}

// A model named on the command line is loaded before the menu bar exists: the lock is applied
// again once the bar is set, and the bar must not take its height from the view.
TEST(ModelLockTargetGuiTest, AMenuBarSetAfterTheLockKeepsTheClientSize)
{
    // The locks are applied before any menu bar exists, so the menu calls must cope with no bar
    // while the size is still pinned.
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "no menu", wxDefaultPosition, wxSize(1280, 800));
    frame->SetMinSize(wxSize(1280, 800));
    osg::ref_ptr<MainFrameLockTarget> locks = new MainFrameLockTarget(frame);
    locks->setContentCreatorEnabled(false);
    locks->setImportEnabled(false);
    locks->setFrameResizable(false);
    const wxSize client = frame->GetClientSize();
    EXPECT_EQ(frame->GetMaxSize(), frame->GetSize());

    Menu* menu = new Menu;
    menu->buildFileMenu();
    menu->buildSettingsMenu();
    frame->SetMenuBar(menu);
    frame->Show();
    // After the bar arrives the locks are applied again: the client area keeps the size recorded
    // before, and the outer size grows to hold the bar, to which min and max follow.
    locks->setContentCreatorEnabled(false);
    locks->setFrameResizable(false);
    EXPECT_EQ(frame->GetClientSize(), client);
    EXPECT_EQ(frame->GetMinSize(), frame->GetSize());
    EXPECT_EQ(frame->GetMaxSize(), frame->GetSize());
    EXPECT_FALSE(menu->settingsMenu->FindItemByPosition(1)->IsEnabled());
    frame->Destroy();

    // A default-constructed target is exercised with MainFrame::instance cleared, and the saved
    // instance is put back for later tests.
    MainFrame* saved = MainFrame::instance;
    MainFrame::instance = nullptr;
    osg::ref_ptr<MainFrameLockTarget> none = new MainFrameLockTarget;
    none->setFrameResizable(false);
    none->setContentCreatorEnabled(false);
    MainFrame::instance = saved;
}
}
