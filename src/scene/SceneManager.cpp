#include "scene/SceneManager.h"

#include "common/AtomicFileWriter.h"
#include "common/CaptureService.h"
#include "common/FileNameHelpers.h"
#include "common/GenericFileDialog.h"
#include "common/MessageDialog.h"
#include "common/ProgressDialog.h"
#include "common/StreamWriting.h"
#include "modelinfo/ModelInformationManager.h"
#include "modelinfo/ProgramSettingsTarget.h"
#include "narratives/NarrativeManager.h"
#include "overlays/BrandingManager.h"
#include "overlays/OverlayManager.h"
#include "overlays/PRLabel.h"
#include "resources/EResourcesInfoCard.h"
#include "resources/EResourcesListEditor.h"
#include "resources/EResourcesManager.h"
#include "navigation/BexaKeySwitchMatrixManipulator.h"
#include "navigation/BexaManipulator.h"
#include "navigation/CollisionNearPlaneCallback.h"
#include "navigation/DomaManipulator.h"
#include "navigation/ObjectManipulator.h"
#include "scene/AboutDialogHolder.h"
#include "scene/CoordinateDialogHolder.h"
#include "scene/DisplayDialogHolder.h"
#include "scene/ExportFormatGuard.h"
#include "scene/ExternalReferenceVisitor.h"
#include "scene/ImageMakerDialogHolder.h"
#include "scene/KdTreeWriteGuard.h"
#include "loading/LoadingDoor.h"
#include "loading/ModelFileReader.h"
#include "loading/ParticleStateCarrier.h"
#include "loading/SwitchNameCarrier.h"
#include "scene/ModelInfoDialogHolder.h"
#include "scene/ModelPreparationVisitor.h"
#include "scene/PagedTilePathGuard.h"
#include "scene/ScreenshotKeyHandler.h"
#include "scene/SecretInput.h"
#include "scene/SettingsDialogHolder.h"
#include "settings/GlobalSettings.h"
#include "tools/SaveMovieManager.h"
#include "tools/SwitchManager.h"
#include "tools/TimeSwitchManager.h"
#include "widgets/WidgetManager.h"

#include <osg/ArgumentParser>
#include <osg/DisplaySettings>
#include <osgDB/AuthenticationMap>
#include <osgDB/FileNameUtils>
#include <osgDB/Registry>
#include <osgDB/WriteFile>
#include <osgGA/AnimationPathManipulator>
#include <osgGA/StateSetManipulator>
#include <osgViewer/ViewerEventHandlers>

#include <iostream>
#include <sstream>

SceneManager* SceneManager::instance = nullptr;

namespace
{
// The settings change the view of the scene controller that is current when they are set.
[[maybe_unused]] const bool s_viewTargetInstalled =
    (GlobalSettings::setViewTargetQuery([]() -> ViewSettingsTarget* { return SceneManager::instance; }), true);
}

