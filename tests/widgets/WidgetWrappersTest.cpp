// The stored form of the widget kit and of the program's styled widgets: the class names
// and properties that files hold, and what a widget looks like after a trip through either
// stream.

#include "common/StreamWriting.h"
#include "loading/ModelFileReader.h"
#include "overlays/PRCanvas.h"
#include "overlays/PRLabel.h"
#include "overlays/PRWidget.h"
#include "widgets/Canvas.h"
#include "widgets/Label.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <osgDB/ObjectWrapper>
#include <osgDB/Registry>
#include <osgDB/WriteFile>
#include <osg/Texture>
#include <osgText/Text>

#include <algorithm>
#include <sstream>

using namespace osgNewWidget;

namespace
{
// Looks a wrapper up in the registry by the full name used in files, library and class joined by
// two colons.
osgDB::ObjectWrapper* findWrapper(const std::string& name)
{
    return osgDB::Registry::instance()->getObjectWrapperManager()->findWrapper(name);
}

// Joins the names of the wrapper's associates with single spaces, in the order the wrapper lists
// them.
std::string associates(const osgDB::ObjectWrapper* wrapper)
{
    std::string text;
    for (const auto& associate : wrapper->getAssociates()) text += (text.empty() ? "" : " ") + associate._name;
    return text;
}

// Writes the node with writeNodeStream, then reads the same stream back through the registry's
// reader for the osgt or osgb extension; it returns null when no such reader is loaded. The
// written text is handed out when asked for, so tests can search it.
osg::ref_ptr<osg::Node> roundTrip(osg::Node& node, bool ascii, std::string* written = nullptr)
{
    std::stringstream stream;
    EXPECT_TRUE(writeNodeStream(node, stream, ascii));
    if (written) *written = stream.str();
    osgDB::ReaderWriter* rw = osgDB::Registry::instance()->getReaderWriterForExtension(ascii ? "osgt" : "osgb");
    if (!rw) return nullptr;
    osgDB::ReaderWriter::ReadResult result = rw->readNode(stream, nullptr);
    return result.getNode();
}

// Assumes the geometry's vertex array is a Vec3Array; the cast is not checked.
const osg::Vec3Array& vertices(osg::Geometry* g) { return *static_cast<osg::Vec3Array*>(g->getVertexArray()); }
}

TEST(WidgetWrappers, EveryStoredClassIsRegisteredWithItsPropertiesInOrder)
{
    struct Expected
    {
        const char* name;
        const char* associates;
        std::vector<std::pair<std::string, int>> properties;
    };
    // Name and type pairs for the base widget, compared by index against the wrapper's serializer
    // list and type list.
    const std::vector<std::pair<std::string, int>> widgetProperties = {
        {"Position", 14},     {"Size", 14},        {"BgGeometry", 2},   {"BorderGeometry", 2}, {"ZOffset", 10},
        {"ParentOffset", 14}, {"AnchorHEdge", 27}, {"AnchorVEdge", 27}, {"AnchorValue", 14}};
    // The program's styled classes add no properties of their own; each associate list runs from
    // osg::Object down to the class itself.
    const Expected expected[] = {
        {"osgNewWidget::Widget", "osg::Object osg::Node osg::Geode osgNewWidget::Widget", widgetProperties},
        {"osgNewWidget::Canvas",
         "osg::Object osg::Node osg::Geode osgNewWidget::Widget osgNewWidget::Canvas",
         {{"Group", 2}}},
        {"osgNewWidget::Label",
         "osg::Object osg::Node osg::Geode osgNewWidget::Widget osgNewWidget::Label",
         {{"Text", 2}}},
        {"::PRCanvas", "osg::Object osg::Node osg::Geode osgNewWidget::Widget osgNewWidget::Canvas ::PRCanvas", {}},
        {"::PRLabel", "osg::Object osg::Node osg::Geode osgNewWidget::Widget osgNewWidget::Label ::PRLabel", {}},
        {"::PRWidget", "osg::Object osg::Node osg::Geode osgNewWidget::Widget ::PRWidget", {}},
    };
    for (const Expected& e : expected)
    {
        osgDB::ObjectWrapper* wrapper = findWrapper(e.name);
        ASSERT_NE(wrapper, nullptr) << e.name;
        EXPECT_EQ(associates(wrapper), e.associates);
        const auto& serializers = wrapper->getSerializerList();
        ASSERT_EQ(serializers.size(), e.properties.size()) << e.name;
        for (size_t i = 0; i < serializers.size(); ++i)
        {
            EXPECT_EQ(serializers[i]->getName(), e.properties[i].first) << e.name;
            EXPECT_EQ(wrapper->getTypeList()[i], e.properties[i].second) << e.name << " " << e.properties[i].first;
        }
        // What a reader fills is the bare object of the class, whose name the writer uses.
        osg::ref_ptr<osg::Object> blank = wrapper->createInstance();
        EXPECT_EQ(std::string(blank->libraryName()) + "::" + blank->className(), e.name);
        // Only labels start with a drawable of their own; the other classes are created with none.
        EXPECT_EQ(static_cast<Widget*>(blank.get())->getNumDrawables(), dynamic_cast<Label*>(blank.get()) ? 1u : 0u)
            << e.name;
    }
}

