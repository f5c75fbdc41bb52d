#include "common/DialogScript.h"
#include "loading/ModelFileReader.h"
#include "resources/EResourcesListEditor.h"
#include "support/SceneFixtures.h"
#include "support/TestPaths.h"
#include "widgets/WidgetAnimator.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <osg/Group>
#include <osgViewer/View>

#include <fstream>
#include <string>
#include <vector>

namespace
{
class EResourcesFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ModelFileReader::setProbeExecutable(testpaths::binaryDir() + "/bin/peram-probe");
        osgNewWidget::WidgetAnimator::instance()->clear();
        view = new osgViewer::View;
        osgNewWidget::WidgetManager::instance()->setup(view.get(), 1280, 800);
        editor = new EResourcesListEditor;
        editor->init();
        editor->setViewerPosition([] { return osg::Vec3f(1e6f, 0, 0); });
        folder = testpaths::makeTempDir("erefile");
    }
    void TearDown() override { osgNewWidget::WidgetAnimator::instance()->clear(); }

    std::string file(const std::string& name) const { return folder + "/" + name; }
    /** A list of one note "Exit" in "Signs" at a far place, and a link. */
    osg::ref_ptr<EResourcesList> sample()
    {
        osg::ref_ptr<EResourcesList> list = new EResourcesList;
        osg::ref_ptr<EResourcesNode> note = new EResourcesNode;
        note->setResourceName("Exit");
        note->setResourceType("NOTE");
        note->setErType(EResourcesNode::KIND_NOTE);
        note->setCategory(erCategory("Signs", 10, 20, 30));
        note->setResourceDiscription("caf\xc3\xa9 by the door");
        note->setAuthor("Curator");
        note->setCopyRight(5);
        note->setLocalRange(42.5f);
        note->setViewMatrix(osg::Matrixd::translate(4500000.123, -2.5, 0.001));
        list->push(note.get(), new PRLabel("NOTE", 3));
        osg::ref_ptr<EResourcesNode> link = new EResourcesNode;
        link->setResourceName("Site");
        link->setResourceType("URL");
        link->setErType(EResourcesNode::KIND_LINK);
        link->setResourcePath("https://example.org/");
        list->push(link.get(), new PRLabel("URL", 3));
        return list;
    }
    /** Exports the sample through the menu road; the answer to "Lock the File?" is `lock`. */
    std::string exportSample(const std::string& chosen, bool lock)
    {
        editor->setMasterList(sample().get(), false);
        script.answerFile(file(chosen));
        script.answer(lock);
        editor->exportResources();
        return fixtures::readFile(file(chosen.find('.') == std::string::npos ? chosen + ".ere" : chosen));
    }

    osg::ref_ptr<osgViewer::View> view;
    osg::ref_ptr<EResourcesListEditor> editor;
    std::string folder;
    DialogScript script;
};
} // namespace

