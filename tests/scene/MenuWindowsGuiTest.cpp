// The windows behind the Settings and About menus, made through the scene controller's holders:
// which are kept and which are made anew, what they show, and what their buttons do.
#include "SceneManagerFixture.h"

#include "overlays/BrandingManager.h"
#include "overlays/DisplayDialog.h"
#include "overlays/OverlayManager.h"
#include "overlays/PRLabel.h"
#include "scene/AboutDialogHolder.h"
#include "scene/CoordinateDialogHolder.h"
#include "scene/DisplayDialogHolder.h"
#include "scene/SettingsDialogHolder.h"
#include "settings/GlobalSettings.h"

#include <gtest/gtest.h>
#include <osgText/Text>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <set>

namespace
{
// Sends a button event straight to the control's own handler, so the dialog reacts as it would to
// a press without needing an event loop or the window to be on screen. If no control has that id,
// the assertion ends the helper at once.
void click(wxWindow& dialog, int id)
{
    wxWindow* button = dialog.FindWindow(id);
    ASSERT_NE(button, nullptr) << "no control " << id;
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// Converts the field's contents to a UTF-8 std::string, so each check compares against a plain
// literal.
std::string text(const wxTextCtrl* field) { return field->GetValue().utf8_str().data(); }

// Compares the four components with a tolerance of 1e-6, because colours go through float
// division. For example, a picker value of 51 becomes 51/255, which is 0.2 only up to rounding.
void expectColour(const osg::Vec4f& actual, const osg::Vec4f& expected, const char* what)
{
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-6) << what << " component " << i;
}

// Builds the scene manager under the name "menu-windows" and makes it the static
// SceneManager::instance for the length of one test. It also restores the global settings and
// removes the windows the test left behind.
class MenuWindowsGuiTest : public SceneManagerFixture
{
protected:
    MenuWindowsGuiTest() : SceneManagerFixture("menu-windows") {}

    void SetUp() override
    {
        // The window list is recorded before the base SetUp runs. Any top-level window that SetUp
        // makes therefore counts as new, and TearDown deletes it along with the test's own
        // windows.
        for (wxWindow* window : wxTopLevelWindows) before.insert(window);
        // Copies the singleton's current values. TearDown assigns them back, so changes such as a
        // far clip of 7000 do not carry into later tests.
        saved = settings;
        SceneManagerFixture::SetUp();
        SceneManager::instance = &manager;
    }

    void TearDown() override
    {
        // Without a main frame nothing else would destroy the windows the test made. Without a
        // top window set the toolkit hands out the first window as the parent of the next, and a
        // window takes its children with it: delete one at a time, looking again after each.
        for (;;)
        {
            wxWindow* made = nullptr;
            for (wxWindow* window : wxTopLevelWindows)
                if (!before.count(window)) made = window;
            if (!made) break;
            delete made;
        }
        // Cleared so that nothing running after this test reaches this fixture's manager through
        // the static.
        SceneManager::instance = nullptr;
        settings = saved;
    }

    // Counts every top-level window, including those from before the test. The tests therefore
    // compare against a count taken at their start, never an absolute number.
    std::size_t windowCount() const { return wxTopLevelWindows.GetCount(); }

    SettingsGeneralDialog* showNavigation()
    {
        manager.showNavigationSettings();
        // Returns the holder's window rather than anything from the call, so a second call shows
        // the same object the first one made.
        return manager.settingsDialogHolder->getGeneralDialog();
    }

    std::set<wxWindow*> before;
    GlobalSettings& settings = *GlobalSettings::instance;
    GlobalSettings saved;
};
} // namespace

