/*
 * Drives the scene controller's start-up the way the application does: one argument array goes
 * first through setUpViewer and then, only when that returns 0, through initScene, with standard
 * output and error captured around both passes. The tests then check what the passes left behind:
 * the empty model root, the navigation modes and their keys, path files, login entries in the
 * osgDB registry, reports of options nobody read, the projection values, and the order of the
 * stock event handlers. One test also requires that SceneManager::checkArguments, which runs
 * without a display, returns the same status and prints the same text as the two passes.
 */
#include "navigation/BexaKeySwitchMatrixManipulator.h"
#include "common/CaptureService.h"
#include "scene/SceneManager.h"
#include "scene/ScreenshotKeyHandler.h"

#include "common/DialogScript.h"
#include "support/SceneFixtures.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <osgDB/AuthenticationMap>
#include <osgDB/Registry>
#include <osgGA/StateSetManipulator>
#include <osgViewer/ViewerEventHandlers>

#include <fstream>
#include <sstream>

namespace
{
// An argument array the parser may shuffle, as the application hands it over.
struct Arguments
{
    // The char pointers point into the strings already moved into storage, and storage is never
    // resized afterwards, so they stay valid for the object's lifetime; the trailing null follows
    // the argv convention and is not counted, e.g. {"peram", "-p", "x"} gives argc 3 and four
    // pointers.
    explicit Arguments(std::vector<std::string> values) : storage(std::move(values))
    {
        for (std::string& s : storage) pointers.push_back(&s[0]);
        pointers.push_back(nullptr);
        argc = static_cast<int>(storage.size());
    }
    // The parser may reorder or drop entries of this pointer array and lower argc; the strings in
    // storage are left as they are.
    char** argv() { return pointers.data(); }
    std::vector<std::string> storage;
    std::vector<char*> pointers;
    int argc;
};

// Results of one start-up; -1 marks a pass that returned nothing, and init keeps it whenever setUp
// is not 0.
struct Outcome
{
    int setUp = -1;
    int init = -1;
    std::string out;
    std::string err;
};

// Runs both passes over one argument list as start-up does.
Outcome start(SceneManager& manager, const std::vector<std::string>& values)
{
    Arguments args(values);
    Outcome outcome;
    // Both streams are captured before the first pass so that usage text and reports from either
    // pass are collected; each GetCaptured call below ends its capture.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    outcome.setUp = manager.setUpViewer(args.argc, args.argv());
    // As at start-up, the scene pass runs only after a successful set-up, so a help answer of 1
    // stops here and leaves init at -1.
    if (outcome.setUp == 0) outcome.init = manager.initScene(args.argc, args.argv());
    outcome.out = testing::internal::GetCapturedStdout();
    outcome.err = testing::internal::GetCapturedStderr();
    return outcome;
}

// Null when the viewer's manipulator is not a BexaKeySwitchMatrixManipulator; the tests assert on
// it before using it where it matters.
BexaKeySwitchMatrixManipulator* keySwitchOf(SceneManager& manager)
{
    return dynamic_cast<BexaKeySwitchMatrixManipulator*>(manager.viewer->getCameraManipulator());
}

// Writes two text lines that differ between files only in the value x, so each file is readable
// and distinct; the path is returned for use as a "-p" value.
std::string writePathFile(const std::string& folder, const std::string& name, double x)
{
    const std::string path = folder + "/" + name;
    std::ofstream out(path.c_str());
    out << "0 " << x << " 0 0 0 0 0 1\n1 " << x << " 1 0 0 0 0 1\n";
    return path;
}
}

// With only the program name, both passes return 0, no model is loaded, the model root exists with
// node mask 2 and no children, three navigation modes exist with key '1' current, input is off and
// nothing reaches standard output.
TEST(SceneManagerCommandLineTest, NoArgumentsGiveAnEmptyModelRootAndInputOff)
{
    DialogScript script;
    SceneManager manager;
    const Outcome o = start(manager, {"peram"});
    EXPECT_EQ(o.setUp, 0);
    EXPECT_EQ(o.init, 0);
    EXPECT_FALSE(manager.isModelLoaded());
    ASSERT_NE(manager.getModelRoot(), nullptr);
    EXPECT_EQ(manager.getModelRoot()->getNodeMask(), 2u);
    EXPECT_EQ(manager.getModelRoot()->asGroup()->getNumChildren(), 0u);
    ASSERT_NE(keySwitchOf(manager), nullptr);
    EXPECT_FALSE(keySwitchOf(manager)->inputEnabled);
    EXPECT_EQ(keySwitchOf(manager)->getNumMatrixManipulators(), 3u);
    EXPECT_EQ(keySwitchOf(manager)->getCurrentMatrixManipulator(),
              keySwitchOf(manager)->getMatrixManipulatorWithKey('1'));
    EXPECT_TRUE(o.out.empty());
}

