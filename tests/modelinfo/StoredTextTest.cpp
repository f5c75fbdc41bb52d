// Text in stored models, whoever wrote them: characters of every plane come back as they were
// written, and 8-bit strings from files written on Windows read as Windows-1252, in the model
// information's strings and in label texts alike, in both streams.

#include "common/StreamWriting.h"
#include "loading/ModelFileReader.h"
#include "modelinfo/ModelInformation.h"
#include "support/SceneFixtures.h"
#include "support/TestPaths.h"
#include "widgets/Label.h"

#include <gtest/gtest.h>
#include <osg/Group>
#include <osgDB/Registry>

#include <sstream>

using osgNewWidget::Label;

namespace
{
struct StoredText
{
    const char* name;
    /** What the writer is given. For a label from Windows, every byte is one character code, as
        a program that knows no UTF-8 sets its text. */
    std::string given;
    bool fromWindows;
    const char* expected;
};

std::string windowsHighBytes()
{
    std::string bytes;
    for (int c = 0x80; c <= 0x9F; ++c) bytes += static_cast<char>(c);
    return bytes;
}

const StoredText kTexts[] = {
    {"U+00FF", u8"ÿ", false, u8"ÿ"},
    {"U+0100", u8"xĀy", false, u8"xĀy"},
    {"U+FFFF", u8"a\uFFFFb", false, u8"a\uFFFFb"},
    {"U+10000", u8"\U00010000 \U0001F600", false, u8"\U00010000 \U0001F600"},
    {"Latin-1 letters whose bytes form UTF-8", u8"Ã© Ä°", false, u8"Ã© Ä°"},
    {"Windows-1252 0xE9 and 0x80", "Mod\xE9l \x80", true, u8"Modél €"},
    {"Windows-1252 0x80-0x9F", windowsHighBytes(), true, u8"€\uFFFD‚ƒ„…†‡ˆ‰Š‹Œ\uFFFDŽ\uFFFD\uFFFD‘’“”•–—˜™š›œ\uFFFDžŸ"},
};

class StoredTextStreams : public testing::TestWithParam<bool>
{
protected:
    // The binary stream is read as the program reads its models; the ASCII one by the library.
    osg::ref_ptr<osg::Node> roundTrip(const osg::Node& node)
    {
        std::ostringstream out(std::ios::binary);
        EXPECT_TRUE(writeNodeStream(node, out, GetParam()));
        if (GetParam())
        {
            std::istringstream in(out.str());
            osgDB::ReaderWriter* rw = osgDB::Registry::instance()->getReaderWriterForExtension("osgt");
            return rw ? rw->readNode(in, nullptr).getNode() : nullptr;
        }
        if (_dir.empty()) _dir = testpaths::makeTempDir("stored-text");
        const std::string path = _dir + "/model.peram";
        fixtures::writeBytes(path, out.str());
        return ModelFileReader::readPeram(path).node;
    }

    std::string _dir;
};
}

TEST_P(StoredTextStreams, ModelInformationAndLabelTextsReadBackAsUtf8)
{
    for (const StoredText& text : kTexts)
    {
        SCOPED_TRACE(text.name);
        osg::ref_ptr<osg::Group> root = new osg::Group;
        osg::ref_ptr<ModelInformation> info = new ModelInformation;
        info->setModelName(text.given);
        info->setAccessInformationURL(text.given);
        root->addChild(info.get());
        osg::ref_ptr<Label> label = new Label(0);
        if (text.fromWindows)
            label->getTextObject()->setText(text.given);
        else
            label->setText(text.given);
        root->addChild(label.get());

        osg::ref_ptr<osg::Node> node = roundTrip(*root);
        osg::Group* group = node.valid() ? node->asGroup() : nullptr;
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->getNumChildren(), 2u);
        auto* readInfo = dynamic_cast<ModelInformation*>(group->getChild(0));
        auto* readLabel = dynamic_cast<Label*>(group->getChild(1));
        ASSERT_NE(readInfo, nullptr);
        ASSERT_NE(readLabel, nullptr);
        EXPECT_EQ(readInfo->getModelName(), text.expected);
        EXPECT_EQ(readInfo->getAccessInformationURL(), text.expected);
        EXPECT_EQ(readLabel->getText(), text.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(BothStreams, StoredTextStreams, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Ascii" : "Binary"; });
