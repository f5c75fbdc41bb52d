/*
 * Draws the texts of a canvas's labels as a few merged geometries. In each cull, cull gathers
 * every eligible label's text together with its matrix and colour, and when that list differs from
 * the last one, rebuild copies the glyph quads of every text into one part per pair of text state
 * set and glyph texture. Each gathered label is stamped with the frame number, so Label::traverse
 * leaves its text out of that frame's cull. Parts are kept across frames and refilled only when
 * the member list changes.
 */
#include "widgets/TextBatch.h"

#include "widgets/Canvas.h"
#include "widgets/Label.h"

#include <osg/FrameStamp>
#include <osgUtil/CullVisitor>

namespace osgNewWidget
{

namespace
{

/** The text's texture coordinates: the library hands them out through its attribute functor
    only. */
struct TexCoordsOf : osg::Drawable::ConstAttributeFunctor
{
    // These stay null and 0 when the text reports no first texture coordinates; rebuild then skips
    // that text through its count check.
    const osg::Vec2* coords = nullptr;
    unsigned int count = 0;
    void apply(osg::Drawable::AttributeType type, unsigned int n, const osg::Vec2* array) override
    {
        if (type != osg::Drawable::TEXTURE_COORDS_0) return;
        coords = array;
        count = n;
    }
};

osg::ref_ptr<osg::Geometry> makePartGeometry(osg::Texture* texture)
{
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    geometry->setName("textbatch");
    // Rebuilt whenever a text of the canvas moves: buffer objects, not display lists.
    geometry->setUseDisplayList(false);
    geometry->setUseVertexBufferObjects(true);
    geometry->setDataVariance(osg::Object::DYNAMIC);
    geometry->setVertexArray(new osg::Vec3Array);
    geometry->setColorArray(new osg::Vec4Array, osg::Array::BIND_PER_VERTEX);
    geometry->setTexCoordArray(0, new osg::Vec2Array, osg::Array::BIND_PER_VERTEX);
    // 32-bit indices, so the merged vertex count of many texts fits.
    geometry->addPrimitiveSet(new osg::DrawElementsUInt(GL_TRIANGLES));
    // The texts apply their glyph texture themselves, without its mode: so does the batch.
    geometry->getOrCreateStateSet()->setTextureAttribute(0, texture);
    return geometry;
}

} // namespace

bool TextBatch::canBatch(const osgText::Text& text)
{
    // Only texts that rebuild can copy faithfully qualify: a single colour per text, glyph quads
    // only, coordinates already laid out, and nothing that alters drawing per text.
    return text.getBackdropType() == osgText::Text::NONE && text.getColorGradientMode() == osgText::Text::SOLID &&
           text.getDrawMode() == osgText::TextBase::TEXT &&
           text.getCharacterSizeMode() == osgText::TextBase::OBJECT_COORDS && !text.getAutoRotateToScreen() &&
           !text.getCullCallback() && !text.getDrawCallback() && text.getCoords().valid();
}

TextBatch::Part& TextBatch::partFor(osg::StateSet* textState, osg::Texture* texture)
{
    // A part matches on both the state set and the texture; any new pair appends a part with empty
    // arrays.
    for (Part& part : _parts)
        if (part.textState == textState && part.texture == texture) return part;
    _parts.push_back(Part{textState, texture, makePartGeometry(texture)});
    return _parts.back();
}

void TextBatch::rebuild()
{
    // The arrays are emptied but the parts are kept, so geometries for pairs still in use are
    // reused.
    for (Part& part : _parts)
    {
        osg::Geometry& g = *part.geometry;
        static_cast<osg::Vec3Array*>(g.getVertexArray())->clear();
        static_cast<osg::Vec4Array*>(g.getColorArray())->clear();
        static_cast<osg::Vec2Array*>(g.getTexCoordArray(0))->clear();
        static_cast<osg::DrawElementsUInt*>(g.getPrimitiveSet(0))->clear();
    }
    for (const Member& member : _members)
    {
        const osgText::Text& text = *member.text;
        const osg::Vec3Array& coords = *text.getCoords();
        TexCoordsOf texCoords;
        text.accept(texCoords);
        // Skips a text whose texture coordinates do not cover every vertex.
        if (texCoords.count < coords.size()) continue;
        // There is one entry per glyph texture. Each part gets all of the text's vertices but only
        // the indices of that texture's quads.
        for (const auto& entry : text.getTextureGlyphQuadMap())
        {
            const osg::DrawElements* quads = entry.second._primitives.get();
            if (!entry.first || !quads || quads->getNumIndices() == 0) continue;
            Part& part = partFor(const_cast<osg::StateSet*>(text.getStateSet()),
                                 const_cast<osgText::GlyphTexture*>(entry.first.get()));
            osg::Geometry& g = *part.geometry;
            auto& vertices = *static_cast<osg::Vec3Array*>(g.getVertexArray());
            auto& colors = *static_cast<osg::Vec4Array*>(g.getColorArray());
            auto& texcoords = *static_cast<osg::Vec2Array*>(g.getTexCoordArray(0));
            auto& indices = *static_cast<osg::DrawElementsUInt*>(g.getPrimitiveSet(0));
            const unsigned int base = vertices.size();
            for (unsigned int i = 0; i < coords.size(); ++i)
            {
                // The vertices are moved into the space of the label by the text's own matrix.
                vertices.push_back(coords[i] * member.matrix);
                texcoords.push_back(texCoords.coords[i]);
            }
            // Every newly added vertex takes the member's single colour.
            colors.resize(vertices.size(), member.color);
            for (unsigned int i = 0; i < quads->getNumIndices(); ++i)
            {
                const unsigned int index = quads->index(i);
                // Indices are rebased onto the part. Example: a text's index 5 added to a part
                // that already held 12 vertices becomes 17. Indices outside the text's coordinates
                // are dropped.
                if (index < coords.size()) indices.push_back(base + index);
            }
        }
    }
    // Parts no text needs any more go; the others are uploaded again.
    std::vector<Part> kept;
    for (Part& part : _parts)
    {
        osg::Geometry& g = *part.geometry;
        // A part left without indices is dropped, and its geometry goes with it.
        if (static_cast<osg::DrawElementsUInt*>(g.getPrimitiveSet(0))->empty()) continue;
        g.getVertexArray()->dirty();
        g.getColorArray()->dirty();
        g.getTexCoordArray(0)->dirty();
        g.getPrimitiveSet(0)->dirty();
        g.dirtyBound();
        kept.push_back(part);
    }
    _parts.swap(kept);
    _numParts = static_cast<unsigned int>(_parts.size());
}

void TextBatch::cull(Canvas& canvas, osgUtil::CullVisitor& cv)
{
    const osg::FrameStamp* frameStamp = cv.getFrameStamp();
    osg::Group* group = canvas.getGroup();
    if (!frameStamp || !group) return;

    // The labels the canvas's cull will draw, as Widget::accept decides it, with a text that
    // draws as its quads.
    _gathered.clear();
    for (unsigned int i = 0; i < group->getNumChildren(); ++i)
    {
        Label* label = dynamic_cast<Label*>(group->getChild(i));
        // Only this canvas's own labels qualify, and those with a state set of their own draw
        // themselves, since the batch applies only the group's and the text's state.
        if (!label || label->getParentCanvas() != &canvas || label->getStateSet()) continue;
        // Labels that are hidden or lie outside their parent's clip are skipped.
        if (!cv.validNodeMask(*label) || label->outsideParentClip()) continue;
        const osgText::Text* text = label->getTextObject();
        // The text must be enabled, be one of the label's drawables, and be batchable.
        if (!text || !cv.validNodeMask(*text) || !label->containsDrawable(text) || !canBatch(*text)) continue;
        // Such a text draws nothing (the library's own test).
        if (text->getText().empty() || text->getColor().a() == 0.0f) continue;
        Member member;
        member.text = text;
        // The member records the coordinates' modified count as well as the matrix and colour, so
        // a text laid out again does not match its old member.
        member.glyphsModified = text->getCoords()->getModifiedCount();
        text->computeMatrix(member.matrix, nullptr);
        member.color = text->getColor();
        _gathered.push_back(member);
        // This stamp makes the label's own cull in this frame skip its text.
        label->setTextBatchedFrame(frameStamp->getFrameNumber());
    }
    // When the member list is unchanged, last frame's parts are drawn as they are.
    if (!(_gathered == _members))
    {
        _members.swap(_gathered);
        rebuild();
    }
    if (_parts.empty()) return;

    // Under the scissor of the canvas's children, as the texts would have been.
    osg::StateSet* childState = group->getStateSet();
    // The scissor-bearing group state is pushed first, then each part's text state, and they are
    // popped in reverse order.
    if (childState) cv.pushStateSet(childState);
    for (Part& part : _parts)
    {
        if (part.textState) cv.pushStateSet(part.textState.get());
        // Adds the part's geometry to the render graph under the pushed state.
        part.geometry->accept(cv);
        if (part.textState) cv.popStateSet();
    }
    if (childState) cv.popStateSet();
}

void TextBatch::resizeGLObjectBuffers(unsigned int maxSize)
{
    for (Part& part : _parts) part.geometry->resizeGLObjectBuffers(maxSize);
}

void TextBatch::releaseGLObjects(osg::State* state) const
{
    for (const Part& part : _parts) part.geometry->releaseGLObjects(state);
}

} // namespace osgNewWidget
