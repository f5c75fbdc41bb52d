#pragma once
// The images of a model's textures as the model shows them, for comparing a model before and after
// it went through a file.
#include <osg/Image>
#include <osg/NodeVisitor>
#include <osg/StateSet>
#include <osg/Texture>

#include <string>
#include <vector>

namespace texturepixels
{
/** An image of a texture: its size, formats and pixels (all empty when it holds none). */
struct Pixels
{
    int s = 0, t = 0, r = 0;
    GLenum pixelFormat = 0, dataType = 0;
    std::vector<unsigned char> data;

    bool operator==(const Pixels& other) const
    {
        return s == other.s && t == other.t && r == other.r && pixelFormat == other.pixelFormat &&
               dataType == other.dataType && data == other.data;
    }
};

/** Every texture of the scene, in the order of the walk. */
class Textures : public osg::NodeVisitor
{
public:
    Textures() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}

    void apply(osg::Node& node) override
    {
        if (osg::StateSet* state = node.getStateSet())
            for (unsigned int unit = 0; unit < state->getTextureAttributeList().size(); ++unit)
                if (osg::Texture* texture =
                        dynamic_cast<osg::Texture*>(state->getTextureAttribute(unit, osg::StateAttribute::TEXTURE)))
                    textures.push_back(texture);
        traverse(node);
    }

    std::vector<osg::Texture*> textures;
};

inline std::vector<osg::Texture*> texturesOf(osg::Node& node)
{
    Textures walk;
    node.accept(walk);
    return walk.textures;
}

/** Every image of every texture in the scene (a cube map's faces in turn). */
inline std::vector<Pixels> texturePixels(osg::Node& node)
{
    std::vector<Pixels> images;
    for (const osg::Texture* texture : texturesOf(node))
        for (unsigned int i = 0; i < texture->getNumImages(); ++i)
        {
            Pixels pixels;
            const osg::Image* image = texture->getImage(i);
            if (image && image->data())
            {
                pixels.s = image->s();
                pixels.t = image->t();
                pixels.r = image->r();
                pixels.pixelFormat = image->getPixelFormat();
                pixels.dataType = image->getDataType();
                pixels.data.assign(image->data(), image->data() + image->getTotalSizeInBytes());
            }
            images.push_back(pixels);
        }
    return images;
}

/** An opaque picture with a pattern of its own for each seed. */
inline osg::ref_ptr<osg::Image> picture(int seed)
{
    osg::ref_ptr<osg::Image> image = new osg::Image;
    image->allocateImage(16, 8, 1, GL_RGB, GL_UNSIGNED_BYTE);
    unsigned char* data = image->data();
    for (unsigned int i = 0; i < image->getTotalSizeInBytes(); ++i)
        data[i] = static_cast<unsigned char>((i * 37 + seed * 91) ^ (i / 3));
    return image;
}

/** An image that the model names by its file, as a model made elsewhere does. */
inline osg::ref_ptr<osg::Image> named(const std::string& name)
{
    osg::ref_ptr<osg::Image> image = new osg::Image;
    image->setFileName(name);
    image->setWriteHint(osg::Image::EXTERNAL_FILE);
    return image;
}
}
