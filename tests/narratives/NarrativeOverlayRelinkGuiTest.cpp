// Overlay items of narratives read back from files, edited through the widget manager's own
// dispatch (picking included): pressed, dragged, resized and double-clicked as a user does.

#include "common/DialogScript.h"
#include "common/StreamWriting.h"
#include "loading/ModelFileReader.h"
#include "narratives/Narrative.h"
#include "narratives/NarrativeManager.h"
#include "narratives/NarrativeNode.h"
#include "narratives/NarrativeReference.h"
#include "narratives/NarrativeTransition.h"
#include "overlays/OverlayManager.h"
#include "overlays/PRLabel.h"
#include "overlays/PRWidget.h"
#include "overlays/TextEditDialog.h"
#include "widgets/WidgetAnimator.h"
#include "widgets/WidgetManager.h"

#include "support/HudPointer.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <osg/FrameStamp>
#include <osg/Image>
#include <osgGA/GUIEventAdapter>
#include <osgViewer/View>

#include <wx/textctrl.h>

#include <fstream>
#include <sstream>

using osgNewWidget::Widget;
using osgNewWidget::WidgetManager;

namespace
{
/** A narrative of one stop whose overlay holds a text at (100, 500) and a 40 x 40 image at
    (700, 200). */
osg::ref_ptr<Narrative> narrativeWithItems()
{
    osg::ref_ptr<Narrative> narrative = new Narrative;
    narrative->setName("Harbour");
    osg::ref_ptr<NarrativeNode> node = new NarrativeNode(true);
    narrative->insertNode(-1, node.get(), new NarrativeTransition);
    PRCanvas* canvas = node->findOverlayCanvas();
    osg::ref_ptr<PRLabel> text =
        new PRLabel("Built in 1870", osgNewWidget::WIDGET_BACKGROUND | osgNewWidget::WIDGET_BORDER);
    text->setName(OverlayManager::kTextItemName);
    text->setSize(osg::Vec2f(200.f, 60.f));
    text->setPosition(osg::Vec2f(100.f, 500.f));
    canvas->addWidget(text.get());
    osg::ref_ptr<PRWidget> image = new PRWidget(osgNewWidget::WIDGET_BACKGROUND | osgNewWidget::WIDGET_BORDER);
    image->setName(OverlayManager::kImageItemName);
    image->setBgColor(osg::Vec4f(1.f, 1.f, 1.f, 1.f));
    osg::ref_ptr<osg::Image> pixels = new osg::Image;
    pixels->allocateImage(40, 40, 1, GL_RGB, GL_UNSIGNED_BYTE);
    std::fill(pixels->data(), pixels->data() + pixels->getTotalSizeInBytes(), 90);
    image->setImage(pixels.get());
    image->setPosition(osg::Vec2f(700.f, 200.f));
    canvas->addWidget(image.get());
    return narrative;
}

class NarrativeOverlayRelinkGuiTest : public testing::Test
{
protected:
    void SetUp() override
    {
        osgNewWidget::WidgetAnimator::instance()->clear();
        WidgetManager::instance()->setListener(nullptr);
        _view = new osgViewer::View;
        if (!_view->getFrameStamp()) _view->setFrameStamp(new osg::FrameStamp);
        WidgetManager::instance()->setup(_view.get(), 1280, 800);
        _overlays.buildToolbar();
        _manager.init(_view.get());
        _dir = testpaths::makeTempDir("narrative-relink");
    }
    void TearDown() override
    {
        _overlays.finishEditing();
        osgNewWidget::WidgetAnimator::instance()->clear();
    }

    /** A pointer event through the widget manager, as the viewer hands it one; true when the
        manager keeps it from the navigation mode. */
    bool pointer(osgGA::GUIEventAdapter::EventType type, float x, float y)
    {
        return hudpointer::send(*_view, type, x, y);
    }

