/*
 * Drives an OSGCanvas with hand-built wx key, mouse, wheel and focus events and checks what
 * reaches the osgGA event queue of the GraphicsWindowWX attached to it. The fixture builds a
 * frame, a canvas and a window, and links the canvas back to the window. Its helpers fill in raw
 * event fields and run them synchronously through the canvas's handler, and take() drains the
 * queue so each check sees only the events that came since the last one. Further tests cover the
 * cursor being hidden and restored, realization following the canvas's life, and the release of
 * held keys when the keyboard moves away.
 */
#include "app/GraphicsWindowWX.h"
#include "app/OSGCanvas.h"

#include <gtest/gtest.h>
#include <osgGA/EventQueue>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace
{
class CanvasInputGuiTest : public testing::Test
{
protected:
    // The window must be set on the canvas before any event is sent, because a canvas without one
    // drops its input (see EventsBeforeTheGraphicsWindowExistsAreDropped).
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "canvas test", wxDefaultPosition, wxSize(320, 200));
        // The constructor receives only attributes.data(), so the vector is kept in a named local
        // that outlives the call.
        std::vector<int> attributes = OSGCanvas::attributeList(false);
        canvas = new OSGCanvas(frame, wxID_ANY, wxDefaultPosition, wxSize(320, 200), wxBORDER_NONE, "osgviewerWX",
                               attributes.data());
        window = new GraphicsWindowWX(canvas);
        canvas->setGraphicsWindow(window.get());
    }
    void TearDown() override
    {
        // The canvas is a child of the frame, so Destroy takes it along; resetting window drops
        // the fixture's own reference to the ref-counted window.
        frame->Destroy();
        window = nullptr;
    }

    // The queue is emptied on every call, so two calls in a row return the second one empty unless
    // new input arrived in between.
    osgGA::EventQueue::Events take()
    {
        osgGA::EventQueue::Events events;
        window->getEventQueue()->takeEvents(events);
        return events;
    }

    // ProcessEvent runs the canvas's handlers before returning, so the resulting osgGA events are
    // already queued when key() returns; unicode 0 stands for a key with no character.
    void key(wxEventType type, int code, bool shift, wxChar unicode = 0)
    {
        wxKeyEvent event(type);
        event.m_keyCode = code;
        event.m_shiftDown = shift;
        event.m_uniChar = unicode;
        event.SetEventObject(canvas);
        canvas->GetEventHandler()->ProcessEvent(event);
    }

    void mouse(wxEventType type, int x, int y)
    {
        wxMouseEvent event(type);
        event.m_x = x;
        event.m_y = y;
        event.SetEventObject(canvas);
        canvas->GetEventHandler()->ProcessEvent(event);
    }

    // With m_wheelDelta at 120, a rotation of 120 is one whole notch and 40 is a third of one; the
    // sign gives the direction.
    void wheel(int rotation, wxMouseWheelAxis axis = wxMOUSE_WHEEL_VERTICAL)
    {
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.m_wheelRotation = rotation;
        event.m_wheelDelta = 120;
        event.m_linesPerAction = 3;
        event.m_wheelAxis = axis;
        event.SetEventObject(canvas);
        canvas->GetEventHandler()->ProcessEvent(event);
    }

    wxFrame* frame = nullptr;
    OSGCanvas* canvas = nullptr;
    osg::ref_ptr<GraphicsWindowWX> window;
};

// Yields null both for an empty queue and for more than one event, so ASSERT_NE(only(...),
// nullptr) fails in either case.
osgGA::GUIEventAdapter* only(const osgGA::EventQueue::Events& events)
{
    return events.size() == 1 ? events.front()->asGUIEventAdapter() : nullptr;
}
}

TEST_F(CanvasInputGuiTest, KeysReachTheQueueAsTheTableSays)
{
    // code and shift are what wx reports, unicode is the character wx gives, and queued is the
    // osgGA key that both the press and the release must carry.
    struct Case
    {
        int code;
        bool shift;
        wxChar unicode;
        int queued;
    };
    // Letters follow their character ('W' without shift queues 'w'). Modifiers map to the
    // left-hand osgGA keys, and WXK_LEFT is expected through unchanged as its wx code.
    const Case cases[] = {
        {'W', false, 'w', 'w'},
        {'W', true, 'W', 'W'},
        {WXK_SHIFT, true, 0, osgGA::GUIEventAdapter::KEY_Shift_L},
        {WXK_CONTROL, false, 0, osgGA::GUIEventAdapter::KEY_Control_L},
        {WXK_ALT, false, 0, osgGA::GUIEventAdapter::KEY_Alt_L},
        {WXK_LEFT, false, 0, WXK_LEFT},
        {'1', false, '1', '1'},
        {' ', false, ' ', ' '},
        // Punctuation arrives with its unshifted key code: the character decides.
        {'=', true, '+', '+'},
        {'.', true, '>', '>'},
    };
    for (const Case& c : cases)
    {
        key(wxEVT_KEY_DOWN, c.code, c.shift, c.unicode);
        key(wxEVT_KEY_UP, c.code, c.shift, c.unicode);
        const osgGA::EventQueue::Events events = take();
        // The ASSERT ends the test before front() and back() are read on a queue of the wrong
        // size; the streamed code names the failing row.
        ASSERT_EQ(events.size(), 2u) << c.code;
        const osgGA::GUIEventAdapter* press = events.front()->asGUIEventAdapter();
        const osgGA::GUIEventAdapter* release = events.back()->asGUIEventAdapter();
        EXPECT_EQ(press->getEventType(), osgGA::GUIEventAdapter::KEYDOWN);
        EXPECT_EQ(press->getKey(), c.queued) << "code " << c.code;
        EXPECT_EQ(release->getEventType(), osgGA::GUIEventAdapter::KEYUP);
        EXPECT_EQ(release->getKey(), c.queued) << "code " << c.code;
    }
}

