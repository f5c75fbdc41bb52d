#pragma once
#include <osg/ArgumentParser>
#include <osg/Group>
#include <osg/ref_ptr>

#include <ostream>
#include <string>
#include <vector>

#include "scene/BexaViewer.h"
#include "settings/ViewSettingsTarget.h"

class BrandingManager;
class ImageMakerDialogHolder;
class SaveMovieManager;
class OverlayManager;
class EResourcesManager;
class ModelInformationManager;
class ModelInfoDialogHolder;
class NarrativeManager;
class SwitchManager;
class TimeSwitchManager;
class SettingsDialogHolder;
class AboutDialogHolder;
class CoordinateDialogHolder;
class DisplayDialogHolder;

/** The one scene controller: builds the viewer from the command line, owns the scene and the
    current model, reads and writes model files, and is the target of every menu command. */
class SceneManager : public ViewSettingsTarget
{
public:
    SceneManager();
    ~SceneManager() override;
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    /** The one scene controller, set once the viewer set-up succeeded. */
    static SceneManager* instance;

    /** The usage text's application name, description and the options the program lists. */
    static void describeUsage(osg::ArgumentParser& arguments);
    /** The answer of both argument passes, given before the toolkit starts and without a
        display: the usage for a help option, the errors of the viewer's options, or the
        options nothing reads, written to `out` as the passes write them. 1 when the program
        ends with that answer, 0 when start-up goes on. Opens no file and reads no input. */
    static int checkArguments(const std::vector<std::string>& arguments, std::ostream& out);
    /** Builds the viewer, its navigation modes and handlers from the arguments, consuming the
        options it reads. 0 on success, 1 when help was printed or the arguments had errors. */
    int setUpViewer(int& argc, char** argv);
    /** Builds the scene and loads every plain argument as a model. 0 on success, 1 when an
        option was left unrecognised. */
    int initScene(int argc, char** argv);

    /** Perspective values of the main camera. */
    double getNearClip() const;
    double getFarClip() const;
    double getFieldOfView() const;
    /** The main camera, or null before the viewer is built. */
    osg::Camera* getViewCamera() override { return viewer.valid() ? viewer->getCamera() : nullptr; }
    /** Set the projection again with one perspective value replaced. */
    void setNearClip(double value) override;
    void setFarClip(double value) override;
    void setFieldOfView(double value) override;
    /** The navigation settings' level-of-detail value has no effect. */
    void setLODScale(double) override {}

    /** Menu commands on model files. */
    void openModel();
    void addModel();
    void exportModel();
    /** Reads a model file and makes it the current model. */
    void loadModel(const std::string& path);
    /** Writes the current model root. */
    void saveModel(const std::string& path);
    /** Inlines the external references of the current model root. */
    void resolveExternalReferences();

    /** Menu forwarders to the managers and holders that own the features. */
    void showSwitchManager();
    void showTimeSlider();
    void exportNarrative();
    void importNarrative();
    void exportEmbeddedResources();
    void importEmbeddedResources();
    void showNavigationSettings();
    void refreshNavigationSettings();
    void showContentCreator();
    void showAbout();
    void showCurrentCoordinate();
    void showModelInformation();
    void showFontsAndColors();
    void showImageMaker();
    void showMovieMaker();
    void closeSwitchManager();

    osg::Group* getSceneRoot() const;
    osg::Node* getModelRoot() const { return modelRoot.get(); }
    const std::string& getCurrentModelPath() const { return currentModelPath; }
    bool isModelLoaded() const { return modelLoaded; }

    osg::ref_ptr<BexaViewer> viewer;
    ModelInformationManager* modelInformationManager = nullptr;
    SwitchManager* switchManager = nullptr;
    TimeSwitchManager* timeSwitchManager = nullptr;
    EResourcesManager* resourcesManager = nullptr;
    NarrativeManager* narrativeManager = nullptr;
    BrandingManager* brandingManager = nullptr;
    OverlayManager* overlayManager = nullptr;
    /** The holders of the menu windows; the windows themselves belong to the main frame. */
    ModelInfoDialogHolder* modelInfoDialogHolder = nullptr;
    SettingsDialogHolder* settingsDialogHolder = nullptr;
    AboutDialogHolder* aboutDialogHolder = nullptr;
    CoordinateDialogHolder* coordinateDialogHolder = nullptr;
    DisplayDialogHolder* displayDialogHolder = nullptr;
    ImageMakerDialogHolder* imageMakerDialogHolder = nullptr;
    /** Held here and, from the set-up on, among the viewer's handlers. */
    osg::ref_ptr<SaveMovieManager> saveMovieManager;

private:
    /** Reads a file into a node, showing the messages of a failed read; null on failure. */
    osg::ref_ptr<osg::Node> readModelFile(const std::string& path);
    void setPerspective(int which, double value);

    std::string currentModelPath;
    osg::ref_ptr<osg::Node> modelRoot;
    bool modelLoaded = false;
};
