/*
 * Reads the benchmark settings from the environment and, when a frame count is given, binds an
 * idle handler on the main frame that starts timing at the first rendered frame, waits for that
 * many more, then prints wall time, CPU time and derived rates as one line on standard error and
 * closes the frame. The state shared between installation and the handler is one Measurement held
 * by a shared pointer the lambda captures, so it outlives this call.
 */
#include "app/FrameBenchmark.h"

#include "app/MainFrame.h"
#include "widgets/Canvas.h"
#include "widgets/WidgetManager.h"

#include <osg/GL>
#include <osg/Timer>
#include <osgViewer/GraphicsWindow>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/resource.h>

namespace
{
// User plus system CPU time of the whole process, in seconds.
double cpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

struct Measurement
{
    unsigned long frames = 0;
    bool capOn = true;
    bool started = false;
    bool done = false;
    unsigned long firstFrame = 0;
    osg::Timer_t startTick = 0;
    double startCpu = 0.0;
};

// The sample count of the view's context, or -1 when there is no viewer or context, or the context
// cannot be made current.
int canvasSamples(MainFrame* frame)
{
    GLint samples = -1;
    BexaViewer* viewer = frame->getViewer();
    osg::GraphicsContext* context = viewer ? viewer->getCamera()->getGraphicsContext() : nullptr;
    if (context && context->makeCurrent()) glGetIntegerv(GL_SAMPLES, &samples);
    return samples;
}
}

void FrameBenchmark::installFromEnvironment(MainFrame* frame)
{
    const char* frames = std::getenv("PERAM_BENCH_FRAMES");
    // A count that is not a number reads as 0 through atol, so nothing is installed.
    if (!frame || !frames || std::atol(frames) <= 0) return;
    std::shared_ptr<Measurement> m = std::make_shared<Measurement>();
    m->frames = static_cast<unsigned long>(std::atol(frames));
    const char* noCap = std::getenv("PERAM_BENCH_NOCAP");
    // The cap stays on unless the variable is set, non-empty and does not start with '0': "0" or
    // "" keep it, "1" switches it off.
    m->capOn = !(noCap && *noCap && *noCap != '0');
    frame->setFrameCap(m->capOn);
    // PERAM_BENCH_NOBARS: the display shows nothing (the bars open at launch are hidden), so that
    // the frame costs what the program adds around the model, as a viewer without them would.
    const char* noBars = std::getenv("PERAM_BENCH_NOBARS");
    const bool hideBars = noBars && *noBars && *noBars != '0';

    // Runs before the frame's own idle handler and passes the event on to it.
    frame->Bind(wxEVT_IDLE, [frame, m, hideBars](wxIdleEvent& event) {
        // Skipped so that the frame's own idle handler still renders the frame.
        event.Skip();
        if (m->done) return;
        const unsigned long rendered = frame->framesRendered();
        if (!m->started)
        {
            // The first frame, which compiles the GL objects, is not counted: the baseline is
            // taken after it.
            if (rendered == 0) return;
            if (hideBars) osgNewWidget::WidgetManager::instance()->getUiCanvas()->hide();
            m->started = true;
            m->firstFrame = rendered;
            m->startTick = osg::Timer::instance()->tick();
            m->startCpu = cpuSeconds();
            return;
        }
        // With firstFrame 1 and 100 frames asked, the report comes once framesRendered reaches
        // 101.
        const unsigned long counted = rendered - m->firstFrame;
        if (counted < m->frames) return;
        m->done = true;
        const double seconds = osg::Timer::instance()->delta_s(m->startTick, osg::Timer::instance()->tick());
        const double cpu = cpuSeconds() - m->startCpu;
        // cpu_share is CPU seconds per wall second and can pass 1 with several threads;
        // frames_rendered is the total, first frame included.
        std::fprintf(
            stderr,
            "peram-bench frames=%lu seconds=%.3f fps=%.2f frame_ms=%.3f cpu_seconds=%.3f cpu_ms_per_frame=%.3f "
            "cpu_share=%.3f cap=%s samples=%d bars=%s frames_rendered=%lu paint_redraws=%lu\n",
            counted, seconds, counted / seconds, 1000.0 * seconds / counted, cpu, 1000.0 * cpu / counted, cpu / seconds,
            m->capOn ? "on" : "off", canvasSamples(frame), hideBars ? "hidden" : "shown", frame->framesRendered(),
            frame->paintRedraws());
        std::fflush(stderr);
        // done stays set, so later idle events before the close print nothing more.
        frame->Close(true);
    });
}
