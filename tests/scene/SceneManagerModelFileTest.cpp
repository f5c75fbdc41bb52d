/*
 * Tests how the scene controller reads and writes model files, starting from a built scene with no
 * model and a dialog script that records every message, progress text and question and supplies
 * queued answers. Loading puts a new model root in place of the old one and records its path;
 * files that cannot be read produce one message and keep the open model. Adding, opening and
 * exporting go through the script's file answers; exports ask before replacing a file and ask for
 * export options when writing the program's own format. Saving is checked against failing folders,
 * the ".ive" format, paged tiles whose paths must stay relative, and particle-system state; the
 * last test checks that the first frames after a load are drawn from the home view.
 */
#include "SceneManagerFixture.h"
#include "scene/SceneManager.h"

#include "common/DialogScript.h"
#include "loading/ModelFileReader.h"
#include "narratives/Narrative.h"
#include "support/FailingFolder.h"
#include "support/NotifyCapture.h"
#include "support/SceneFixtures.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <osg/BlendFunc>
#include <osg/Geode>
#include <osg/NodeVisitor>
#include <osg/PagedLOD>
#include <osgDB/ReadFile>
#include <osgDB/WriteFile>
#include <osgParticle/ParticleSystem>
#include <osgGA/KeySwitchMatrixManipulator>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <sys/stat.h>

namespace
{
// The message names the file on its first line and says why on its second.
void expectLoadError(const std::string& message, const std::string& path)
{
    // A load error has at least two lines: the headline with the path, then a reason.
    const std::string::size_type newline = message.find('\n');
    ASSERT_NE(newline, std::string::npos) << message;
    EXPECT_EQ(message.substr(0, newline), "Error loading file: " + path);
    // Something must follow the newline, so the reason is not empty.
    EXPECT_GT(message.size(), newline + 1) << message;
}

// A scene controller with its scene built and no model, as after a start without arguments.
class SceneManagerModelFileTest : public SceneManagerFixture
{
protected:
    // "models" names the temporary folder this fixture writes into.
    SceneManagerModelFileTest() : SceneManagerFixture("models") {}

    // Writes a box group named "good" and loads it, giving the tests an open model to compare
    // against.
    void loadGood()
    {
        const std::string path = file("good.osgt");
        ASSERT_TRUE(fixtures::writeModel(*fixtures::boxGroup("good"), path));
        manager.loadModel(path);
        ASSERT_TRUE(manager.isModelLoaded());
    }
};
}

// The loaded root must be a new node named after the file's root, recorded as the current path,
// stand as the scene root's last child, and the old root must be gone.
TEST_F(SceneManagerModelFileTest, LoadReplacesTheModelRootInPlaceAndRecordsThePath)
{
    osg::Node* before = manager.getModelRoot();
    const std::string path = file("good.peram");
    ASSERT_TRUE(fixtures::writePeram(*fixtures::boxGroup("good"), path));
    manager.loadModel(path);

    EXPECT_EQ(script.unexpected(), 0);
    EXPECT_TRUE(script.texts("message").empty());
    // One progress text is shown during the load, and no message.
    EXPECT_EQ(script.texts("progress"), (std::vector<std::string>{"Loading file. Please wait."}));
    ASSERT_TRUE(manager.isModelLoaded());
    EXPECT_NE(manager.getModelRoot(), before);
    EXPECT_EQ(manager.getModelRoot()->getName(), "good");
    EXPECT_EQ(manager.getCurrentModelPath(), path);
    osg::Group* sceneRoot = manager.getSceneRoot();
    ASSERT_NE(sceneRoot, nullptr);
    EXPECT_EQ(sceneRoot->getChildIndex(manager.getModelRoot()), sceneRoot->getNumChildren() - 1);
    // getChildIndex returns getNumChildren when the node is not a child, so this shows the old
    // root was removed.
    EXPECT_EQ(sceneRoot->getChildIndex(before), sceneRoot->getNumChildren());
}

