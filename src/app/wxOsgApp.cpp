#include "app/wxOsgApp.h"

#include "app/CanvasFocusRestorer.h"
#include "app/DialogExportOptionsPrompt.h"
#include "app/FrameBenchmark.h"
#include "app/GraphicsWindowWX.h"
#include "app/MainFrame.h"
#include "app/MainFrameLockTarget.h"
#include "app/Menu.h"
#include "app/OSGCanvas.h"
#include "common/FrameMemory.h"
#include "common/PeramBuild.h"
#include "common/StderrNotifyHandler.h"
#include "common/Utf8.h"
#include "modelinfo/ModelInformationManager.h"
#include "scene/SceneManager.h"

#include <clocale>
#include <cstring>

namespace
{
std::vector<std::string>& rawArguments()
{
    static std::vector<std::string> arguments;
    return arguments;
}

bool onInitReached = false;
}

wxOsgApp::wxOsgApp() = default;
wxOsgApp::~wxOsgApp() = default;

bool wxOsgApp::toolkitStarted() { return onInitReached; }

void wxOsgApp::setRawArguments(int argc, char** argv) { rawArguments().assign(argv, argv + argc); }

std::vector<std::string> wxOsgApp::argumentsAsUtf8() const
{
    if (!rawArguments().empty()) return rawArguments();
    std::vector<std::string> out;
    for (int i = 0; i < argc; ++i) out.push_back(fromWx(argv[i]));
    return out;
}

bool wxOsgApp::OnInit()
{
    onInitReached = true;
    framememory::keepFreedBlocks();
    // Number parsing and the ASCII stream need '.' as the decimal separator.
    std::setlocale(LC_NUMERIC, "C");

    osg::setNotifyHandler(new StderrNotifyHandler);

    MainFrame* frame = new MainFrame(nullptr, PERAM_TITLE, wxDefaultPosition, wxSize(1280, 800));
    MainFrame::instance = frame;
    frame->SetMinSize(wxSize(1280, 800));

    std::vector<int> attributes = OSGCanvas::attributeList(true);
    if (!wxGLCanvas::IsDisplaySupported(attributes.data())) attributes = OSGCanvas::attributeList(false);
    OSGCanvas* canvas = new OSGCanvas(frame, wxID_ANY, wxDefaultPosition, wxSize(1280, 800), wxBORDER_NONE,
                                      "osgviewerWX", attributes.data());

    osg::ref_ptr<GraphicsWindowWX> graphicsWindow = new GraphicsWindowWX(canvas);
    canvas->setGraphicsWindow(graphicsWindow.get());

    sceneManager = new SceneManager;
    // The model information manager acts on the main window and asks through its dialogs,
    // both of which belong to the application.
    sceneManager->modelInformationManager->setLockTarget(new MainFrameLockTarget);
    sceneManager->modelInformationManager->setExportOptionsPrompt(new DialogExportOptionsPrompt);

    const std::vector<std::string> arguments = argumentsAsUtf8();
    int count = static_cast<int>(arguments.size());
    std::vector<char*> array(arguments.size() + 1, nullptr);
    for (std::size_t i = 0; i < arguments.size(); ++i) array[i] = ::strdup(arguments[i].c_str());
    // The parser removes consumed options by moving pointers; keep every copy to free it.
    const std::vector<char*> copies(array.begin(), array.end() - 1);

    bool ok = sceneManager->setUpViewer(count, array.data()) == 0;
    osg::ref_ptr<BexaViewer> viewer;
    if (ok)
    {
        frame->setSceneManager(sceneManager);
        SceneManager::instance = sceneManager;
        viewer = sceneManager->viewer;
        viewer->getCamera()->setGraphicsContext(graphicsWindow.get());
        // In the drawable's pixels: at a desktop scale of 200 % the view has 2560 x 1600 of them.
        const wxSize drawable = canvas->physicalSize(wxSize(1280, 800));
        viewer->getCamera()->setViewport(0, 0, drawable.GetWidth(), drawable.GetHeight());
        viewer->setThreadingModel(osgViewer::Viewer::SingleThreaded);
        ok = sceneManager->initScene(count, array.data()) == 0;
    }

    for (char* copy : copies) ::free(copy);

    if (!ok)
    {
        if (viewer.valid()) viewer->getCamera()->setGraphicsContext(nullptr);
        viewer = nullptr;
        delete sceneManager;
        sceneManager = nullptr;
        MainFrame::instance = nullptr;
        frame->Destroy();
        return false;
    }

    frame->setViewer(viewer.get());
    frame->Show(true);
    canvas->setWindowBackground(viewer->getCamera()->getClearColor());
    _focusRestorer.reset(new CanvasFocusRestorer(canvas));
    canvas->setRedraw([frame] { frame->redrawView(); });
#if PERAM_BENCH_BUILD
    FrameBenchmark::installFromEnvironment(frame);
#endif

    Menu* menu = new Menu;
    menu->buildMenus();
    frame->SetMenuBar(menu);
    sceneManager->modelInformationManager->applyLocks();
    return true;
}

int wxOsgApp::OnExit()
{
    // A close ends the event loop at once, before the toolkit's idle time deletes the closed main
    // window: it goes first, as it did when its deletion ended the loop, while the scene it shows
    // still exists.
    DeletePendingObjects();
    _focusRestorer.reset();
    if (sceneManager)
    {
        // The canvas and its context are gone: nothing may draw into them any more.
        if (sceneManager->viewer.valid()) sceneManager->viewer->getCamera()->setGraphicsContext(nullptr);
        delete sceneManager;
        sceneManager = nullptr;
    }
    return 0;
}
