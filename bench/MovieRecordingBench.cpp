// What recording puts into every frame: a read-back, a copy, a scale and a JPEG write. Whole
// frames of the sample model at 1280 x 800 (software GL under Xvfb, a pbuffer without
// multisampling) before "START", recording at each resolution and after "STOP", with frames per
// second, CPU time per frame, the frames the capture service's callback ran in and its
// read-backs; then each part on its own.
#include "common/CaptureService.h"
#include "common/DialogScript.h"
#include "common/FrameMemory.h"
#include "common/ImageFileWriting.h"
#include "common/ImageScaling.h"
#include "loading/ModelFileReader.h"
#include "tools/CaptureImage.h"
#include "tools/MovieRecording.h"
#include "tools/SaveMovieManager.h"
#include "widgets/WidgetManager.h"

#include "PbufferViewer.h"

#include <benchmark/benchmark.h>
#include <osg/DisplaySettings>
#include <osgGA/TrackballManipulator>
#include <osgViewer/Viewer>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

USE_GRAPHICSWINDOW()

const bool kOneGraphicsContext = (osg::DisplaySettings::instance()->setMaxNumberOfGraphicsContexts(1), true);

// The allocator keeps freed blocks for the next frame, as the program sets it at start.
const bool kFrameMemory = (framememory::keepFreedBlocks(), true);

namespace
{
constexpr int kWidth = 1280, kHeight = 800;

osg::ref_ptr<osgViewer::Viewer> makeViewer()
{
    osg::ref_ptr<osgViewer::Viewer> viewer = makePbufferViewer(kWidth, kHeight, 0.1);
    if (!viewer) return nullptr;
    viewer->setCameraManipulator(new osgGA::TrackballManipulator, false);
    viewer->realize();
    return viewer;
}

/** A 1280 x 800 picture with detail for the encoder: the sample model's frame when one was drawn. */
osg::ref_ptr<osg::Image> testFrame()
{
    osg::ref_ptr<osg::Image> image = new osg::Image;
    image->allocateImage(kWidth, kHeight, 1, GL_RGB, GL_UNSIGNED_BYTE, 1);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            unsigned char* p = image->data(x, y);
            p[0] = static_cast<unsigned char>(x ^ y), p[1] = static_cast<unsigned char>(x * 3),
            p[2] = static_cast<unsigned char>(y);
        }
    return image;
}

double cpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

