// The narrative list against model roots and ".nar" files, through the dialog seam.

#include "common/DialogScript.h"
#include "common/StreamWriting.h"
#include "narratives/NarrativeListEditor.h"
#include "narratives/NarrativeManager.h"
#include "narratives/NarrativePlayer.h"
#include "overlays/PRMulti.h"
#include "widgets/Label.h"
#include "support/SceneFixtures.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <osg/Group>
#include <osgViewer/View>

#include <cstring>
#include <sstream>
#include <sys/stat.h>

namespace
{
// A named narrative whose nodes each go in after the one before.
osg::ref_ptr<Narrative> titled(const std::string& title, unsigned int nodes = 1)
{
    osg::ref_ptr<Narrative> narrative = new Narrative;
    narrative->setName(title);
    for (unsigned int i = 0; i < nodes; ++i)
        narrative->insertNode(static_cast<int>(i) - 1, new NarrativeNode(true), new NarrativeTransition);
    return narrative;
}

std::string narrativeBytes(const osg::Node& node)
{
    std::ostringstream out(std::ios::binary);
    // The expectation inside the helper marks the calling test as failed if the write fails.
    EXPECT_TRUE(writeNodeStream(node, out, false));
    return out.str();
}

class NarrativeManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        _view = new osgViewer::View;
        _manager.init(_view.get());
        _dir = testpaths::makeTempDir("narratives");
    }

    NarrativeList& list() { return _manager.listEditor->getList(); }

    /** How many cards of the list bar say "LOCK". */
    int lockMarks()
    {
        int marks = 0;
        for (osgNewWidget::Widget* widget : _manager.listEditor->getStrip()->getStrip()->getWidgets())
            if (auto* label = dynamic_cast<osgNewWidget::Label*>(widget)) marks += label->getText() == "LOCK";
        return marks;
    }

    std::vector<std::string> titles()
    {
        std::vector<std::string> result;
        for (const auto& entry : list().getEntries()) result.push_back(entry->getNarrative()->getTitle());
        return result;
    }

    // Reads a file through the manager with a dialog script that absorbs its messages; a refused
    // file leaves the reference's narrative null.
    osg::ref_ptr<Narrative> readFile(const std::string& path)
    {
        osg::ref_ptr<NarrativeReference> reference = new NarrativeReference(path, nullptr);
        DialogScript quiet;
        _manager.loadNarrativeFile(reference.get());
        return reference->getNarrative();
    }

    osg::ref_ptr<osgViewer::View> _view;
    NarrativeManager _manager;
    std::string _dir;
};
} // namespace

