#pragma once
// The benchmarks' viewer: single threaded, drawing into a pbuffer of the given size without
// multisampling, front buffer only, so that a frame ends when its draw does.
#include "support/OffscreenTraits.h"

#include <osg/GraphicsContext>
#include <osgViewer/Viewer>

/** A viewer on a new pbuffer, not yet realized; null when no GL context can be made there. */
inline osg::ref_ptr<osgViewer::Viewer> makePbufferViewer(int width, int height, double nearPlane)
{
    osg::ref_ptr<osg::GraphicsContext::Traits> traits = makeOffscreenTraits(width, height, true);
    osg::ref_ptr<osg::GraphicsContext> context = osg::GraphicsContext::createGraphicsContext(traits.get());
    if (!context || !context->valid()) return nullptr;
    osg::ref_ptr<osgViewer::Viewer> viewer = new osgViewer::Viewer;
    viewer->setThreadingModel(osgViewer::Viewer::SingleThreaded);
    viewer->getCamera()->setGraphicsContext(context.get());
    viewer->getCamera()->setViewport(0, 0, width, height);
    viewer->getCamera()->setDrawBuffer(GL_FRONT);
    viewer->getCamera()->setReadBuffer(GL_FRONT);
    viewer->getCamera()->setProjectionMatrixAsPerspective(55.0, double(width) / height, nearPlane, 5000.0);
    return viewer;
}