TEST(WidgetWrappers, PrototypesBuildWhatCloneTypeBuilds)
{
    // A stored label brings its own geometry and text: the prototype has no colours and the
    // kit's default font.
    osg::ref_ptr<PRLabel> styled = new PRLabel("OK", 3);
    // cloneType and the registered prototype are expected to give the same blank label.
    osg::ref_ptr<Label> blank = static_cast<Label*>(styled->cloneType());
    osg::ref_ptr<Label> prototype = static_cast<Label*>(findWrapper("::PRLabel")->createInstance());
    osg::ref_ptr<Label> kit = new Label(0);
    for (Label* label : {blank.get(), prototype.get()})
    {
        EXPECT_EQ(label->getBackgroundGeometry(), nullptr);
        EXPECT_EQ(label->getText(), "");
        // The blank label keeps the kit's default font and character width, as a plain Label(0)
        // has them.
        EXPECT_FLOAT_EQ(label->getAverageCharWidth(), kit->getAverageCharWidth());
        EXPECT_EQ(label->getTextObject()->getFont(), kit->getTextObject()->getFont());
    }
}

// The parameter picks the stream: false for binary, true for ascii.
class WidgetStreams : public testing::TestWithParam<bool>
{};

TEST_P(WidgetStreams, CanvasWithLabelReadsBackAsWritten)
{
    const bool ascii = GetParam();
    osg::ref_ptr<PRCanvas> canvas = new PRCanvas(3);
    canvas->setName("branding");
    canvas->setSize(osg::Vec2f(400, 200));
    canvas->setPosition(osg::Vec2f(20, 30));
    osg::ref_ptr<PRLabel> label = new PRLabel("Caf\xC3\xA9 \xE2\x82\xAC", 3);
    label->setSize(osg::Vec2f(120, 40));
    label->setPosition(osg::Vec2f(15, 25));
    label->setTextColor(osg::Vec4f(1, 1, 0, 0.5f));
    canvas->addWidget(label.get());
    canvas->setAnchorH(label.get(), ANCHOR_R);
    canvas->setAnchorV(label.get(), ANCHOR_BT);
    label->setZOffset(3);
    // A fade in progress is not stored: saving leaves the overlay at full strength.
    canvas->setAlpha(0.2f);

    std::string written;
    osg::ref_ptr<osg::Node> node = roundTrip(*canvas, ascii, &written);
    EXPECT_FLOAT_EQ(canvas->getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(label->getAlpha(), 1.0f);
    EXPECT_NE(written.find("DroidSans.ttf"), std::string::npos) << "fonts are stored by their Windows names";

    auto* read = dynamic_cast<PRCanvas*>(node.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getName(), "branding");
    EXPECT_EQ(read->getPosition(), osg::Vec2f(20, 30));
    EXPECT_EQ(read->getSize(), osg::Vec2f(400, 200));
    // The background colour read back carries alpha 0.5, also kept as the base alpha that later
    // fades scale.
    EXPECT_EQ(read->getBgColor(), osg::Vec4f(0, 0, 0, 0.5f));
    EXPECT_FLOAT_EQ(read->getBackgroundBaseAlpha(), 0.5f);

    std::vector<Widget*> children = read->getWidgets();
    ASSERT_EQ(children.size(), 1u);
    auto* readLabel = dynamic_cast<PRLabel*>(children[0]);
    ASSERT_NE(readLabel, nullptr);
    EXPECT_EQ(readLabel->getText(), "Caf\xC3\xA9 \xE2\x82\xAC");
    // The text colour's 0.5 alpha comes back as the text's base alpha while the label itself is at
    // full strength.
    EXPECT_FLOAT_EQ(readLabel->getTextBaseAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(readLabel->getAlpha(), 1.0f);
    EXPECT_EQ(readLabel->getTextObject()->getFont()->getFileName(), "DroidSans.ttf");
    EXPECT_EQ(readLabel->getAnchorHEdge(), ANCHOR_R);
    EXPECT_EQ(readLabel->getAnchorVEdge(), ANCHOR_BT);
    EXPECT_EQ(readLabel->getAnchorValue(), label->getAnchorValue());
    EXPECT_EQ(readLabel->getZOffset(), 3);
    // The parent offset stored is the canvas's position, 20, 30.
    EXPECT_EQ(readLabel->getParentOffset(), osg::Vec2f(20, 30));
    // A z offset of 3 places the background at 0.03 and the border at 0.04.
    EXPECT_FLOAT_EQ(vertices(readLabel->getBackgroundGeometry())[0].z(), 0.03f);
    EXPECT_FLOAT_EQ(vertices(readLabel->getBorderGeometry())[0].z(), 0.04f);
    // Background, border and the stored text, without the reader's own; nobody relinked the child.
    EXPECT_EQ(readLabel->getNumDrawables(), 3u);
    EXPECT_EQ(readLabel->getDrawable(2), readLabel->getTextObject());
    EXPECT_EQ(readLabel->getParentCanvas(), nullptr);
    // The stored group with its scissor replaced the one the reader's canvas was made with.
    ASSERT_NE(read->getScissor(), nullptr);
}

TEST_P(WidgetStreams, DefaultValuesKeepWhatThePrototypeGave)
{
    const bool ascii = GetParam();
    // With no style flags the widget has no drawables, so nothing but defaults is written.
    osg::ref_ptr<PRWidget> plain = new PRWidget(0);
    std::string written;
    osg::ref_ptr<osg::Node> node = roundTrip(*plain, ascii, &written);
    auto* read = dynamic_cast<PRWidget*>(node.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getPosition(), osg::Vec2f(0, 0));
    EXPECT_EQ(read->getNumDrawables(), 0u);
    if (ascii)
    {
        // The named stream leaves defaults out.
        EXPECT_EQ(written.find("Position"), std::string::npos);
        EXPECT_EQ(written.find("AnchorHEdge"), std::string::npos);
    }

    // A kit widget with background and border but no other changes, so only the z offset differs
    // from its defaults.
    osg::ref_ptr<Widget> zOnly = new Widget(WIDGET_BACKGROUND | WIDGET_BORDER);
    zOnly->setZOffset(3);
    node = roundTrip(*zOnly, ascii);
    auto* readZ = dynamic_cast<Widget*>(node.get());
    ASSERT_NE(readZ, nullptr);
    EXPECT_EQ(readZ->getZOffset(), 3);
    EXPECT_FLOAT_EQ(vertices(readZ->getBackgroundGeometry())[0].z(), 0.03f);
    EXPECT_FLOAT_EQ(vertices(readZ->getBorderGeometry())[0].z(), 0.04f);
}

TEST_P(WidgetStreams, LabelSavedAgainAfterReadingIsStoredAsBefore)
{
    const bool ascii = GetParam();
    osg::ref_ptr<PRLabel> label = new PRLabel("Caf\xC3\xA9", 3);
    std::string first, second, third;
    osg::ref_ptr<osg::Node> once = roundTrip(*label, ascii, &first);
    ASSERT_NE(once, nullptr);
    osg::ref_ptr<osg::Node> twice = roundTrip(*once, ascii, &second);
    ASSERT_NE(twice, nullptr);
    roundTrip(*twice, ascii, &third);
    // Writing a label that was read back gives the same bytes as the first write, and so does a
    // third write.
    EXPECT_EQ(second, first);
    EXPECT_EQ(third, first);

    auto* read = dynamic_cast<PRLabel*>(twice.get());
    ASSERT_NE(read, nullptr);
    unsigned int texts = 0;
    for (unsigned int i = 0; i < read->getNumDrawables(); ++i)
        if (dynamic_cast<osgText::Text*>(read->getDrawable(i))) ++texts;
    // After two reads there is still exactly one text drawable, so reading does not add a second
    // text beside the stored one.
    EXPECT_EQ(texts, 1u);
    EXPECT_EQ(read->getText(), "Caf\xC3\xA9");
}

// Names the instances Ascii and Binary in test output.
INSTANTIATE_TEST_SUITE_P(BothStreams, WidgetStreams, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Ascii" : "Binary"; });

TEST(WidgetImages, AnImageIsStoredWithItsPixelsAndItsFileNameAloneNeverTheAuthorsFolders)
{
    const std::string folder = testpaths::makeTempDir("author-pictures");
    const std::string path = folder + "/logo.png";
    osg::ref_ptr<osg::Image> pixels = new osg::Image;
    // A 4 by 2 RGB image, 24 bytes, filled with a known pattern so the pixels read back can be
    // compared byte for byte.
    pixels->allocateImage(4, 2, 1, GL_RGB, GL_UNSIGNED_BYTE);
    for (unsigned int i = 0; i < pixels->getTotalSizeInBytes(); ++i)
        pixels->data()[i] = static_cast<unsigned char>(i * 9);
    ASSERT_TRUE(osgDB::writeImageFile(*pixels, path));

    // A file chosen now, and one written before with the author's path beside the pixels.
    osg::ref_ptr<PRWidget> chosen = new PRWidget(WIDGET_BACKGROUND);
    ASSERT_TRUE(chosen->setImageFile(path));
    osg::ref_ptr<PRWidget> older = new PRWidget(WIDGET_BACKGROUND);
    // A deep copy, so setting its Windows-style file name leaves the original image unchanged.
    osg::ref_ptr<osg::Image> stored = new osg::Image(*pixels, osg::CopyOp::DEEP_COPY_ALL);
    stored->setFileName("C:\\Users\\author\\Pictures\\logo.png");
    older->setImage(stored.get());
    for (PRWidget* widget : {chosen.get(), older.get()})
    {
        osg::ref_ptr<osg::Group> root = new osg::Group;
        root->addChild(widget);
        std::ostringstream first(std::ios::binary);
        ASSERT_TRUE(writeNodeStream(*root, first, false));
        ModelFileReader::Result read = ModelFileReader::readPeramBytes(first.str());
        ASSERT_EQ(read.status, ModelFileReader::READ_OK) << read.detail;
        std::ostringstream again(std::ios::binary);
        ASSERT_TRUE(writeNodeStream(*read.node, again, false));
        // Both writes are searched for the folder and the user name; for the older widget only the
        // rewrite is checked.
        for (const std::string& bytes : {widget == chosen.get() ? first.str() : std::string(), again.str()})
        {
            EXPECT_EQ(bytes.find(folder), std::string::npos);
            EXPECT_EQ(bytes.find("author"), std::string::npos);
        }
        auto* reread = dynamic_cast<Widget*>(read.node->asGroup()->getChild(0));
        ASSERT_NE(reread, nullptr);
        const osg::Texture* texture = dynamic_cast<const osg::Texture*>(
            reread->getStoredBgGeometry()->getStateSet()->getTextureAttribute(0, osg::StateAttribute::TEXTURE));
        ASSERT_NE(texture, nullptr);
        const osg::Image* image = texture->getImage(0);
        ASSERT_NE(image, nullptr);
        // Only the file name survives, without any folder.
        EXPECT_EQ(image->getFileName(), "logo.png");
        ASSERT_EQ(image->getTotalSizeInBytes(), pixels->getTotalSizeInBytes());
        EXPECT_TRUE(std::equal(pixels->data(), pixels->data() + pixels->getTotalSizeInBytes(), image->data()));
    }
}

TEST(WidgetImages, AStoredTextLargerThanTheLargestTextSizeIsReadAtThatSize)
{
    struct Case
    {
        float height;
        unsigned int resolution;
        float expectedHeight;
        unsigned int expectedResolution;
    };
    // Each case gives a character height and font resolution and the values expected after
    // reading: heights above 256 come back as 256, a resolution above 256 comes back as 256, and
    // values at or below 256 are kept.
    for (const Case& c : {Case{2147483647.f, 2147483647u, 256.f, 256u}, Case{300.f, 72u, 256.f, 72u},
                          Case{72.f, 72u, 72.f, 72u}, Case{256.f, 256u, 256.f, 256u}})
    {
        SCOPED_TRACE(c.height);
        osg::ref_ptr<PRLabel> label = new PRLabel("Harbour", WIDGET_BACKGROUND);
        // The label only hands out its stored text as const, so the cast is needed to change it
        // before writing.
        osgText::Text* text = const_cast<osgText::Text*>(label->getStoredText());
        text->setCharacterSize(c.height);
        text->setFontResolution(c.resolution, c.resolution);
        osg::ref_ptr<osg::Group> root = new osg::Group;
        root->addChild(label.get());
        std::ostringstream out(std::ios::binary);
        ASSERT_TRUE(writeNodeStream(*root, out, false));
        ModelFileReader::Result read = ModelFileReader::readPeramBytes(out.str());
        ASSERT_EQ(read.status, ModelFileReader::READ_OK) << read.detail;
        auto* reread = dynamic_cast<Label*>(read.node->asGroup()->getChild(0));
        ASSERT_NE(reread, nullptr);
        EXPECT_EQ(reread->getStoredText()->getCharacterHeight(), c.expectedHeight);
        EXPECT_EQ(reread->getStoredText()->getFontWidth(), c.expectedResolution);
        EXPECT_EQ(reread->getStoredText()->getFontHeight(), c.expectedResolution);
    }
}
