#pragma once

#include <osg/Geometry>
#include <osg/Matrix>
#include <osg/Referenced>
#include <osg/StateSet>
#include <osg/Vec4>
#include <osg/ref_ptr>
#include <osgText/Text>

#include <vector>

namespace osgUtil
{
class CullVisitor;
}

namespace osgNewWidget
{

class Canvas;

/**
 * The texts of a canvas's labels drawn as one geometry per text state and glyph texture.
 *
 * On software GL every draw costs a state store and a vertex set-up of its own, and a strip of
 * labels draws one text per label. The batch gathers, at each cull, the texts the labels of one
 * canvas would draw, marks those labels so that they leave their text out, and culls its own
 * geometry under the canvas's scissor in their place. The glyph quads are the texts' own, moved
 * by each text's matrix and coloured by its colour; they are gathered again only when a label's
 * text, place, colour or visibility changed (a scroll moves every text). The labels' text objects
 * stay as they are: nothing of the batch is stored or picked.
 */
class TextBatch : public osg::Referenced
{
public:
    /** Whether `text` draws exactly as its glyph quads in its colour: no backdrop, gradient,
        bounding box or screen-sized characters. */
    static bool canBatch(const osgText::Text& text);

    /** Gathers the drawn texts of `canvas`'s labels, rebuilds the geometry if they changed and
        culls it with the state of the canvas's children. */
    void cull(Canvas& canvas, osgUtil::CullVisitor& cv);

    /** The geometries culled at the last cull (one per text state and glyph texture). */
    unsigned int getNumParts() const { return _numParts; }
    const osg::Geometry* getPart(unsigned int i) const { return _parts[i].geometry.get(); }

    void resizeGLObjectBuffers(unsigned int maxSize);
    void releaseGLObjects(osg::State* state) const;

protected:
    ~TextBatch() override = default;

private:
    /** What a text's quads depend on: a change of any of them rebuilds the batch. */
    struct Member
    {
        osg::ref_ptr<const osgText::Text> text;
        unsigned int glyphsModified = 0;
        osg::Matrix matrix;
        osg::Vec4 color;
        bool operator==(const Member& o) const
        {
            return text == o.text && glyphsModified == o.glyphsModified && matrix == o.matrix && color == o.color;
        }
    };

    struct Part
    {
        osg::ref_ptr<osg::StateSet> textState;
        osg::ref_ptr<osg::Texture> texture;
        osg::ref_ptr<osg::Geometry> geometry;
    };

    void rebuild();
    Part& partFor(osg::StateSet* textState, osg::Texture* texture);

    std::vector<Member> _members;
    std::vector<Member> _gathered;
    std::vector<Part> _parts;
    unsigned int _numParts = 0;
};

} // namespace osgNewWidget