// Both spellings make the set-up pass return 1 and print the usage, which includes the login and
// height-field option lines.
TEST(SceneManagerCommandLineTest, HelpPrintsTheUsageOnStandardOutput)
{
    for (const char* option : {"--help", "-h"})
    {
        // A fresh controller for each option, since a pass changes the controller it runs on.
        SceneManager manager;
        const Outcome o = start(manager, {"peram", option});
        EXPECT_EQ(o.setUp, 1) << option;
        EXPECT_NE(o.out.find(" [options] filename ..."), std::string::npos) << option;
        EXPECT_NE(o.out.find("--login <url> <username> <password>"), std::string::npos);
        EXPECT_NE(o.out.find("Load an image/DEM and render it on a HeightField"), std::string::npos);
    }
}

// Keys for path files start at '8' and advance only for files that could be read: a takes '8', the
// missing file takes none, b takes '9', giving 3 + 2 = 5 modes, and the last one added becomes
// current.
TEST(SceneManagerCommandLineTest, ReadablePathFilesGetKeysFromEightAndTheLastIsActive)
{
    const std::string folder = testpaths::makeTempDir("paths");
    const std::string a = writePathFile(folder, "a.path", 1.0);
    const std::string b = writePathFile(folder, "b.path", 2.0);
    DialogScript script;
    SceneManager manager;
    const Outcome o = start(manager, {"peram", "-p", a, "-p", folder + "/missing.path", "-p", b});
    ASSERT_EQ(o.setUp, 0);
    EXPECT_EQ(o.init, 0);
    BexaKeySwitchMatrixManipulator* keySwitch = keySwitchOf(manager);
    ASSERT_EQ(keySwitch->getNumMatrixManipulators(), 5u);
    ASSERT_NE(keySwitch->getMatrixManipulatorWithKey('8'), nullptr);
    ASSERT_NE(keySwitch->getMatrixManipulatorWithKey('9'), nullptr);
    // ':' is the character after '9', so a mode for the missing file would have been given this
    // key.
    EXPECT_EQ(keySwitch->getMatrixManipulatorWithKey(':'), nullptr);
    EXPECT_EQ(keySwitch->getCurrentMatrixManipulator(), keySwitch->getMatrixManipulatorWithKey('9'));
    // The keys come back in the order the modes were added, stock ones first.
    EXPECT_EQ(keySwitch->getModeKeys(), (std::vector<int>{'1', '2', '3', '8', '9'}));
}

// A path file that cannot be read does not fail set-up; the three stock modes stay, with '1'
// current.
TEST(SceneManagerCommandLineTest, AnUnreadablePathFileAddsNoMode)
{
    DialogScript script;
    SceneManager manager;
    const Outcome o = start(manager, {"peram", "-p", "/nonexistent/x.path"});
    ASSERT_EQ(o.setUp, 0);
    BexaKeySwitchMatrixManipulator* keySwitch = keySwitchOf(manager);
    EXPECT_EQ(keySwitch->getNumMatrixManipulators(), 3u);
    EXPECT_EQ(keySwitch->getCurrentMatrixManipulator(), keySwitch->getMatrixManipulatorWithKey('1'));
}

// Of two "--login" groups only the first is registered in the registry's authentication map, and
// the password text shows up in neither captured stream.
TEST(SceneManagerCommandLineTest, LoginRegistersOnlyTheFirstAndNeverPrintsThePassword)
{
    DialogScript script;
    SceneManager manager;
    const Outcome o = start(manager, {"peram", "--login", "http://a.example/", "alice", "s3cret-one", "--login",
                                      "http://b.example/", "bob", "s3cret-two"});
    ASSERT_EQ(o.setUp, 0);
    EXPECT_EQ(o.init, 0);
    osgDB::AuthenticationMap* map = osgDB::Registry::instance()->getAuthenticationMap();
    ASSERT_NE(map, nullptr);
    const osgDB::AuthenticationDetails* first = map->getAuthenticationDetails("http://a.example/");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->username, "alice");
    EXPECT_EQ(first->password, "s3cret-one");
    EXPECT_EQ(map->getAuthenticationDetails("http://b.example/"), nullptr);
    EXPECT_EQ(o.out.find("s3cret"), std::string::npos);
    EXPECT_EQ(o.err.find("s3cret"), std::string::npos);
    // The registry is process-wide, so its map is cleared to keep this entry out of later tests.
    osgDB::Registry::instance()->setAuthenticationMap(nullptr);
}