// Checks that the navigation, about and styles windows are made once and reused, while each
// coordinate request makes a new window.
TEST_F(MenuWindowsGuiTest, KeptWindowsAreMadeOnceAndCoordinateWindowsPileUp)
{
    const std::size_t start = windowCount();
    SettingsGeneralDialog* navigation = showNavigation();
    ASSERT_TRUE(navigation);
    // A second request must bring back the existing window, not make another.
    manager.showNavigationSettings();
    EXPECT_EQ(manager.settingsDialogHolder->getGeneralDialog(), navigation);
    EXPECT_EQ(navigation->GetTitle(), "Navigation Settings");
    EXPECT_TRUE(navigation->IsShown());
    // The window is modeless, so the call returns at once with the window still open.
    EXPECT_FALSE(navigation->IsModal());
    EXPECT_TRUE(navigation->HasFlag(wxSTAY_ON_TOP));

    manager.showAbout();
    AboutPeramDialog* about = manager.aboutDialogHolder->getDialog();
    ASSERT_TRUE(about);
    EXPECT_EQ(about->GetTitle(), "AboutPeram");
    // Closing only hides the about window. The pointer stays valid, and the next showAbout shows
    // the same object again.
    about->Close();
    EXPECT_FALSE(about->IsShown()) << "the close box hides the about window";
    manager.showAbout();
    EXPECT_EQ(manager.aboutDialogHolder->getDialog(), about);
    EXPECT_TRUE(about->IsShown());

    manager.showFontsAndColors();
    DisplayDialog* styles = manager.displayDialogHolder->getDialog();
    ASSERT_TRUE(styles);
    manager.showFontsAndColors();
    EXPECT_EQ(manager.displayDialogHolder->getDialog(), styles);
    EXPECT_EQ(styles->GetTitle(), "Overlay Font and Color Styles");
    // One window each for navigation, about and styles, despite the repeated requests.
    EXPECT_EQ(windowCount(), start + 3);

    std::set<CCoordinateDialog*> coordinates;
    for (int i = 0; i < 3; ++i)
    {
        manager.showCurrentCoordinate();
        CCoordinateDialog* newest = manager.coordinateDialogHolder->getDialog();
        ASSERT_TRUE(newest);
        EXPECT_TRUE(newest->IsShown());
        EXPECT_EQ(newest->GetTitle(), "Current Coordinate");
        coordinates.insert(newest);
    }
    EXPECT_EQ(coordinates.size(), 3u);
    EXPECT_EQ(windowCount(), start + 6);
    for (CCoordinateDialog* window : coordinates) EXPECT_TRUE(window->IsShown()) << "an older window was closed";

    // The advanced window: made on the first press of its button, modal, then kept.
    script.answer(true);
    // Each press opens the advanced window modally, and the fixture's script takes it. That needs
    // one queued answer per press, and the two "form" entries prove both presses showed it. Only
    // the first press adds a window, which gives start + 7.
    script.answer(true);
    click(*navigation, SettingsGeneralDialog::ID_ADVANCED);
    SettingsAdvancedDialog* advanced = manager.settingsDialogHolder->getAdvancedDialog();
    ASSERT_TRUE(advanced);
    click(*navigation, SettingsGeneralDialog::ID_ADVANCED);
    EXPECT_EQ(manager.settingsDialogHolder->getAdvancedDialog(), advanced);
    EXPECT_EQ(script.texts("form"), (std::vector<std::string>{"Advanced Settings", "Advanced Settings"}));
    EXPECT_EQ(windowCount(), start + 7);
}

TEST_F(MenuWindowsGuiTest, TheCoordinateWindowShowsTheEyeOfItsMoment)
{
    osgGA::CameraManipulator* camera = manager.viewer->getCameraManipulator();
    ASSERT_TRUE(camera);
    // The eye is rotated 0.6 about Z and then moved to (12.5, -3.25, 1.5). The label shows only
    // the position, so the rotation leaves no trace in it.
    camera->setByMatrix(osg::Matrixd::rotate(0.6, osg::Z_AXIS) * osg::Matrixd::translate(12.5, -3.25, 1.5));
    manager.showCurrentCoordinate();
    CCoordinateDialog* first = manager.coordinateDialogHolder->getDialog();
    // Written with six significant digits, 1234567 becomes 1.23457e+06, while 0.0001 stays as it
    // is.
    camera->setByMatrix(osg::Matrixd::translate(1234567, 0, 0.0001));
    manager.showCurrentCoordinate();
    CCoordinateDialog* second = manager.coordinateDialogHolder->getDialog();
    ASSERT_TRUE(first && second);
    // The first window still shows the first position after the camera moved. Each window
    // therefore keeps the eye of the moment it was made.
    EXPECT_EQ(first->coordinateText->GetLabel(), "12.5,-3.25,1.5");
    EXPECT_EQ(second->coordinateText->GetLabel(), "1.23457e+06,0,0.0001");
    // The label is at least as wide as its text needs, so the window was laid out after the text
    // was set.
    EXPECT_GE(second->coordinateText->GetSize().GetWidth(), second->coordinateText->GetBestSize().GetWidth())
        << "the window was not fitted to the position";
}