namespace
{
const char* const kLoadWildcard =
    "(*.peram; *.flt;*.ive;*.osg;*.osgb;*.osgt;*.dae)|*.peram;*.flt;*.ive;*.osg;*.osgb;*.osgt;*.dae|All files "
    "(*.*)|*.*";
const char* const kExportWildcard =
    "Peram files (*.peram)|*.peram|IVE files (*.ive)|*.ive|OSG files (*.osg)|*.osg|OSGB files (*.osgb)|*.osgb|"
    "OSGT files (*.osgt)|*.osgt|All files (*.*)|*.*";

void showMessage(const std::string& text)
{
    MessageDialog dialog;
    dialog.show(text, MESSAGE_OK);
}

// A recorded camera path counts as read only when the file opened and gave at least one
// control point (the library's manipulator calls itself valid even for a missing file).
bool hasControlPoints(osgGA::AnimationPathManipulator& manipulator)
{
    osg::AnimationPath* path = manipulator.getAnimationPath();
    return path && !path->getTimeControlPointMap().empty();
}

// The branding items stand at their rest places for a write, whatever bar slid them, and go
// back after it.
class BrandingRestGuard
{
public:
    explicit BrandingRestGuard(BrandingManager* branding) : _branding(branding)
    {
        if (_branding) _branding->beginWrite();
    }
    ~BrandingRestGuard()
    {
        if (_branding) _branding->endWrite();
    }
    BrandingRestGuard(const BrandingRestGuard&) = delete;
    BrandingRestGuard& operator=(const BrandingRestGuard&) = delete;

private:
    BrandingManager* _branding;
};

// The root that a load makes the model root: a root that is not a plain group (a geode, a
// drawable, a transform, a level-of-detail node) is wrapped in one, since children that the
// managers add under it would otherwise be dropped or misplaced when the model is written.
osg::ref_ptr<osg::Node> asModelRoot(osg::Node* node)
{
    if (std::string(node->libraryName()) == "osg" && std::string(node->className()) == "Group") return node;
    osg::ref_ptr<osg::Group> group = new osg::Group;
    group->addChild(node);
    return group;
}
}

SceneManager::SceneManager()
    : modelInformationManager(new ModelInformationManager), switchManager(new SwitchManager),
      timeSwitchManager(new TimeSwitchManager), resourcesManager(new EResourcesManager),
      narrativeManager(new NarrativeManager), brandingManager(new BrandingManager), overlayManager(new OverlayManager),
      modelInfoDialogHolder(new ModelInfoDialogHolder(modelInformationManager)),
      settingsDialogHolder(new SettingsDialogHolder), aboutDialogHolder(new AboutDialogHolder),
      coordinateDialogHolder(new CoordinateDialogHolder), displayDialogHolder(new DisplayDialogHolder),
      imageMakerDialogHolder(new ImageMakerDialogHolder(this)), saveMovieManager(new SaveMovieManager)
{
    LoadingDoor::install();
    // The branding editor is opened from the content creator, and its "Done" brings it back.
    brandingManager->setFinishedEditingHook([this] { modelInformationManager->showContentCreator(); });
}

SceneManager::~SceneManager()
{
    if (instance == this) instance = nullptr;
    brandingManager->setFinishedEditingHook(nullptr);
    // The holders only: their windows belong to the main frame.
    delete modelInfoDialogHolder;
    modelInfoDialogHolder = nullptr;
    delete settingsDialogHolder;
    settingsDialogHolder = nullptr;
    delete aboutDialogHolder;
    aboutDialogHolder = nullptr;
    delete coordinateDialogHolder;
    coordinateDialogHolder = nullptr;
    delete displayDialogHolder;
    displayDialogHolder = nullptr;
    delete modelInformationManager;
    modelInformationManager = nullptr;
    delete switchManager;
    switchManager = nullptr;
    delete timeSwitchManager;
    timeSwitchManager = nullptr;
    delete resourcesManager;
    resourcesManager = nullptr;
    delete narrativeManager;
    narrativeManager = nullptr;
    delete brandingManager;
    brandingManager = nullptr;
    BexaBaseManipulator::setUserMovedHook(nullptr);
    delete overlayManager;
    overlayManager = nullptr;
    delete imageMakerDialogHolder;
    imageMakerDialogHolder = nullptr;
    // The viewer's handler list may keep the recorder a while: its frames go now.
    if (saveMovieManager.valid()) saveMovieManager->discardRecording();
    saveMovieManager = nullptr;
    viewer = nullptr;
    modelRoot = nullptr;
    currentModelPath.clear();
}

void SceneManager::describeUsage(osg::ArgumentParser& arguments)
{
    osg::ApplicationUsage* usage = arguments.getApplicationUsage();
    usage->setApplicationName(arguments.getApplicationName());
    usage->setDescription(arguments.getApplicationName() +
                          " is the standard OpenSceneGraph example which loads and visualises 3d models.");
    usage->setCommandLineUsage(arguments.getApplicationName() + " [options] filename ...");
    usage->addCommandLineOption("--image <filename>", "Load an image and render it on a quad", "");
    usage->addCommandLineOption("--dem <filename>", "Load an image/DEM and render it on a HeightField", "");
    usage->addCommandLineOption("--login <url> <username> <password>",
                                "Provide authentication information for http file access.", "");
}