// A file whose root is a geode gets a plain Group put above it; className must be exactly "Group",
// not a subclass.
TEST_F(SceneManagerModelFileTest, ARootThatIsNotAPlainGroupIsWrapped)
{
    const std::string path = file("geode.osgt");
    ASSERT_TRUE(fixtures::writeModel(*fixtures::box(osg::Vec3(), 1.0f, "lonely"), path));
    manager.loadModel(path);
    ASSERT_TRUE(manager.isModelLoaded());
    osg::Group* root = manager.getModelRoot()->asGroup();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->className(), "Group");
    // The geode comes first; the program's own records follow it.
    ASSERT_GE(root->getNumChildren(), 1u);
    EXPECT_EQ(root->getChild(0)->getName(), "lonely");
}

// One bad input for the parameterised test below.
struct BadFile
{
    const char* name;
    const char* bytes; // null: the file does not exist
    // Only the "Error opening file " prefix is checked literally; every other value means the
    // two-line load error.
    const char* message;
};

class BadModelFileTest : public SceneManagerModelFileTest, public testing::WithParamInterface<BadFile>
{};

// A failed load shows exactly one message and leaves both the open root and the current path as
// they were.
TEST_P(BadModelFileTest, ShowsItsMessageAndKeepsTheOpenModel)
{
    loadGood();
    // The ref_ptr keeps the old root alive, so the pointer comparison below cannot be fooled by a
    // reused address.
    osg::ref_ptr<osg::Node> open = manager.getModelRoot();
    const std::string openPath = manager.getCurrentModelPath();
    // Clears what loadGood recorded, so only messages from the bad load are counted.
    script.clear();

    const BadFile& bad = GetParam();
    const std::string path = file(bad.name);
    // A null byte string leaves the file absent; "" writes an empty file.
    if (bad.bytes) fixtures::writeBytes(path, bad.bytes);
    manager.loadModel(path);

    const std::vector<std::string> messages = script.texts("message");
    ASSERT_EQ(messages.size(), 1u);
    // A missing ".peram" fails when opening, with a "for read." line; the other inputs fail inside
    // the loader.
    if (std::string(bad.message) == "Error opening file ")
        EXPECT_EQ(messages[0], bad.message + path + " for read.");
    else
        expectLoadError(messages[0], path);
    EXPECT_EQ(manager.getModelRoot(), open.get());
    EXPECT_EQ(manager.getCurrentModelPath(), openPath);
}

