// The list bar as the user sees it: toggle, buttons and two cards (the current one highlighted,
// a locked one marked), read back from a GL context and compared with a baseline.

#include "narratives/NarrativeListEditor.h"
#include "narratives/NarrativeManager.h"
#include "widgets/WidgetAnimator.h"
#include "widgets/WidgetManager.h"

#include "support/RenderHarness.h"

#include <gtest/gtest.h>

TEST(NarrativeBarRenderTest, ListBarWithTwoCards)
{
    const std::string reason = RenderHarness::unavailableReason();
    if (!reason.empty()) GTEST_SKIP() << reason;
    RenderHarness harness(720, 300);
    ASSERT_TRUE(harness.valid()) << "no GL context on this display";
    osg::ref_ptr<osg::Group> root = harness.showDisplay();
    root->addChild(new osg::Group);

    NarrativeManager manager;
    manager.init(harness.viewer());
    osg::ref_ptr<Narrative> locked = new Narrative;
    locked->setName("The long walk around the old harbour");
    locked->setAuthor("Ana Author, Museum of Things");
    locked->setLock(true);
    manager.listEditor->addReference(new NarrativeReference("", locked.get()));
    osg::ref_ptr<Narrative> open = new Narrative;
    open->setName("Tour A");
    manager.listEditor->addReference(new NarrativeReference("", open.get()));

    harness.frame(0.0);
    osg::ref_ptr<osg::Image> image = harness.capture(0.1);
    ASSERT_TRUE(image.valid());
    EXPECT_TRUE(RenderHarness::matchesBaseline(*image, "narrative_list_bar"));
}