// A missing image and an unknown option still let set-up return 0; the scene pass then shows one
// load-error dialog and returns 1, and both options are named on standard output.
TEST(SceneManagerCommandLineTest, ListedButUnreadOptionsAreReportedAfterTheModelsWereTried)
{
    DialogScript script;
    SceneManager manager;
    const Outcome o = start(manager, {"peram", "--image", "/nonexistent/picture.osgt", "--bogus"});
    EXPECT_EQ(o.setUp, 0);
    EXPECT_EQ(o.init, 1);
    EXPECT_EQ(script.texts("message"),
              (std::vector<std::string>{"Error loading file: /nonexistent/picture.osgt\nthe file does not exist"}));
    EXPECT_NE(o.out.find("--image"), std::string::npos);
    EXPECT_NE(o.out.find("--bogus"), std::string::npos);
}

// Each plain argument is loaded in turn, so the second becomes the current path; the name with
// non-ASCII letters must load without any dialog, and a loaded model turns input on.
TEST(SceneManagerCommandLineTest, PlainArgumentsLoadInOrderAndKeepNonAsciiCharacters)
{
    const std::string folder = testpaths::makeTempDir("args");
    const std::string first = folder + "/first.osgt";
    const std::string second = folder + "/Café façade.osgt";
    ASSERT_TRUE(fixtures::writeModel(*fixtures::boxGroup("first"), first));
    ASSERT_TRUE(fixtures::writeModel(*fixtures::boxGroup("second"), second));
    DialogScript script;
    SceneManager manager;
    const Outcome o = start(manager, {"peram", first, second});
    EXPECT_EQ(o.init, 0);
    EXPECT_EQ(script.unexpected(), 0);
    EXPECT_TRUE(manager.isModelLoaded());
    EXPECT_EQ(manager.getCurrentModelPath(), second);
    EXPECT_TRUE(keySwitchOf(manager)->inputEnabled);
}

