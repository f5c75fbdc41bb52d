/*
 * Tests EResourcesListEditor and EResourcesInfoCard through handleEvent calls, pointer events
 * routed by the widget manager, WidgetAnimator updates, and activationPass calls that each stand
 * for one frame. SetUp clears the animator and sets up the widget manager on a 1280 by 800 view.
 * It then installs a ModalOpener as the ResourceOpener instance and gives the editor a
 * viewer-position query and a branding callback that sums every slide into branding. Resources go
 * into list and reach the editor only when adopt passes that list to setMasterList. settle must
 * follow any press that starts a slide before the resulting state is checked.
 */
#include "RecordingResourceOpener.h"
#include "resources/EResourcesInfoCard.h"
#include "resources/EResourcesListEditor.h"
#include "settings/GlobalSettings.h"
#include "widgets/WidgetAnimator.h"
#include "widgets/WidgetManager.h"

#include "support/HudPointer.h"

#include <gtest/gtest.h>

#include <osgViewer/View>

#include <cmath>
#include <functional>

using osgNewWidget::WidgetAnimator;
using osgNewWidget::WidgetEvent;

namespace
{
/** An opener that records, and may run a frame of its own while "its dialog" is up. */
class ModalOpener : public RecordingResourceOpener
{
public:
    // Called after the launch is recorded, so a test can run editor frames while the opener is
    // still inside launch.
    std::function<void()> duringLaunch;

protected:
    void launch(const std::string& target, bool isLink) override
    {
        RecordingResourceOpener::launch(target, isLink);
        if (duringLaunch) duringLaunch();
    }
};

class EResourcesListEditorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The animator is shared between tests, so it is cleared here and in TearDown to stop
        // slides from an earlier test from moving this test's widgets.
        WidgetAnimator::instance()->clear();
        view = new osgViewer::View;
        osgNewWidget::WidgetManager::instance()->setup(view.get(), 1280, 800);
        opener = new ModalOpener;
        // Installed before the editor exists so that every launch reaches this recorder. TearDown
        // uninstalls it before the fixture's reference goes.
        ResourceOpener::setInstance(opener.get());
        editor = new EResourcesListEditor;
        editor->init();
        editor->setViewerPosition([this] { return viewer; });
        editor->setBrandingSlide([this](float d) { branding += d; });
    }
    void TearDown() override
    {
        ResourceOpener::setInstance(nullptr);
        WidgetAnimator::instance()->clear();
    }

    // The tests below send type 1 for a press, 4 for a double click and 16 for the pointer moving
    // over a widget.
    void press(osgNewWidget::Widget* widget, int type = 1) { editor->handleEvent(widget, WidgetEvent{type, 0, 0}); }
    void settle()
    {
        // Thirty steps of 0.05 give 1.5 seconds of animation, which is enough for every slide in
        // these tests to finish.
        for (int i = 0; i < 30; ++i) WidgetAnimator::instance()->update(0.05f);
    }
    EResourcesNode* addResource(const std::string& name, int global, const std::string& type = "URL",
                                const osg::Vec3d& at = osg::Vec3d())
    {
        osg::ref_ptr<EResourcesNode> node = new EResourcesNode;
        node->setResourceName(name);
        node->setResourceType(type);
        node->setGlobal(global);
        // The URL type makes a link kind with a path built from the name. Any other type makes a
        // file kind.
        node->setErType(type == "URL" ? EResourcesNode::KIND_LINK : EResourcesNode::KIND_FILE);
        node->setResourcePath(type == "URL" ? "https://example.org/" + name : "/nowhere/" + name);
        // The range tests treat the x of at as the distance from a viewer at the origin.
        node->setViewMatrix(osg::Matrixd::translate(at));
        list->push(node.get(), new PRLabel(type, 0));
        return node.get();
    }
    void adopt() { editor->setMasterList(list.get(), false); }
    /** A pointer event through the widget manager, which picks the widget under it: at the centre
        of `widget`, or `along` pixels from its left edge. */
    void pointerAt(osgGA::GUIEventAdapter::EventType type, const osgNewWidget::Widget* widget, float along = -1.0f)
    {
        // Window coordinates are the parent offset plus the widget's own position.
        const osg::Vec2f corner = widget->getParentOffset() + widget->getPosition();
        const osg::Vec2f size = widget->getSize();
        hudpointer::send(*view, type, corner.x() + (along < 0.0f ? size.x() * 0.5f : along),
                         corner.y() + size.y() * 0.5f);
    }

    osg::ref_ptr<osgViewer::View> view;
    osg::ref_ptr<ModalOpener> opener;
    osg::ref_ptr<EResourcesListEditor> editor;
    osg::ref_ptr<EResourcesList> list = new EResourcesList;
    osg::Vec3f viewer;
    float branding = 0.0f;
};
} // namespace

