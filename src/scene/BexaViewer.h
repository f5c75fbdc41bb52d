#pragma once
#include <osg/ArgumentParser>
#include <osgViewer/Viewer>

/** The program's viewer: the library's viewer, built from the argument parser so that it
    takes its own standard command-line options. */
class BexaViewer : public osgViewer::Viewer
{
public:
    explicit BexaViewer(osg::ArgumentParser& arguments) : osgViewer::Viewer(arguments) {}

    /** Runs the frame, then hands the picture read back during its draw to the capture service's
        requests (outside the draw, so that they may change the scene). */
    void frame(double simulationTime = USE_REFERENCE_TIME) override;

    /** The one viewer of the process, or null before the set-up. */
    static BexaViewer* instance;

protected:
    ~BexaViewer() override;
};