TEST_F(MenuWindowsGuiTest, NavigationFieldsShowTheSettingsAndAreRefilled)
{
    // Refreshing with no window open must not make one.
    manager.refreshNavigationSettings(); // no window yet: nothing to refill, nothing made
    EXPECT_EQ(manager.settingsDialogHolder->getGeneralDialog(), nullptr);

    SettingsGeneralDialog* dialog = showNavigation();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(text(dialog->fieldOfViewText), "55");
    EXPECT_EQ(text(dialog->eyeHeightText), "1.5");
    EXPECT_EQ(text(dialog->nearClipText), "1");
    EXPECT_EQ(text(dialog->farClipText), "5000");
    // The level-of-detail field starts empty, unlike the other fields, which show stored values.
    EXPECT_EQ(text(dialog->lodScaleText), "");
    EXPECT_EQ(text(dialog->flightFactorText), "6");

    // Typing not confirmed is replaced by a refill; the level-of-detail field keeps it.
    dialog->nearClipText->ChangeValue("2");
    // ChangeValue sets the text without sending a change event, just like typing that has not been
    // confirmed.
    dialog->lodScaleText->ChangeValue("3");
    // setFarClip reports whether it accepted the value. The assertion makes sure 7000 was stored
    // before the refresh is checked.
    ASSERT_TRUE(settings.setFarClip(7000));
    settings.eyeHeight = 1.25f;
    manager.refreshNavigationSettings();
    // The near clip field is refilled from the stored value 1, and the typed 2 is lost. The
    // level-of-detail field still shows the typed 3.
    EXPECT_EQ(text(dialog->nearClipText), "1");
    EXPECT_EQ(text(dialog->farClipText), "7000");
    EXPECT_EQ(text(dialog->eyeHeightText), "1.25");
    EXPECT_EQ(text(dialog->lodScaleText), "3");
}

TEST_F(MenuWindowsGuiTest, NavigationOKAppliesWhatItsRulesAcceptAndCancelNothing)
{
    SettingsGeneralDialog* dialog = showNavigation();
    ASSERT_TRUE(dialog);
    // Exponent notation is accepted: "6e1" is stored as a field of view of 60.
    dialog->fieldOfViewText->ChangeValue("6e1");
    // Text that is not a number is dropped, so the eye height stays at its 1.5.
    dialog->eyeHeightText->ChangeValue("abc");
    // A near clip of 6000 with a typed far clip of 100 ends with the far clip at 6000.1. The
    // stored far clip is kept just above the near one, not at the typed 100.
    dialog->nearClipText->ChangeValue("6000");
    dialog->farClipText->ChangeValue("100");
    // "inf" is not accepted, so the flight factor stays at 6.
    dialog->flightFactorText->ChangeValue("inf");
    click(*dialog, wxID_OK);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_NEAR(settings.getFieldOfView(), 60.0, 1e-9);
    EXPECT_FLOAT_EQ(settings.eyeHeight, 1.5f);
    EXPECT_NEAR(settings.getNearClip(), 6000.0, 1e-6);
    EXPECT_NEAR(settings.getFarClip(), 6000.1, 1e-6);
    EXPECT_FLOAT_EQ(settings.flightAccelerationFactor, 6.0f);

    showNavigation();
    // Reopening refills the field from the stored value, which shows that the adjusted 6000.1 is
    // what was stored.
    EXPECT_EQ(text(dialog->farClipText), "6000.1");
    dialog->fieldOfViewText->ChangeValue("30");
    // Cancel hides the window and applies nothing, so the typed 30 never reaches the field of
    // view.
    click(*dialog, wxID_CANCEL);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_NEAR(settings.getFieldOfView(), 60.0, 1e-9);
}