namespace
{
// Help and the errors of the viewer's own options, as the viewer set-up answers them: true when
// the program ends here.
bool answeredHelpOrErrors(osg::ArgumentParser& arguments, std::ostream& out)
{
    const osg::ApplicationUsage::Type help = arguments.readHelpType();
    if (help != osg::ApplicationUsage::NO_HELP)
    {
        arguments.getApplicationUsage()->write(out, help, 80, false);
        return true;
    }
    if (arguments.errors())
    {
        arguments.writeErrorMessages(out);
        return true;
    }
    return false;
}

// Every option that nothing read is an error, also those the usage text lists: true when the
// parser has errors, written to `out`.
bool answeredUnrecognised(osg::ArgumentParser& arguments, std::ostream& out)
{
    for (int i = 1; i < arguments.argc(); ++i)
        if (arguments[i][0] == '-') arguments.reportError(std::string("Unrecognized option ") + arguments[i]);
    if (!arguments.errors()) return false;
    arguments.writeErrorMessages(out);
    return true;
}
}

int SceneManager::checkArguments(const std::vector<std::string>& values, std::ostream& out)
{
    std::vector<std::string> storage(values);
    std::vector<char*> pointers;
    for (std::string& s : storage) pointers.push_back(&s[0]);
    pointers.push_back(nullptr);
    int argc = static_cast<int>(storage.size());
    osg::ArgumentParser arguments(&argc, pointers.data());
    describeUsage(arguments);
    // A viewer of its own reads (and lists in the usage) the library's standard options; it is
    // never realized, so no display is needed.
    osg::ref_ptr<BexaViewer> probe = new BexaViewer(arguments);
    if (answeredHelpOrErrors(arguments, out)) return 1;
    // The options the set-up reads, consumed without acting on them: no password is read and
    // no path file is opened here.
    std::string url, user, password, pathFile;
    while (arguments.read("--login", url, user, password)) {}
    password.assign(password.size(), '\0');
    while (arguments.read("-p", pathFile)) {}
    // The scene set-up reads what is left with a parser of its own: errors of the reads above
    // (an option short of its values) are not its errors.
    osg::ArgumentParser remaining(&argc, pointers.data());
    return answeredUnrecognised(remaining, out) ? 1 : 0;
}

