#pragma once
#include <osg/Geode>
#include <osg/NodeVisitor>
#include <osg/Texture>

/** Counts the textures of a graph and those among them whose image came with its own pixels
    (at least `minimumSize` on each side, and no file it would be read from). */
class TextureCounter : public osg::NodeVisitor
{
public:
    explicit TextureCounter(int minimumSize = 2) : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN), _minimumSize(minimumSize) {}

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
            if (image && image->data() && image->s() >= _minimumSize && image->t() >= _minimumSize &&
                image->getFileName().empty())
                ++withPixels;
        }
    }

    int _minimumSize;
};
