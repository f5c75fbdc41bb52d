// The open resource bar as the user sees it, with local items in range and global items of two
// categories, then after a click on a global item: the item selected and its information card
// slid in over the view. Both pictures are read back from a GL context and compared with
// baselines.

#include "RecordingResourceOpener.h"
#include "resources/EResourcesInfoCard.h"
#include "resources/EResourcesListEditor.h"
#include "widgets/WidgetAnimator.h"
#include "widgets/WidgetManager.h"

#include "support/RenderHarness.h"

#include <gtest/gtest.h>

using osgNewWidget::WidgetAnimator;

namespace
{
// Builds a resource whose kind and path follow its type: "URL" gives a link with a web path, any
// other type a file named after the resource with that type as extension. Every resource launches
// automatically, has a local range of 50 and a label showing its type.
EResourcesNode* addResource(EResourcesList& list, const std::string& name, int global, const erCategory& category,
                            const std::string& type)
{
    osg::ref_ptr<EResourcesNode> node = new EResourcesNode;
    node->setResourceName(name);
    node->setResourceType(type);
    node->setGlobal(global);
    node->setErType(type == "URL" ? EResourcesNode::KIND_LINK : EResourcesNode::KIND_FILE);
    node->setResourcePath(type == "URL" ? "https://example.org/" + name : "/srv/archive/" + name + "." + type);
    node->setResourceDiscription("Notes on " + name + " kept with the model for visitors and their teachers.");
    node->setCategory(category);
    node->setAutoLaunch(1);
    node->setLocalRange(50.0f);
    list.push(node.get(), new PRLabel(type, 0));
    return node.get();
}
} // namespace

// Skips when the harness reports a reason it cannot render, and fails when no GL context could be
// made.
TEST(EResourcesBarRenderTest, OpenBarWithLocalAndGlobalItemsThenTheCard)
{
    const std::string reason = RenderHarness::unavailableReason();
    if (!reason.empty()) GTEST_SKIP() << reason;
    RenderHarness harness(1280, 480);
    ASSERT_TRUE(harness.valid()) << "no GL context on this display";
    WidgetAnimator* animator = WidgetAnimator::instance();
    animator->clear();
    osgNewWidget::WidgetManager* widgets = osgNewWidget::WidgetManager::instance();
    widgets->setup(harness.viewer(), harness.width(), harness.height());
    osg::ref_ptr<osg::Group> root = new osg::Group;
    // The scene root holds the widget HUD camera and an empty group standing in for a model.
    root->addChild(widgets->getHudCamera());
    root->addChild(new osg::Group);
    harness.viewer()->setSceneData(root.get());

    osg::ref_ptr<RecordingResourceOpener> opener = new RecordingResourceOpener;
    ResourceOpener::setInstance(opener.get());
    osg::ref_ptr<EResourcesListEditor> editor = new EResourcesListEditor;
    editor->init();
    editor->setViewerPosition([] { return osg::Vec3f(); });
    EResourcesInfoCard* card = EResourcesInfoCard::instance();
    // The card asks the editor for the bar height; the lambda holds a reference to the editor, so
    // it is cleared at the end before the test returns.
    card->setBarHeightQuery([editor] { return editor->getBarHeight(); });

    const erCategory places("Places", 200, 60, 40);
    const erCategory archive("Archive", 40, 110, 200);
    osg::ref_ptr<EResourcesList> list = new EResourcesList;
    addResource(*list, "Harbour wall", 1, places, "pdf");
    addResource(*list, "Pier", 1, archive, "URL");
    addResource(*list, "Lighthouse keeper's logbook of 1911", 0, archive, "pdf");
    addResource(*list, "Museum", 0, places, "URL");
    addResource(*list, "Town map", 0, places, "pdf");
    // Two resources have global value 1 and three have 0; the global strip shows the three with 0,
    // which is why it has three labels below.
    editor->setMasterList(list.get(), false);
    editor->activationPass();
    harness.frame(0.0);
    osg::ref_ptr<osg::Image> bar = harness.capture(0.1);
    ASSERT_TRUE(bar.valid());
    EXPECT_TRUE(RenderHarness::matchesBaseline(*bar, "resource_bar_open"));

    // A click on the last global item selects it and slides its card in.
    ASSERT_EQ(editor->globalList->labels.size(), 3u);
    // Index 2 is "Town map"; the click selects it and opens its card without launching it,
    // although auto launch is set.
    editor->handleEvent(editor->globalList->labels[2].get(), osgNewWidget::WidgetEvent{1, 0, 0});
    ASSERT_EQ(editor->globalList->selectedIndex, 2);
    EXPECT_TRUE(opener->launches.empty());
    // Thirty steps of 0.05 s give 1.5 s of animation, enough for the card to finish sliding in
    // before the capture.
    for (int i = 0; i < 30; ++i) animator->update(0.05f);
    osg::ref_ptr<osg::Image> shown = harness.capture(0.2);
    ASSERT_TRUE(shown.valid());
    EXPECT_TRUE(RenderHarness::matchesBaseline(*shown, "resource_info_card"));

    // Closes the card and lets it slide out, then clears the height query and the opener so the
    // shared singletons point at nothing this test owned.
    card->close();
    for (int i = 0; i < 30; ++i) animator->update(0.05f);
    card->setBarHeightQuery(nullptr);
    ResourceOpener::setInstance(nullptr);
    animator->clear();
}
