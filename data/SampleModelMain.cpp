// peram-sample: writes the bundled sample model, then reads it back to prove that it loads
// on its own, images included.
#include "SampleModelBuilder.h"

#include <osg/NodeVisitor>
#include <osg/Texture>
#include <osgDB/ReaderWriter>
#include <osgDB/Registry>

#include <fstream>
#include <iostream>

namespace
{
/** Counts the textures of a graph and those among them whose image came with its pixels. */
class TextureCounter : public osg::NodeVisitor
{
public:
    TextureCounter() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}
    void apply(osg::Node& node) override
    {
        check(node.getStateSet());
        traverse(node);
    }
    void apply(osg::Geode& geode) override
    {
        check(geode.getStateSet());
        for (unsigned int i = 0; i < geode.getNumDrawables(); ++i) check(geode.getDrawable(i)->getStateSet());
        traverse(geode);
    }
    unsigned int textures = 0;
    unsigned int withPixels = 0;

private:
    void check(osg::StateSet* state)
    {
        if (!state) return;
        for (unsigned int unit = 0; unit < state->getTextureAttributeList().size(); ++unit)
        {
            osg::Texture* texture =
                dynamic_cast<osg::Texture*>(state->getTextureAttribute(unit, osg::StateAttribute::TEXTURE));
            if (!texture) continue;
            ++textures;
            const osg::Image* image = texture->getImage(0);
            if (image && image->data() && image->s() > 1 && image->t() > 1) ++withPixels;
        }
    }
};
}

int main(int argc, char** argv)
{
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
    if (counter.textures == 0 || counter.withPixels != counter.textures)
    {
        std::cerr << "peram-sample: " << path << " has " << counter.textures << " textures, only "
                  << counter.withPixels << " with their pixels" << std::endl;
        return 1;
    }
    return 0;
}
