/*
 * Tests the time slider dialog that TimeSwitchManager shows over groups whose names carry a "T:
 * start end" range. tagged builds a root with one named group per string, labels reads the lower,
 * current and upper labels, and drag moves the slider and delivers the scroll event by hand. The
 * tests expect the slider to span the earliest start to the latest end, every scroll event to set
 * the manager's time and with it each group's node mask, and an open window to refresh when
 * another scene is collected.
 */
#include "tools/TimeSwitchDialog.h"
#include "tools/TimeSwitchManager.h"

#include <gtest/gtest.h>
#include <osg/Group>

namespace
{
osg::ref_ptr<osg::Group> tagged(const std::vector<std::string>& names)
{
    osg::ref_ptr<osg::Group> root = new osg::Group;
    for (const std::string& name : names)
    {
        osg::ref_ptr<osg::Group> group = new osg::Group;
        group->setName(name);
        root->addChild(group.get());
    }
    return root;
}

std::vector<std::string> labels(const TimeSwitchDialog& dialog)
{
    return {dialog.getLowerLabel()->GetLabel().utf8_str().data(),
            dialog.getCurrentLabel()->GetLabel().utf8_str().data(),
            dialog.getUpperLabel()->GetLabel().utf8_str().data()};
}

// Moves the thumb as a drag does and delivers the scroll event the slider sends.
void drag(TimeSwitchDialog& dialog, int value, wxEventType type = wxEVT_SCROLL_THUMBTRACK)
{
    // SetValue moves the thumb without notifying anyone, so the scroll event is built with the
    // slider as its object and sent to the slider's own handler.
    dialog.getSlider()->SetValue(value);
    wxScrollEvent event(type, TimeSwitchDialog::ID_SLIDER, value, wxHORIZONTAL);
    event.SetEventObject(dialog.getSlider());
    dialog.getSlider()->GetEventHandler()->ProcessEvent(event);
}
}

TEST(TimeSwitchDialogGuiTest, TheSliderRunsBetweenTheBoundsAndEveryScrollEventSetsTheTime)
{
    // Ranges 1–5 and 3–9 give bounds 1 and 9; the time is set to 4 before showing, so the thumb
    // starts at 4.
    osg::ref_ptr<osg::Group> root = tagged({"T: 1 5", "T: 3 9"});
    TimeSwitchManager manager;
    manager.collectTimeSwitches(root.get());
    manager.setTime(4);
    manager.showDialog();
    TimeSwitchDialog* dialog = manager.getDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetTitle(), "Time Slider");
    EXPECT_TRUE(dialog->HasFlag(wxSTAY_ON_TOP));
    EXPECT_TRUE(dialog->FindWindow(wxID_CLOSE));
    // The slider is expected to be at least 400 pixels wide.
    EXPECT_GE(dialog->getSlider()->GetSize().GetWidth(), 400);
    EXPECT_EQ(dialog->getSlider()->GetMin(), 1);
    EXPECT_EQ(dialog->getSlider()->GetMax(), 9);
    EXPECT_EQ(dialog->getSlider()->GetValue(), 4);
    EXPECT_EQ(labels(*dialog), (std::vector<std::string>{"1", "4", "9"}));

    osg::Node* first = root->getChild(0);
    osg::Node* second = root->getChild(1);
    // Every scroll event type must set the time, not only thumb tracking.
    for (wxEventType type : {wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_CHANGED, wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_PAGEUP,
                             wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM})
    {
        // At 7 only the 3–9 group is in range, so the first mask is 0 and the second nonzero; at 2
        // only the 1–5 group is.
        drag(*dialog, 7, type);
        EXPECT_EQ(manager.getCurrentTime(), 7);
        EXPECT_EQ(first->getNodeMask(), 0u);
        EXPECT_NE(second->getNodeMask(), 0u);
        drag(*dialog, 2, type);
        EXPECT_EQ(manager.getCurrentTime(), 2);
        EXPECT_NE(first->getNodeMask(), 0u);
        EXPECT_EQ(second->getNodeMask(), 0u);
    }
    EXPECT_EQ(labels(*dialog), (std::vector<std::string>{"1", "2", "9"}));

    // Hidden by Close, shown again at the time it was left at.
    wxCommandEvent close(wxEVT_BUTTON, wxID_CLOSE);
    dialog->GetEventHandler()->ProcessEvent(close);
    EXPECT_FALSE(dialog->IsShown());
    // The time changes while the window is hidden; showing it again reuses the same window with
    // slider and middle label at 9.
    manager.setTime(9);
    manager.showDialog();
    EXPECT_EQ(manager.getDialog(), dialog);
    EXPECT_EQ(dialog->getSlider()->GetValue(), 9);
    EXPECT_EQ(labels(*dialog), (std::vector<std::string>{"1", "9", "9"}));
    dialog->Hide();
}

TEST(TimeSwitchDialogGuiTest, AnOpenWindowFollowsTheNextModelAndKeepsTheTimeInsideEqualBounds)
{
    TimeSwitchManager manager;
    manager.collectTimeSwitches(tagged({"T: 1 5", "T: 3 9"}).get());
    manager.showDialog();
    TimeSwitchDialog* dialog = manager.getDialog();
    // Time 8 is left set, outside the bounds of the next scene.
    drag(*dialog, 8);

    osg::ref_ptr<osg::Group> equal = tagged({"T: 1910 1910"});
    // Bounds 1910–1910: the time is pulled into them, so the minimum, the value and all three
    // labels read 1910.
    manager.collectTimeSwitches(equal.get());
    EXPECT_EQ(dialog->getSlider()->GetMin(), 1910);
    EXPECT_EQ(dialog->getSlider()->GetValue(), 1910);
    EXPECT_EQ(labels(*dialog), (std::vector<std::string>{"1910", "1910", "1910"}));
    // The toolkit's slider still spans one step past the equal bounds.
    drag(*dialog, dialog->getSlider()->GetMax());
    EXPECT_EQ(manager.getCurrentTime(), 1910);
    EXPECT_NE(equal->getChild(0)->getNodeMask(), 0u);
    EXPECT_EQ(labels(*dialog), (std::vector<std::string>{"1910", "1910", "1910"}));

    // Backward ranges only: the slider's ends never cross.
    manager.collectTimeSwitches(tagged({"T: 1910 1850"}).get());
    // An end before its start must not leave the minimum above the maximum; the labels still read
    // 1910.
    EXPECT_LE(dialog->getSlider()->GetMin(), dialog->getSlider()->GetMax());
    EXPECT_EQ(labels(*dialog), (std::vector<std::string>{"1910", "1910", "1910"}));

    // Without tags the slider runs from 0 to 1 and moving it shows nothing new.
    osg::ref_ptr<osg::Group> plain = tagged({"house"});
    // With no tags the slider gets the range 0 to 1.
    manager.collectTimeSwitches(plain.get());
    EXPECT_EQ(dialog->getSlider()->GetMin(), 0);
    EXPECT_EQ(dialog->getSlider()->GetMax(), 1);
    drag(*dialog, 1);
    EXPECT_EQ(labels(*dialog), (std::vector<std::string>{"0", "1", "1"}));
    // After the drag the untagged group keeps its all-ones mask, so no node is hidden or shown.
    EXPECT_EQ(plain->getChild(0)->getNodeMask(), 0xffffffffu);
    dialog->Hide();
}