int SceneManager::setUpViewer(int& argc, char** argv)
{
    osg::ArgumentParser arguments(&argc, argv);
    describeUsage(arguments);

    osg::DisplaySettings::instance()->setNumMultiSamples(4);
    // One window, one graphics context. Every buffer object, texture and drawable keeps a slot
    // for each context it may meet (32 by default, until the first context sets it to 1), and
    // marking an array changed walks them all: a text laid out marks its arrays once per vertex.
    // A second context would grow the slots again when it is made.
    osg::DisplaySettings::instance()->setMaxNumberOfGraphicsContexts(1);

    viewer = new BexaViewer(arguments);
    BexaViewer::instance = viewer.get();

    if (answeredHelpOrErrors(arguments, std::cout)) return 1;

    // "--login url user password": the first occurrence registers the authentication, later
    // ones are consumed. A password of "-" is read from standard input without echo; the
    // password is never written anywhere.
    std::string url, user, password;
    bool registered = false;
    while (arguments.read("--login", url, user, password))
    {
        if (registered) continue;
        if (password == "-") password = readSecretLine();
        osgDB::AuthenticationMap* map = new osgDB::AuthenticationMap;
        osgDB::Registry::instance()->setAuthenticationMap(map);
        map->addAuthenticationDetails(url, new osgDB::AuthenticationDetails(user, password));
        registered = true;
    }
    password.assign(password.size(), '\0');

    osg::ref_ptr<BexaKeySwitchMatrixManipulator> keySwitch = new BexaKeySwitchMatrixManipulator(viewer.get());
    keySwitch->setAutoComputeHomePosition(false);
    keySwitch->addNavigationManipulator('1', "Bexa", new BexaManipulator, true);
    keySwitch->addNavigationManipulator('2', "Doma", new DomaManipulator, true);
    keySwitch->addNavigationManipulator('3', "Terrain", new ObjectManipulator, true);
    keySwitch->selectManipulatorByIndex(0);

    int pathKey = '8';
    std::string pathFile;
    while (arguments.read("-p", pathFile))
    {
        osg::ref_ptr<osgGA::AnimationPathManipulator> path = new osgGA::AnimationPathManipulator(pathFile);
        if (!hasControlPoints(*path))
        {
            OSG_WARN << "Camera path " << pathFile << " could not be read." << std::endl;
            continue;
        }
        const unsigned int index = keySwitch->getNumMatrixManipulators();
        keySwitch->addNavigationManipulator(pathKey, "Path", path.get(), true);
        keySwitch->selectManipulatorByIndex(index);
        ++pathKey;
    }
    viewer->setCameraManipulator(keySwitch.get(), true);

    osg::ref_ptr<osgGA::StateSetManipulator> stateSet =
        new osgGA::StateSetManipulator(viewer->getCamera()->getOrCreateStateSet());
    stateSet->setLightingEnabled(true);
    stateSet->setLightingEnabled(false);
    stateSet->setKeyEventToggleBackfaceCulling('B');
    stateSet->setKeyEventToggleLighting('L');
    stateSet->setKeyEventToggleTexturing('X');
    stateSet->setKeyEventCyclePolygonMode('W');
    viewer->addEventHandler(stateSet.get());

    osg::ref_ptr<osgViewer::WindowSizeHandler> windowSize = new osgViewer::WindowSizeHandler;
    windowSize->setKeyEventToggleFullscreen('F');
    viewer->addEventHandler(windowSize.get());

    osg::ref_ptr<osgViewer::StatsHandler> stats = new osgViewer::StatsHandler;
    stats->setKeyEventTogglesOnScreenStats('S');
    stats->setKeyEventPrintsOutStats('P');
    viewer->addEventHandler(stats.get());

    viewer->addEventHandler(new osgViewer::HelpHandler(arguments.getApplicationUsage()));
    viewer->addEventHandler(new osgViewer::RecordCameraPathHandler("saved_animation.path", 25.0f));

    osg::ref_ptr<osgViewer::LODScaleHandler> lodScale = new osgViewer::LODScaleHandler;
    lodScale->setKeyEventDecreaseLODScale('-');
    lodScale->setKeyEventIncreaseLODScale('+');
    viewer->addEventHandler(lodScale.get());

    // The screenshot keys share the camera's one capture owner with thumbnails, stills and movies.
    CaptureService::instance()->install(viewer->getCamera());
    viewer->addEventHandler(new ScreenshotKeyHandler(CaptureService::instance()));
    // Movie frames are armed on frame events, right after the stock handlers.
    viewer->addEventHandler(saveMovieManager.get());

    osg::Camera* camera = viewer->getCamera();
    camera->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
    camera->setProjectionMatrixAsPerspective(55.0, 1.6, 1.0, 5000.0);
    camera->addCullCallback(new CollisionNearPlaneCallback);
    // The canvas's depth buffer shares its words with the stencil: clearing both is one fill, where
    // clearing the depth alone keeps every stencil byte (a masked clear, and with four samples the
    // costliest part of a frame in a software renderer).
    camera->setClearMask(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return 0;
}

int SceneManager::initScene(int argc, char** argv)
{
    osg::ArgumentParser arguments(&argc, argv);

    osg::ref_ptr<osg::Group> emptyRoot = new osg::Group;
    emptyRoot->setNodeMask(2);
    modelRoot = emptyRoot;

    osg::ref_ptr<osg::Group> sceneRoot = new osg::Group;
    viewer->setSceneData(sceneRoot.get());

    // The head-up display stands first, before the model root.
    osgNewWidget::WidgetManager* widgets = osgNewWidget::WidgetManager::instance();
    const osg::Viewport* viewport = viewer->getCamera()->getViewport();
    widgets->setup(viewer.get(), viewport ? static_cast<int>(viewport->width()) : 1280,
                   viewport ? static_cast<int>(viewport->height()) : 800);
    widgets->setMessageLabelFactory([](const std::string& text) {
        return osg::ref_ptr<osgNewWidget::Label>(
            new PRLabel(text, osgNewWidget::WIDGET_BACKGROUND | osgNewWidget::WIDGET_BORDER));
    });
    sceneRoot->addChild(widgets->getHudCamera());
    sceneRoot->addChild(modelRoot.get());
    narrativeManager->init(viewer.get());
    brandingManager->buildToolbar();
    overlayManager->buildToolbar();
    // Moving the camera by hand fades the stop's overlay out.
    BexaBaseManipulator::setUserMovedHook([] {
        if (OverlayManager::instance) OverlayManager::instance->hide(true);
    });

    resourcesManager->init();
    // The bar may outlive this controller (the view holds it): it moves whichever branding there is.
    if (EResourcesListEditor* resourceBar = resourcesManager->getEditor())
        resourceBar->setBrandingSlide([](float distance) {
            BrandingManager* branding = BrandingManager::instance;
            if (!branding) return;
            distance > 0.f ? branding->slideBottomItemsUp(distance) : branding->slideBottomItemsDown(-distance);
        });
    // The information card keeps below the narrative list bar while it stands. The card lives on
    // after this controller: it asks whichever narrative manager there is, never this one's.
    EResourcesInfoCard::instance()->setNarrativeBarQuery(
        [] { return NarrativeManager::instance && NarrativeManager::instance->isBarVisible(); });
    if (ProgramSettingsTarget* target =
            dynamic_cast<ProgramSettingsTarget*>(modelInformationManager->getSettingsTarget()))
        target->setResourceBarControl([this](bool shown) {
            if (!resourcesManager) return;
            shown ? resourcesManager->showBar() : resourcesManager->hideBar();
        });

    for (int i = 1; i < arguments.argc(); ++i)
        if (arguments[i][0] != '-') loadModel(arguments[i]);

    return answeredUnrecognised(arguments, std::cout) ? 1 : 0;
}

osg::Group* SceneManager::getSceneRoot() const
{
    return viewer.valid() && viewer->getSceneData() ? viewer->getSceneData()->asGroup() : nullptr;
}

double SceneManager::getNearClip() const
{
    double fov, aspect, zNear, zFar;
    viewer->getCamera()->getProjectionMatrixAsPerspective(fov, aspect, zNear, zFar);
    return zNear;
}

double SceneManager::getFarClip() const
{
    double fov, aspect, zNear, zFar;
    viewer->getCamera()->getProjectionMatrixAsPerspective(fov, aspect, zNear, zFar);
    return zFar;
}

double SceneManager::getFieldOfView() const
{
    double fov, aspect, zNear, zFar;
    viewer->getCamera()->getProjectionMatrixAsPerspective(fov, aspect, zNear, zFar);
    return fov;
}

void SceneManager::setPerspective(int which, double value)
{
    double values[4];
    viewer->getCamera()->getProjectionMatrixAsPerspective(values[0], values[1], values[2], values[3]);
    values[which] = value;
    viewer->getCamera()->setProjectionMatrixAsPerspective(values[0], values[1], values[2], values[3]);
}

void SceneManager::setFieldOfView(double value) { setPerspective(0, value); }
void SceneManager::setNearClip(double value) { setPerspective(2, value); }
void SceneManager::setFarClip(double value) { setPerspective(3, value); }

void SceneManager::openModel()
{
    GenericFileDialog dialog;
    dialog.create(kLoadWildcard, FILE_DIALOG_LOAD);
    if (dialog.show()) loadModel(dialog.path);
}

osg::ref_ptr<osg::Node> SceneManager::readModelFile(const std::string& path)
{
    const bool peram = getLowerCaseExtension(path) == "peram";
    ProgressDialog progress;
    ModelFileReader::Result result;
    if (peram && !ModelFileReader::canOpen(path))
        result.status = ModelFileReader::OPEN_FAILED;
    else
    {
        progress.open("Loading file. Please wait.");
        result = ModelFileReader::read(path);
        progress.close();
    }

    if (result.status == ModelFileReader::OPEN_FAILED && peram)
    {
        showMessage("Error opening file " + path + " for read.");
        return nullptr;
    }
    if (result.status != ModelFileReader::READ_OK || !result.node.valid())
    {
        if (!result.detail.empty()) OSG_WARN << path << ": " << result.detail << std::endl;
        showMessage("Error loading file: " + path + (result.detail.empty() ? "" : "\n" + result.detail));
        return nullptr;
    }
    ModelPreparationVisitor prepare;
    result.node->accept(prepare);
    return result.node;
}

void SceneManager::loadModel(const std::string& path)
{
    osg::ref_ptr<osg::Node> node = readModelFile(path);
    if (!node.valid()) return;
    osg::ref_ptr<osg::Node> root = asModelRoot(node.get());
    brandingManager->attach(root.get());
    modelInformationManager->loadFromModel(root.get());

    osg::Group* sceneRoot = getSceneRoot();
    if (!sceneRoot)
    {
        sceneRoot = new osg::Group;
        viewer->setSceneData(sceneRoot);
    }
    const unsigned int index =
        modelRoot.valid() ? sceneRoot->getChildIndex(modelRoot.get()) : sceneRoot->getNumChildren();
    if (index < sceneRoot->getNumChildren())
        sceneRoot->setChild(index, root.get());
    else
        sceneRoot->addChild(root.get());
    narrativeManager->loadFromModel(root.get());

    modelLoaded = true;
    modelRoot = root;
    currentModelPath = path;
    switchManager->collectSwitches(root.get());
    timeSwitchManager->collectTimeSwitches(root.get());
    resourcesManager->loadFromModel(root.get());

    viewer->setCameraManipulator(viewer->getCameraManipulator(), true);

    modelInformationManager->applySettings();
}

void SceneManager::addModel()
{
    if (!modelLoaded)
    {
        showMessage("Please Load a file first \n");
        return;
    }
    GenericFileDialog dialog;
    dialog.create(kLoadWildcard, FILE_DIALOG_LOAD);
    if (!dialog.show()) return;
    osg::ref_ptr<osg::Node> node = readModelFile(dialog.path);
    if (!node.valid()) return;
    if (osg::Group* group = modelRoot->asGroup()) group->addChild(node.get());
    resourcesManager->appendFromModel(node.get());
    narrativeManager->appendFromModel(node.get());
}

void SceneManager::exportModel()
{
    GenericFileDialog dialog;
    dialog.create(kExportWildcard, FILE_DIALOG_SAVE);
    if (!dialog.show()) return;
    saveModel(ensureExtension(dialog.path, "peram"));
}

void SceneManager::saveModel(const std::string& path)
{
    if (!modelRoot.valid()) return;
    AtomicFileWriter file(path);
    const std::string extension = getLowerCaseExtension(path);
    if (extension == "peram")
    {
        if (!file.create() || !file.stream())
        {
            MessageDialog::showFailure("Error opening file " + path + " for write.", file.failureReason());
            return;
        }
        resolveExternalReferences();
        resourcesManager->storeInModel(modelRoot.get());
        narrativeManager->storeInModel(modelRoot.get());
        modelInformationManager->storeInModel(modelRoot.get());
        KdTreeWriteGuard keepKdTreesOut(*modelRoot);
        BrandingRestGuard brandingAtRest(brandingManager);
        SwitchNameCarrier keepSwitchSetNames(*modelRoot);
        PagedTilePathGuard tilesBesideTheFile(*modelRoot, osgDB::getFilePath(path));
        ParticleStateCarrier keepParticleState(*modelRoot);

        ProgressDialog progress;
        progress.open("Saving file. Please wait.");
        const bool saved = writeNodeStream(*modelRoot, file.stream(), false) && file.commit();
        progress.close();
        if (!saved) MessageDialog::showFailure("Error saving file: " + path, file.failureReason());
        return;
    }

    resolveExternalReferences();
    KdTreeWriteGuard keepKdTreesOut(*modelRoot);
    BrandingRestGuard brandingAtRest(brandingManager);
    ExportFormatGuard fitTheFormat(*modelRoot, extension);
    ProgressDialog progress;
    progress.open("Saving file. Please wait.");
    bool saved = false;
    if (file.create())
    {
        try
        {
            saved = osgDB::writeNodeFile(*modelRoot, file.temporaryPath(),
                                         makeFileWriteOptions(osgDB::Registry::instance()->getOptions()).get());
        }
        catch (...)
        {
            saved = false;
        }
        saved = saved && file.commit();
    }
    progress.close();
    if (saved) return;
    // What the format cannot hold fails the write wherever it goes; the folder's state says why
    // any other write failed.
    std::string reason = fitTheFormat.getUnstorable();
    if (reason.empty())
        reason = file.failureReason(osgDB::Registry::instance()->getReaderWriterForExtension(extension)
                                        ? "the library's writer for \"." + extension + "\" files failed"
                                        : "no writer for \"." + extension + "\" files");
    MessageDialog::showFailure("Error saving file: " + path, reason);
}

void SceneManager::resolveExternalReferences()
{
    if (!modelRoot.valid()) return;
    ProgressDialog progress;
    progress.open("Reading external references. Please wait.");
    ExternalReferenceVisitor::resolveAll(*modelRoot, currentModelPath);
    progress.close();
    // Inlining replaced the nodes that proxies held and freed the old ones: the records must
    // follow the live graph.
    switchManager->collectSwitches(modelRoot.get());
    timeSwitchManager->recollectTimeSwitches(modelRoot.get());
}

void SceneManager::showSwitchManager() { switchManager->showDialog(); }
void SceneManager::showTimeSlider() { timeSwitchManager->showDialog(); }
void SceneManager::closeSwitchManager() { switchManager->closeDialog(); }

// Features that other parts of the program own; each forwarder reaches the owner once it exists.
void SceneManager::exportNarrative() { narrativeManager->exportNarrative(); }
void SceneManager::importNarrative() { narrativeManager->importNarrative(); }
void SceneManager::exportEmbeddedResources()
{
    if (resourcesManager) resourcesManager->exportResources();
}

void SceneManager::importEmbeddedResources()
{
    if (resourcesManager) resourcesManager->importResources(modelRoot.get());
}
void SceneManager::showNavigationSettings() { settingsDialogHolder->showGeneral(); }
void SceneManager::refreshNavigationSettings() { settingsDialogHolder->fillGeneralDialog(); }
void SceneManager::showContentCreator() { modelInformationManager->showContentCreator(); }
void SceneManager::showAbout() { aboutDialogHolder->show(); }
void SceneManager::showCurrentCoordinate() { coordinateDialogHolder->show(); }
void SceneManager::showModelInformation() { modelInfoDialogHolder->show(); }
void SceneManager::showFontsAndColors() { displayDialogHolder->show(); }
void SceneManager::showImageMaker() { imageMakerDialogHolder->show(); }
void SceneManager::showMovieMaker() { saveMovieManager->showMovieMaker(); }