// The release arrives with shift up and '=' as its character, yet it must queue '+': the canvas
// keeps, for each key code, the key it queued at the press and reuses that key on release.
TEST_F(CanvasInputGuiTest, AReleaseCarriesThePressedKeyEvenWhenShiftWentUpFirst)
{
    key(wxEVT_KEY_DOWN, '=', true, '+');
    key(wxEVT_KEY_UP, '=', false, '=');
    const osgGA::EventQueue::Events events = take();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events.back()->asGUIEventAdapter()->getKey(), '+');
}

TEST_F(CanvasInputGuiTest, EveryPressHasExactlyOneReleaseAcrossADoubleClick)
{
    // The toolkit's own order for a double click.
    mouse(wxEVT_LEFT_DOWN, 10, 20);
    mouse(wxEVT_LEFT_UP, 10, 20);
    mouse(wxEVT_LEFT_DCLICK, 10, 20);
    mouse(wxEVT_LEFT_UP, 10, 20);
    const osgGA::EventQueue::Events events = take();
    std::vector<osgGA::GUIEventAdapter::EventType> types;
    for (const osg::ref_ptr<osgGA::Event>& e : events) types.push_back(e->asGUIEventAdapter()->getEventType());
    EXPECT_EQ(types, (std::vector<osgGA::GUIEventAdapter::EventType>{
                         osgGA::GUIEventAdapter::PUSH, osgGA::GUIEventAdapter::RELEASE,
                         osgGA::GUIEventAdapter::DOUBLECLICK, osgGA::GUIEventAdapter::RELEASE}));
    EXPECT_EQ(events.back()->asGUIEventAdapter()->getButton(), osgGA::GUIEventAdapter::LEFT_MOUSE_BUTTON);
}

TEST_F(CanvasInputGuiTest, WholeWheelNotchesScrollAndFractionsOrSidewaysTurnsDoNot)
{
    // The first notch only checks that exactly one event is queued; the next two check its
    // direction.
    wheel(120);
    ASSERT_NE(only(take()), nullptr);
    wheel(120);
    EXPECT_EQ(only(take())->getScrollingMotion(), osgGA::GUIEventAdapter::SCROLL_UP);
    wheel(-120);
    EXPECT_EQ(only(take())->getScrollingMotion(), osgGA::GUIEventAdapter::SCROLL_DOWN);
    // Third-notch turns in either direction, and a whole notch on the horizontal axis, queue
    // nothing.
    wheel(40);
    EXPECT_TRUE(take().empty());
    wheel(-40);
    EXPECT_TRUE(take().empty());
    wheel(120, wxMOUSE_WHEEL_HORIZONTAL);
    EXPECT_TRUE(take().empty());
}

// take() reads the fixture's window, not the bare canvas, so this checks that input to a canvas
// with no window leaks into no queue. The bare canvas is a child of frame and goes with it in
// TearDown.
TEST_F(CanvasInputGuiTest, EventsBeforeTheGraphicsWindowExistsAreDropped)
{
    std::vector<int> attributes = OSGCanvas::attributeList(false);
    OSGCanvas* bare =
        new OSGCanvas(frame, wxID_ANY, wxDefaultPosition, wxSize(50, 50), wxBORDER_NONE, "bare", attributes.data());
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = 'W';
    bare->GetEventHandler()->ProcessEvent(event);
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    bare->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(bare->getGraphicsWindow(), nullptr);
    EXPECT_TRUE(take().empty());
}

// useCursor(false) swaps in another cursor, and useCursor(true) must bring back the hand set
// beforehand rather than a default cursor.
TEST_F(CanvasInputGuiTest, HidingTheCursorAndShowingItAgainRestoresThePreviousCursor)
{
    const wxCursor hand(wxCURSOR_HAND);
    canvas->SetCursor(hand);
    canvas->useCursor(false);
    EXPECT_FALSE(canvas->GetCursor().IsSameAs(hand));
    canvas->useCursor(true);
    EXPECT_TRUE(canvas->GetCursor().IsSameAs(hand));
}

