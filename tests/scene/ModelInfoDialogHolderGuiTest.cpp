// "&Model Information": the message before any record, a new window per use with the record's
// texts as they are, and "EDIT" putting away the window it was pressed in.
#include "common/DialogScript.h"
#include "modelinfo/ContentCreatorDialog.h"
#include "modelinfo/ModelInfoDialog.h"
#include "modelinfo/ModelInformationManager.h"
#include "overlays/BrandingManager.h"
#include "scene/ModelInfoDialogHolder.h"
#include "SceneManagerFixture.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>

#include <set>
#include <string>
#include <vector>

namespace
{
// Leaves out windows that are waiting to be destroyed. Destroy on a top-level window only
// schedules deletion, and the window stays in the global list until idle time, so without this
// filter, counts would include windows already put away.
std::set<wxWindow*> topLevelWindows()
{
    std::set<wxWindow*> windows;
    for (wxWindow* window : wxTopLevelWindows)
        if (!wxTheApp->IsScheduledForDestruction(window)) windows.insert(window);
    return windows;
}

/** The static texts of a window, in order. */
std::vector<std::string> texts(wxWindow& window)
{
    std::vector<std::string> found;
    // Children come in the order they were made, so captions and values alternate in the result.
    for (wxWindow* child : window.GetChildren())
        if (wxStaticText* text = dynamic_cast<wxStaticText*>(child))
            found.push_back(text->GetLabelText().utf8_string());
    return found;
}

// Sends a button event to the control's own handler, so the dialog acts as if the button were
// pressed. If the id has no control, the assertion ends the helper.
void click(wxWindow& dialog, int id)
{
    wxWindow* button = dialog.FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// Uses a bare ModelInformationManager with a holder pointing at it and no scene. TearDown destroys
// every information and content creator window still listed. It then clears the manager's pointer
// so it does not refer to a destroyed window.
class ModelInfoDialogHolderGuiTest : public testing::Test
{
protected:
    void TearDown() override
    {
        for (wxWindow* window : topLevelWindows())
            if (dynamic_cast<ModelInfoDialog*>(window) || dynamic_cast<ContentCreatorDialog*>(window))
                window->Destroy();
        manager.contentCreatorDialog = nullptr;
    }

    ModelInformationManager manager;
    // Declared after the manager, so the manager already exists when the holder receives its
    // address.
    ModelInfoDialogHolder holder{&manager};
};

TEST_F(ModelInfoDialogHolderGuiTest, WithoutARecordItSaysSoAndOpensNothing)
{
    const std::set<wxWindow*> before = topLevelWindows();
    DialogScript script;
    // One queued answer dismisses the message box that show() raises.
    script.answer(true);
    holder.show();
    EXPECT_EQ(script.texts("message"), (std::vector<std::string>{"No model is loaded!"}));
    // The message is the only effect: no window is made and the holder keeps none.
    EXPECT_EQ(topLevelWindows(), before);
    EXPECT_EQ(holder.getDialog(), nullptr);
}

TEST_F(ModelInfoDialogHolderGuiTest, ShowsTheRecordsTextsAsTheyStand)
{
    manager.information = new ModelInformation;
    manager.information->setModelName("Smith & Jones");
    // The UTF-8 bytes here and the one-byte form on the next line must both appear as the same
    // word "Café".
    manager.information->setReleaseDateVersion("Caf\xc3\xa9");
    manager.information->setProjectDate("2026-12-15");
    manager.information->setPrimaryAuthors("Caf\xe9"); // written on Windows
    manager.information->setContributors("");
    // GetLabelText removes mnemonic markers. Getting "&&" and the other ampersands back unchanged
    // shows that the dialog escapes them when it sets the labels.
    manager.information->setPlaceofPublication("&&");
    manager.information->setAccessInformationURL("http://a.example/?a=1&b=2");
    holder.show();
    ModelInfoDialog* dialog = holder.getDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetTitle().utf8_string(), "Model Infomation");
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_FALSE(dialog->IsModal());
    EXPECT_TRUE(dialog->GetWindowStyleFlag() & wxSTAY_ON_TOP);
    EXPECT_EQ(dialog->FindWindow(ModelInfoDialog::ID_EDIT)->GetLabel().utf8_string(), "EDIT");
    EXPECT_NE(dialog->FindWindow(wxID_OK), nullptr);
    EXPECT_EQ(texts(*dialog),
              (std::vector<std::string>{"Model Name: ", "Smith & Jones", "Released Date/Version: ", "Café",
                                        "Project Date: ", "2026-12-15", "Primary Authors: ", "Café",
                                        "Contributors: ", "", "Place of Publication: ", "&&",
                                        "Access Information/URL: ", "http://a.example/?a=1&b=2"}));
    // The window keeps the texts of its moment.
    manager.information->setModelName("Renamed");
    // A change to the record after the window was made does not reach the window's texts.
    EXPECT_EQ(texts(*dialog)[1], "Smith & Jones");
}

TEST_F(ModelInfoDialogHolderGuiTest, EveryUseMakesAWindowAndEditPutsAwayItsOwn)
{
    manager.information = new ModelInformation;
    const std::set<wxWindow*> before = topLevelWindows();
    holder.show();
    ModelInfoDialog* older = holder.getDialog();
    holder.show();
    ModelInfoDialog* newer = holder.getDialog();
    ASSERT_NE(older, nullptr);
    // Each show makes a new window, and the top-level count rises by two.
    EXPECT_NE(older, newer);
    EXPECT_EQ(topLevelWindows().size(), before.size() + 2);

    // EDIT hides only the window it was pressed in and opens the content creator. The newer window
    // stays shown.
    click(*older, ModelInfoDialog::ID_EDIT);
    EXPECT_FALSE(older->IsShown());
    EXPECT_TRUE(newer->IsShown());
    ASSERT_NE(manager.contentCreatorDialog, nullptr);
    EXPECT_TRUE(manager.contentCreatorDialog->IsShown());

    // OK and the close box only hide.
    click(*newer, wxID_OK);
    EXPECT_FALSE(newer->IsShown());
    // The window is still listed and not scheduled for destruction, so it was hidden, not
    // destroyed.
    EXPECT_EQ(topLevelWindows().count(newer), 1u);
}

TEST_F(ModelInfoDialogHolderGuiTest, TheCloseBoxHidesTheWindow)
{
    manager.information = new ModelInformation;
    holder.show();
    // close() acts on the holder's latest window, which stays in the list afterwards.
    holder.close();
    EXPECT_FALSE(holder.getDialog()->IsShown());
    EXPECT_EQ(topLevelWindows().count(holder.getDialog()), 1u);
}

class SceneMenuWindowsGuiTest : public SceneManagerFixture
{
protected:
    SceneMenuWindowsGuiTest() : SceneManagerFixture("menu-windows") {}
    void TearDown() override
    {
        // Destroys the content creator that a test opened through the scene manager, then clears
        // the pointer so it does not refer to a window that has been put away.
        if (ContentCreatorDialog* dialog = manager.modelInformationManager->contentCreatorDialog) dialog->Destroy();
        manager.modelInformationManager->contentCreatorDialog = nullptr;
    }
};

TEST_F(SceneMenuWindowsGuiTest, TheMenuCommandsAndTheBrandingEditorsDoneReachTheWindows)
{
    // One answer for the "No model is loaded!" message that the request raises.
    script.answer(true);
    manager.showModelInformation();
    EXPECT_EQ(script.texts("message"), (std::vector<std::string>{"No model is loaded!"}));

    manager.showContentCreator();
    ContentCreatorDialog* dialog = manager.modelInformationManager->contentCreatorDialog;
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    // Hides the window, so that only finishEditing on the branding manager can show it again, and
    // it must show the same object.
    dialog->Hide();
    manager.brandingManager->finishEditing();
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(manager.modelInformationManager->contentCreatorDialog, dialog);
}
}