// Test names may hold only letters, digits and underscores, so the generator replaces everything
// else, e.g. "missing.peram" becomes "missing_peram".
INSTANTIATE_TEST_SUITE_P(Files, BadModelFileTest,
                         testing::Values(BadFile{"missing.peram", nullptr, "Error opening file "},
                                         BadFile{"missing.osgt", nullptr, "Error loading file: "},
                                         BadFile{"empty.peram", "", "Error loading file: "},
                                         BadFile{"noise.peram", "\x13\x7f\x00\x42garbage that is no stream\xff\xfe",
                                                 "Error loading file: "},
                                         BadFile{"model.unknownformat", "solid nothing", "Error loading file: "}),
                         [](const testing::TestParamInfo<BadFile>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// A ".peram" cut to half its length must be refused with a load error, and the open model kept.
TEST_F(SceneManagerModelFileTest, ATruncatedPeramFileIsRefused)
{
    loadGood();
    osg::ref_ptr<osg::Node> open = manager.getModelRoot();
    const std::string whole = file("whole.peram");
    ASSERT_TRUE(fixtures::writePeram(*fixtures::boxGroup("whole"), whole));
    const std::string bytes = fixtures::readFile(whole);
    const std::string cut = file("cut.peram");
    // For example, a 1000-byte file keeps its first 500 bytes.
    fixtures::writeBytes(cut, bytes.substr(0, bytes.size() / 2));
    script.clear();
    manager.loadModel(cut);
    const std::vector<std::string> messages = script.texts("message");
    ASSERT_EQ(messages.size(), 1u);
    expectLoadError(messages[0], cut);
    EXPECT_EQ(manager.getModelRoot(), open.get());
}

// Without a model, adding only shows a message; with one, the chosen file becomes one more child
// at the end of the root, the current path stays, and a cancelled chooser adds nothing.
TEST_F(SceneManagerModelFileTest, AddNeedsALoadedModelAndThenAppendsAChild)
{
    manager.addModel();
    EXPECT_EQ(script.texts("message"), (std::vector<std::string>{"Please Load a file first \n"}));

    loadGood();
    const std::string added = file("added.osgt");
    ASSERT_TRUE(fixtures::writeModel(*fixtures::boxGroup("added"), added));
    const std::string path = manager.getCurrentModelPath();
    const unsigned int before = manager.getModelRoot()->asGroup()->getNumChildren();
    script.clear();
    script.answerFile(added);
    manager.addModel();
    EXPECT_EQ(script.unexpected(), 0);
    ASSERT_EQ(manager.getModelRoot()->asGroup()->getNumChildren(), before + 1);
    EXPECT_EQ(manager.getModelRoot()->asGroup()->getChild(before)->getName(), "added");
    EXPECT_EQ(manager.getCurrentModelPath(), path);

    // A false answer to the file chooser acts as Cancel.
    script.answer(false); // Cancel
    manager.addModel();
    EXPECT_EQ(manager.getModelRoot()->asGroup()->getNumChildren(), before + 1);
}

// A cancelled chooser loads nothing; the chooser is asked exactly once, with this filter text
// listing the readable formats.
TEST_F(SceneManagerModelFileTest, OpenReadsTheChosenFileAndCancelDoesNothing)
{
    script.answer(false);
    manager.openModel();
    EXPECT_FALSE(manager.isModelLoaded());
    ASSERT_EQ(script.questions().size(), 1u);
    EXPECT_EQ(script.questions()[0].text,
              "(*.peram; *.flt;*.ive;*.osg;*.osgb;*.osgt;*.dae)|*.peram;*.flt;*.ive;*.osg;*.osgb;*.osgt;*.dae|"
              "All files (*.*)|*.*");

    const std::string path = file("chosen.osgt");
    ASSERT_TRUE(fixtures::writeModel(*fixtures::boxGroup("chosen"), path));
    script.answerFile(path);
    manager.openModel();
    EXPECT_TRUE(manager.isModelLoaded());
    EXPECT_EQ(manager.getModelRoot()->getName(), "chosen");
}

// An export name without an extension gets ".peram" and is written as a binary stream; the open
// model's path does not change.
TEST_F(SceneManagerModelFileTest, ExportWithoutExtensionWritesTheBinaryStreamAndKeepsTheOpenPath)
{
    loadGood();
    const std::string opened = manager.getCurrentModelPath();
    script.clear();
    script.answerFile(file("exported"));
    script.answer(true); // the export options of the program's own format
    manager.exportModel();
    EXPECT_EQ(script.unexpected(), 0);
    EXPECT_TRUE(script.texts("message").empty());
    EXPECT_EQ(script.texts("progress"),
              (std::vector<std::string>{"Reading external references. Please wait.", "Saving file. Please wait."}));

    const std::string written = file("exported.peram");
    EXPECT_EQ(manager.getCurrentModelPath(), opened);
    // "#Ascii" is the header of the library's text stream; its absence shows the binary form was
    // written.
    EXPECT_EQ(fixtures::readFile(written).find("#Ascii"), std::string::npos);
    manager.loadModel(written);
    EXPECT_TRUE(script.texts("message").empty());
    EXPECT_EQ(manager.getModelRoot()->getName(), "good");
    EXPECT_EQ(manager.getCurrentModelPath(), written);
}

// A "no" to the replace question returns to the chooser, which the second "no" cancels: two file
// questions, no progress, and the old bytes untouched. A "yes" then replaces the file with a model
// that loads back.
TEST_F(SceneManagerModelFileTest, ExportOverAnExistingFileAsksFirstAndNoLeavesTheFileAsItWas)
{
    loadGood();
    const std::string existing = file("existing.peram");
    {
        std::ofstream out(existing.c_str(), std::ios::binary);
        out << "the old file";
    }
    // The replace question names the full path of the file after ".peram" is added.
    const std::string question = "The file " + existing + " already exists. Do you want to replace it?";
    // No goes back to the chooser, which is then cancelled.
    script.clear();
    script.answerFile(file("existing"));
    script.answer(false);
    script.answer(false);
    manager.exportModel();
    EXPECT_EQ(script.unexpected(), 0);
    EXPECT_EQ(script.texts("message"), std::vector<std::string>{question});
    EXPECT_EQ(script.texts("file").size(), 2u);
    EXPECT_TRUE(script.texts("progress").empty());
    EXPECT_EQ(fixtures::readFile(existing), "the old file");

    script.clear();
    script.answerFile(file("existing"));
    script.answer(true);
    script.answer(true); // the export options of the program's own format
    manager.exportModel();
    EXPECT_EQ(script.unexpected(), 0);
    EXPECT_EQ(script.texts("message"), std::vector<std::string>{question});
    EXPECT_NE(fixtures::readFile(existing), "the old file");
    manager.loadModel(existing);
    EXPECT_EQ(manager.getModelRoot()->getName(), "good");
}

// The extension is matched without regard to case, so ".PERAM" gets the program's binary format,
// while ".osgt" goes to the library's plug-in and is written as text; neither save changes the
// current path.
TEST_F(SceneManagerModelFileTest, ExportKeepsTheCurrentPathOfTheOpenedModel)
{
    loadGood();
    const std::string opened = manager.getCurrentModelPath();
    script.answer(true); // the export options of the program's own format
    manager.saveModel(file("copy.PERAM"));
    manager.saveModel(file("copy.osgt"));
    EXPECT_EQ(manager.getCurrentModelPath(), opened);
    EXPECT_TRUE(script.texts("message").empty());
    // Capitals still mean the program's own format; ".osgt" goes through the plug-ins.
    EXPECT_NE(fixtures::readFile(file("copy.osgt")).find("#Ascii"), std::string::npos);
    EXPECT_EQ(fixtures::readFile(file("copy.PERAM")).find("#Ascii"), std::string::npos);
    osg::ref_ptr<osg::Node> ascii = osgDB::readRefNodeFile(file("copy.osgt"));
    ASSERT_TRUE(ascii.valid());
    EXPECT_EQ(ascii->getName(), "good");
}

// Each failing-folder kind is tried with three extensions: the dialog and a warning notification
// must carry the same headline and reason, the folder must keep its entries, and a file already
// there must keep its content.
TEST_F(SceneManagerModelFileTest, AFailedSaveSaysWhyAndLeavesThePreviousFileWhole)
{
    loadGood();
    for (const support::FailingFolder::Kind kind : support::FailingFolder::allKinds())
        for (const std::string extension : {"peram", "osgt", "ive"})
        {
            SCOPED_TRACE(std::string(support::FailingFolder::kindName(kind)) + ", ." + extension);
            const std::string name = "model." + extension;
            support::FailingFolder failing(kind, "models-failing", name);
            if (!failing.unavailable().empty())
            {
                std::cout << "not tried: " << support::FailingFolder::kindName(kind) << ": " << failing.unavailable()
                          << std::endl;
                // break leaves only the extension loop, so the next folder kind is still tried.
                break;
            }
            const std::vector<std::string> before = failing.entries();
            const std::string path = failing.path(name);
            // Only a full folder lets the file be opened; the program's own format then asks its
            // export options.
            const bool opens = kind == support::FailingFolder::FULL;
            script.clear();
            if (opens && extension == "peram") script.answer(true);
            support::ScopedNotifyCapture notes(osg::WARN);
            manager.saveModel(path);
            // A ".peram" that could not be opened reports the open failure; every other case
            // reports a save failure.
            const std::string headline = !opens && extension == "peram" ? "Error opening file " + path + " for write."
                                                                        : "Error saving file: " + path;
            const std::string text = headline + "\n" + failing.reason();
            EXPECT_EQ(script.texts("message"), std::vector<std::string>{text});
            // The notification carries the same text plus a trailing newline.
            EXPECT_TRUE(notes.capture->contains(osg::WARN, text + "\n")) << notes.capture->text(osg::WARN);
            // An unchanged listing means no temporary file was left behind.
            EXPECT_EQ(failing.entries(), before);
            if (!before.empty()) { EXPECT_EQ(fixtures::readFile(path), support::FailingFolder::previousContent()); }
        }

    // A format nobody writes: the writer fails after the temporary file was made.
    const std::string previous = file("model.nosuchformat");
    fixtures::writeBytes(previous, "previous content");
    script.clear();
    // With no writer for this extension, the old file must stay as it was.
    manager.saveModel(previous);
    EXPECT_EQ(script.texts("message"),
              (std::vector<std::string>{"Error saving file: " + previous + "\nno writer for \".nosuchformat\" files"}));
    EXPECT_EQ(fixtures::readFile(previous), "previous content");
}

// The ".ive" writer knows only the library's classes: the program's own nodes stay out of the
// file, without a warning for each, and in the open model; a particle system, which that writer
// cannot store, fails the export with that reason.
TEST_F(SceneManagerModelFileTest, AnIveExportHoldsTheModelAloneAndSaysItCannotHoldParticles)
{
    // content counts the box group's own children, before the narrative is added.
    osg::ref_ptr<osg::Group> stored = fixtures::boxGroup("good");
    const unsigned int content = stored->getNumChildren();
    stored->addChild(new Narrative);
    ASSERT_TRUE(fixtures::writePeram(*stored, file("good.peram")));
    manager.loadModel(file("good.peram"));
    ASSERT_TRUE(manager.isModelLoaded());
    osg::Group* root = manager.getModelRoot()->asGroup();
    ASSERT_NE(root, nullptr);
    script.answer(true); // the export options: the resource list and the narratives go in
    // Saving the program's own format first adds its records to the live root, so the root now
    // holds the content plus at least three more children.
    manager.saveModel(file("with-records.peram"));
    std::vector<osg::Node*> children;
    for (unsigned int i = 0; i < root->getNumChildren(); ++i) children.push_back(root->getChild(i));
    ASSERT_GT(children.size(), content + 2) << "the branding canvas, the model information and the narrative";

    {
        support::ScopedNotifyCapture notes(osg::WARN);
        // The ".ive" save must succeed without a message and without an "Unknown node" warning for
        // the program's own nodes.
        manager.saveModel(file("model.ive"));
        EXPECT_TRUE(script.texts("message").empty()) << script.texts("message")[0];
        EXPECT_FALSE(notes.capture->contains(osg::WARN, "Unknown node")) << notes.capture->text(osg::WARN);
    }
    std::vector<osg::Node*> after;
    for (unsigned int i = 0; i < root->getNumChildren(); ++i) after.push_back(root->getChild(i));
    // The same child pointers in the same order: the program's nodes were not removed from the
    // open model.
    EXPECT_EQ(after, children);
    const ModelFileReader::Result back = ModelFileReader::read(file("model.ive"));
    ASSERT_EQ(back.status, ModelFileReader::READ_OK) << back.detail;
    ASSERT_NE(back.node->asGroup(), nullptr);
    // The file read back holds only the model's own children.
    EXPECT_EQ(back.node->asGroup()->getNumChildren(), content);

    osg::ref_ptr<osg::Geode> sparks = new osg::Geode;
    sparks->addDrawable(new osgParticle::ParticleSystem);
    root->addChild(sparks.get());
    // The bytes of the good ".ive" are kept to show that the failed save below leaves them
    // unchanged.
    const std::string ive = fixtures::readFile(file("model.ive"));
    script.clear();
    manager.saveModel(file("model.ive"));
    EXPECT_EQ(script.texts("message"), std::vector<std::string>{"Error saving file: " + file("model.ive") +
                                                                "\nthe \".ive\" format cannot hold particle systems"});
    EXPECT_EQ(fixtures::readFile(file("model.ive")), ive);
    // The library's stream formats hold both.
    script.clear();
    // The ".osgb" stream format writes the same model, particles included, without a message.
    manager.saveModel(file("model.osgb"));
    EXPECT_TRUE(script.texts("message").empty());
}

// With no model, saving writes the empty root after the export-options answer and shows no
// message.
TEST_F(SceneManagerModelFileTest, ExportingTheEmptyRootWithoutAModelWritesIt)
{
    const std::string path = file("empty.peram");
    script.answer(true);
    manager.saveModel(path);
    EXPECT_TRUE(script.texts("message").empty());
    EXPECT_GT(fixtures::readFile(path).size(), 0u);
}

namespace
{
// Collects every PagedLOD under root in depth-first order; traverse keeps looking below each one,
// so nested paged nodes are found too.
std::vector<osg::PagedLOD*> pagedNodes(osg::Node& root)
{
    struct Walk : osg::NodeVisitor
    {
        Walk() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}
        void apply(osg::PagedLOD& node) override
        {
            found.push_back(&node);
            traverse(node);
        }
        std::vector<osg::PagedLOD*> found;
    } walk;
    root.accept(walk);
    return walk.found;
}
}

// Paged tiles beside the ".peram" and in a folder below it are stored relative to it: the folder of
// the model and its tiles, moved elsewhere, opens with every tile found where it now lies; tiles
// elsewhere keep the one folder where they are.
TEST_F(SceneManagerModelFileTest, PagedTilesBesideOrBelowTheFileAreStoredRelativeToIt)
{
    // city holds the model and a tile, city/tiles a tile in a subfolder, and elsewhere a tile
    // outside the model's folder.
    const std::string city = file("city"), elsewhere = file("elsewhere");
    ASSERT_EQ(::mkdir(city.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((city + "/tiles").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(elsewhere.c_str(), 0755), 0);
    ASSERT_TRUE(fixtures::writeModel(*fixtures::boxGroup("near"), city + "/near.osgt"));
    ASSERT_TRUE(fixtures::writeModel(*fixtures::boxGroup("far"), city + "/tiles/far.osgt"));
    ASSERT_TRUE(fixtures::writeModel(*fixtures::boxGroup("shared"), elsewhere + "/shared.osgt"));

    osg::ref_ptr<osg::Group> model = new osg::Group;
    // The first tile has an empty database path, the second names city/tiles, the third names the
    // outside folder.
    const std::vector<std::pair<std::string, std::string>> tiles = {
        {"", "near.osgt"}, {city + "/tiles", "far.osgt"}, {elsewhere, "shared.osgt"}};
    for (const auto& tile : tiles)
    {
        osg::ref_ptr<osg::PagedLOD> paged = new osg::PagedLOD;
        paged->setDatabasePath(tile.first);
        paged->setFileName(0, tile.second);
        paged->setRange(0, 0.f, 1e6f);
        model->addChild(paged.get());
    }
    ASSERT_TRUE(fixtures::writeModel(*model, city + "/model.osgt"));
    manager.loadModel(city + "/model.osgt");
    ASSERT_TRUE(manager.isModelLoaded()) << script.texts("message").size();
    script.answer(true); // the export options of the program's own format
    manager.saveModel(city + "/model.peram");
    EXPECT_TRUE(script.texts("message").empty());
    // The saved ".peram" must not contain city's absolute path.
    EXPECT_EQ(fixtures::readFile(city + "/model.peram").find(city), std::string::npos)
        << "the author's folder is stored";

    // The live model still names its tiles' folders as they are.
    for (osg::PagedLOD* paged : pagedNodes(*manager.getModelRoot()))
        EXPECT_TRUE(ModelFileReader::canOpen(paged->getDatabasePath() + paged->getFileName(0)))
            << paged->getFileName(0);

    const std::string moved = file("moved");
    // Moving the whole folder checks that the stored paths are resolved from the file's new place.
    ASSERT_EQ(std::rename(city.c_str(), moved.c_str()), 0);
    manager.loadModel(moved + "/model.peram");
    ASSERT_EQ(manager.getCurrentModelPath(), moved + "/model.peram");
    const std::vector<osg::PagedLOD*> reopened = pagedNodes(*manager.getModelRoot());
    ASSERT_EQ(reopened.size(), tiles.size());
    for (osg::PagedLOD* paged : reopened)
    {
        SCOPED_TRACE(paged->getFileName(0));
        const std::string tile = paged->getDatabasePath() + paged->getFileName(0);
        EXPECT_EQ(ModelFileReader::read(tile).status, ModelFileReader::READ_OK) << tile;
    }
    // Tiles beside or below the file follow it to its new folder, with a trailing slash; the
    // outside tile keeps its absolute folder.
    EXPECT_EQ(reopened[0]->getDatabasePath(), moved + "/");
    EXPECT_EQ(reopened[1]->getDatabasePath(), moved + "/tiles/");
    EXPECT_EQ(reopened[2]->getDatabasePath(), elsewhere + "/");
}

// The library's stream keeps no state of a particle system: the program's own file keeps it, and the
// open model stays as it was.
TEST_F(SceneManagerModelFileTest, TheProgramsOwnFileKeepsAParticleSystemsState)
{
    // A particle system with a blend function and lighting off, written first through the
    // library's ".osg" writer.
    osg::ref_ptr<osg::Group> root = new osg::Group;
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    osg::ref_ptr<osgParticle::ParticleSystem> system = new osgParticle::ParticleSystem;
    system->getOrCreateStateSet()->setAttributeAndModes(new osg::BlendFunc(GL_SRC_ALPHA, GL_ONE));
    system->getOrCreateStateSet()->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
    geode->addDrawable(system.get());
    root->addChild(geode.get());
    ASSERT_TRUE(osgDB::writeNodeFile(*root, file("sparks.osg")));
    manager.loadModel(file("sparks.osg"));
    ASSERT_TRUE(manager.isModelLoaded());
    script.answer(true); // the export options of the program's own format
    manager.saveModel(file("sparks.peram"));
    EXPECT_TRUE(script.texts("message").empty());
    // After the ".peram" save the live model still holds its one particle system.
    ASSERT_EQ(fixtures::countNodes(*manager.getModelRoot(), "ParticleSystem"), 1u);

    manager.loadModel(file("sparks.peram"));
    EXPECT_TRUE(script.texts("message").empty());
    struct Find : osg::NodeVisitor
    {
        Find() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}
        void apply(osg::Drawable& drawable) override
        {
            if (auto* found = dynamic_cast<osgParticle::ParticleSystem*>(&drawable)) systems.push_back(found);
        }
        std::vector<osgParticle::ParticleSystem*> systems;
    } find;
    manager.getModelRoot()->accept(find);
    ASSERT_EQ(find.systems.size(), 1u);
    const osg::StateSet* state = find.systems[0]->getStateSet();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->getMode(GL_LIGHTING), osg::StateAttribute::OFF);
    EXPECT_TRUE(state->getAttribute(osg::StateAttribute::BLENDFUNC));
    // After the reload the state set is back, and no user data container is left on the system.
    EXPECT_FALSE(find.systems[0]->getUserDataContainer());
}

// Across three frames, two of which report a window size (800, then 799 high), the eye taken from
// the navigation matrix after each frame's events must equal the home position.
TEST_F(SceneManagerModelFileTest, TheFirstFramesAfterALoadAreDrawnFromTheHomeView)
{
    loadGood();
    osgViewer::Viewer& viewer = *manager.viewer;
    osgGA::KeySwitchMatrixManipulator* keySwitch =
        dynamic_cast<osgGA::KeySwitchMatrixManipulator*>(viewer.getCameraManipulator());
    ASSERT_NE(keySwitch, nullptr);
    osg::Vec3d homeEye, homeCentre, homeUp;
    keySwitch->getCurrentMatrixManipulator()->getHomePosition(homeEye, homeCentre, homeUp);
    ASSERT_GT(homeEye.length(), 1.0) << "the home of the box lies away from its centre";

    // As at start: the window reports its size before the first frame and again once the frame
    // has taken its final size. Each frame's camera takes the navigation's matrix after the
    // frame's events.
    for (int frame = 0; frame < 3; ++frame)
    {
        SCOPED_TRACE("frame " + std::to_string(frame));
        if (frame < 2) viewer.getEventQueue()->windowResize(0, 0, 1280, 800 - frame);
        viewer.advance(1.0 + 2.0 * frame);
        viewer.eventTraversal();
        // The eye is the translation of the inverse view matrix.
        const osg::Vec3d eye = osg::Matrixd::inverse(keySwitch->getInverseMatrix()).getTrans();
        EXPECT_NEAR((eye - homeEye).length(), 0.0, 1e-6)
            << "the picture is drawn from " << eye.x() << ", " << eye.y() << ", " << eye.z();
    }
}