TEST_F(NarrativeManagerTest, ModelRootsKeepListedNarrativesOnceLockedAndInOrder)
{
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(titled("A").get());
    root->addChild(fixtures::box(osg::Vec3(), 1.f).get());
    root->addChild(titled("B").get());
    // Only Narrative children are listed, in model order, and the box is skipped; the last one
    // listed, "B" at index 1, becomes current.
    _manager.loadFromModel(root.get());
    EXPECT_EQ(titles(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(list().getCurrentIndex(), 1);

    _manager.listEditor->addReference(new NarrativeReference("", titled("C").get()));
    EXPECT_EQ(lockMarks(), 0);
    // Storing locks every listed narrative, "C" too, and rebuilds the cards at once.
    _manager.storeInModel(root.get());
    // The cards show the lock at once, not after whatever rebuilds them next.
    EXPECT_EQ(lockMarks(), 3);
    _manager.storeInModel(root.get());
    // A second store adds no copies: the model still holds 3 narratives.
    EXPECT_EQ(fixtures::countNodes(*root, "Narrative"), 3u);
    for (const auto& entry : list().getEntries()) EXPECT_TRUE(entry->getNarrative()->getLock());

    list().removeAt(0);
    _manager.storeInModel(root.get());
    // With "A" removed from the list, the store takes it out of the model, leaving the box, "B"
    // and "C".
    ASSERT_EQ(root->getNumChildren(), 3u);
    _manager.loadFromModel(root.get());
    EXPECT_EQ(titles(), (std::vector<std::string>{"B", "C"}));

    osg::ref_ptr<osg::Group> added = new osg::Group;
    added->addChild(titled("D").get());
    // Appending keeps the list and adds the new model's narratives after it.
    _manager.appendFromModel(added.get());
    EXPECT_EQ(titles(), (std::vector<std::string>{"B", "C", "D"}));

    // A model with no narratives empties the list, and no entry is current.
    _manager.loadFromModel(new osg::Group);
    EXPECT_TRUE(list().getEntries().empty());
    EXPECT_EQ(list().getCurrentIndex(), -1);
}

TEST_F(NarrativeManagerTest, LoadingAModelStopsPlaybackAndForgetsTheNarrative)
{
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(titled("A", 2).get());
    _manager.loadFromModel(root.get());
    _manager.openInEditor(list().getCurrent());
    _manager.play();
    ASSERT_TRUE(_manager.isPlaying());
    // Reloading the same model stops playback and clears the player's narrative, so a later play
    // does nothing.
    _manager.loadFromModel(root.get());
    EXPECT_FALSE(_manager.isPlaying());
    EXPECT_EQ(_manager.player->getNarrative(), nullptr);
    _manager.play();
    EXPECT_FALSE(_manager.isPlaying());
}

TEST_F(NarrativeManagerTest, ExportAsksForTheLockAndNamesTheFile)
{
    struct Case
    {
        const char* name;
        const char* chosen;
        const char* written;
        bool lockedBefore;
        bool answerYes;
        bool lockedAfter;
    };
    // A chosen name gets ".nar" only when it has no extension of its own ("tour" becomes
    // "tour.nar", "locked.bin" stays). An unlocked narrative is asked about the lock; a locked one
    // is not.
    const Case cases[] = {
        {"No", "tour", "tour.nar", false, false, false},
        {"Yes", "yes.nar", "yes.nar", false, true, true},
        {"locked, no question", "locked.bin", "locked.bin", true, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        list().clear();
        osg::ref_ptr<Narrative> narrative = titled(std::string("Tour ") + c.name, 2);
        narrative->setLock(c.lockedBefore);
        _manager.listEditor->addReference(new NarrativeReference("", narrative.get()));

        DialogScript script;
        script.answerFile(_dir + "/" + c.chosen);
        if (!c.lockedBefore) script.answer(c.answerYes);
        _manager.exportNarrative();
        EXPECT_EQ(script.unexpected(), 0);
        EXPECT_EQ(script.pending(), 0u);
        // The lock question is counted as a form, not a message.
        EXPECT_EQ(script.texts("form").size(), c.lockedBefore ? 0u : 1u);
        EXPECT_TRUE(script.texts("message").empty());
        EXPECT_EQ(narrative->getLock(), c.lockedAfter);
        // Exporting does not tie the list entry to the file written.
        EXPECT_EQ(list().getCurrent()->getFilename(), "");

        const std::string bytes = fixtures::readFile(_dir + "/" + c.written);
        ASSERT_GE(bytes.size(), 8u);
        const unsigned int header[2] = {0x6C910EA1u, 0x1AFB4545u};
        // The file must start with these two 32-bit words, compared byte for byte in the machine's
        // own order.
        EXPECT_EQ(std::memcmp(bytes.data(), header, 8), 0);
        osg::ref_ptr<Narrative> back = readFile(_dir + "/" + c.written);
        ASSERT_TRUE(back.valid());
        EXPECT_EQ(back->getTitle(), narrative->getTitle());
        EXPECT_EQ(back->getLock(), c.lockedAfter);
    }
}

TEST_F(NarrativeManagerTest, ExportWithoutEntryOrFolderIsReported)
{
    {
        DialogScript script;
        // With no entry selected, export shows only this message and no file chooser.
        _manager.exportNarrative();
        EXPECT_EQ(script.texts("message"),
                  (std::vector<std::string>{"Please select a narrative from the narrative list first."}));
        EXPECT_TRUE(script.texts("file").empty());
    }
    _manager.listEditor->addReference(new NarrativeReference("", titled("T").get()));
    {
        DialogScript script;
        // The folder does not exist, so the single message names the path and the reason on a
        // second line.
        script.answerFile(_dir + "/missing/folder/t.nar");
        script.answer(false);
        script.answer(true);
        _manager.exportNarrative();
        EXPECT_EQ(script.texts("message"),
                  (std::vector<std::string>{"Error opening file " + _dir +
                                            "/missing/folder/t.nar for write.\nthe folder does not exist"}));
    }
    {
        DialogScript script;
        // With no file answered, the false answer ends the export before any lock form.
        script.answer(false);
        _manager.exportNarrative();
        EXPECT_TRUE(script.texts("form").empty());
    }
}

TEST_F(NarrativeManagerTest, ImportAppendsIndependentEntriesAndReadsTheChosenName)
{
    // A name with no extension is read as chosen; two imports of one file give two entries holding
    // different narrative objects, each recording the path, the last one current.
    fixtures::writeBytes(_dir + "/tour", narrativeBytes(*titled("Tour A", 2)));
    for (int i = 0; i < 2; ++i)
    {
        DialogScript script;
        script.answerFile(_dir + "/tour");
        _manager.importNarrative();
        EXPECT_TRUE(script.texts("message").empty()) << script.texts("message")[0];
    }
    ASSERT_EQ(list().size(), 2);
    EXPECT_EQ(list().getCurrentIndex(), 1);
    EXPECT_NE(list().at(0)->getNarrative(), list().at(1)->getNarrative());
    EXPECT_EQ(list().at(1)->getNarrative()->getTitle(), "Tour A");
    EXPECT_EQ(list().at(1)->getFilename(), _dir + "/tour");

    DialogScript script;
    // Cancelling the file chooser adds nothing.
    script.answer(false);
    _manager.importNarrative();
    EXPECT_EQ(list().size(), 2);
}

TEST_F(NarrativeManagerTest, DamagedFilesAreRefusedWithTheirMessage)
{
    const std::string good = narrativeBytes(*titled("Tour", 3));
    std::string hugeCount = good;
    // Writes 4000000000 over the four bytes that sit 16 before the first "::NarrativeNode" in the
    // stream.
    const std::size_t countAt = hugeCount.find("::NarrativeNode") - 16;
    const unsigned int count = 4000000000u;
    std::memcpy(&hugeCount[countAt], &count, 4);
    std::string random;
    // 4096 bytes computed from i alone, so every run feeds the reader the same bytes.
    for (int i = 0; i < 4096; ++i) random += static_cast<char>((i * 2654435761u) >> 13);
    osg::ref_ptr<osg::Group> model = new osg::Group;
    model->addChild(fixtures::box(osg::Vec3(), 1.f).get());

    struct Case
    {
        const char* name;
        std::string bytes;
    };
    // Each damaged file must give exactly one message, the path on its first line and a reason
    // after it, and leave the "Kept" entry alone; only the model file's reason is checked word for
    // word.
    const Case cases[] = {
        {"empty", ""},        {"truncated", good.substr(0, good.size() / 2)},
        {"random", random},   {"model", narrativeBytes(*model)},
        {"count", hugeCount},
    };
    _manager.listEditor->addReference(new NarrativeReference("", titled("Kept").get()));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = _dir + "/" + c.name + ".nar";
        fixtures::writeBytes(path, c.bytes);
        DialogScript script;
        script.answerFile(path);
        _manager.importNarrative();
        // The file on the first line, why on the second, as for a model.
        const std::vector<std::string> messages = script.texts("message");
        ASSERT_EQ(messages.size(), 1u);
        const std::string::size_type newline = messages[0].find('\n');
        ASSERT_NE(newline, std::string::npos) << messages[0];
        EXPECT_EQ(messages[0].substr(0, newline), "Error loading narrative: " + path);
        EXPECT_GT(messages[0].size(), newline + 1) << messages[0];
        if (std::string(c.name) == "model") EXPECT_EQ(messages[0].substr(newline + 1), "the file holds no narrative");
        EXPECT_EQ(titles(), (std::vector<std::string>{"Kept"}));
    }

    DialogScript script;
    script.answerFile(_dir + "/absent.nar");
    _manager.importNarrative();
    // A file that cannot be opened gives one line with no reason after it.
    EXPECT_EQ(script.texts("message"),
              (std::vector<std::string>{"Error opening file " + _dir + "/absent.nar for read."}));
    EXPECT_EQ(list().size(), 1);
}

// One byte of a narrative file changed anywhere, to 0, to 0xF5 or by its lowest bit: the file is
// refused, or it reads back with all its nodes and its lock, unless the byte changed is the lock
// itself (a value changed into another that could have been stored is not damage a reader can see).
TEST_F(NarrativeManagerTest, OneChangedByteNeverUnlocksOrShortensANarrativeSilently)
{
    osg::ref_ptr<Narrative> narrative = titled("Tour", 2);
    const std::string unlocked = narrativeBytes(*narrative);
    narrative->setLock(true);
    const std::string good = narrativeBytes(*narrative);
    ASSERT_EQ(unlocked.size(), good.size());
    std::vector<std::size_t> lockBytes;
    for (std::size_t i = 0; i < good.size(); ++i)
        if (good[i] != unlocked[i]) lockBytes.push_back(i);
    // The locked and unlocked streams differ in exactly one byte, which is taken to be the lock.
    ASSERT_EQ(lockBytes.size(), 1u);

    const std::string path = _dir + "/changed.nar";
    unsigned int refused = 0;
    for (std::size_t at = 0; at < good.size(); ++at)
        for (const char value : {'\0', '\xf5', static_cast<char>(good[at] ^ 1)})
        {
            if (value == good[at]) continue;
            std::string bytes = good;
            bytes[at] = value;
            fixtures::writeBytes(path, bytes);
            osg::ref_ptr<Narrative> back = readFile(path);
            if (!back.valid())
            {
                ++refused;
                continue;
            }
            SCOPED_TRACE("byte " + std::to_string(at) + " made " + std::to_string(static_cast<unsigned char>(value)));
            // A file that reads back must keep both nodes and its lock, unless the byte changed is
            // the lock byte.
            EXPECT_EQ(back->getNumNodes(), 2u);
            EXPECT_TRUE(back->getLock() || at == lockBytes[0]);
        }
    // At least one change must be refused outright.
    EXPECT_GT(refused, 0u);
}