TEST_F(MenuWindowsGuiTest, CommandEventsOfTheWindowsStopAtThem)
{
    // The dialogs' ids (1 to 8) are also menu ids of the main frame.
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "main");
    wxTheApp->SetTopWindow(frame);
    int reached = 0;
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++reached; });
    frame->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++reached; });
    // Dispatches a command event from the given window. Command events travel up through parent
    // windows until something handles them.
    const auto send = [](wxWindow* source, wxEventType type, int id) {
        wxCommandEvent event(type, id);
        event.SetEventObject(source);
        source->GetEventHandler()->ProcessEvent(event);
    };
    // The probe itself: from an ordinary child of the frame the event gets there.
    wxPanel* panel = new wxPanel(frame);
    // Shows that the frame's handlers do count events coming from a child. Without this, a zero
    // later could mean the probe itself was broken.
    send(panel, wxEVT_MENU, 1);
    ASSERT_EQ(reached, 1);
    reached = 0;

    SettingsGeneralDialog* navigation = showNavigation();
    ASSERT_TRUE(navigation);
    EXPECT_EQ(navigation->GetParent(), frame);
    manager.showFontsAndColors();
    // Every id from 1 to 8, sent as a menu event and as a button event from controls inside both
    // dialogs, must stop at the dialog, leaving the count at 0.
    for (int id = 1; id <= 8; ++id)
    {
        send(navigation->nearClipText, wxEVT_MENU, id);
        send(navigation->nearClipText, wxEVT_BUTTON, id);
        send(manager.displayDialogHolder->getDialog()->controls(0).shadow, wxEVT_MENU, id);
    }
    EXPECT_EQ(reached, 0);

    // The main frame takes its windows with it; the holders forget them.
    wxTheApp->SetTopWindow(nullptr);
    // Deleting the frame destroys the dialogs that are its children. The holders then report no
    // window, and a refresh followed by a new show works with that empty state.
    delete frame;
    EXPECT_EQ(manager.settingsDialogHolder->getGeneralDialog(), nullptr);
    EXPECT_EQ(manager.displayDialogHolder->getDialog(), nullptr);
    manager.refreshNavigationSettings();
    EXPECT_TRUE(showNavigation());
}

