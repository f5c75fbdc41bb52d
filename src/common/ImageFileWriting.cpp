/*
 * Turns an image into a file through an in-memory encoding: opaqueRGBImage brings the pixels to
 * packed 8-bit RGB, encode picks the registry's writer by the path's lowercase extension and
 * writes into a string, and the two public writers then put the bytes on disk.
 * writeImageFileAtomically goes through AtomicFileWriter and gives a reason in words;
 * writeImageFileDirectly writes the path in place and removes it on any failure.
 */
#include "common/ImageFileWriting.h"

#include "common/AtomicFileWriter.h"
#include "common/FileNameHelpers.h"

#include <osg/GL>
#include <osgDB/ReaderWriter>
#include <osgDB/Registry>

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace
{
// Outcome of encode; writeImageFileAtomically turns each failing value into its own reason text.
enum class ImageWrite
{
    WRITTEN,
    UNWRITABLE_PICTURE, ///< not a kind of picture the writers take
    NO_WRITER,          ///< no writer for the extension
    FAILED              ///< the writer failed
};

// The picture is encoded in memory and written out by us: the library's JPEG writer ends the
// process (the codec's default error handler calls exit()) when its file cannot take the bytes,
// on a full device for one. The writer's verdict is not enough either: some report success for
// a picture they wrote nothing of.
ImageWrite encode(const osg::Image& image, const std::string& extensionOf, std::string& bytes)
{
    osg::ref_ptr<const osg::Image> rgb = opaqueRGBImage(image);
    if (!rgb.valid()) return ImageWrite::UNWRITABLE_PICTURE;
    const std::string extension = getLowerCaseExtension(extensionOf);
    // An empty extension is never looked up, so a path without one gives NO_WRITER.
    osgDB::ReaderWriter* writer =
        extension.empty() ? nullptr : osgDB::Registry::instance()->getReaderWriterForExtension(extension);
    if (!writer) return ImageWrite::NO_WRITER;
    std::ostringstream out(std::ios::out | std::ios::binary);
    const osgDB::ReaderWriter::WriteResult result =
        writer->writeImage(*rgb, out, osgDB::Registry::instance()->getOptions());
    bytes = out.str();
    return result.success() && !bytes.empty() ? ImageWrite::WRITTEN : ImageWrite::FAILED;
}
} // namespace

osg::ref_ptr<const osg::Image> opaqueRGBImage(const osg::Image& image)
{
    if (!image.data() || image.getDataType() != GL_UNSIGNED_BYTE || image.s() < 1 || image.t() < 1 || image.r() != 1)
        return nullptr;
    const GLenum format = image.getPixelFormat();
    // Already packed 8-bit RGB: the image itself is returned and no pixels are copied.
    if (format == GL_RGB && image.getPacking() == 1) return &image;
    int channels = 0;
    bool reversed = false;
    switch (format)
    {
    case GL_RGB: channels = 3; break;
    case GL_RGBA: channels = 4; break;
    // BGR and BGRA swap the first and third bytes into RGB order; the fourth byte, alpha, is
    // dropped.
    case GL_BGR: channels = 3, reversed = true; break;
    case GL_BGRA: channels = 4, reversed = true; break;
    case GL_LUMINANCE: channels = 1; break;
    default: return nullptr;
    }
    osg::ref_ptr<osg::Image> rgb = new osg::Image;
    // Rows are read through data(0, y), so a source whose rows are padded is read correctly; the
    // copy has no padding.
    rgb->allocateImage(image.s(), image.t(), 1, GL_RGB, GL_UNSIGNED_BYTE, 1);
    for (int y = 0; y < image.t(); ++y)
    {
        const unsigned char* in = image.data(0, y);
        unsigned char* out = rgb->data(0, y);
        for (int x = 0; x < image.s(); ++x, in += channels, out += 3)
        {
            if (channels == 1)
                out[0] = out[1] = out[2] = in[0];
            else
            {
                out[0] = in[reversed ? 2 : 0];
                out[1] = in[1];
                out[2] = in[reversed ? 0 : 2];
            }
        }
    }
    return rgb;
}

bool writeImageFileAtomically(const osg::Image& image, const std::string& path, std::string& reason)
{
    std::string bytes;
    switch (encode(image, path, bytes))
    {
    case ImageWrite::WRITTEN: break;
    case ImageWrite::UNWRITABLE_PICTURE: reason = "the picture is of a kind no image writer takes"; return false;
    case ImageWrite::NO_WRITER:
        reason = "no image writer for \"." + getLowerCaseExtension(path) + "\" files";
        return false;
    case ImageWrite::FAILED: reason = "the image writer failed"; return false;
    }
    // Nothing reaches the disk unless encoding succeeded, so a failed encoding leaves any existing
    // file at path as it was.
    AtomicFileWriter file(path);
    // The chain stops at the first step that fails; the reason then comes from the writer object.
    if (file.create() && file.stream().write(bytes.data(), static_cast<std::streamsize>(bytes.size())) && file.commit())
        return true;
    reason = file.failureReason();
    return false;
}

bool writeImageFileDirectly(const osg::Image& image, const std::string& path)
{
    std::string bytes;
    if (encode(image, path, bytes) == ImageWrite::WRITTEN)
    {
        std::ofstream out(path.c_str(), std::ios::out | std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (out) return true;
    }
    ::unlink(path.c_str());
    return false;
}