TEST_F(EResourcesListEditorTest, TogglesOpenAndCloseOnThePageTheBarWasOn)
{
    const float e = GlobalSettings::instance->resourceBarHeight;
    // States seen here: 1 closed from page 1, 2 closed from page 2, 3 open on page 1, 4 open on
    // page 2, 5 raised with the filter panel.
    EXPECT_EQ(editor->barState, 3);
    EXPECT_EQ(editor->getBarHeight(), e);
    press(editor->toggleLeft.get());
    // Until the slide ends the state is the old one and presses on the slide buttons are ignored.
    EXPECT_EQ(editor->barState, 3);
    press(editor->toggleRight.get());
    press(editor->showAllButton.get());
    settle();
    EXPECT_EQ(editor->barState, 1);
    EXPECT_EQ(editor->toggleLeft->getText(), "^");
    EXPECT_EQ(editor->getBarHeight(), 0.0f);
    EXPECT_FALSE(editor->isBarVisible());
    // A closed bar sits below the window by its own height plus the filter panel height.
    EXPECT_EQ(editor->barCanvas->getPosition().y(), -(e + EResourcesListEditor::kFilterHeight));
    // The branding moves down by e - 50 when the bar closes and back when it opens, which returns
    // branding to 0.
    EXPECT_EQ(branding, -(e - 50));

    press(editor->filterButton.get()); // nothing on a closed bar
    settle();
    EXPECT_EQ(editor->barState, 1);
    press(editor->toggleLeft.get());
    settle();
    EXPECT_EQ(editor->barState, 3);
    EXPECT_EQ(editor->toggleRight->getText(), "v");
    EXPECT_EQ(branding, 0.0f);

    press(editor->showAllButton.get());
    settle();
    EXPECT_EQ(editor->barState, 4);
    // Page 2 is reached by sliding the canvas one window width to the left.
    EXPECT_EQ(editor->barCanvas->getPosition().x(), -1280.0f);
    editor->showBar(); // already open: nothing
    settle();
    EXPECT_EQ(editor->barState, 4);
    press(editor->toggleRight.get());
    settle();
    EXPECT_EQ(editor->barState, 2);
    // Toggling from page 2 closes to state 2, and the next toggle reopens on page 2 rather than
    // page 1.
    press(editor->toggleRight.get());
    settle();
    EXPECT_EQ(editor->barState, 4);
}

TEST_F(EResourcesListEditorTest, TheRaisedBarLowersBackToWhereItWas)
{
    const float e = GlobalSettings::instance->resourceBarHeight;
    press(editor->filterButton.get());
    settle();
    EXPECT_EQ(editor->barState, 5);
    // Raising adds 110 to the bar height and puts the canvas at y 0. Only the branding moves up,
    // by kFilterHeight.
    EXPECT_EQ(editor->getBarHeight(), e + 110);
    EXPECT_EQ(editor->barCanvas->getPosition().y(), 0.0f);
    EXPECT_EQ(branding, EResourcesListEditor::kFilterHeight);

    // "Show All" from the raised bar lowers it, then slides to page 2; the branding is back.
    press(editor->showAllButton.get());
    settle();
    EXPECT_EQ(editor->barState, 4);
    // Once settle has run both the lowering and the slide to page 2, no slide is left pending.
    EXPECT_EQ(editor->pendingSlide, -1);
    EXPECT_EQ(branding, 0.0f);

    press(editor->backButton.get());
    settle();
    press(editor->filterButton.get());
    settle();
    ASSERT_EQ(editor->barState, 5);
    // Hiding the raised bar lowers it and then closes it.
    editor->hideBar();
    settle();
    EXPECT_EQ(editor->barState, 1);
    // The branding ends where a normal close leaves it, because the raise was undone first.
    EXPECT_EQ(branding, -(e - 50));
}