    /** Edits the first stop of a narrative read back from a file, through the pointer only. */
    void editFirstStop(Narrative* narrative)
    {
        ASSERT_NE(narrative, nullptr);
        ASSERT_GE(narrative->getNumNodes(), 1u);
        NarrativeNode* node = narrative->getNode(0);
        PRCanvas* canvas = node->findOverlayCanvas();
        ASSERT_NE(canvas, nullptr);
        ASSERT_EQ(canvas->getWidgets().size(), 2u);
        Widget* text = canvas->getWidgets()[0];
        Widget* image = canvas->getWidgets()[1];
        _overlays.show(node, false);
        _overlays.startEditing();
        ASSERT_TRUE(_overlays.isEditing());

        // Pressed in its middle and dragged: selected and moved by the pointer's way. The press,
        // its drag and its release are the editor's, not the navigation mode's.
        EXPECT_TRUE(pointer(osgGA::GUIEventAdapter::PUSH, 200.f, 530.f));
        EXPECT_EQ(_overlays.getSelectedItem(), text);
        EXPECT_TRUE(pointer(osgGA::GUIEventAdapter::DRAG, 230.f, 510.f));
        EXPECT_TRUE(pointer(osgGA::GUIEventAdapter::RELEASE, 230.f, 510.f));
        EXPECT_EQ(text->getPosition(), osg::Vec2f(130.f, 480.f));

        // The image from its bottom-right corner: resized, its aspect kept, its top edge still.
        pointer(osgGA::GUIEventAdapter::PUSH, 735.f, 205.f);
        EXPECT_EQ(_overlays.getSelectedItem(), image);
        EXPECT_EQ(_overlays.getResizingItem(), image);
        pointer(osgGA::GUIEventAdapter::DRAG, 775.f, 165.f);
        pointer(osgGA::GUIEventAdapter::RELEASE, 775.f, 165.f);
        EXPECT_EQ(image->getSize(), osg::Vec2f(80.f, 80.f));
        EXPECT_EQ(image->getPosition(), osg::Vec2f(700.f, 160.f));

        // A double click on the text opens it in the text form.
        DialogScript script;
        script.answerForm([](wxDialog& dialog) {
            dynamic_cast<WxTextEditDialog&>(dialog).textControl->ChangeValue("Rebuilt in 1953");
            return true;
        });
        pointer(osgGA::GUIEventAdapter::DOUBLECLICK, 200.f, 510.f);
        EXPECT_EQ(script.texts("form"), (std::vector<std::string>{"Enter text:"}));
        // The item keeps its text wrapped to its width (the wrapping ends its lines with a blank).
        EXPECT_EQ(dynamic_cast<osgNewWidget::Label*>(text)->getText().rfind("Rebuilt in 1953", 0), 0u);

        // A press beside the items, and any press once the editor is closed, stays the view's.
        EXPECT_FALSE(pointer(osgGA::GUIEventAdapter::PUSH, 600.f, 600.f));
        EXPECT_FALSE(pointer(osgGA::GUIEventAdapter::DRAG, 620.f, 600.f));
        EXPECT_FALSE(pointer(osgGA::GUIEventAdapter::RELEASE, 620.f, 600.f));
        _overlays.finishEditing();
        EXPECT_FALSE(pointer(osgGA::GUIEventAdapter::PUSH, 200.f, 510.f));
        EXPECT_FALSE(pointer(osgGA::GUIEventAdapter::RELEASE, 200.f, 510.f));
    }

    osg::ref_ptr<osgViewer::View> _view;
    OverlayManager _overlays;
    NarrativeManager _manager;
    std::string _dir;
};
} // namespace

TEST_F(NarrativeOverlayRelinkGuiTest, ItemsOfAnImportedNarrativeAreEditedWithThePointer)
{
    const std::string path = _dir + "/harbour.nar";
    {
        std::ofstream out(path, std::ios::binary);
        ASSERT_TRUE(writeNodeStream(*narrativeWithItems(), out, false));
    }
    osg::ref_ptr<NarrativeReference> reference = new NarrativeReference(path, nullptr);
    {
        DialogScript quiet;
        _manager.loadNarrativeFile(reference.get());
        EXPECT_EQ(quiet.unexpected(), 0);
    }
    editFirstStop(reference->getNarrative());
}

TEST_F(NarrativeOverlayRelinkGuiTest, ItemsOfAReopenedModelAreEditedWithThePointer)
{
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(narrativeWithItems().get());
    std::ostringstream out(std::ios::binary);
    ASSERT_TRUE(writeNodeStream(*root, out, false));
    ModelFileReader::Result read = ModelFileReader::readPeramBytes(out.str());
    ASSERT_EQ(read.status, ModelFileReader::READ_OK) << read.detail;
    _manager.loadFromModel(read.node.get());
    osg::Group* reopened = read.node->asGroup();
    ASSERT_NE(reopened, nullptr);
    ASSERT_EQ(reopened->getNumChildren(), 1u);
    editFirstStop(dynamic_cast<Narrative*>(reopened->getChild(0)));
}