TEST_F(CanvasInputGuiTest, TheWindowIsNotRealizedUntilTheCanvasIsShownAndForgetsADestroyedCanvas)
{
    EXPECT_FALSE(window->isRealized());
    frame->Show();
    // Waits at most 50 rounds of 20 ms, one second, for the first paint to make the canvas
    // drawable.
    for (int i = 0; i < 50 && !canvas->isDrawable(); ++i)
    {
        wxYield();
        wxMilliSleep(20);
    }
    EXPECT_TRUE(window->isRealizedImplementation());
    EXPECT_TRUE(window->makeCurrentImplementation());
    // After the canvas is gone, both implementation calls report false rather than using it.
    canvas->Destroy();
    EXPECT_FALSE(window->isRealizedImplementation());
    EXPECT_FALSE(window->makeCurrentImplementation());
}

namespace
{
/** Handles the toolkit's events until done holds, for at most rounds of 20 ms: 10 s by default, as a
    loaded display server can take seconds to move the keyboard. */
bool runEventsUntil(const std::function<bool()>& done, int rounds = 500)
{
    // done() is checked before each round, so an already-true condition returns without sleeping.
    for (int i = 0; i < rounds && !done(); ++i)
    {
        wxYield();
        wxMilliSleep(20);
    }
    // One more yield handles events that arrived during the last sleep; the final done() tells the
    // caller whether the condition was met or the rounds ran out.
    wxYield();
    return done();
}

// Only KEYUP keys are kept, and events that are not GUI adapters are skipped. Sorting makes the
// comparison independent of the order in which the canvas releases keys.
std::vector<int> releasedKeys(const osgGA::EventQueue::Events& events)
{
    std::vector<int> keys;
    for (const osg::ref_ptr<osgGA::Event>& e : events)
        if (e->asGUIEventAdapter() && e->asGUIEventAdapter()->getEventType() == osgGA::GUIEventAdapter::KEYUP)
            keys.push_back(e->asGUIEventAdapter()->getKey());
    std::sort(keys.begin(), keys.end());
    return keys;
}
}

TEST_F(CanvasInputGuiTest, KeysHeldWhenAnotherWindowTakesTheKeyboardAreReleasedOnce)
{
    frame->Show();
    frame->Raise();
    canvas->SetFocus();
    // The rest of the test means nothing unless the canvas holds the keyboard and has been
    // painted.
    ASSERT_TRUE(runEventsUntil([this] { return wxWindow::FindFocus() == canvas && canvas->isDrawable(); }))
        << "the canvas never had the keyboard";
    // 'W' and '+' stay held, while 'D' is pressed and released, so only two keys are down; take()
    // throws away these four events.
    key(wxEVT_KEY_DOWN, 'W', false, 'w');
    key(wxEVT_KEY_DOWN, '=', true, '+');
    key(wxEVT_KEY_DOWN, 'D', false, 'd');
    key(wxEVT_KEY_UP, 'D', false, 'd');
    take();

    // Asking for the keyboard the canvas already has makes the toolkit report a loss and a
    // gain; the keys are still held.
    wxFocusEvent lost(wxEVT_KILL_FOCUS, canvas->GetId());
    lost.SetEventObject(canvas);
    canvas->GetEventHandler()->ProcessEvent(lost);
    // A condition that never holds pumps events for 100 rounds, about two seconds, so that any
    // late release would arrive.
    runEventsUntil([] { return false; }, 100);
    EXPECT_TRUE(releasedKeys(take()).empty()) << "a loss the canvas recovered from released keys";

    // A text control in a separate top-level frame takes the keyboard for real, instead of through
    // a synthetic event.
    wxFrame* other = new wxFrame(nullptr, wxID_ANY, "other window", wxPoint(400, 300), wxSize(200, 100));
    wxTextCtrl* text = new wxTextCtrl(other, wxID_ANY);
    other->Show();
    other->Raise();
    text->SetFocus();
    const bool moved = runEventsUntil([text] { return wxWindow::FindFocus() == text; });
    runEventsUntil([] { return false; }, 100);
    const std::vector<int> released = releasedKeys(take());
    // The other frame is destroyed before the ASSERT, so a failure does not leave it open.
    other->Destroy();
    ASSERT_TRUE(moved) << "the other window never took the keyboard";
    // Sorted by value, '+' (43) comes before 'w' (119); 'd' is absent because it was already up.
    EXPECT_EQ(released, (std::vector<int>{'+', 'w'}));

    // Released keys are forgotten: the real releases that come later find nothing held, and a
    // second loss releases nothing.
    canvas->SetFocus();
    runEventsUntil([this] { return wxWindow::FindFocus() == canvas; });
    canvas->GetEventHandler()->ProcessEvent(lost);
    runEventsUntil([] { return false; }, 100);
    EXPECT_TRUE(releasedKeys(take()).empty());
}