TEST_F(EResourcesFileTest, ExportWritesAnAsciiListThatReadsBackWhole)
{
    const std::string text = exportSample("resources", false);
    EXPECT_EQ(script.texts("form"), std::vector<std::string>{"Lock the File?"});
    ASSERT_EQ(script.questions()[0].kind, "file");
    EXPECT_EQ(script.questions()[0].type, 1); // a save dialog
    EXPECT_EQ(text.rfind("#Ascii Scene", 0), 0u);
    EXPECT_NE(text.find("ResourceName \"Exit\""), std::string::npos);
    EXPECT_NE(text.find("CategoryName \"Signs\""), std::string::npos);
    EXPECT_NE(text.find("ErType 2"), std::string::npos);
    EXPECT_EQ(text.find("Lock"), std::string::npos);
    EXPECT_FALSE(editor->getMasterList()->getLock());

    osg::ref_ptr<EResourcesListEditor> other = new EResourcesListEditor;
    other->init();
    ASSERT_TRUE(other->loadResourceFile(file("resources.ere")));
    const EResourcesList& read = *other->getMasterList();
    const EResourcesList& written = *editor->getMasterList();
    ASSERT_EQ(read.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
    {
        EXPECT_TRUE(*read.resources[i] == *written.resources[i]) << i;
        EXPECT_EQ(read.resources[i]->getAuthor(), written.resources[i]->getAuthor());
        EXPECT_EQ(read.resources[i]->getCopyRight(), written.resources[i]->getCopyRight());
        EXPECT_EQ(read.labels[i]->getText(), written.labels[i]->getText());
    }
    // 15 digits: the far coordinate comes back, not 4.5e+06.
    EXPECT_NEAR(read.resources[0]->getViewMatrix().getTrans().x(), 4500000.123, 1e-8);
    EXPECT_EQ(read.resources[0]->getResourceDiscription(), "caf\xc3\xa9 by the door");
    EXPECT_EQ(other->globalList->size() + other->localList->size(), 2u);
}

TEST_F(EResourcesFileTest, YesLocksTheLiveListAndALockedListIsNotAsked)
{
    const std::string text = exportSample("locked.ere", true);
    EXPECT_NE(text.find("Lock TRUE"), std::string::npos);
    EXPECT_TRUE(editor->getMasterList()->getLock());
    script.clear();
    script.answerFile(file("again.ere"));
    editor->exportResources();
    EXPECT_TRUE(script.texts("form").empty());
    EXPECT_EQ(script.unexpected(), 0);

    // A locked file hides the editing buttons and shows "Locked" on both pages.
    osg::ref_ptr<EResourcesListEditor> other = new EResourcesListEditor;
    other->init();
    ASSERT_TRUE(other->loadResourceFile(file("locked.ere")));
    EXPECT_EQ(other->addButton->getNodeMask(), 0u);
    EXPECT_NE(other->lockedLabel->getNodeMask(), 0u);
    EXPECT_NE(other->lockedLabel2->getNodeMask(), 0u);
}

TEST_F(EResourcesFileTest, AnEmptyListIsNotExported)
{
    editor->exportResources();
    EXPECT_EQ(script.texts("message"), std::vector<std::string>{"Empty List, Aborting Save"});
    EXPECT_TRUE(script.texts("file").empty());
}

TEST_F(EResourcesFileTest, TheExtensionIsAddedOnlyWhereItIsMissing)
{
    exportSample("plain", false);
    EXPECT_FALSE(fixtures::readFile(file("plain.ere")).empty());
    exportSample("other.txt", false);
    EXPECT_FALSE(fixtures::readFile(file("other.txt")).empty());

    // Import: a chosen file without an extension is read as it is; a name of no file gets ".ere".
    std::rename(file("plain.ere").c_str(), file("chosen").c_str());
    std::ofstream(file("chosen.ere").c_str()) << "not a resource file";
    editor->setMasterList(new EResourcesList, false);
    script.clear();
    script.answerFile(file("chosen"));
    EXPECT_TRUE(editor->importResources());
    EXPECT_EQ(editor->getMasterList()->size(), 2u);
    script.answerFile(file("other"));
    std::rename(file("other.txt").c_str(), file("other.ere").c_str());
    editor->setMasterList(new EResourcesList, false);
    EXPECT_TRUE(editor->importResources());
    EXPECT_EQ(editor->getMasterList()->size(), 2u);
    EXPECT_TRUE(script.texts("message").empty());
}

TEST_F(EResourcesFileTest, AFailedSaveLeavesThePreviousFileWhole)
{
    // A folder that cannot take a file: a path below a regular file, which not even root can make.
    std::ofstream(file("plain").c_str()) << "x";
    editor->setMasterList(sample().get(), false);
    EXPECT_FALSE(editor->saveResourceFile(file("plain/resources.ere")));
    EXPECT_EQ(script.texts("message"), std::vector<std::string>{"Error opening file " + file("plain/resources.ere") +
                                                                " for write.\nthe folder does not exist"});
    EXPECT_TRUE(script.texts("form").empty()); // asked nothing before it failed

    // A target that cannot be replaced (a folder of that name): the write fails at the end and
    // what was there stays.
    const std::string target = file("taken.ere");
    ASSERT_EQ(::mkdir(target.c_str(), 0755), 0);
    std::ofstream((target + "/inside").c_str()) << "old";
    script.clear();
    script.answer(false);
    EXPECT_FALSE(editor->saveResourceFile(target));
    EXPECT_EQ(script.texts("message"),
              std::vector<std::string>{"Error saving embedded resources: " + target + "\na folder has that name"});
    EXPECT_EQ(fixtures::readFile(target + "/inside"), "old");
}

TEST_F(EResourcesFileTest, BadFilesAreRefusedAndTheResourcesStay)
{
    exportSample("good.ere", false);
    const std::string good = fixtures::readFile(file("good.ere"));
    ASSERT_FALSE(good.empty());
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const std::string::size_type at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    };
    osg::ref_ptr<osg::Group> group = fixtures::boxGroup("model");
    std::string randomBytes;
    for (int i = 0; i < 4096; ++i) randomBytes += static_cast<char>((i * 2654435761u) >> 13);
    // A model stream, and an ASCII stream whose root is not a list.
    std::string modelAscii = good.substr(0, good.find("::EResourcesList")) + "osg::Group {\n  UniqueID 1\n}\n";
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty.ere", ""},
        {"truncated.ere", good.substr(0, good.size() / 2)},
        {"random.ere", randomBytes},
        {"model.ere", fixtures::streamBytes(*group)},
        {"group.ere", modelAscii},
        {"huge.ere", replaced("EResources 2", "EResources 4000000000")},
        {"nolabel.ere", replaced("PRLabel", "NoSuchClass")},
    };
    osg::ref_ptr<EResourcesList> before = sample();
    editor->setMasterList(before.get(), false);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        fixtures::writeBytes(file(c.name), c.bytes);
        script.clear();
        EXPECT_FALSE(editor->loadResourceFile(file(c.name)));
        // The file on the first line, why on the second, as for a model.
        const std::vector<std::string> messages = script.texts("message");
        ASSERT_EQ(messages.size(), 1u);
        const std::string::size_type newline = messages[0].find('\n');
        ASSERT_NE(newline, std::string::npos) << messages[0];
        EXPECT_EQ(messages[0].substr(0, newline), "Error loading embedded resources: " + file(c.name));
        EXPECT_GT(messages[0].size(), newline + 1) << messages[0];
        if (std::string(c.name) == "group.ere")
            EXPECT_EQ(messages[0].substr(newline + 1), "the file holds no embedded resources");
        EXPECT_EQ(editor->getMasterList(), before.get());
        EXPECT_EQ(before->size(), 2u);
        // The refusal cost no more than the file can make (a reader running on at the end of a
        // truncated text once filled the answer with notices up to the probe's 4 GiB limit).
        EXPECT_LE(ModelFileReader::lastProbeAnswerBytes(), ModelFileReader::maxAnswerBytes(c.bytes.size(), 0));
    }
    script.clear();
    EXPECT_FALSE(editor->loadResourceFile(file("missing.ere")));
    EXPECT_EQ(script.texts("message"),
              std::vector<std::string>{"Error opening file " + file("missing.ere") + " for read."});
}