TEST_F(MenuWindowsGuiTest, TheStylesWindowShowsTheStylesAndOKStoresThemAndRestylesBothToolbars)
{
    // Selects header 2's font by number before the window is made. The dialog shows it as
    // Palatino, and because the typed Wingdings is not in the list, OK keeps its file pala.ttf.
    settings.setHeader2Font(22);
    manager.showFontsAndColors();
    DisplayDialog* dialog = manager.displayDialogHolder->getDialog();
    ASSERT_TRUE(dialog);
    ASSERT_EQ(dialog->getNotebook()->GetPageCount(), 2u);
    EXPECT_EQ(dialog->getNotebook()->GetPageText(0), "Text Settings");
    EXPECT_EQ(dialog->getNotebook()->GetPageText(1), "BackGround Settings");
    // The first tab, Text Settings, is the one showing when the window opens.
    EXPECT_EQ(dialog->getNotebook()->GetSelection(), 0);

    const DisplayDialog::StyleControls& header1 = dialog->controls(0);
    EXPECT_EQ(header1.font->GetValue(), "Arial Bold");
    // The font list holds 38 entries and the size list 16, the same for each style.
    EXPECT_EQ(header1.font->GetCount(), 38u);
    EXPECT_EQ(header1.size->GetValue(), "36");
    EXPECT_EQ(header1.size->GetCount(), 16u);
    EXPECT_EQ(header1.textColour->GetColour(), wxColour(255, 0, 0));
    EXPECT_EQ(header1.textOpacity->GetValue(), 100);
    EXPECT_EQ(header1.backgroundOpacity->GetValue(), 50);
    EXPECT_TRUE(header1.shadow->GetValue());
    EXPECT_EQ(dialog->controls(1).font->GetValue(), "Palatino");
    // Style 3 is the label style: a white background and no shadow.
    const DisplayDialog::StyleControls& label = dialog->controls(3);
    EXPECT_EQ(label.backgroundColour->GetColour(), wxColour(255, 255, 255));
    EXPECT_FALSE(label.shadow->GetValue());

    // Body: a font in other capitals, a size beyond the list, new colours. Header 2: a font
    // that is not listed and a size without digits. Label: its background as it was.
    const DisplayDialog::StyleControls& body = dialog->controls(2);
    // The typed text decides, not the earlier selection. "times new ROMAN" matches its entry
    // despite the capitals, which gives font number 26 and times.ttf.
    body.font->SetSelection(5); // an older selection that the typed text replaces
    body.font->SetValue("times new ROMAN");
    // 100 is not in the size list but is still stored as 100.
    body.size->SetValue("100");
    // 51, 102 and 204 out of 255 give 0.2, 0.4 and 0.8. The opacity slider's 25 becomes an alpha
    // of 0.25.
    body.textColour->SetColour(wxColour(51, 102, 204));
    body.textOpacity->SetValue(25);
    body.backgroundColour->SetColour(wxColour(0, 0, 255));
    body.shadow->SetValue(false);
    dialog->controls(1).font->SetValue("Wingdings");
    // A size without digits is ignored, so header 2 keeps its size of 30.
    dialog->controls(1).size->SetValue("abc");
    click(*dialog, wxID_OK);
    EXPECT_FALSE(dialog->IsShown());

    EXPECT_EQ(settings.bodyStyle.fontIndex, 26);
    EXPECT_EQ(settings.bodyStyle.fontFile, "times.ttf");
    EXPECT_EQ(settings.getBodySize(), 100);
    expectColour(settings.bodyStyle.textColor, osg::Vec4f(0.2f, 0.4f, 0.8f, 0.25f), "body text");
    expectColour(settings.bodyStyle.backgroundColor, osg::Vec4f(0, 0, 1, 0.5f), "body background");
    EXPECT_FALSE(settings.bodyStyle.shadow);
    EXPECT_EQ(settings.header2Style.fontFile, "pala.ttf");
    EXPECT_EQ(settings.getHeader2Size(), 30);
    // The label style was not touched, so its background alpha of 0.5 and its file arialbd.ttf
    // stay as they were.
    EXPECT_FLOAT_EQ(settings.labelStyle.backgroundColor.a(), 0.5f);
    EXPECT_EQ(settings.labelStyle.fontFile, "arialbd.ttf");

    // The "Body" buttons of both toolbars must take the new text and background colours.
    for (PRLabel* button : {manager.brandingManager->getButton("Body"), manager.overlayManager->getButton("Body")})
    {
        ASSERT_TRUE(button);
        expectColour(button->getTextObject()->getColor(), osg::Vec4f(0.2f, 0.4f, 0.8f, 0.25f), "button text");
        expectColour(button->getBgColor(), osg::Vec4f(0, 0, 1, 0.5f), "button background");
    }
}

