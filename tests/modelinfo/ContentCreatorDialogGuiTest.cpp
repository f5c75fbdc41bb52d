// The content creator built for real, filled from a record by its manager, edited through its
// controls and read back; its immediate switches, the start view and the branding editor.
#include "common/DialogScript.h"
#include "modelinfo/ContentCreatorDialog.h"
#include "modelinfo/ModelInformationManager.h"
#include "modelinfo/ProjectDate.h"
#include "overlays/BrandingManager.h"
#include "widgets/WidgetAnimator.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <osg/FrameStamp>
#include <osgViewer/View>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/frame.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Stands in for the viewer. It logs only the five on/off switches, as "<what> on|off", and the
// start view, in call order, so tests can compare whole call sequences. Its getters return fixed
// values.
class RecordingTarget : public ModelSettingsTarget
{
public:
    std::vector<std::string> calls;
    // Differs from the start view that loadRecord stores, so a test can tell whether the dialog
    // holds the record's view or the current one.
    osg::Matrixd current = osg::Matrixd::translate(12.5, -3.25, 1.5);

    void setBrandingShown(bool v) override { log("branding", v); }
    void setNarrativeLoop(bool v) override { log("loop", v); }
    void setCollisionEnabled(bool v) override { log("collision", v); }
    void setNarrativeBarsShown(bool v) override { log("narrativeBars", v); }
    void setResourceBarShown(bool v) override { log("resourceBar", v); }
    // Only the call is logged, not the matrix. The matrix reaches the record through the dialog,
    // not through the target.
    void setStartView(const osg::Matrixd&) override { calls.push_back("startView"); }
    osg::Matrixd getCurrentView() const override { return current; }
    void setContentCreatorLocked(bool) override {}
    void setRestrictedToCurrent(bool) override {}
    double getFieldOfView() const override { return 55; }
    void setFieldOfView(double) override {}
    double getEyeHeight() const override { return 1.5; }
    void setEyeHeight(double) override {}
    double getNearClip() const override { return 1; }
    void setNearClip(double) override {}
    double getFarClip() const override { return 5000; }
    void setFarClip(double) override {}
    double getFlightAccelerationFactor() const override { return 6; }
    void setFlightAccelerationFactor(double) override {}

private:
    void log(const char* what, bool v) { calls.push_back(std::string(what) + (v ? " on" : " off")); }
};

