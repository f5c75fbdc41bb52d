#pragma once
#include <osg/Image>
#include <osg/ref_ptr>

#include <string>

/** `image` as 8-bit RGB without alpha (the JPEG writer refuses RGBA, and a destination alpha
    would leave blended pixels translucent in a PNG); the image itself when it is RGB already.
    Null for a kind of image that is not 8-bit RGB, RGBA, BGR, BGRA or luminance. */
osg::ref_ptr<const osg::Image> opaqueRGBImage(const osg::Image& image);

/** Writes `image` as opaque RGB, encoded by the library's writer for the path's extension,
    through a temporary file that replaces `path` only when the writer gave a picture and the file
    took all of it. False, with the old file whole, when the extension has no writer, the writer
    fails or the folder cannot take the file; then `reason` says which, in words. */
bool writeImageFileAtomically(const osg::Image& image, const std::string& path, std::string& reason);

/** The same write straight into `path`, for files the program made itself and replaces
    without a question (movie frames); a failed write leaves no file. */
bool writeImageFileDirectly(const osg::Image& image, const std::string& path);
