#pragma once
// The GL context that render tests and benchmarks draw into: 8 bits a channel, depth and stencil,
// single-buffered, so that after a frame the picture is in the front buffer, where it is read.
#include <osg/GraphicsContext>

/** Traits of an undecorated window or pbuffer of that size at (0, 0) on the display of DISPLAY. */
inline osg::ref_ptr<osg::GraphicsContext::Traits> makeOffscreenTraits(int width, int height, bool pbuffer)
{
    osg::ref_ptr<osg::GraphicsContext::Traits> traits = new osg::GraphicsContext::Traits;
    traits->readDISPLAY();
    traits->setUndefinedScreenDetailsToDefaultScreen();
    traits->x = 0;
    traits->y = 0;
    traits->width = width;
    traits->height = height;
    traits->red = traits->green = traits->blue = traits->alpha = 8;
    traits->depth = 24;
    traits->stencil = 8;
    traits->doubleBuffer = false;
    traits->windowDecoration = false;
    traits->pbuffer = pbuffer;
    traits->sharedContext = nullptr;
    return traits;
}