void click(wxWindow& dialog, int id)
{
    wxWindow* button = dialog.FindWindow(id);
    // On failure this returns from the helper only, and the calling test continues without the
    // click.
    ASSERT_NE(button, nullptr) << id;
    // The button event goes straight to the window's own handler, as a press would, so the window
    // need not be drawn or focused.
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

void choose(wxRadioBox* box, int selection)
{
    // SetSelection alone sends no event, so the event is built by hand to run the dialog's handler
    // as a user's pick would.
    box->SetSelection(selection);
    wxCommandEvent event(wxEVT_RADIOBOX, box->GetId());
    // The handler can read the new choice from the event's int as well as from the box.
    event.SetInt(selection);
    event.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(event);
}

class ContentCreatorDialogGuiTest : public testing::Test
{
protected:
    void TearDown() override
    {
        // A dialog is a top-level window, so it is destroyed through Destroy rather than left to
        // the fixture.
        if (manager.contentCreatorDialog) manager.contentCreatorDialog->Destroy();
        // Clearing the pointer makes a second TearDown call, such as the one after
        // CommandsStopAtTheWindow's own call, do nothing.
        manager.contentCreatorDialog = nullptr;
    }
    ContentCreatorDialog& open()
    {
        // Creates the dialog the first time and shows the existing one afterwards, so repeated
        // calls return the same object.
        manager.showContentCreator();
        EXPECT_NE(manager.contentCreatorDialog, nullptr);
        return *manager.contentCreatorDialog;
    }
    /** A loaded model's record with every field away from its construction value. */
    void loadRecord()
    {
        // A fresh record replaces any earlier one. Every field is set away from its default so
        // that showing and writing back can be checked field by field.
        manager.information = new ModelInformation;
        ModelInformation& info = *manager.information;
        info.setModelName("Smith & Jones");
        info.setReleaseDateVersion("1.0");
        info.setProjectDate("2026-12-15");
        info.setPrimaryAuthors("Caf\xe9"); // written on Windows
        info.setContributors("Zoë");
        info.setPlaceofPublication("Basel");
        info.setAccessInformationURL("http://a.example/?a=1&b=2");
        // Selection 5 together with the custom flag: the custom radio must win, while the choice
        // still shows entry 5.
        info.setSRSelection(5);
        info.setSRCustomized(true);
        info.setCustomizedSRX(1920);
        info.setCustomizedSRY(1080);
        info.setBrandingOn(true);
        info.setCollisionOn(true);
        info.setLoopOn(false);
        // The N bar drives the upper bar box and the E bar the lower one, as the checks of both
        // boxes show.
        info.setNBarOn(true);
        info.setEBarOn(false);
        info.setInitialMatrix(osg::Matrixd::translate(4, 5, 6));
    }

    // Declared before the manager, so it is built first and outlives the manager that holds a
    // pointer to it.
    osg::ref_ptr<RecordingTarget> target = new RecordingTarget;
    ModelInformationManager manager{target.get(), nullptr};
};

TEST_F(ContentCreatorDialogGuiTest, IsBuiltWithItsTextsAndStartValues)
{
    // No record is loaded, so everything shown here is the dialog's construction state.
    ContentCreatorDialog& dialog = open();
    EXPECT_EQ(dialog.GetTitle().utf8_string(), "Content Creator");
    EXPECT_TRUE(dialog.GetWindowStyleFlag() & wxSTAY_ON_TOP);
    EXPECT_TRUE(dialog.IsShown());
    // Modeless, so the viewer keeps running while the window is open.
    EXPECT_FALSE(dialog.IsModal());
    // Ids 5 and 12 and radio ids 9 to 11 are fixed, and CommandsStopAtTheWindow relies on exactly
    // these values.
    EXPECT_EQ(dialog.FindWindow(5)->GetLabel().utf8_string(), "Edit Branding Overlay");
    EXPECT_EQ(dialog.FindWindow(12)->GetLabel().utf8_string(), " Set to Current View");
    EXPECT_EQ(dialog.brandingRadioBox->GetId(), 10);
    EXPECT_EQ(dialog.collisionRadioBox->GetId(), 9);
    EXPECT_EQ(dialog.loopRadioBox->GetId(), 11);
    EXPECT_EQ(dialog.upperBarRadioBox->GetLabel().utf8_string(), "Upper bar open at launch");
    EXPECT_EQ(dialog.lowerBarRadioBox->GetLabel().utf8_string(), "Lower bar open at launch");
    for (wxRadioBox* box : {dialog.brandingRadioBox, dialog.collisionRadioBox, dialog.loopRadioBox,
                            dialog.upperBarRadioBox, dialog.lowerBarRadioBox})
    {
        // OFF at index 0 and ON at index 1 in every box, so a selection index reads directly as
        // the flag's value.
        ASSERT_EQ(box->GetCount(), 2u);
        EXPECT_EQ(box->GetString(0).utf8_string(), "OFF");
        EXPECT_EQ(box->GetString(1).utf8_string(), "ON");
        EXPECT_EQ(box->GetSelection(), 0);
    }
    ASSERT_EQ(dialog.resolutionChoice->GetCount(), 7u);
    EXPECT_EQ(dialog.resolutionChoice->GetString(0).utf8_string(), "1024 x 640");
    EXPECT_EQ(dialog.resolutionChoice->GetString(6).utf8_string(), "1920 x 1200");
    // With seven entries and nothing loaded, the third entry (index 2) is preselected.
    EXPECT_EQ(dialog.resolutionChoice->GetSelection(), 2);
    EXPECT_TRUE(dialog.selectRadio->GetValue());
    EXPECT_FALSE(dialog.customRadio->GetValue());
    EXPECT_TRUE(dialog.projectDatePicker->GetValue().IsSameDate(wxDateTime::Today()));
    EXPECT_TRUE(dialog.modelNameText->GetValue().empty());
    // Shown again, it is the same window.
    dialog.Hide();
    EXPECT_EQ(&open(), &dialog);
    EXPECT_TRUE(dialog.IsShown());
}

TEST_F(ContentCreatorDialogGuiTest, ShowsTheRecordAndOKWritesTheEditsBackFieldByField)
{
    loadRecord();
    ContentCreatorDialog& dialog = open();
    EXPECT_EQ(dialog.modelNameText->GetValue().utf8_string(), "Smith & Jones");
    // A name stored with a non-UTF-8 byte still reaches the control as valid UTF-8 text.
    EXPECT_EQ(dialog.primaryAuthorsText->GetValue().utf8_string(), "Café");
    EXPECT_EQ(dialog.contributorsText->GetValue().utf8_string(), "Zoë");
    EXPECT_EQ(dialog.accessInformationText->GetValue().utf8_string(), "http://a.example/?a=1&b=2");
    // The record's dashed date string is parsed into the picker's date.
    EXPECT_TRUE(dialog.projectDatePicker->GetValue().IsSameDate(wxDateTime(15, wxDateTime::Dec, 2026)));
    EXPECT_EQ(dialog.resolutionChoice->GetSelection(), 5);
    EXPECT_TRUE(dialog.customRadio->GetValue());
    EXPECT_FALSE(dialog.selectRadio->GetValue());
    // Width and height are shown as decimal text from the stored integers.
    EXPECT_EQ(dialog.widthText->GetValue(), "1920");
    EXPECT_EQ(dialog.heightText->GetValue(), "1080");
    EXPECT_EQ(dialog.brandingRadioBox->GetSelection(), 1);
    EXPECT_EQ(dialog.collisionRadioBox->GetSelection(), 1);
    EXPECT_EQ(dialog.loopRadioBox->GetSelection(), 0);
    EXPECT_EQ(dialog.upperBarRadioBox->GetSelection(), 1);
    EXPECT_EQ(dialog.lowerBarRadioBox->GetSelection(), 0);
    // The record's start view is held by the dialog itself, not sent to the target on filling.
    EXPECT_EQ(dialog.getStartView(), osg::Matrixd::translate(4, 5, 6));
    // Filling switches the overlay as the record says.
    EXPECT_EQ(target->calls, (std::vector<std::string>{"branding on"}));

    // ChangeValue, SetValue and SetSelection send no events, so none of these edits reaches the
    // target. They only count once OK reads the controls.
    dialog.modelNameText->ChangeValue("Tower");
    dialog.releaseDateVersionText->ChangeValue("2.0");
    dialog.projectDatePicker->SetValue(wxDateTime(1, wxDateTime::Feb, 1999));
    dialog.primaryAuthorsText->ChangeValue(wxString::FromUTF8("Ana Müller"));
    dialog.contributorsText->ChangeValue("");
    dialog.placeOfPublicationText->ChangeValue("Bern");
    dialog.accessInformationText->ChangeValue("https://b.example");
    dialog.resolutionChoice->SetSelection(0);
    dialog.selectRadio->SetValue(true);
    // "  640x" is read as 640, so leading blanks and trailing letters are ignored.
    dialog.widthText->ChangeValue("  640x");
    // An out-of-range number is clamped, so this height is stored as 2147483647.
    dialog.heightText->ChangeValue("99999999999");
    dialog.upperBarRadioBox->SetSelection(0);
    dialog.lowerBarRadioBox->SetSelection(1);
    click(dialog, wxID_OK);

    EXPECT_FALSE(dialog.IsShown());
    const ModelInformation& info = *manager.information;
    EXPECT_EQ(info.getModelName(), "Tower");
    EXPECT_EQ(info.getReleaseDateVersion(), "2.0");
    // The picked date is written back as a dashed year-month-day string.
    EXPECT_EQ(info.getProjectDate(), "1999-02-01");
    EXPECT_EQ(info.getPrimaryAuthors(), "Ana Müller");
    EXPECT_EQ(info.getContributors(), "");
    EXPECT_EQ(info.getPlaceofPublication(), "Bern");
    EXPECT_EQ(info.getAccessInformationURL(), "https://b.example");
    EXPECT_EQ(info.getSRSelection(), 0);
    // With the select radio on, the custom flag is cleared, while the typed width and height are
    // still stored.
    EXPECT_FALSE(info.getSRCustomized());
    EXPECT_EQ(info.getCustomizedSRX(), 640);
    EXPECT_EQ(info.getCustomizedSRY(), 2147483647);
    EXPECT_TRUE(info.getBrandingOn());
    // Branding and collision were not touched, so they keep the record's values.
    EXPECT_TRUE(info.getCollisionOn());
    EXPECT_FALSE(info.getLoopOn());
    EXPECT_FALSE(info.getNBarOn());
    EXPECT_TRUE(info.getEBarOn());
    // The start view was never set in this dialog, so the record's view stays.
    EXPECT_EQ(info.getInitialMatrix(), osg::Matrixd::translate(4, 5, 6));
}

TEST_F(ContentCreatorDialogGuiTest, CancelReadsNothingBackAndAnOldWindowIsNotRefilled)
{
    loadRecord();
    ContentCreatorDialog& dialog = open();
    dialog.modelNameText->ChangeValue("Typed, not confirmed");
    dialog.widthText->ChangeValue("1");
    // Cancel hides the window without reading any control into the record.
    click(dialog, wxID_CANCEL);
    EXPECT_FALSE(dialog.IsShown());
    EXPECT_EQ(manager.information->getModelName(), "Smith & Jones");
    EXPECT_EQ(manager.information->getCustomizedSRX(), 1920);
    // Shown again, it keeps the author's typing; a load refills it.
    open();
    EXPECT_EQ(dialog.modelNameText->GetValue(), "Typed, not confirmed");
    // applySettings refills the existing window from the record, which drops the unconfirmed text.
    manager.applySettings();
    EXPECT_EQ(dialog.modelNameText->GetValue().utf8_string(), "Smith & Jones");
}

TEST_F(ContentCreatorDialogGuiTest, StoredValuesItCannotShowLeaveTheControlsAsTheyWere)
{
    loadRecord();
    ContentCreatorDialog& dialog = open();
    const wxDateTime shown = dialog.projectDatePicker->GetValue();
    // -1 and 7 lie just outside the seven entries (0 to 6), and 1000000 far outside. None of them
    // can be shown.
    for (int selection : {-1, 7, 1000000})
    {
        manager.information->setSRSelection(selection);
        manager.information->setProjectDate("99/99/99");
        manager.information->setCustomizedSRX(-5);
        manager.information->setCustomizedSRY(2147483647);
        // fillDialog refills the open window from the changed record.
        manager.fillDialog();
        // An unshowable selection leaves the choice at the entry the first fill set.
        EXPECT_EQ(dialog.resolutionChoice->GetSelection(), 5) << selection;
        // An unparsable date leaves the picker at the date it already showed.
        EXPECT_TRUE(dialog.projectDatePicker->GetValue().IsSameDate(shown));
        EXPECT_EQ(dialog.widthText->GetValue(), "-5");
        // Width and height are shown as given, even when negative or at the int limit.
        EXPECT_EQ(dialog.heightText->GetValue(), "2147483647");
    }
    // OK stores what the controls show, so entry 5, width -5 and the picker's earlier date replace
    // the unshowable values.
    click(dialog, wxID_OK);
    EXPECT_EQ(manager.information->getSRSelection(), 5);
    EXPECT_EQ(manager.information->getCustomizedSRX(), -5);
    EXPECT_EQ(manager.information->getProjectDate(), "2026-12-15");
}

TEST_F(ContentCreatorDialogGuiTest, OKBeforeAnyLoadMakesARecord)
{
    ContentCreatorDialog& dialog = open();
    EXPECT_FALSE(manager.information.valid());
    dialog.modelNameText->ChangeValue("Draft");
    // OK with no record loaded creates one rather than failing.
    click(dialog, wxID_OK);
    ASSERT_TRUE(manager.information.valid());
    EXPECT_EQ(manager.information->getModelName(), "Draft");
    // The default date of today is stored through the same formatting the record uses for dates.
    EXPECT_EQ(manager.information->getProjectDate(), ProjectDate::format(wxDateTime::Today()));
}

TEST_F(ContentCreatorDialogGuiTest, ThreeSwitchesActAtOnceAndStayAfterCancel)
{
    loadRecord();
    ContentCreatorDialog& dialog = open();
    // Drops the "branding on" logged while filling, so only the clicks below are compared.
    target->calls.clear();
    choose(dialog.brandingRadioBox, 0);
    choose(dialog.collisionRadioBox, 0);
    choose(dialog.loopRadioBox, 1);
    choose(dialog.upperBarRadioBox, 0);
    choose(dialog.lowerBarRadioBox, 1);
    // Only branding, collision and loop act at once. The two bar boxes send no call until OK.
    EXPECT_EQ(target->calls, (std::vector<std::string>{"branding off", "collision off", "loop on"}));
    click(dialog, wxID_CANCEL);
    // Cancel neither undoes nor repeats the calls already made.
    EXPECT_EQ(target->calls.size(), 3u);
    EXPECT_TRUE(manager.information->getBrandingOn());
    // The record still says on, although the target was switched off: immediate switching does not
    // write the record.
    EXPECT_TRUE(manager.information->getCollisionOn());
}

TEST_F(ContentCreatorDialogGuiTest, SetToCurrentViewReachesTheRecordOnlyOnOK)
{
    loadRecord();
    ContentCreatorDialog& dialog = open();
    DialogScript script;
    // One answer for each press of "Set to Current View", since each press shows a message.
    script.answer(true);
    script.answer(true);
    click(dialog, ContentCreatorDialog::ID_SET_CURRENT_VIEW);
    EXPECT_EQ(script.texts("message"), (std::vector<std::string>{"Initial Camera View Updated!"}));
    // The press copies the target's current view into the dialog, not into the record.
    EXPECT_EQ(dialog.getStartView(), target->current);
    click(dialog, wxID_CANCEL);
    // Cancel discards the copied view.
    EXPECT_EQ(manager.information->getInitialMatrix(), osg::Matrixd::translate(4, 5, 6));

    open();
    click(dialog, ContentCreatorDialog::ID_SET_CURRENT_VIEW);
    click(dialog, wxID_OK);
    // After a second press, OK writes the dialog's view into the record.
    EXPECT_EQ(manager.information->getInitialMatrix(), target->current);
    // Nothing beyond the two scripted answers was asked of the script.
    EXPECT_EQ(script.unexpected(), 0);
}

// Its ids are also menu ids ("Edit Branding Overlay" and "&Time Slider" are both 5): a command
// inside the window must never reach the main frame's menu handler.
TEST_F(ContentCreatorDialogGuiTest, CommandsStopAtTheWindow)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "main");
    wxWindow* oldTop = wxTheApp->GetTopWindow();
    // As the top window, the frame becomes the dialog's parent, which is checked below.
    wxTheApp->SetTopWindow(frame);
    int reached = 0;
    // Counts any menu or button event that climbs from the dialog up to the frame.
    frame->Bind(wxEVT_MENU, [&reached](wxCommandEvent&) { ++reached; });
    frame->Bind(wxEVT_BUTTON, [&reached](wxCommandEvent&) { ++reached; });
    ContentCreatorDialog& dialog = open();
    EXPECT_EQ(dialog.GetParent(), frame);
    DialogScript script;
    // No branding is set up in this fixture, so the press shows a message that needs an answer.
    script.answer(true);
    click(dialog, ContentCreatorDialog::ID_EDIT_BRANDING);
    for (int id : {5, 9, 10, 11, 12})
    {
        wxCommandEvent menu(wxEVT_MENU, id);
        // Menu events carrying the dialog's own ids, sent to the controls with those ids.
        dialog.FindWindow(id)->GetEventHandler()->ProcessEvent(menu);
    }
    EXPECT_EQ(reached, 0);
    // The dialog is destroyed before its parent frame. The fixture's own TearDown later finds the
    // pointer cleared.
    TearDown();
    wxTheApp->SetTopWindow(oldTop);
    frame->Destroy();
}

