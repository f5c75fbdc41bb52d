// The text form built for real, and the two overlay editors' commands that ask the user: new
// texts, edited texts, deletions and image files, bad image files included.

#include "common/DialogScript.h"
#include "overlays/BrandingManager.h"
#include "overlays/OverlayManager.h"
#include "overlays/TextEditDialog.h"
#include "widgets/WidgetAnimator.h"
#include "widgets/WidgetEvent.h"
#include "widgets/WidgetManager.h"

#include "support/HudPointer.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <osg/FrameStamp>
#include <osgViewer/View>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/textctrl.h>

#include <fstream>

using osgNewWidget::Widget;
using osgNewWidget::WidgetManager;

namespace
{
// Sends a button command event through the button's own handler, so whatever the dialog bound to
// that id runs as it would for a real click; the ASSERT_NE only returns from this helper, so a
// missing button fails the test without stopping the caller.
void click(wxWindow& dialog, int id)
{
    wxWindow* button = dialog.FindWindow(id);
    ASSERT_NE(button, nullptr);
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

/** The open text form, found among the top-level windows. */
WxTextEditDialog* openForm()
{
    // Scans wxTopLevelWindows and returns the first form that is still modal; a form that has
    // ended its modal loop no longer counts, which is how the tests check that show() left nothing
    // open.
    for (wxWindow* window : wxTopLevelWindows)
        if (WxTextEditDialog* form = dynamic_cast<WxTextEditDialog*>(window))
            if (form->IsModal()) return form;
    return nullptr;
}

/** A scripted answer of the text form: the entry gets `text`, then OK (1), "Remove" (2) or Cancel (0). */
std::function<bool(wxDialog&)> typeAnd(const std::string& text, int how)
{
    // Captures by value because the scripted answer is called later, once the form is up. Only
    // `how == 1` returns true; with 2 the form's own remove handler runs first and false is
    // returned, and 0 just returns false.
    return [text, how](wxDialog& dialog) {
        WxTextEditDialog& form = dynamic_cast<WxTextEditDialog&>(dialog);
        form.textControl->ChangeValue(wxString::FromUTF8(text));
        if (how == 2)
        {
            wxCommandEvent event(wxEVT_BUTTON, WxTextEditDialog::kRemoveId);
            form.onRemove(event);
        }
        return how == 1;
    };
}

// Only the event type is set; the tests below send 1 to press a button or select an item, and 4 to
// a text item to open its form.
void press(osgNewWidget::IWidgetEventHandler& handler, Widget* widget, int type = 1)
{
    osgNewWidget::WidgetEvent event;
    event.type = type;
    handler.handleEvent(widget, event);
}
} // namespace

TEST(TextEditDialogGuiTest, EndsWithOkRemoveCancelOrTheCloseBox)
{
    struct Case
    {
        const char* name;
        bool withRemove;
        int button; // 0: the close box
        int result;
        const char* text;
    };
    // The expected text is the typed one only for the OK cases; for Remove, Cancel and the close
    // box the "typed" text put in the entry must be dropped and "before" kept.
    const Case cases[] = {
        {"OK", true, wxID_OK, 1, "Café au lait"},
        {"OK empty", false, wxID_OK, 1, ""},
        {"Remove", true, WxTextEditDialog::kRemoveId, 2, "before"},
        {"Cancel", false, wxID_CANCEL, 0, "before"},
        {"close box", true, 0, 0, "before"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TextEditDialog dialog;
        dialog.text = "before";
        bool seen = false;
        // CallAfter queues these checks until show() below is running its modal loop, since show()
        // does not return until the form ends; `seen` proves they actually ran. The ASSERT_NE
        // leaves only the lambda.
        wxTheApp->CallAfter([&] {
            WxTextEditDialog* form = openForm();
            ASSERT_NE(form, nullptr);
            seen = true;
            EXPECT_EQ(form->GetTitle().utf8_string(), "Enter text:");
            EXPECT_TRUE(form->GetWindowStyleFlag() & wxSTAY_ON_TOP);
            EXPECT_EQ(form->textControl->GetValue().utf8_string(), "before");
            // The Remove button exists only when show() is passed true.
            EXPECT_EQ(form->FindWindow(WxTextEditDialog::kRemoveId) != nullptr, c.withRemove);
            EXPECT_EQ(form->FindWindow(wxID_CUT), nullptr);
            EXPECT_EQ(form->GetDefaultItem(), form->FindWindow(wxID_OK)) << "Return in the entry is OK";
            // OK cases type the expected text; every other case types "typed", which must not
            // reach getText().
            form->textControl->ChangeValue(wxString::FromUTF8(c.button == wxID_OK ? c.text : "typed"));
            if (c.button)
                click(*form, c.button);
            else
                form->Close();
        });
        // show() reports 1 for OK, 2 for Remove and 0 for Cancel or the close box.
        EXPECT_EQ(dialog.show(c.withRemove), c.result);
        EXPECT_TRUE(seen);
        EXPECT_EQ(dialog.getText(), c.text);
        EXPECT_EQ(openForm(), nullptr);
    }
}

namespace
{
class OverlayEditingGuiTest : public testing::Test
{
protected:
    void SetUp() override
    {
        osgNewWidget::WidgetAnimator::instance()->clear();
        WidgetManager::instance()->setListener(nullptr);
        _view = new osgViewer::View;
        if (!_view->getFrameStamp()) _view->setFrameStamp(new osg::FrameStamp);
        WidgetManager::instance()->setup(_view.get(), 1280, 800);
        // mkdir's result is ignored, so a directory left by an earlier run is reused.
        _dir = testing::TempDir() + "overlay-editing";
        ::mkdir(_dir.c_str(), 0700);
    }
    void TearDown() override { WidgetManager::instance()->setListener(nullptr); }

    /** The bad image files: missing, empty, text, and a PNG cut off inside its header. */
    std::vector<std::string> badImages()
    {
        // Each call rewrites the three files; missing.png is never created.
        const std::string empty = _dir + "/empty.png", text = _dir + "/text.png", cut = _dir + "/cut.png";
        std::ofstream(empty, std::ios::binary).close();
        std::ofstream(text, std::ios::binary) << "this is not an image\n";
        // The explicit length keeps the embedded zero bytes, where a plain C string would stop at
        // the first one.
        std::ofstream(cut, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0", 18);
        return {_dir + "/missing.png", empty, text, cut};
    }

    osg::ref_ptr<osgViewer::View> _view;
    std::string _dir;
};
} // namespace

TEST_F(OverlayEditingGuiTest, BrandingTextItemsAreCentredAndSizedToTheirText)
{
    BrandingManager branding;
    branding.buildToolbar();
    osg::ref_ptr<osg::Group> root = new osg::Group;
    branding.attach(root.get());
    branding.show();
    branding.startEditing();
    // Answers are used in press order: the form for Head2, Cancel for Body, and an empty OK for
    // Label.
    DialogScript script;
    script.answerForm(typeAnd("Museum of Things", 1));
    script.answer(false);              // Cancel
    script.answerForm(typeAnd("", 1)); // OK with nothing typed
    press(branding, branding.getButton("Head2"));
    ASSERT_EQ(branding.getItems().size(), 1u);
    auto* label = dynamic_cast<osgNewWidget::Label*>(branding.getItems()[0]);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getText(), "Museum of Things");
    EXPECT_EQ(label->getPosition(), osg::Vec2f(590.f, 375.f));
    EXPECT_EQ(label->getSize(), osg::Vec2f(label->getTextSize().x() + 20.f, 50.f));
    EXPECT_EQ(label->getEventHandler(), &branding);
    // The style follows the last button that added an item, here Head2.
    EXPECT_EQ(branding.getCurrentStyle(), 2);
    press(branding, branding.getButton("Body"));
    press(branding, branding.getButton("Label"));
    EXPECT_EQ(branding.getItems().size(), 1u) << "Cancel and an empty text add no box";
    // Every press asks through the same form, so all three titles match even though two of them
    // add nothing.
    EXPECT_EQ(script.texts("form"), (std::vector<std::string>{"Enter text:", "Enter text:", "Enter text:"}));
    press(branding, branding.getButton("Done"));
}

TEST_F(OverlayEditingGuiTest, ImagesThatCannotBeReadAreReportedAndLeaveAnEmptyItem)
{
    BrandingManager branding;
    branding.buildToolbar();
    osg::ref_ptr<osg::Group> root = new osg::Group;
    branding.attach(root.get());
    branding.startEditing();
    OverlayManager overlays;
    overlays.buildToolbar();
    osg::ref_ptr<osg::Group> node = new osg::Group;
    osg::ref_ptr<PRCanvas> canvas = new PRCanvas(0);
    canvas->setName(OverlayManager::kCanvasName);
    node->addChild(canvas.get());
    overlays.show(node.get(), false);

    // Each path gets a file choice and a confirmation from each of the two editors.
    const std::vector<std::string> files = badImages();
    for (const std::string& path : files)
    {
        SCOPED_TRACE(path);
        DialogScript script;
        script.answerFile(path);
        script.answer(true);
        script.answerFile(path);
        script.answer(true);
        press(branding, branding.getButton("Image"));
        // The overlay editor waits for the listener slot: its command is pressed as its button.
        WidgetManager::instance()->setListener(nullptr);
        overlays.startEditing();
        press(overlays, overlays.getButton("Image"));
        overlays.finishEditing();
        WidgetManager::instance()->setListener(&branding);
        EXPECT_EQ(script.texts("message"),
                  (std::vector<std::string>{"Error loading file " + path, "Error loading file " + path}));
        EXPECT_EQ(script.unexpected(), 0);
    }
    // A file that cannot be read is reported and still leaves one item of size zero, so both
    // editors end with one item per bad file.
    ASSERT_EQ(branding.getItems().size(), files.size());
    EXPECT_EQ(branding.getItems()[0]->getSize(), osg::Vec2f(0.f, 0.f));
    ASSERT_EQ(canvas->getWidgets().size(), files.size());
    EXPECT_EQ(canvas->getWidgets()[0]->getName(), OverlayManager::kImageItemName);
    EXPECT_EQ(canvas->getWidgets()[0]->getSize(), osg::Vec2f(0.f, 0.f));
    // Cancel in the file dialog asks nothing more.
    DialogScript script;
    // The single answer is the file dialog's Cancel.
    script.answer(false);
    press(branding, branding.getButton("Image"));
    EXPECT_TRUE(script.texts("message").empty());
    branding.finishEditing();
}

TEST_F(OverlayEditingGuiTest, APressOnTheOpenEditorsToolbarIsKeptFromTheNavigationMode)
{
    // As the viewer hands the widget manager a pointer event: true keeps it from the navigation
    // mode, which would otherwise turn the camera with it.
    auto pointer = [this](osgGA::GUIEventAdapter::EventType type, const osg::Vec3& at) {
        // True means the widget manager took the event away from the navigation mode.
        return hudpointer::send(*_view, type, at.x(), at.y());
    };
    BrandingManager branding;
    branding.buildToolbar();
    osg::ref_ptr<osg::Group> root = new osg::Group;
    branding.attach(root.get());
    branding.show();
    branding.startEditing();
    // The centre of the Head1 button's bound, in the same coordinates the pointer events use.
    const osg::Vec3 head1 = branding.getButton("Head1")->getBound().center();

    DialogScript script;
    script.answer(false); // the text form the press opens is cancelled
    EXPECT_TRUE(pointer(osgGA::GUIEventAdapter::PUSH, head1));
    EXPECT_TRUE(pointer(osgGA::GUIEventAdapter::RELEASE, head1));
    // The PUSH and RELEASE on the button opened exactly one form, which the scripted Cancel
    // closed.
    EXPECT_EQ(script.texts("form"), std::vector<std::string>{"Enter text:"}) << "the press reached the editor";
    // Beside the toolbar, and on its place once the editor is closed, presses stay the view's.
    EXPECT_FALSE(pointer(osgGA::GUIEventAdapter::PUSH, osg::Vec3(640.f, 300.f, 0.f)));
    EXPECT_FALSE(pointer(osgGA::GUIEventAdapter::RELEASE, osg::Vec3(640.f, 300.f, 0.f)));
    press(branding, branding.getButton("Done"));
    // After Done the toolbar is gone, so the same point falls through to the view.
    EXPECT_FALSE(pointer(osgGA::GUIEventAdapter::PUSH, head1));
    EXPECT_FALSE(pointer(osgGA::GUIEventAdapter::RELEASE, head1));
}

TEST_F(OverlayEditingGuiTest, NodeOverlayTextsAreAddedEditedRemovedAndDeleted)
{
    OverlayManager overlays;
    overlays.buildToolbar();
    osg::ref_ptr<osg::Group> node = new osg::Group;
    osg::ref_ptr<PRCanvas> canvas = new PRCanvas(0);
    canvas->setName(OverlayManager::kCanvasName);
    node->addChild(canvas.get());
    overlays.show(node.get(), false);
    overlays.startEditing();

    DialogScript script;
    // Answers are used in press order: Cancel for Head1, then the form for Body.
    script.answer(false); // Cancel: nothing is added
    script.answerForm(typeAnd("Welcome to the harbour", 1));
    press(overlays, overlays.getButton("Head1"));
    press(overlays, overlays.getButton("Body"));
    ASSERT_EQ(canvas->getWidgets().size(), 1u);
    auto* label = dynamic_cast<osgNewWidget::Label*>(canvas->getWidgets()[0]);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getName(), OverlayManager::kTextItemName);
    // rfind with position 0 tests for a prefix, since the label's text may carry more after what
    // was typed.
    EXPECT_EQ(label->getText().rfind("Welcome to the harbour", 0), 0u);
    EXPECT_EQ(label->getPosition(), osg::Vec2f(590.f, 375.f));
    EXPECT_EQ(label->getSize().x(), 520.f);
    EXPECT_EQ(overlays.getSelectedItem(), nullptr) << "a new item is not selected";

    // "Edit" without a selection asks nothing; a double click edits, also outside editing.
    press(overlays, overlays.getButton("Edit"));
    // Still only the two questions from Head1 and Body: Edit with nothing selected asked nothing.
    EXPECT_EQ(script.questions().size(), 2u);
    // A type-1 press on the label selects it, which gives Edit something to work on.
    press(overlays, label);
    script.answerForm(typeAnd("Changed", 1));
    press(overlays, overlays.getButton("Edit"));
    EXPECT_EQ(label->getText().rfind("Changed", 0), 0u);
    // "Delete" after "Done" still asks about the kept selection; No keeps it.
    press(overlays, overlays.getButton("Done"));
    overlays.startEditing();
    script.answer(false);
    press(overlays, overlays.getButton("Delete"));
    EXPECT_EQ(script.texts("message"), (std::vector<std::string>{"Delete this Text/Image?"}));
    EXPECT_EQ(canvas->getWidgets().size(), 1u);
    overlays.finishEditing();
    // A type-4 press on the label opens its form outside editing; answering Remove deletes the
    // item and clears the selection.
    script.answerForm(typeAnd("ignored", 2));
    press(overlays, label, 4);
    EXPECT_TRUE(canvas->getWidgets().empty());
    EXPECT_EQ(overlays.getSelectedItem(), nullptr);
    EXPECT_EQ(script.unexpected(), 0);
}
