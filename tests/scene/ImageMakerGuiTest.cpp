// The image maker on the real bars and overlays of a scene controller: what it remembers when it
// opens, what its boxes do at once, and what Cancel, the close box and "Create Image" put back.

#include "scene/ImageMakerDialogHolder.h"
#include "scene/SceneManager.h"
#include "tools/ImageMakerDialog.h"

#include "common/DialogScript.h"
#include "narratives/NarrativeListEditor.h"
#include "narratives/NarrativeManager.h"
#include "overlays/BrandingManager.h"
#include "overlays/PRLabel.h"
#include "resources/EResourcesManager.h"
#include "widgets/WidgetAnimator.h"

#include "SceneManagerFixture.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>

namespace
{
// The bars change state when their slides end.
void settle()
{
    for (float t = 0.f; t < 2.f; t += 1.f / 60.f) osgNewWidget::WidgetAnimator::instance()->update(1.f / 60.f);
}

void click(wxCheckBox* box, bool value)
{
    box->SetValue(value);
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    event.SetInt(value);
    box->GetEventHandler()->ProcessEvent(event);
    settle();
}

void press(wxDialog* dialog, int id)
{
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(dialog->FindWindow(id));
    dialog->FindWindow(id)->GetEventHandler()->ProcessEvent(event);
    settle();
}

class ImageMakerGuiTest : public SceneManagerFixture
{
protected:
    ImageMakerGuiTest() : SceneManagerFixture("image-maker") {}

    void SetUp() override
    {
        SceneManagerFixture::SetUp();
        if (HasFatalFailure()) return;
        // A model root with a branding canvas, shown.
        manager.brandingManager->attach(root.get());
        manager.brandingManager->setVisible(true);
        settle();
    }
    void TearDown() override
    {
        if (holder.getDialog()) holder.getDialog()->Destroy();
    }

    bool narrativeToggleShown() const
    {
        const PRLabel* toggle = manager.narrativeManager->listEditor->getToggle();
        return toggle && toggle->getNodeMask() != 0u;
    }

    osg::ref_ptr<osg::Group> root = new osg::Group;
    ImageMakerDialogHolder holder{&manager};
};
} // namespace

TEST_F(ImageMakerGuiTest, BoxesActAtOnceAndCancelPutsTheOverlaysBack)
{
    const bool barsAtStart = manager.narrativeManager->isBarVisible();
    const bool resourceBarAtStart = manager.resourcesManager->isBarVisible();
    ASSERT_TRUE(holder.show());
    ImageMakerDialog* dialog = holder.getDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetTitle().utf8_string(), "Image Maker");
    EXPECT_EQ(dialog->getTopBarBox()->GetValue(), barsAtStart);
    EXPECT_EQ(dialog->getBottomBarBox()->GetValue(), resourceBarAtStart);
    EXPECT_TRUE(dialog->getBrandingBox()->GetValue());
    EXPECT_FALSE(dialog->getNarrativeOverlayBox()->GetValue()) << "no overlay is held";

    click(dialog->getTopBarBox(), false);
    click(dialog->getBottomBarBox(), false);
    click(dialog->getBrandingBox(), false);
    click(dialog->getNarrativeOverlayBox(), true); // none held: nothing to show
    EXPECT_FALSE(manager.narrativeManager->isBarVisible());
    EXPECT_FALSE(narrativeToggleShown());
    EXPECT_FALSE(manager.resourcesManager->isBarVisible());
    EXPECT_FALSE(manager.brandingManager->isVisible());

    // A second menu command while the window is shown must not take the boxes' changes for the
    // states to put back.
    ASSERT_TRUE(holder.show());
    EXPECT_EQ(holder.getDialog(), dialog) << "made once";
    EXPECT_FALSE(dialog->getBrandingBox()->GetValue());

    press(dialog, ImageMakerDialog::ID_CANCEL);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_TRUE(manager.brandingManager->isVisible());
    EXPECT_TRUE(narrativeToggleShown()) << "the toggle is back";
    EXPECT_FALSE(manager.narrativeManager->isBarVisible()) << "the bar hidden with its box stays closed";
    EXPECT_FALSE(manager.resourcesManager->isBarVisible());

    // Opened again while hidden: the states are taken afresh; the close box restores too.
    ASSERT_TRUE(holder.show());
    click(dialog->getBrandingBox(), false);
    dialog->Close();
    settle();
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_NE(holder.getDialog(), nullptr) << "closing only hides the window";
    EXPECT_TRUE(manager.brandingManager->isVisible());
}

TEST_F(ImageMakerGuiTest, CreateImageFailsWithoutAFrameAndRestores)
{
    ASSERT_TRUE(holder.show());
    ImageMakerDialog* dialog = holder.getDialog();
    click(dialog->getBrandingBox(), false);

    // A cancelled file choice changes nothing.
    script.answer(false);
    press(dialog, ImageMakerDialog::ID_CREATE_IMAGE);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_FALSE(manager.brandingManager->isVisible());

    // The viewer here has no window: no frame is drawn, so no image is claimed, and the name gets
    // ".jpg".
    script.answerFile(file("shot"));
    script.answer(true);
    press(dialog, ImageMakerDialog::ID_CREATE_IMAGE);
    EXPECT_EQ(script.texts("message"),
              std::vector<std::string>{"Error saving file: " + file("shot.jpg") + "\nno picture of the view was made"});
    EXPECT_EQ(script.questions()[1].type, 3) << "\"Save captured image\"";
    EXPECT_EQ(script.texts("file")[1], "(*.jpg)|*.jpg|(*.png)|*.png");
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_TRUE(manager.brandingManager->isVisible());
}

TEST_F(ImageMakerGuiTest, TheWindowsCommandsStayInTheWindow)
{
    // "Create Image" has the id of "Open Model...": its press must not reach the main frame.
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "main");
    wxTheApp->SetTopWindow(frame);
    int reached = 0;
    frame->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++reached; });
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++reached; });
    ASSERT_TRUE(holder.show());
    ImageMakerDialog* dialog = holder.getDialog();
    EXPECT_EQ(dialog->GetParent(), frame);
    EXPECT_EQ(dialog->FindWindow(ImageMakerDialog::ID_CREATE_IMAGE)->GetLabel().utf8_string(), "Create Image");
    script.answer(false);
    press(dialog, ImageMakerDialog::ID_CREATE_IMAGE);
    press(dialog, ImageMakerDialog::ID_CANCEL);
    EXPECT_EQ(reached, 0);
    EXPECT_EQ(script.unexpected(), 0);
    // The frame takes its child windows with it; the holder hears of it.
    frame->Destroy();
    wxTheApp->SetTopWindow(nullptr);
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
    EXPECT_EQ(holder.getDialog(), nullptr);
}