class BrandingEditingGuiTest : public ContentCreatorDialogGuiTest
{
protected:
    void SetUp() override
    {
        // The widget singletons outlive each test, so animations and listeners from an earlier
        // test are cleared first.
        osgNewWidget::WidgetAnimator::instance()->clear();
        osgNewWidget::WidgetManager::instance()->setListener(nullptr);
        view = new osgViewer::View;
        // The widget manager needs a frame stamp on the view, so one is added only when the view
        // has none.
        if (!view->getFrameStamp()) view->setFrameStamp(new osg::FrameStamp);
        // Sets up the widget manager on this view with a 1280 x 800 size.
        osgNewWidget::WidgetManager::instance()->setup(view.get(), 1280, 800);
        branding.buildToolbar();
        // Finishing the branding edit shows the content creator again, as the main program's
        // "Done" does.
        branding.setFinishedEditingHook([this] { manager.showContentCreator(); });
    }
    void TearDown() override
    {
        // The singleton outlives this fixture's BrandingManager, so any listener a test left set
        // is cleared before the members are destroyed.
        osgNewWidget::WidgetManager::instance()->setListener(nullptr);
        ContentCreatorDialogGuiTest::TearDown();
    }
    int toolbarsShown() const
    {
        // Counts entries equal to the toolbar, so 1 means shown once and 0 removed, while 2 would
        // be a duplicate.
        const std::vector<osgNewWidget::Widget*> widgets =
            osgNewWidget::WidgetManager::instance()->getRootCanvas()->getWidgets();
        return static_cast<int>(std::count(widgets.begin(), widgets.end(), branding.getToolbar()));
    }