/** Whole frames; range(0): -2 before "START", 0 to 3 recording at that resolution, -1 after "STOP". */
void BM_RecordingFrame(benchmark::State& state)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return state.SkipWithError("no DISPLAY: run under xvfb-run");
    const char* given = std::getenv("PERAM_BENCH_MODEL");
    const std::string path = given && *given ? given : PERAM_SAMPLE_MODEL;
    ModelFileReader::Result model = ModelFileReader::readPeram(path);
    if (model.status != ModelFileReader::READ_OK || !model.node.valid())
        return state.SkipWithError(("cannot read " + path).c_str());
    osg::ref_ptr<osgViewer::Viewer> viewer = makeViewer();
    if (!viewer) return state.SkipWithError("no GL context");
    char folder[] = "/tmp/peram-movie-bench-XXXXXX";
    if (!::mkdtemp(folder) || ::chdir(folder) != 0) return state.SkipWithError("no working directory");

    osgNewWidget::WidgetManager* widgets = osgNewWidget::WidgetManager::instance();
    widgets->setup(viewer.get(), kWidth, kHeight);
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(widgets->getHudCamera());
    root->addChild(model.node.get());
    viewer->setSceneData(root.get());
    viewer->home();
    osg::ref_ptr<CaptureService> service = new CaptureService;
    service->install(viewer->getCamera());
    osg::ref_ptr<SaveMovieManager> movie = new SaveMovieManager(service.get());
    viewer->addEventHandler(movie.get());
    auto frame = [&] {
        viewer->frame();
        service->deliver();
    };
    DialogScript script;
    const int mode = static_cast<int>(state.range(0));
    if (mode == -1)
    {
        movie->startRecording();
        for (int i = 0; i < 30; ++i) frame();
        script.answer(false);
        movie->stopRecording();
    }
    for (int i = 0; i < 10; ++i) frame();
    if (mode >= 0)
    {
        movie->setResolution(mode);
        movie->startRecording();
        frame();
    }

    const unsigned long long readBacks = service->readBackCount();
    int frames = 0, callbacks = 0;
    const double cpuStart = cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        // The frame of viewer->frame(), taken apart: the service's callback runs in the drawing
        // only while it is in the camera's chain, which the recorder's frame event decides.
        viewer->advance();
        viewer->eventTraversal();
        viewer->updateTraversal();
        if (service->isInChain()) ++callbacks;
        viewer->renderingTraversals();
        service->deliver();
        ++frames;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = cpuSeconds() - cpuStart;
    state.counters["fps"] = frames / seconds;
    state.counters["cpu_ms_per_frame"] = 1000.0 * cpu / frames;
    state.counters["capture_callbacks"] = callbacks;
    state.counters["read_backs"] = static_cast<double>(service->readBackCount() - readBacks);
    state.counters["written"] = movie->getFramesWritten();
    if (mode >= 0)
    {
        script.answer(false);
        movie->stopRecording();
    }
    service->uninstall();
    viewer->setDone(true);
    ::rmdir(folder);
}
BENCHMARK(BM_RecordingFrame)
    ->ArgName("mode")
    ->Arg(-2)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(-1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

/** The read-back alone: frames with and without a request armed (range(0) 1 and 0). */
void BM_ReadBack(benchmark::State& state)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return state.SkipWithError("no DISPLAY: run under xvfb-run");
    osg::ref_ptr<osgViewer::Viewer> viewer = makeViewer();
    if (!viewer) return state.SkipWithError("no GL context");
    viewer->setSceneData(new osg::Group);
    osg::ref_ptr<CaptureService> service = new CaptureService;
    service->install(viewer->getCamera());
    osg::ref_ptr<CaptureImage> capture = new CaptureImage;
    for (auto _ : state)
    {
        if (state.range(0))
            benchmark::DoNotOptimize(service->captureNow([&] { viewer->frame(); }));
        else
            viewer->frame();
    }
    service->uninstall();
}
BENCHMARK(BM_ReadBack)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CopyFrame(benchmark::State& state)
{
    osg::ref_ptr<osg::Image> image = testFrame();
    osg::ref_ptr<CaptureImage> capture = new CaptureImage;
    for (auto _ : state) (*capture)(*image, 0);
}
BENCHMARK(BM_CopyFrame)->Unit(benchmark::kMillisecond);

void BM_ScaleFrame(benchmark::State& state)
{
    osg::ref_ptr<osg::Image> image = testFrame();
    const MovieRecording::Size size = MovieRecording::outputSize(static_cast<int>(state.range(0)), kWidth, kHeight);
    for (auto _ : state)
        if (size.width != kWidth || size.height != kHeight)
            benchmark::DoNotOptimize(scaleImageOpaque(*image, size.width, size.height));
    state.SetLabel(std::to_string(size.width) + "x" + std::to_string(size.height));
}
BENCHMARK(BM_ScaleFrame)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_WriteFrame(benchmark::State& state)
{
    osg::ref_ptr<osg::Image> source = testFrame();
    const MovieRecording::Size size = MovieRecording::outputSize(static_cast<int>(state.range(0)), kWidth, kHeight);
    osg::ref_ptr<osg::Image> image = size.width == kWidth ? source : scaleImageOpaque(*source, size.width, size.height);
    const std::string path = "/tmp/peram-movie-bench-frame.jpg";
    for (auto _ : state) benchmark::DoNotOptimize(writeImageFileDirectly(*image, path));
    ::unlink(path.c_str());
    state.SetLabel(std::to_string(size.width) + "x" + std::to_string(size.height));
}
BENCHMARK(BM_WriteFrame)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