// The defaults after start-up are a 55 degree field of view and clips at 1 and 5000; each setter
// rewrites only its own value of the perspective projection.
TEST(SceneManagerCommandLineTest, ProjectionRewriteKeepsTheOtherValues)
{
    DialogScript script;
    SceneManager manager;
    ASSERT_EQ(start(manager, {"peram"}).setUp, 0);
    EXPECT_NEAR(manager.getFieldOfView(), 55.0, 1e-9);
    EXPECT_NEAR(manager.getNearClip(), 1.0, 1e-9);
    EXPECT_NEAR(manager.getFarClip(), 5000.0, 1e-6);

    manager.setFieldOfView(70.0);
    double fov, aspect, zNear, zFar;
    manager.viewer->getCamera()->getProjectionMatrixAsPerspective(fov, aspect, zNear, zFar);
    EXPECT_NEAR(fov, 70.0, 1e-9);
    // The aspect ratio is carried over unchanged by the field-of-view rewrite.
    EXPECT_NEAR(aspect, 1.6, 1e-9);
    EXPECT_NEAR(zNear, 1.0, 1e-9);
    EXPECT_NEAR(zFar, 5000.0, 1e-6);

    manager.setNearClip(0.5);
    manager.setFarClip(900.0);
    EXPECT_NEAR(manager.getFieldOfView(), 70.0, 1e-9);
    EXPECT_NEAR(manager.getNearClip(), 0.5, 1e-9);
    EXPECT_NEAR(manager.getFarClip(), 900.0, 1e-6);
    // Near and far are not computed by the camera, so the clip values set above are the ones the
    // projection keeps.
    EXPECT_EQ(manager.viewer->getCamera()->getComputeNearFarMode(), osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
}

// Start-up answers help and argument errors before the toolkit starts, without a display: the
// answer must be the one the two passes give.
TEST(SceneManagerCommandLineTest, TheEarlyAnswerIsTheOneBothPassesGive)
{
    // Each case lists a full argument list, program name included; the comment below covers the
    // two that lack values for their options.
    const std::vector<std::vector<std::string>> cases = {
        {"peram", "--help"},
        {"peram", "-h"},
        {"peram", "/nonexistent/model.osgt", "--bogus", "-x"},
        {"peram", "--image", "/nonexistent/picture.osgt"},
        // Short of its values: the set-up's read fails, the scene set-up reports what is left.
        {"peram", "-p"},
        {"peram", "--login", "http://a.example/", "alice"},
        {"peram", "--login", "http://a.example/", "alice", "secret", "-p", "/nonexistent/x.path", "--bogus"},
        {"peram", "--login", "http://a.example/", "alice", "secret", "-p", "/nonexistent/x.path"},
        {"peram"},
    };
    for (const std::vector<std::string>& values : cases)
    {
        std::string label;
        for (const std::string& v : values) label += v + " ";
        DialogScript script;
        // Four yes answers are queued so that any question the passes ask gets an answer.
        for (int i = 0; i < 4; ++i) script.answer(true);
        SceneManager manager;
        const Outcome passes = start(manager, values);
        // Any nonzero pass means failure, e.g. "--help" gives setUp 1 and so status 1.
        const int passesStatus = passes.setUp != 0 || passes.init != 0 ? 1 : 0;

        std::ostringstream early;
        // Standard error from the early check is captured only to discard it; the text it writes
        // to the given stream must match what the passes printed on standard output.
        testing::internal::CaptureStderr();
        const int earlyStatus = SceneManager::checkArguments(values, early);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(earlyStatus, passesStatus) << label;
        EXPECT_EQ(early.str(), passes.out) << label;
        // Login cases register entries in the process-wide registry; clearing them keeps one case
        // from affecting the next.
        osgDB::Registry::instance()->setAuthenticationMap(nullptr);
    }
}

// Later key bindings (navigation, narratives, capture) rely on these stock handlers standing in
// this order with these keys.
TEST(SceneManagerCommandLineTest, TheStockHandlersStandInOrderWithTheirKeys)
{
    // The first seven event handlers must be the state-set, window-size, stats, help, camera-path,
    // LOD-scale and screenshot handlers, in that order.
    DialogScript script;
    SceneManager manager;
    ASSERT_EQ(start(manager, {"peram"}).setUp, 0);
    const osgViewer::View::EventHandlers& handlers = manager.viewer->getEventHandlers();
    ASSERT_GE(handlers.size(), 7u);
    auto it = handlers.begin();

    // it++ hands over the current handler and moves on, so each cast below checks the next
    // position.
    const auto* stateSet = dynamic_cast<osgGA::StateSetManipulator*>(it++->get());
    ASSERT_NE(stateSet, nullptr);
    EXPECT_EQ(stateSet->getKeyEventToggleBackfaceCulling(), 'B');
    EXPECT_EQ(stateSet->getKeyEventToggleLighting(), 'L');
    EXPECT_EQ(stateSet->getKeyEventToggleTexturing(), 'X');
    EXPECT_EQ(stateSet->getKeyEventCyclePolygonMode(), 'W');
    // The state-set manipulator starts with lighting off.
    EXPECT_FALSE(stateSet->getLightingEnabled());

    const auto* windowSize = dynamic_cast<osgViewer::WindowSizeHandler*>(it++->get());
    ASSERT_NE(windowSize, nullptr);
    EXPECT_EQ(windowSize->getKeyEventToggleFullscreen(), 'F');

    const auto* stats = dynamic_cast<osgViewer::StatsHandler*>(it++->get());
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->getKeyEventTogglesOnScreenStats(), 'S');
    EXPECT_EQ(stats->getKeyEventPrintsOutStats(), 'P');

    const auto* help = dynamic_cast<osgViewer::HelpHandler*>(it++->get());
    ASSERT_NE(help, nullptr);
    EXPECT_NE(help->getApplicationUsage(), nullptr);

    EXPECT_NE(dynamic_cast<osgViewer::RecordCameraPathHandler*>(it++->get()), nullptr);

    const auto* lodScale = dynamic_cast<osgViewer::LODScaleHandler*>(it++->get());
    ASSERT_NE(lodScale, nullptr);
    EXPECT_EQ(lodScale->getKeyEventDecreaseLODScale(), '-');
    EXPECT_EQ(lodScale->getKeyEventIncreaseLODScale(), '+');

    // The screenshot keys ('c', 'C') go through the camera's one capture service instead of the
    // library's handler, which would replace the camera's final-draw chain.
    const auto* screenshots = dynamic_cast<ScreenshotKeyHandler*>(it++->get());
    ASSERT_NE(screenshots, nullptr);
    osg::ref_ptr<osg::ApplicationUsage> usage = new osg::ApplicationUsage;
    screenshots->getUsage(*usage);
    EXPECT_EQ(usage->getKeyboardMouseBindings().count("c"), 1u);
    EXPECT_EQ(usage->getKeyboardMouseBindings().count("C"), 1u);
    // The capture service must be bound to this viewer's camera.
    EXPECT_EQ(CaptureService::instance()->getCamera(), manager.viewer->getCamera());
    // None of the remaining handlers may be the library's screen-capture handler.
    for (; it != handlers.end(); ++it) EXPECT_EQ(dynamic_cast<osgViewer::ScreenCaptureHandler*>(it->get()), nullptr);
}