    osg::ref_ptr<osgViewer::View> view;
    BrandingManager branding;
};

TEST_F(BrandingEditingGuiTest, WithoutAModelTheWindowStaysAndSaysSo)
{
    ContentCreatorDialog& dialog = open();
    DialogScript script;
    script.answer(true);
    click(dialog, ContentCreatorDialog::ID_EDIT_BRANDING);
    EXPECT_EQ(script.texts("message"), (std::vector<std::string>{"Load a model before editing the Branding Overlay"}));
    EXPECT_TRUE(dialog.IsShown());
    // The message is shown instead, and the window stays open for further edits.
    EXPECT_FALSE(branding.isEditing());
}

TEST_F(BrandingEditingGuiTest, DoneBringsTheWindowBackWithItsEditsAndASecondStartAddsNoToolbar)
{
    osg::ref_ptr<osg::Group> root = new osg::Group;
    // Attaching to a scene lets branding editing start.
    branding.attach(root.get());
    loadRecord();
    ContentCreatorDialog& dialog = open();
    // Typed but not confirmed, to check that the typing survives the trip through the editor.
    dialog.modelNameText->ChangeValue("Unsaved");
    click(dialog, ContentCreatorDialog::ID_EDIT_BRANDING);
    EXPECT_TRUE(branding.isEditing());
    EXPECT_FALSE(dialog.IsShown());
    // Editing hides the window and puts the toolbar on the root canvas once.
    EXPECT_EQ(toolbarsShown(), 1);

    // Shown again from the menu while the editor is up, and pressed again.
    open();
    // A second start while editing must not add the toolbar again.
    click(dialog, ContentCreatorDialog::ID_EDIT_BRANDING);
    EXPECT_FALSE(dialog.IsShown());
    EXPECT_TRUE(branding.isEditing());
    EXPECT_EQ(toolbarsShown(), 1);

    // The hook from SetUp shows the window again, unfilled, so the typing stays and the record is
    // unchanged.
    branding.finishEditing();
    EXPECT_TRUE(dialog.IsShown());
    EXPECT_EQ(toolbarsShown(), 0);
    EXPECT_EQ(dialog.modelNameText->GetValue(), "Unsaved");
    EXPECT_EQ(manager.information->getModelName(), "Smith & Jones");
}

// Another editor holds the pointer: the branding editor does not start, and the window, which
// only its "Done" would bring back, stays.
TEST_F(BrandingEditingGuiTest, AnEditorThatCannotStartLeavesTheWindowShown)
{
    osg::ref_ptr<osg::Group> root = new osg::Group;
    branding.attach(root.get());
    BrandingManager other;
    // Another BrandingManager holds the widget listener, so this one cannot take the pointer.
    osgNewWidget::WidgetManager::instance()->setListener(&other);
    // The static instance names this fixture's manager, so the press targets it and not the other
    // one.
    BrandingManager::instance = &branding;
    ContentCreatorDialog& dialog = open();
    click(dialog, ContentCreatorDialog::ID_EDIT_BRANDING);
    EXPECT_FALSE(branding.isEditing());
    EXPECT_TRUE(dialog.IsShown());
    // Cleared before the other manager goes out of scope at the end of this test.
    osgNewWidget::WidgetManager::instance()->setListener(nullptr);
}
}
