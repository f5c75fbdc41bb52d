/*
 * Keeps a deep copy of the latest captured frame, replacing the last one.
 */
#include "tools/CaptureImage.h"

void CaptureImage::operator()(const osg::Image& image, const unsigned int)
{
    _image = new osg::Image(image, osg::CopyOp::DEEP_COPY_ALL);
}
