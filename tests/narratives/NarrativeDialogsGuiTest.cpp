// The two narrative forms built for real: "Lock the File?" ended by each of its ways out, and
// the narrative form's limits on what the user types while stored longer texts are kept.

#include "common/DialogScript.h"
#include "narratives/NarrativeExportOptionDialog.h"
#include "narratives/NarrativeListEditor.h"
#include "narratives/NarrativeManager.h"
#include "narratives/NewNarrativeDialog.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/textctrl.h>

namespace
{
void click(wxDialog& dialog, int id)
{
    // The ASSERT returns only from click, not from the test that calls it.
    wxWindow* button = dialog.FindWindow(id);
    ASSERT_NE(button, nullptr);
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    // The button's own handler gets the event, as on a real click, so the dialog's handler for
    // that id runs.
    button->GetEventHandler()->ProcessEvent(event);
}

// Forty-five characters, more than the title field's typing limit of 30 checked below.
const std::string kLongTitle = "A narrative title of forty-five characters ok";
} // namespace

TEST(NarrativeDialogsGuiTest, LockTheFileEndsWithYesNoAndCloseCountsAsNo)
{
    struct Case
    {
        const char* name;
        int button; // 0: the close box
        int expected;
    };
    // A button of 0 means the close box, which must end the dialog with wxID_NO, the same as No.
    for (const Case& c : {Case{"Yes", wxID_YES, wxID_YES}, Case{"No", wxID_NO, wxID_NO}, Case{"close", 0, wxID_NO}})
    {
        SCOPED_TRACE(c.name);
        NarrativeExportOptionDialog dialog;
        EXPECT_EQ(dialog.GetTitle().utf8_string(), "Lock the File?");
        EXPECT_TRUE(dialog.GetWindowStyleFlag() & wxSTAY_ON_TOP);
        wxButton* no = dynamic_cast<wxButton*>(dialog.FindWindow(wxID_NO));
        ASSERT_NE(no, nullptr);
        EXPECT_EQ(dialog.GetDefaultItem(), no);
        // CallAfter runs the click once ShowModal's event loop is going; a click made before
        // ShowModal would have no modal loop to end.
        dialog.CallAfter([&dialog, c] {
            if (c.button)
                click(dialog, c.button);
            else
                dialog.Close();
        });
        EXPECT_EQ(dialog.ShowModal(), c.expected);
    }
}

TEST(NarrativeDialogsGuiTest, NarrativeFormCutsWhatTheUserAddsToItsLimits)
{
    NewNarrativeDialog dialog("Create a New Narrative", false);
    EXPECT_EQ(dialog.titleText->GetSize().GetWidth(), 250);
    EXPECT_GE(dialog.titleText->GetSize().GetHeight(), dialog.titleText->GetBestSize().GetHeight());
    EXPECT_TRUE(dialog.descriptionText->IsMultiLine());
    struct Limit
    {
        wxTextCtrl* control;
        std::size_t limit;
    };
    for (const Limit& l :
         {Limit{dialog.titleText, 30}, Limit{dialog.descriptionText, 400}, Limit{dialog.authorText, 120}})
    {
        // Fill to two below the limit and then append five characters: only "bc" fits, so for the
        // title 28 letters plus "bc" make exactly 30.
        l.control->AppendText(wxString(std::string(l.limit - 2, 'a')));
        // Lets the control's text handlers run before the next append or check.
        wxTheApp->ProcessPendingEvents();
        l.control->AppendText("bcdef"); // a paste past the limit
        wxTheApp->ProcessPendingEvents();
        EXPECT_EQ(l.control->GetValue().length(), l.limit);
        EXPECT_EQ(l.control->GetValue().Right(2), "bc");
    }

    // A stored longer title is shown whole and kept; typing cannot make it longer.
    dialog.setTitle(kLongTitle);
    EXPECT_EQ(dialog.getTitle(), kLongTitle);
    dialog.titleText->AppendText("x");
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(dialog.getTitle(), kLongTitle);
    // A name with a letter outside ASCII must come back unchanged as UTF-8.
    dialog.setAuthor(u8"Zoë");
    EXPECT_EQ(dialog.getAuthor(), u8"Zoë");
}

TEST(NarrativeDialogsGuiTest, InfoKeepsALongTitleAndIsReadOnlyWhenLocked)
{
    NarrativeManager manager;
    NarrativeListEditor editor(&manager);
    osg::ref_ptr<Narrative> narrative = new Narrative;
    narrative->setName(kLongTitle);
    editor.addReference(new NarrativeReference("", narrative.get()));

    {
        DialogScript script;
        // The form is accepted unchanged, and the 45-character title survives even though it is
        // over the typing limit.
        script.answerForm([](wxDialog&) { return true; });
        editor.editNarrativeInfo(0);
        EXPECT_EQ(script.texts("form"), (std::vector<std::string>{"Edit Narrative Info"}));
        EXPECT_EQ(narrative->getTitle(), kLongTitle);
    }
    narrative->setLock(true);
    {
        DialogScript script;
        bool disabled = false;
        script.answerForm([&](wxDialog& form) {
            NewNarrativeDialog& dialog = static_cast<NewNarrativeDialog&>(form);
            // All three fields must be disabled when the narrative is locked.
            disabled = !dialog.titleText->IsEnabled() && !dialog.authorText->IsEnabled() &&
                       !dialog.descriptionText->IsEnabled();
            dialog.setTitle("Changed");
            return true;
        });
        editor.editNarrativeInfo(0);
        EXPECT_EQ(script.texts("form"), (std::vector<std::string>{"View Narrative Info"}));
        EXPECT_TRUE(disabled);
        // The title set inside the accepted form is dropped because the narrative is locked.
        EXPECT_EQ(narrative->getTitle(), kLongTitle);
    }
    {
        DialogScript script;
        script.answerForm([](wxDialog& form) {
            NewNarrativeDialog& dialog = static_cast<NewNarrativeDialog&>(form);
            dialog.titleText->AppendText("Tour A");
            return true;
        });
        // The new narrative is added after the first at index 1 and becomes current, with the
        // typed title, an empty author and no nodes.
        editor.createNarrative();
        ASSERT_EQ(editor.getList().size(), 2);
        EXPECT_EQ(editor.getList().getCurrentIndex(), 1);
        const Narrative* made = editor.getList().at(1)->getNarrative();
        EXPECT_EQ(made->getTitle(), "Tour A");
        EXPECT_EQ(made->getAuthor(), "");
        EXPECT_EQ(made->getNumNodes(), 0u);
    }
}
