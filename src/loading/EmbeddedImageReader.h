#pragma once
#include <osgDB/ReaderWriter>

/** The image reader the library finds, while our bounded reader reads a scene stream, for an image
    file stored inline in the stream: the library would decode those bytes in the program with an
    image plug-in; this reader hands them to the probe instead and gives back the raw pixels it
    returns, read by the bounded reader. Outside such a read it accepts nothing, so that writing
    images (and everything else) still finds the library's own plug-ins. */
class EmbeddedImageReader : public osgDB::ReaderWriter
{
public:
    /** Puts the reader first among the registry's readers, once. */
    static void install();

    EmbeddedImageReader();
    const char* className() const override { return "EmbeddedImageReader"; }
    bool acceptsExtension(const std::string& extension) const override;

    ReadResult readImage(std::istream& stream, const Options* options = nullptr) const override;
    ReadResult readImage(const std::string& file, const Options* options = nullptr) const override;
};
