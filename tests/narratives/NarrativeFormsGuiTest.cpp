// The node and transition forms built for real and driven through the editor bar: what they
// show, what they store, and what they leave alone.

#include "common/DialogScript.h"
#include "narratives/NarrativeEditor.h"
#include "narratives/NarrativeListEditor.h"
#include "narratives/NarrativeManager.h"
#include "narratives/NodeEditDialog.h"
#include "narratives/TransitionEditDialog.h"
#include "widgets/WidgetAnimator.h"
#include "widgets/WidgetEvent.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>
#include <osg/FrameStamp>
#include <osgGA/TrackballManipulator>
#include <osgViewer/View>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

namespace
{
// Fixture with a locked two-node narrative shown in the editor bar directly through showNarrative,
// so no slide has to run.
class NarrativeFormsGuiTest : public testing::Test
{
protected:
    void SetUp() override
    {
        osgNewWidget::WidgetAnimator::instance()->clear();
        _view = new osgViewer::View;
        if (!_view->getFrameStamp()) _view->setFrameStamp(new osg::FrameStamp);
        _view->setCameraManipulator(new osgGA::TrackballManipulator, false);
        osgNewWidget::WidgetManager::instance()->setup(_view.get(), 1280, 800);
        _manager.init(_view.get());
        _narrative = new Narrative;
        _narrative->insertNode(-1, new NarrativeNode(true), new NarrativeTransition);
        // Index -1 then 0 gives two nodes in order; strip item 0 is node 0 and item 1 the
        // transition after it.
        _narrative->insertNode(0, new NarrativeNode(true), new NarrativeTransition);
        _narrative->setLock(true); // forms open on locked narratives too
        _manager.listEditor->addReference(new NarrativeReference("", _narrative.get()));
        _manager.editor->showNarrative(_manager.listEditor->getList().getCurrent());
    }
    void TearDown() override { osgNewWidget::WidgetAnimator::instance()->clear(); }
    // Type 4 is the double click: on a node card it opens the node form, on a transition the
    // transition form.
    void doubleClick(std::size_t item)
    {
        osgNewWidget::WidgetEvent event;
        event.type = 4;
        _manager.editor->handleEvent(_manager.editor->getItems()[item].get(), event);
    }

    osg::ref_ptr<osgViewer::View> _view;
    NarrativeManager _manager;
    osg::ref_ptr<Narrative> _narrative;
};
} // namespace

TEST_F(NarrativeFormsGuiTest, ValuesAreShownAsNumbersAndStoredOnlyWhenTheyReadAsOne)
{
    struct Case
    {
        const char* typed;
        // Whether the scripted form returns OK.
        bool ok;
        float stored;
    };
    // Leading blanks and trailing text still read as the number ("  7" is 7, "2.5x" is 2.5). Text
    // with no number, an empty field and a value past float range ("1e39") leave the 4 in place,
    // as does cancelling ("9").
    const Case cases[] = {
        {"2.5", true, 2.5f}, {"2.5x", true, 2.5f}, {"-3", true, -3.f}, {"0", true, 0.f},  {"abc", true, 4.f},
        {"", true, 4.f},     {"1e39", true, 4.f},  {"  7", true, 7.f}, {"9", false, 4.f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // Reset before every case, since the previous case may have stored its value.
        _narrative->getNode(0)->setPause(4.f);
        _narrative->getNode(0)->setStay(false);
        _narrative->getTransition(0)->setDuration(4.f);
        std::string shownPause, shownDuration;
        DialogScript script;
        // Forms are answered in the order they open: the node form first, then the transition
        // form.
        script.answerForm([&](wxDialog& dialog) {
            WxNodeEditDialog& form = dynamic_cast<WxNodeEditDialog&>(dialog);
            shownPause = form.valueText->GetValue().utf8_string();
            // ChangeValue sets the text without sending a text event.
            form.valueText->ChangeValue(c.typed);
            form.stayCheck->SetValue(true);
            return c.ok;
        });
        script.answerForm([&](wxDialog& dialog) {
            WxTransitionEditDialog& form = dynamic_cast<WxTransitionEditDialog&>(dialog);
            shownDuration = form.valueText->GetValue().utf8_string();
            form.valueText->ChangeValue(c.typed);
            return c.ok;
        });
        doubleClick(0);
        doubleClick(1);
        // 4 is shown as "4", with no trailing zeros.
        EXPECT_EQ(shownPause, "4");
        EXPECT_EQ(shownDuration, "4");
        EXPECT_EQ(_narrative->getNode(0)->getPause(), c.stored);
        // The stay box is stored whenever the form returns OK, even when the value is not stored
        // ("abc" keeps 4 but sets stay).
        EXPECT_EQ(_narrative->getNode(0)->getStay(), c.ok);
        EXPECT_EQ(_narrative->getTransition(0)->getDuration(), c.stored);
        EXPECT_EQ(script.texts("form"), (std::vector<std::string>{"Node", "Transition"}));
    }
}

TEST_F(NarrativeFormsGuiTest, FormsLayOutTheirControlsAndCloseAsCancel)
{
    // The forms are also built on their own, outside the editor bar.
    NodeEditDialog node;
    EXPECT_EQ(node.dialog()->GetTitle().utf8_string(), "Node");
    EXPECT_EQ(node.dialog()->stayCheck->GetLabel().utf8_string(), "Stay on node until 'P' key");
    EXPECT_TRUE(node.dialog()->GetWindowStyleFlag() & wxSTAY_ON_TOP);
    node.setValue(0.75f);
    EXPECT_EQ(node.dialog()->valueText->GetValue().utf8_string(), "0.75");
    // GTK's entry keeps its natural height.
    EXPECT_GE(node.dialog()->valueText->GetSize().GetHeight(), node.dialog()->valueText->GetBestSize().GetHeight());
    // The close is queued to run inside the modal loop; a closed form counts as cancelled.
    node.dialog()->CallAfter([&] { node.dialog()->Close(); });
    EXPECT_FALSE(node.showModal());

    TransitionEditDialog transition;
    EXPECT_EQ(transition.dialog()->GetTitle().utf8_string(), "Transition");
    transition.setValue(12.125f);
    float value = 0.f;
    ASSERT_TRUE(transition.getValue(value));
    // 12.125 is exact in binary, so it comes back unchanged through the text field.
    EXPECT_EQ(value, 12.125f);
    // An OK button click sent from inside the modal loop makes showModal return true.
    transition.dialog()->CallAfter([&] {
        wxCommandEvent event(wxEVT_BUTTON, wxID_OK);
        event.SetEventObject(transition.dialog()->FindWindow(wxID_OK));
        transition.dialog()->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(event);
    });
    EXPECT_TRUE(transition.showModal());
}
