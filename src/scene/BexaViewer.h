#pragma once
#include <osg/ArgumentParser>
#include <osgViewer/Viewer>

/** The program's viewer: the library's viewer, built from the argument parser so that it
    takes its own standard command-line options. */
class BexaViewer : public osgViewer::Viewer
{
public:
    explicit BexaViewer(osg::ArgumentParser& arguments) : osgViewer::Viewer(arguments) {}

    /** The one viewer of the process, or null before the set-up. */
    static BexaViewer* instance;

protected:
    ~BexaViewer() override;
};
