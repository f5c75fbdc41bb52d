// peram-sample: writes the bundled sample model, then reads it back to prove that it loads
// on its own, images included.
#include "SampleModelBuilder.h"
#include "TextureCounter.h"

#include <osgDB/ReaderWriter>
#include <osgDB/Registry>

#include <fstream>
#include <iostream>

int main(int argc, char** argv)
{
    // Exit status 2 means wrong usage, 1 a failed write, read or texture check.
    if (argc != 2)
    {
        std::cerr << "usage: " << argv[0] << " output.peram" << std::endl;
        return 2;
    }
    const std::string path = argv[1];

    SampleModelBuilder builder;
    osg::ref_ptr<osg::Group> root = builder.build();
    std::string error;
    if (!SampleModelBuilder::writeModelFile(*root, path, error))
    {
        std::cerr << "peram-sample: " << error << std::endl;
        return 1;
    }

    // Read back from the stream through the binary reader, whatever the output's extension.
    std::ifstream stream(path.c_str(), std::ios::in | std::ios::binary);
    osgDB::ReaderWriter::ReadResult read =
        osgDB::Registry::instance()->getReaderWriterForExtension("osgb")->readNode(stream);
    if (!read.validNode())
    {
        std::cerr << "peram-sample: " << path << " does not read back: " << read.message() << std::endl;
        return 1;
    }
    TextureCounter counter;
    read.getNode()->accept(counter);
    // Fails when the model has no texture at all, or any texture lacks its own pixels: no data, a
    // side under 2, or a file name to load from.
    if (counter.textures == 0 || counter.withPixels != counter.textures)
    {
        std::cerr << "peram-sample: " << path << " has " << counter.textures << " textures, only " << counter.withPixels
                  << " with their pixels" << std::endl;
        return 1;
    }
    return 0;
}
