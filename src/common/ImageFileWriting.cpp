#include "common/ImageFileWriting.h"

#include "common/AtomicFileWriter.h"
#include "common/FileNameHelpers.h"

#include <osg/GL>
#include <osgDB/ReaderWriter>
#include <osgDB/Registry>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The writer's verdict is not enough: a writer that fails half-way reports success from some
// plug-ins and leaves an empty file from others.
bool writeWith(const osg::Image& image, const std::string& extensionOf, const std::string& file)
{
    osg::ref_ptr<const osg::Image> rgb = opaqueRGBImage(image);
    const std::string extension = getLowerCaseExtension(extensionOf);
    if (!rgb.valid() || extension.empty()) return false;
    osgDB::ReaderWriter* writer = osgDB::Registry::instance()->getReaderWriterForExtension(extension);
    if (!writer) return false;
    const osgDB::ReaderWriter::WriteResult result =
        writer->writeImage(*rgb, file, osgDB::Registry::instance()->getOptions());
    struct stat info;
    return result.success() && ::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}
} // namespace

osg::ref_ptr<const osg::Image> opaqueRGBImage(const osg::Image& image)
{
    if (!image.data() || image.getDataType() != GL_UNSIGNED_BYTE || image.s() < 1 || image.t() < 1 || image.r() != 1)
        return nullptr;
    const GLenum format = image.getPixelFormat();
    if (format == GL_RGB && image.getPacking() == 1) return &image;
    int channels = 0;
    bool reversed = false;
    switch (format)
    {
    case GL_RGB: channels = 3; break;
    case GL_RGBA: channels = 4; break;
    case GL_BGR: channels = 3, reversed = true; break;
    case GL_BGRA: channels = 4, reversed = true; break;
    case GL_LUMINANCE: channels = 1; break;
    default: return nullptr;
    }
    osg::ref_ptr<osg::Image> rgb = new osg::Image;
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

bool writeImageFileAtomically(const osg::Image& image, const std::string& path)
{
    AtomicFileWriter file(path);
    // The temporary file keeps the target's extension, so the writer sees the same format.
    return file.create() && writeWith(image, path, file.temporaryPath()) && file.commit();
}

bool writeImageFileDirectly(const osg::Image& image, const std::string& path)
{
    if (writeWith(image, path, path)) return true;
    ::unlink(path.c_str());
    return false;
}