// One byte changed in a resource file the program exported: the list read from it would not be the
// list that was written (with its defaults in place of what the text held), so the import refuses it
// with its reason, and the locked list that is open stays as it was.
TEST_F(EResourcesFileTest, AFileChangedInOneByteIsRefusedAndTheLockedListStays)
{
    osg::ref_ptr<EResourcesList> written = sample();
    written->setLock(true);
    editor->setMasterList(written.get(), true);
    script.answerFile(file("locked.ere"));
    editor->exportResources();
    const std::string good = fixtures::readFile(file("locked.ere"));
    ASSERT_NE(good.find("Lock TRUE"), std::string::npos) << good;
    const auto changed = [&](const std::string& around, std::size_t offset, char byte) {
        return fixtures::withByteChanged(good, around, offset, byte);
    };
    const std::string mismatch = "the text of the file does not match the classes it names";
    const std::string unknownClass = "the file asks for a class or a library that is not read";
    const struct
    {
        const char* name;
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"newline after the list's id", changed("UniqueID 1 \n", 11, '\xf5'), mismatch},
        {"a number", changed("LocalRange 42.5", 12, '\xf5'), mismatch},
        {"a count", changed("EResources 2 {", 11, '1'), mismatch},
        {"a bracket", changed("EResources 2 {", 13, '\xf5'), mismatch},
        {"a class name", changed("::EResourcesNode", 15, 'f'), unknownClass},
        {"the lock", changed("Lock TRUE", 8, 'F'), mismatch},
        {"a word after the list", good + "}\n", "the text of the file goes on after its scene"},
    };
    osg::ref_ptr<EResourcesList> before = sample();
    before->setLock(true);
    editor->setMasterList(before.get(), true);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        fixtures::writeBytes(file("changed.ere"), c.bytes);
        script.clear();
        EXPECT_FALSE(editor->loadResourceFile(file("changed.ere")));
        EXPECT_EQ(script.texts("message"), std::vector<std::string>{"Error loading embedded resources: " +
                                                                    file("changed.ere") + "\n" + c.reason});
        EXPECT_EQ(editor->getMasterList(), before.get());
        EXPECT_EQ(before->size(), 2u);
        EXPECT_TRUE(before->getLock());
    }
    // The file as it was written still reads whole.
    script.clear();
    EXPECT_TRUE(editor->loadResourceFile(file("locked.ere")));
    EXPECT_EQ(editor->getMasterList()->size(), 2u);
    EXPECT_TRUE(editor->getMasterList()->getLock());
}
