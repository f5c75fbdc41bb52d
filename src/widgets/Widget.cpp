/*
 * Builds a widget's background quad and border line loop, then rewrites their vertex and colour
 * arrays in place whenever position, size, alpha or depth change, so the same arrays serve every
 * frame. Absolute corners come from the parent offset plus the position; resizes rewrite only the
 * far edges, so they rely on the near corners already written. During cull, a widget wholly
 * outside its canvas's scissor is skipped, and a fully clear background or border is skipped when
 * the reached state's alpha test would drop its fragments anyway. The stored-form getters reset
 * alpha to 1 so saved colours carry base alphas, and animated property numbers map onto the
 * setters.
 */
#include "widgets/Widget.h"

#include "common/NodeMasks.h"
#include "loading/ModelFileReader.h"
#include "widgets/Canvas.h"

#include <osg/AlphaFunc>
#include <osg/LineWidth>
#include <osg/NodeVisitor>
#include <osg/Texture2D>
#include <osgDB/FileNameUtils>
#include <osgDB/FileUtils>
#include <osgUtil/CullVisitor>
#include <osgUtil/StateGraph>
#include <osg/Notify>

#include <cmath>

namespace osgNewWidget
{

namespace
{

// The offset only seeds the corners; writeCorners later replaces x and y, and z is kept until
// setZOffset.
osg::ref_ptr<osg::Geometry> makeRectangle(const char* name, GLenum mode, float offset, float z)
{
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    geometry->setName(name);
    // Rewritten in place on every move and fade: a display list would be compiled again each time.
    geometry->setUseDisplayList(false);
    geometry->setDataVariance(osg::Object::DYNAMIC);

    osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array(4);
    // All four corners start at one point, so a widget that is never placed covers no area.
    for (auto& v : *vertices) v.set(offset, offset, z);
    geometry->setVertexArray(vertices.get());

    osg::ref_ptr<osg::Vec4Array> colors = new osg::Vec4Array(1);
    (*colors)[0].set(1.0f, 1.0f, 1.0f, 1.0f);
    geometry->setColorArray(colors.get(), osg::Array::BIND_OVERALL);

    osg::ref_ptr<osg::Vec3Array> normals = new osg::Vec3Array(1);
    (*normals)[0].set(0.0f, 0.0f, 1.0f);
    geometry->setNormalArray(normals.get(), osg::Array::BIND_OVERALL);

    // Texture coordinates run bottom-left, bottom-right, top-right, top-left, which is the order
    // writeCorners gives the corners.
    osg::ref_ptr<osg::Vec2Array> texcoords = new osg::Vec2Array;
    texcoords->push_back(osg::Vec2(0.0f, 0.0f));
    texcoords->push_back(osg::Vec2(1.0f, 0.0f));
    texcoords->push_back(osg::Vec2(1.0f, 1.0f));
    texcoords->push_back(osg::Vec2(0.0f, 1.0f));
    geometry->setTexCoordArray(0, texcoords.get());

    // GL_QUADS fills the background; GL_LINE_LOOP closes the border's four corners back to the
    // first.
    geometry->addPrimitiveSet(new osg::DrawArrays(mode, 0, 4));
    return geometry;
}

// Every move writes the corners: the array's own type tag answers what a cast across the
// library boundary would answer by comparing type names.
osg::Vec3Array* verticesOf(osg::Geometry* geometry)
{
    // A null geometry or an array of another type yields null, and every caller then skips its
    // write.
    osg::Array* array = geometry ? geometry->getVertexArray() : nullptr;
    return array && array->getType() == osg::Array::Vec3ArrayType ? static_cast<osg::Vec3Array*>(array) : nullptr;
}

osg::Vec4Array* colorsOf(osg::Geometry* geometry)
{
    osg::Array* array = geometry ? geometry->getColorArray() : nullptr;
    return array && array->getType() == osg::Array::Vec4ArrayType ? static_cast<osg::Vec4Array*>(array) : nullptr;
}

// With vertex buffer objects an array that is not marked dirty is never uploaded again.
void vertexWritten(osg::Geometry* geometry, osg::Vec3Array* vertices)
{
    vertices->dirty();
    geometry->dirtyBound();
}

void colorWritten(osg::Geometry*, osg::Vec4Array* colors) { colors->dirty(); }

// A missing, non-Vec4 or empty colour array counts as not clear, so such a geometry is always
// drawn.
bool isFullyClear(const osg::Geometry& geometry)
{
    const osg::Array* array = geometry.getColorArray();
    if (!array || array->getType() != osg::Array::Vec4ArrayType || array->getNumElements() == 0) return false;
    for (const osg::Vec4f& colour : *static_cast<const osg::Vec4Array*>(array))
        if (colour.a() != 0.0f) return false;
    return true;
}

// Whether the state the cull has reached tests alpha against 0 with GREATER, as the display's
// camera does: a fully clear fragment then changes no colour, depth or stencil.
bool clearFragmentsDropped(osgUtil::CullVisitor& cv)
{
    // Walks from the current state graph towards the root. The first explicit GL_ALPHA_TEST mode
    // decides on or off, and the first AlphaFunc decides the test. An AlphaFunc met before any
    // explicit mode gives false.
    bool modeFound = false;
    for (const osgUtil::StateGraph* graph = cv.getCurrentStateGraph(); graph; graph = graph->_parent)
    {
        const osg::StateSet* state = graph->getStateSet();
        if (!state) continue;
        const osg::StateAttribute::GLModeValue mode = state->getMode(GL_ALPHA_TEST);
        if (!modeFound && mode != osg::StateAttribute::INHERIT)
        {
            if (!(mode & osg::StateAttribute::ON)) return false;
            modeFound = true;
        }
        const osg::AlphaFunc* test =
            dynamic_cast<const osg::AlphaFunc*>(state->getAttribute(osg::StateAttribute::ALPHAFUNC));
        if (test)
            return modeFound && test->getFunction() == osg::AlphaFunc::GREATER && test->getReferenceValue() >= 0.0f;
    }
    return false;
}

// Alpha of the first colour, or 1 when there are no colours, so a stored geometry without colours
// keeps full base alpha.
float firstColorAlpha(osg::Geometry* geometry)
{
    osg::Vec4Array* colors = colorsOf(geometry);
    return colors && !colors->empty() ? (*colors)[0].a() : 1.0f;
}

} // namespace

Widget::Widget(int flags)
{
    // Drawn over the model, never part of it: world intersections pass by even a widget that
    // hangs under the model root (the branding canvas).
    setNodeMask(nodemasks::OVERLAY);
    if (flags & WIDGET_BACKGROUND)
    {
        _backgroundGeometry = makeRectangle("wgeom", GL_QUADS, 0.0f, 0.0f);
        addDrawable(_backgroundGeometry.get());
    }
    if (flags & WIDGET_BORDER)
    {
        // Offset -0.5 puts the unplaced loop on pixel centres, and z 0.01 sets it one depth step
        // in front of the background.
        _borderGeometry = makeRectangle("wbgeom", GL_LINE_LOOP, -0.5f, 0.01f);
        _borderGeometry->getOrCreateStateSet()->setAttribute(new osg::LineWidth(1.0f));
        addDrawable(_borderGeometry.get());
    }
}

// The two geometry pointers are copied as they are whatever copyop says, so the copy and other
// write the same arrays.
Widget::Widget(const Widget& other, const osg::CopyOp& copyop)
    : osg::Geode(other, copyop), _position(other._position), _size(other._size),
      _backgroundBaseAlpha(other._backgroundBaseAlpha), _borderBaseAlpha(other._borderBaseAlpha), _alpha(1.0f),
      _backgroundGeometry(other._backgroundGeometry), _borderGeometry(other._borderGeometry),
      _eventHandler(other._eventHandler), _zOffset(other._zOffset), _parentOffset(other._parentOffset),
      _anchorHEdge(other._anchorHEdge), _anchorVEdge(other._anchorVEdge), _anchorValue(other._anchorValue),
      _parent(other._parent), _borderHighlight(other._borderHighlight)
{
}

void Widget::accept(osg::NodeVisitor& nv)
{
    // Hidden widgets have mask 0, so no visitor enters them.
    if (nv.validNodeMask(*this))
    {
        // Only cull visitors skip clipped widgets; picking and other visitors still reach them.
        if (nv.getVisitorType() == osg::NodeVisitor::CULL_VISITOR && outsideParentClip()) return;
        nv.pushOntoNodePath(this);
        // Applied as a Geode so the visitor's geode handling runs and comes back through traverse
        // below.
        nv.apply(static_cast<osg::Geode&>(*this));
        nv.popFromNodePath();
    }
}

void Widget::traverse(osg::NodeVisitor& nv)
{
    for (unsigned int i = 0; i < getNumChildren(); ++i)
    {
        osg::Node* child = getChild(i);
        if (!leftOutOfCull(*child, nv)) child->accept(nv);
    }
}

bool Widget::leftOutOfCull(const osg::Node& child, osg::NodeVisitor& nv) const
{
    // Only this widget's own background and border can be left out; a label's text and other
    // drawables are always traversed.
    if (&child != _backgroundGeometry.get() && &child != _borderGeometry.get()) return false;
    osgUtil::CullVisitor* cv = nv.asCullVisitor();
    if (!cv) return false;
    const osg::Geometry& geometry = static_cast<const osg::Geometry&>(child);
    // A texture (an image background) or an alpha state of its own may give it an alpha of its own.
    if (const osg::StateSet* own = geometry.getStateSet())
        if (own->getTextureAttribute(0, osg::StateAttribute::TEXTURE) ||
            own->getAttribute(osg::StateAttribute::ALPHAFUNC) ||
            own->getMode(GL_ALPHA_TEST) != osg::StateAttribute::INHERIT)
            return false;
    // Both conditions are needed: a clear colour alone still writes depth and stencil unless the
    // alpha test discards the fragments.
    return isFullyClear(geometry) && clearFragmentsDropped(*cv);
}

bool Widget::outsideParentClip()
{
    // A widget is drawn only through its canvas's scissor: one wholly outside it (a strip item
    // scrolled away) would cost the cull and draw of each of its drawables for nothing.
    osg::Scissor* scissor = _parent ? _parent->getScissor() : nullptr;
    if (!scissor) return false;
    const osg::BoundingBox& box = getBoundingBox();
    // An invalid box, for example one with no drawables, is never treated as clipped.
    if (!box.valid()) return false;
    // Example: scissor x 100 with width 200 spans 100 to 300, so a box with xMin 310 is skipped,
    // and a box touching x 300 is still drawn.
    return box.xMax() < scissor->x() || box.xMin() > scissor->x() + scissor->width() || box.yMax() < scissor->y() ||
           box.yMin() > scissor->y() + scissor->height();
}

void Widget::writeCorners()
{
    // Example: parent offset (100, 50) and position (10.4, 20) give a corner at (110.4, 70).
    const float ax = _parentOffset.x() + _position.x();
    const float ay = _parentOffset.y() + _position.y();
    const float w = _size.x();
    const float h = _size.y();
    if (osg::Vec3Array* v = verticesOf(_backgroundGeometry.get()); v && v->size() >= 4)
    {
        (*v)[0].x() = ax;
        (*v)[0].y() = ay;
        (*v)[1].x() = ax + w;
        (*v)[1].y() = ay;
        (*v)[2].x() = ax + w;
        (*v)[2].y() = ay + h;
        (*v)[3].x() = ax;
        (*v)[3].y() = ay + h;
        vertexWritten(_backgroundGeometry.get(), v);
    }
    if (osg::Vec3Array* v = verticesOf(_borderGeometry.get()); v && v->size() >= 4)
    {
        // Through pixel centres, whatever the fractional part of the position.
        const float bx = std::floor(ax) - 0.5f;
        const float by = std::floor(ay) - 0.5f;
        (*v)[0].x() = bx;
        (*v)[0].y() = by;
        (*v)[1].x() = bx + w;
        (*v)[1].y() = by;
        (*v)[2].x() = bx + w;
        (*v)[2].y() = by + h;
        (*v)[3].x() = bx;
        (*v)[3].y() = by + h;
        vertexWritten(_borderGeometry.get(), v);
    }
}

// Only vertices 1 to 3 move. Vertex 0 and the near coordinates stay as the last writeCorners left
// them, which holds because the position and parent offset change only through setPosition.
void Widget::writeFarEdges()
{
    const float ax = _parentOffset.x() + _position.x();
    const float ay = _parentOffset.y() + _position.y();
    const float w = _size.x();
    const float h = _size.y();
    if (osg::Vec3Array* v = verticesOf(_backgroundGeometry.get()); v && v->size() >= 4)
    {
        (*v)[1].x() = ax + w;
        (*v)[2].x() = ax + w;
        (*v)[2].y() = ay + h;
        (*v)[3].y() = ay + h;
        vertexWritten(_backgroundGeometry.get(), v);
    }
    if (osg::Vec3Array* v = verticesOf(_borderGeometry.get()); v && v->size() >= 4)
    {
        const float bx = std::floor(ax) - 0.5f;
        const float by = std::floor(ay) - 0.5f;
        (*v)[1].x() = bx + w;
        (*v)[2].x() = bx + w;
        (*v)[2].y() = by + h;
        (*v)[3].y() = by + h;
        vertexWritten(_borderGeometry.get(), v);
    }
}

void Widget::setPosition(const osg::Vec2f& position)
{
    _position = position;
    writeCorners();
}

void Widget::setSize(const osg::Vec2f& size)
{
    _size = size;
    writeFarEdges();
}

// The base alpha is kept apart, so fades do not compound: base 0.8 with alpha 0.5 gives 0.4, and
// alpha 1 brings back 0.8.
void Widget::setAlpha(float alpha)
{
    _alpha = alpha;
    if (osg::Vec4Array* c = colorsOf(_backgroundGeometry.get()); c && !c->empty())
    {
        (*c)[0].a() = _backgroundBaseAlpha * alpha;
        colorWritten(_backgroundGeometry.get(), c);
    }
    if (osg::Vec4Array* c = colorsOf(_borderGeometry.get()); c && !c->empty())
    {
        (*c)[0].a() = _borderBaseAlpha * alpha;
        colorWritten(_borderGeometry.get(), c);
    }
}

void Widget::setZOffset(int zOffset)
{
    _zOffset = zOffset;
    // Example: zOffset 3 puts the background at z 0.03 and the border at 0.04, on every vertex
    // whatever the array's size.
    const float z = zOffset * 0.01f;
    if (osg::Vec3Array* v = verticesOf(_backgroundGeometry.get()))
    {
        for (auto& vertex : *v) vertex.z() = z;
        vertexWritten(_backgroundGeometry.get(), v);
    }
    if (osg::Vec3Array* v = verticesOf(_borderGeometry.get()))
    {
        for (auto& vertex : *v) vertex.z() = z + 0.01f;
        vertexWritten(_borderGeometry.get(), v);
    }
}

void Widget::setParentOffset(const osg::Vec2f& offset)
{
    _parentOffset = offset;
    // Reapplying the same position moves the corners by the new offset.
    setPosition(_position);
}

void Widget::show() { setNodeMask(nodemasks::OVERLAY); }

void Widget::hide() { setNodeMask(0u); }

// The full colour, alpha included, goes into the array, so the current fade is not applied. A
// widget without a background keeps its old base alpha.
void Widget::setBgColor(const osg::Vec4f& color)
{
    osg::Vec4Array* c = colorsOf(_backgroundGeometry.get());
    if (!c || c->empty()) return;
    (*c)[0] = color;
    _backgroundBaseAlpha = color.a();
    colorWritten(_backgroundGeometry.get(), c);
}

void Widget::setBorderColor(const osg::Vec4f& color)
{
    osg::Vec4Array* c = colorsOf(_borderGeometry.get());
    if (!c || c->empty()) return;
    (*c)[0] = color;
    _borderBaseAlpha = color.a();
    colorWritten(_borderGeometry.get(), c);
}

// The array's alpha may be faded, so the base alpha is returned in its place.
osg::Vec4f Widget::getBorderColor() const
{
    osg::Vec4Array* c = colorsOf(const_cast<osg::Geometry*>(_borderGeometry.get()));
    if (!c || c->empty()) return osg::Vec4f(0.0f, 0.0f, 0.0f, 0.0f);
    const osg::Vec4f& color = (*c)[0];
    return osg::Vec4f(color.r(), color.g(), color.b(), _borderBaseAlpha);
}

osg::Vec4f Widget::getBgColor() const
{
    osg::Vec4Array* c = colorsOf(const_cast<osg::Geometry*>(_backgroundGeometry.get()));
    if (!c || c->empty()) return osg::Vec4f(0.0f, 0.0f, 0.0f, 0.0f);
    const osg::Vec4f& color = (*c)[0];
    return osg::Vec4f(color.r(), color.g(), color.b(), _backgroundBaseAlpha);
}

void Widget::setBorderHighlight(bool on)
{
    _borderHighlight = on;
    if (!_borderGeometry) return;
    // Setting a new LineWidth replaces the one set before in the border's own state set.
    _borderGeometry->getOrCreateStateSet()->setAttribute(new osg::LineWidth(on ? 3.0f : 1.0f));
}

void Widget::setImage(osg::Image* image)
{
    // An image is drawn on the background: without one there is nothing to texture.
    if (!image || !_backgroundGeometry) return;
    osg::ref_ptr<osg::Texture2D> texture = new osg::Texture2D(image);
    _backgroundGeometry->getOrCreateStateSet()->setTextureAttributeAndModes(0, texture.get(), osg::StateAttribute::ON);
    // Going through setSize moves only the far edges, so the bottom-left corner stays where it
    // was.
    setSize(osg::Vec2f(static_cast<float>(image->s()), static_cast<float>(image->t())));
}

bool Widget::setImageFile(const std::string& path)
{
    const std::string found = osgDB::findDataFile(path, osgDB::CASE_SENSITIVE);
    // An empty result means the file was not found on the data path.
    if (found.empty()) return false;
    // Decoded by the file reader's process, never by an image plug-in here.
    const ModelFileReader::ImageResult read = ModelFileReader::readImage(found);
    if (!read.image.valid())
    {
        OSG_WARN << found << ": " << read.detail << std::endl;
        return false;
    }
    // The pixels are stored with the widget: the file name alone goes with them, never the
    // folders of the author's machine.
    read.image->setFileName(osgDB::getSimpleFileName(found));
    setImage(read.image.get());
    return true;
}

const osg::Geometry* Widget::getStoredBgGeometry() const
{
    // The stored colour must carry the base alpha, not a fade in progress.
    const_cast<Widget*>(this)->setAlpha(1.0f);
    return _backgroundGeometry.get();
}

void Widget::setStoredBgGeometry(osg::Geometry* geometry)
{
    // Files written before images were stored by their file name alone carry the author's path:
    // it is not written again.
    osg::StateSet* state = geometry ? geometry->getStateSet() : nullptr;
    osg::Texture* texture =
        state ? dynamic_cast<osg::Texture*>(state->getTextureAttribute(0, osg::StateAttribute::TEXTURE)) : nullptr;
    if (osg::Image* image = texture ? texture->getImage(0) : nullptr)
        image->setFileName(osgDB::getSimpleFileName(image->getFileName()));
    _backgroundGeometry = geometry;
    // Takes its base alpha from the stored first colour, which the getter wrote at alpha 1.
    _backgroundBaseAlpha = firstColorAlpha(geometry);
}

const osg::Geometry* Widget::getStoredBorderGeometry() const
{
    const_cast<Widget*>(this)->setAlpha(1.0f);
    return _borderGeometry.get();
}

void Widget::setStoredBorderGeometry(osg::Geometry* geometry)
{
    _borderGeometry = geometry;
    _borderBaseAlpha = firstColorAlpha(geometry);
}

float Widget::getAnimatedValue(int property)
{
    switch (property)
    {
    // Properties without a case, the scroll ones included, read as 0.
    case PROP_WIDTH: return _size.x();
    case PROP_HEIGHT: return _size.y();
    case PROP_X: return _position.x();
    case PROP_Y: return _position.y();
    case PROP_ALPHA: return _alpha;
    default: return 0.0f;
    }
}

void Widget::setAnimatedValue(int property, float value)
{
    // Whole pixels keep text and borders sharp while a widget slides.
    const float whole = std::floor(value);
    switch (property)
    {
    case PROP_WIDTH: setSize(osg::Vec2f(whole, _size.y())); break;
    case PROP_HEIGHT: setSize(osg::Vec2f(_size.x(), whole)); break;
    case PROP_X: setPosition(osg::Vec2f(whole, _position.y())); break;
    case PROP_Y: setPosition(osg::Vec2f(_position.x(), whole)); break;
    case PROP_ALPHA: setAlpha(value); break;
    default: break;
    }
}

} // namespace osgNewWidget
