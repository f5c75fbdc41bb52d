#pragma once
#include <osg/Image>
#include <osg/ref_ptr>
#include <osgViewer/ViewerEventHandlers>

/** The capture operation that keeps a copy of the last frame it was given (pixels included), for
    still images and movie frames; the capture service hands it the pictures. */
class CaptureImage : public osgViewer::ScreenCaptureHandler::CaptureOperation
{
public:
    /** Replaces the kept image with a copy of `image`. */
    void operator()(const osg::Image& image, const unsigned int contextID) override;
    /** The kept image; null until a frame was captured or after `clear`. */
    osg::ref_ptr<osg::Image> getImage() const { return _image; }
    /** Forgets the kept image (a new recording does not start with the last one's picture). */
    void clear() { _image = nullptr; }

protected:
    ~CaptureImage() override = default;

private:
    osg::ref_ptr<osg::Image> _image;
};