TEST_F(EResourcesListEditorTest, ALocalResourceIsInsideBelowItsRangeOnly)
{
    const struct
    {
        const char* name;
        float distance;
        float range;
        bool inside;
    } cases[] = {
        {"9.99 of 10", 9.99f, 10.0f, true},
        {"10 of 10", 10.0f, 10.0f, false},
        {"negative range", 0.0f, -1.0f, false},
        {"NaN range", 0.0f, std::nanf(""), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh list, so the only local label is at index 0.
        list = new EResourcesList;
        EResourcesNode* node = addResource(c.name, 1, "URL", osg::Vec3d(c.distance, 0, 0));
        node->setLocalRange(c.range);
        adopt();
        editor->activationPass();
        EXPECT_EQ(node->getInsideRange(), c.inside);
        // Only a resource that is inside has its label placed in the local strip.
        EXPECT_EQ(editor->localStrip->getStrip()->hasWidget(editor->localList->labels[0].get()), c.inside);
    }
    // A resource that leaves closes the card that shows it.
    EResourcesNode* node = editor->localList->resources.empty() ? nullptr : editor->localList->resources[0].get();
    ASSERT_NE(node, nullptr);
    node->setLocalRange(10.0f);
    viewer.set(0, 0, 0);
    editor->activationPass();
    ASSERT_TRUE(node->getInsideRange());
    EResourcesInfoCard::instance()->showCollapsed(node);
    viewer.set(20, 0, 0);
    editor->activationPass();
    EXPECT_FALSE(node->getInsideRange());
    EXPECT_TRUE(EResourcesInfoCard::instance()->isClosed());
}

TEST_F(EResourcesListEditorTest, AutomaticLaunchOpensOnceOnEntering)
{
    // Only near and also call setAutoLaunch, and the viewer starts 100 away from all three
    // resources.
    EResourcesNode* near = addResource("near", 1, "URL", osg::Vec3d(1, 0, 0));
    near->setAutoLaunch(0);
    EResourcesNode* also = addResource("also", 1, "URL", osg::Vec3d(2, 0, 0));
    also->setAutoLaunch(0);
    addResource("quiet", 1, "URL", osg::Vec3d(3, 0, 0));
    viewer.set(100, 0, 0);
    // Frames go on while an opener's message is up: the resource has entered already.
    opener->duringLaunch = [this] { editor->activationPass(); };
    adopt();
    editor->activationPass();
    EXPECT_TRUE(opener->launches.empty());
    viewer.set(0, 0, 0);
    // Five frames at the origin give exactly two launches, near before also, and none for quiet.
    for (int frame = 0; frame < 5; ++frame) editor->activationPass();
    ASSERT_EQ(opener->launches.size(), 2u);
    EXPECT_EQ(opener->launches[0].target, "https://example.org/near");
    EXPECT_EQ(opener->launches[1].target, "https://example.org/also");
    // Out and in again: it enters again.
    viewer.set(100, 0, 0);
    editor->activationPass();
    viewer.set(0, 0, 0);
    editor->activationPass();
    // Leaving and coming back launches both again, four in all.
    EXPECT_EQ(opener->launches.size(), 4u);
}

TEST_F(EResourcesListEditorTest, OpeningGoesByKindAndAnUnknownKindOpensNothing)
{
    EResourcesNode* link = addResource("link", 0, "URL");
    EResourcesNode* odd = addResource("odd", 0, "URL");
    // Kind 7 matches no kind, so opening it launches nothing. The note kind opens the info card
    // expanded instead of launching.
    odd->setErType(7);
    EResourcesNode* note = addResource("note", 0, "NOTE");
    note->setErType(EResourcesNode::KIND_NOTE);
    adopt();
    // openResource acts on the selected index of the list that hoverSource names, here the global
    // strip's list.
    editor->hoverSource = EResourcesListEditor::GLOBAL_STRIP;
    for (int i : {0, 1, 2})
    {
        editor->globalList->selectedIndex = i;
        editor->openResource();
    }
    ASSERT_EQ(opener->launches.size(), 1u);
    EXPECT_EQ(opener->launches[0].target, link->getResourcePath());
    EXPECT_EQ(EResourcesInfoCard::instance()->getResource(), note);
    EXPECT_TRUE(EResourcesInfoCard::instance()->isExpanded());
}

TEST_F(EResourcesListEditorTest, ADoubleClickActsOnlyOnTheItemsItWasAbout)
{
    addResource("first", 0, "URL");
    adopt();
    PRLabel* item = editor->globalList->labels[0].get();
    // Moving the pointer over the item sets hoverSource, and the press then selects the item.
    editor->handleEvent(item, WidgetEvent{16, 0, 0}); // the pointer over the item
    press(item);                                      // selects it
    ASSERT_EQ(editor->hoverSource, EResourcesListEditor::GLOBAL_STRIP);
    ASSERT_EQ(editor->globalList->selectedIndex, 0);
    const std::vector<osgNewWidget::Widget*> elsewhere = {editor->showAllButton.get(), editor->categoryViewButton.get(),
                                                          editor->globalStrip.get(), editor->barCanvas.get()};
    // Double clicks on buttons, the strip or the canvas must not open the selected item. Only a
    // double click on the item itself does.
    for (osgNewWidget::Widget* widget : elsewhere) press(widget, 4);
    EXPECT_TRUE(opener->launches.empty());
    press(item, 4);
    EXPECT_EQ(opener->launches.size(), 1u);
}

TEST_F(EResourcesListEditorTest, ViewsShowGroupButtonsAndExpandOnADoubleClick)
{
    addResource("apple", 0, "pdf");
    addResource("Avocado", 1, "pdf");
    addResource("42", 0, "pdf");
    adopt();
    press(editor->showAllButton.get());
    settle();
    press(editor->typeViewButton.get());
    // The type view gives one button for the three pdf resources. The title view groups by
    // upper-cased first letter, with "4" for "42" placed before "A" for apple and Avocado.
    ASSERT_EQ(editor->typeList.buttons.size(), 1u);
    EXPECT_EQ(editor->typeList.buttons[0]->getText(), "pdf(3)");
    press(editor->titleViewButton.get());
    ASSERT_EQ(editor->titleList.buttons.size(), 2u);
    EXPECT_EQ(editor->titleList.buttons[0]->getText(), "4(1)");
    EXPECT_EQ(editor->titleList.buttons[1]->getText(), "A(2)");

    PRLabel* a = editor->titleList.buttons[1].get();
    editor->handleEvent(a, WidgetEvent{16, 0, 0});
    EXPECT_EQ(osgNewWidget::WidgetManager::instance()->getLastMessageText(),
              "Title <A>, <Click To Select>, <Double Click To Expand>");
    // A hovered group button grows from 120 by 90 to 136 by 102.
    EXPECT_EQ(a->getSize(), osg::Vec2f(136, 102));
    press(a, 4);
    EXPECT_TRUE(editor->titleList.expanded);
    // lists[1] is the A group after expanding, and Avocado comes second there after apple.
    PRLabel* avocado = editor->titleList.lists[1]->labels[1].get();
    EXPECT_TRUE(editor->viewStrip->getStrip()->hasWidget(avocado));
    EXPECT_EQ(avocado->getText().rfind("Avocado", 0), 0u);
}

TEST_F(EResourcesListEditorTest, TheCardSizesItselfAndSitsBetweenTheBars)
{
    osg::ref_ptr<EResourcesNode> link = new EResourcesNode;
    link->setErType(EResourcesNode::KIND_LINK);
    link->setResourcePath("https://example.org/" + std::string(180, 'p'));
    link->setResourceDiscription("short");
    EResourcesInfoCard* card = EResourcesInfoCard::instance();
    // A bar height of 0 centres the card in the 800-high window: y = 400 - 223 / 2.
    card->setBarHeightQuery([] { return 0.0f; });
    card->showCollapsed(link.get());
    EXPECT_EQ(card->pathLabel->getSize().y(), 96.0f);
    // 25 of description, 36 of title, 26 of category, 30 of margins, 96 + 10 of path.
    EXPECT_EQ(card->cardCanvas->getSize(), osg::Vec2f(250, 223));
    // The card starts at x -300 and slides in to 10 during settle. For a link with a short
    // description, the MORE button sits at a negative x, outside the card.
    EXPECT_EQ(card->cardCanvas->getPosition(), osg::Vec2f(-300, 400 - 223 * 0.5f));
    EXPECT_EQ(card->moreButton->getPosition(), osg::Vec2f(-100, 100));
    EXPECT_EQ(card->moreButton->getText(), "MORE");
    settle();
    EXPECT_EQ(card->cardCanvas->getPosition().x(), 10.0f);

    osg::ref_ptr<EResourcesNode> note = new EResourcesNode;
    note->setErType(EResourcesNode::KIND_NOTE);
    std::string words;
    for (int i = 0; i < 50; ++i) words += "word ";
    note->setResourceDiscription(words);
    card->showCollapsed(note.get());
    // A long note description brings the MORE button in at x 180 and moves the path label to
    // (-100, -100).
    EXPECT_EQ(card->moreButton->getPosition().x(), 180.0f);
    EXPECT_EQ(card->pathLabel->getPosition(), osg::Vec2f(-100, -100));
    card->handleEvent(card->moreButton.get(), WidgetEvent{1, 0, 0});
    EXPECT_TRUE(card->isExpanded());
    EXPECT_EQ(card->moreButton->getText(), "LESS");
    // Expanded, the description is taller than five lines of 25.
    EXPECT_GT(card->descriptionLabel->getSize().y(), 5 * 25.0f);
}

TEST_F(EResourcesListEditorTest, AStripThatHoldsABadgeScrollsToItsEnd)
{
    // A badged item first: the strips of page 1 and the "Global" view of page 2.
    for (int i = 0; i < 12; ++i) addResource("global " + std::to_string(i), 0)->setReposition(i == 0 ? 0 : 1);
    adopt();
    const auto scrollToEnd = [&](PRMulti* strip, const EResourcesList& shown) {
        SCOPED_TRACE(strip == editor->viewStrip.get() ? "view strip" : "global strip");
        PRLabel* first = shown.labels.front().get();
        PRLabel* second = shown.labels[1].get();
        PRLabel* last = shown.labels.back().get();
        ASSERT_TRUE(strip->getStrip()->hasWidget(last));
        // The badged item takes the pointer (not its spacer); its badge sits on its top-left corner.
        pointerAt(osgGA::GUIEventAdapter::MOVE, first);
        // The hovered badged item is 95 by 95, and the first widget drawn is the item itself, not
        // the spacer.
        EXPECT_EQ(first->getSize(), osg::Vec2f(95, 95));
        const std::vector<osgNewWidget::Widget*> drawn = strip->getStrip()->getWidgets();
        ASSERT_GE(drawn.size(), 3u);
        EXPECT_EQ(drawn[0], first);
        // The badge, drawn second, sits 3 left of the item and 82 above its position.
        EXPECT_EQ(drawn[1]->getPosition(), first->getPosition() + osg::Vec2f(-3, 82));
        // Keeps pressing the right arrow until the scroll offset stops changing, with at most 100
        // presses.
        for (int press = 0; press < 100; ++press)
        {
            const float before = strip->getStrip()->getScrollOffset().x();
            pointerAt(osgGA::GUIEventAdapter::PUSH, strip->getRightArrow());
            settle();
            editor->activationPass(); // the frames between presses
            if (strip->getStrip()->getScrollOffset().x() == before) break;
        }
        // The last item came into view whole, and the items follow each other after the badge.
        const float right = last->getPosition().x() + last->getSize().x() + strip->getStrip()->getScrollOffset().x();
        // Scrolling stopped at the end: the last item's right edge plus spacing fits the strip but
        // lies within one scroll step of its width.
        EXPECT_LE(right + strip->getSpacing(), strip->getStrip()->getSize().x());
        EXPECT_GT(right + strip->getSpacing(), strip->getStrip()->getSize().x() - strip->getScrollStep());
        // The second item follows the first by width plus spacing, so the badge takes no room in
        // the row.
        EXPECT_EQ(second->getPosition().x(), first->getPosition().x() + first->getSize().x() + strip->getSpacing());
    };
    scrollToEnd(editor->globalStrip.get(), *editor->globalList);

    press(editor->showAllButton.get());
    settle();
    press(editor->globalViewButton.get());
    scrollToEnd(editor->viewStrip.get(), *editor->allGlobalList);
}

TEST_F(EResourcesListEditorTest, BetweenItemsAStripShowsItsHintAndTheHoveredItemShrinksAgain)
{
    const std::string hint = "To edit/remove an embedded resource, left click on it";
    osgNewWidget::WidgetManager* widgets = osgNewWidget::WidgetManager::instance();
    addResource("first", 0);
    addResource("second", 0);
    adopt();
    // The pointer from an item to the strip's empty room, beyond the items, between the arrows.
    const auto leaveItem = [&](PRMulti* strip, PRLabel* item, const osg::Vec2f& hoveredSize,
                               const osg::Vec2f& plainSize) {
        // A different message is shown first so that the hint check cannot pass on a stale
        // message.
        widgets->showMessage("before", osgNewWidget::CORNER_BOTTOM_RIGHT, false);
        pointerAt(osgGA::GUIEventAdapter::MOVE, item);
        EXPECT_EQ(item->getSize(), hoveredSize);
        // The pointer goes 20 pixels in from the strip's right edge, past both items.
        pointerAt(osgGA::GUIEventAdapter::MOVE, strip->getStrip(), strip->getStrip()->getSize().x() - 20.0f);
        EXPECT_EQ(widgets->getLastMessageText(), hint);
        EXPECT_EQ(item->getSize(), plainSize);
    };
    {
        SCOPED_TRACE("global strip");
        leaveItem(editor->globalStrip.get(), editor->globalList->labels[0].get(), osg::Vec2f(95, 95),
                  osg::Vec2f(80, 80));
        EXPECT_EQ(editor->globalList->hoverIndex, -1);
    }

    press(editor->showAllButton.get());
    settle();
    {
        SCOPED_TRACE("category view");
        ASSERT_EQ(editor->categoryList.buttons.size(), 1u);
        // Category group buttons go from 136 by 102 hovered back to 120 by 90.
        leaveItem(editor->viewStrip.get(), editor->categoryList.buttons[0].get(), osg::Vec2f(136, 102),
                  osg::Vec2f(120, 90));
    }
    press(editor->globalViewButton.get());
    {
        SCOPED_TRACE("global view");
        leaveItem(editor->viewStrip.get(), editor->allGlobalList->labels[1].get(), osg::Vec2f(95, 95),
                  osg::Vec2f(80, 80));
        EXPECT_EQ(editor->allGlobalList->hoverIndex, -1);
    }
}

TEST_F(EResourcesListEditorTest, AnEditedCategoryColourShowsOnPage1AtTheNextFrame)
{
    // Both resources are red Maps resources. The global label shows the colour at alpha 0.5 and
    // the local one at 0.3.
    addResource("museum", 0)->setCategory(erCategory("Maps", 255, 0, 0));
    addResource("harbour", 1, "URL", osg::Vec3d(1, 0, 0))->setCategory(erCategory("Maps", 255, 0, 0));
    // Range 10 at distance 1 from a viewer at the origin puts the harbour resource inside after
    // the next pass.
    list->resources[1]->setLocalRange(10.0f);
    adopt();
    editor->activationPass();
    PRLabel* global = editor->globalList->labels[0].get();
    PRLabel* local = editor->localList->labels[0].get();
    ASSERT_TRUE(editor->localStrip->getStrip()->hasWidget(local));
    EXPECT_EQ(global->getBgColor(), osg::Vec4f(1, 0, 0, 0.5f));
    EXPECT_EQ(local->getBgColor(), osg::Vec4f(1, 0, 0, 0.3f));

    // The form turns red to blue and returns true. It is opened by selecting the Maps button and
    // pressing editButton2.
    editor->setCategoryForm([](erCategory& category) {
        category.red = 0;
        category.blue = 255;
        return true;
    });
    press(editor->showAllButton.get());
    settle();
    press(editor->categoryList.buttons[0].get()); // the current category
    press(editor->editButton2.get());
    // Both labels take the new colour only at this pass, not at the edit itself.
    editor->activationPass(); // the next frame
    EXPECT_EQ(global->getBgColor(), osg::Vec4f(0, 0, 1, 0.5f));
    EXPECT_EQ(local->getBgColor(), osg::Vec4f(0, 0, 1, 0.3f));
}