TEST_F(MenuWindowsGuiTest, StylesLeftWithoutOKAreReplacedByTheStoredOnes)
{
    manager.showFontsAndColors();
    DisplayDialog* dialog = manager.displayDialogHolder->getDialog();
    ASSERT_TRUE(dialog);
    const DisplayDialog::StyleControls& body = dialog->controls(2);
    body.font->SetValue("Georgia");
    body.size->SetValue("48");
    body.textOpacity->SetValue(10);
    click(*dialog, wxID_CANCEL);
    EXPECT_FALSE(dialog->IsShown());
    // Cancel stores nothing: body keeps arial.ttf, size 22 and background alpha 0.6.
    EXPECT_EQ(settings.bodyStyle.fontFile, "arial.ttf");
    EXPECT_EQ(settings.getBodySize(), 22);
    EXPECT_FLOAT_EQ(settings.bodyStyle.backgroundColor.a(), 0.6f);

    body.size->SetValue("12");
    // The close box likewise hides the window without storing the typed size of 12.
    dialog->Close();
    EXPECT_FALSE(dialog->IsShown());
    manager.showFontsAndColors();
    // Showing the window again refills every control from the stored style. The typed Georgia, 12
    // and opacity 10 are all replaced.
    EXPECT_EQ(body.font->GetValue(), "Arial");
    EXPECT_EQ(body.size->GetValue(), "22");
    EXPECT_EQ(body.textOpacity->GetValue(), 100);
}

TEST_F(MenuWindowsGuiTest, TheAboutWindowShowsItsThreeParagraphsWrappedToTheirBoxes)
{
    manager.showAbout();
    AboutPeramDialog* about = manager.aboutDialogHolder->getDialog();
    ASSERT_TRUE(about);
    std::vector<wxStaticText*> paragraphs;
    // Collects the static texts in child order. There must be exactly three, matching the three
    // paragraph constants.
    for (wxWindow* child : about->GetChildren())
        if (wxStaticText* paragraph = dynamic_cast<wxStaticText*>(child)) paragraphs.push_back(paragraph);
    ASSERT_EQ(paragraphs.size(), 3u);
    const char* const texts[] = {AboutPeramDialog::kSystemParagraph, AboutPeramDialog::kFundingParagraph,
                                 AboutPeramDialog::kCreditsParagraph};
    for (int i = 0; i < 3; ++i)
    {
        wxString shown = paragraphs[i]->GetLabelText();
        // Wrapping puts newlines into the shown text. Turning newlines into spaces on both sides
        // makes a wrapped paragraph compare equal to its source.
        shown.Replace("\n", " ");
        wxString expected = wxString::FromUTF8(texts[i]);
        expected.Replace("\n", " ");
        EXPECT_EQ(shown.Strip(wxString::both), expected.Strip(wxString::both)) << i;
        EXPECT_EQ(paragraphs[i]->GetFont().GetPointSize(), 14);
        // A best width of 350 pixels or less shows that the paragraph was wrapped, not laid out as
        // one line.
        EXPECT_LE(paragraphs[i]->GetBestSize().GetWidth(), 350) << "paragraph " << i << " is not wrapped";
        // A height at least equal to the best height shows that no wrapped line is cut off.
        EXPECT_GE(paragraphs[i]->GetSize().GetHeight(), paragraphs[i]->GetBestSize().GetHeight())
            << "paragraph " << i << " is cut off";
    }
    EXPECT_TRUE(wxString::FromUTF8(AboutPeramDialog::kSystemParagraph)
                    .Contains("Peram was designed to facilitate the real-time exploration and educational use of "
                              "highly detailed, three-dimensional computer models."));
}

TEST_F(MenuWindowsGuiTest, EverySizeBoxShowsATypedThreeDigitSizeWhole)
{
    manager.showFontsAndColors();
    DisplayDialog* dialog = manager.displayDialogHolder->getDialog();
    ASSERT_TRUE(dialog);
    // Checks each style's size box from 0 up to kStyleCount - 1.
    for (int i = 0; i < DisplayDialog::kStyleCount; ++i)
    {
        SCOPED_TRACE(i);
        wxComboBox* size = dialog->controls(i).size;
        size->SetValue("256");
        // The width the box needs to show that text beside its drop-down button.
        const int needed = size->GetSizeFromTextSize(size->GetTextExtent("256").x).x;
        EXPECT_GE(size->GetSize().x, needed) << "the box shows " << size->GetSize().x << " pixels of " << needed;
    }
}
