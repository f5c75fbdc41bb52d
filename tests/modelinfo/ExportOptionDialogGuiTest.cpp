/*
 * Builds the export options dialog with no parent and checks what it shows: its title and frame
 * style, both check boxes with their labels, and an OK button with no Cancel. The first bool given
 * to the constructor presets the content creator lock, which ticks that box and disables it. The
 * last test runs the real modal loop, ends it through the close box, and reads the answers back
 * through the getters.
 */
#include "modelinfo/PeramExportOptionDialog.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>

namespace
{
TEST(ExportOptionDialogGuiTest, OffersTwoFreeBoxesAndOneOKButton)
{
    PeramExportOptionDialog dialog(nullptr, false, false);
    EXPECT_EQ(dialog.GetTitle().utf8_string(), "Export Options");
    const long style = dialog.GetWindowStyleFlag();
    EXPECT_TRUE(style & wxSTAY_ON_TOP);
    EXPECT_TRUE(style & wxCLOSE_BOX);
    EXPECT_TRUE(style & wxCAPTION);
    EXPECT_EQ(dialog.lockContentCreatorCheck->GetLabelText().utf8_string(), "Lock content creator settings");
    EXPECT_EQ(dialog.restrictToCurrentCheck->GetLabelText().utf8_string(),
              "Restrict to current narratives&embedded resources");
    // With both presets false, each box starts unticked and can be changed.
    for (wxCheckBox* box : {dialog.lockContentCreatorCheck, dialog.restrictToCurrentCheck})
    {
        EXPECT_FALSE(box->GetValue());
        EXPECT_TRUE(box->IsEnabled());
    }
    EXPECT_NE(dynamic_cast<wxButton*>(dialog.FindWindow(wxID_OK)), nullptr);
    EXPECT_EQ(dialog.FindWindow(wxID_CANCEL), nullptr);
    // The dialog takes the size its contents need: both labels fit.
    EXPECT_GE(dialog.GetClientSize().GetWidth(), dialog.restrictToCurrentCheck->GetBestSize().GetWidth());
}

TEST(ExportOptionDialogGuiTest, ASetLockIsTickedAndCannotBeCleared)
{
    PeramExportOptionDialog dialog(nullptr, true, false);
    EXPECT_TRUE(dialog.lockContentCreatorCheck->GetValue());
    EXPECT_FALSE(dialog.lockContentCreatorCheck->IsEnabled());
    EXPECT_FALSE(dialog.restrictToCurrentCheck->GetValue());
    EXPECT_TRUE(dialog.restrictToCurrentCheck->IsEnabled());
}

// The real modal loop, ended by the close box: it counts as OK.
TEST(ExportOptionDialogGuiTest, TheCloseBoxEndsTheDialogLikeOK)
{
    PeramExportOptionDialog dialog(nullptr, false, false);
    dialog.restrictToCurrentCheck->SetValue(true);
    // CallAfter queues the close until the modal loop is running; a Close issued before ShowModal
    // would have no loop to end.
    dialog.CallAfter([&dialog] { dialog.Close(); });
    // Closing yields wxID_OK, so the box ticked before the loop is still reported by the getter.
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_TRUE(dialog.getRestrictToCurrent());
    EXPECT_FALSE(dialog.getLockContentCreator());
}

}
