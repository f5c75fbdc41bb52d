#pragma once

#include "widgets/IAnimatedWidget.h"
#include "widgets/IWidgetEventHandler.h"

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Image>
#include <osg/Vec2f>
#include <osg/Vec4f>
#include <osg/ref_ptr>

#include <string>

namespace osgNewWidget
{

class Canvas;

/** Constructor flags of every widget class. The border is built from the background's
    corners, so WIDGET_BORDER is only given together with WIDGET_BACKGROUND. */
enum WidgetFlags
{
    WIDGET_BACKGROUND = 1,
    WIDGET_BORDER = 2
};

/** How a widget follows its canvas's width when the canvas is resized. */
enum AnchorHEdge
{
    ANCHOR_L = 0,  ///< keeps its x and width
    ANCHOR_LR = 1, ///< keeps its x and its right margin: the width follows
    ANCHOR_R = 2   ///< keeps its width and its right margin: the x follows
};

/** How a widget follows its canvas's height when the canvas is resized. */
enum AnchorVEdge
{
    ANCHOR_B = 0,  ///< keeps its y and height
    ANCHOR_BT = 1, ///< keeps its y and its top margin: the height follows
    ANCHOR_T = 2   ///< keeps its height and its top margin: the y follows
};

/** The numbered properties that the animator drives. */
enum AnimatedProperty
{
    PROP_WIDTH = 2,
    PROP_HEIGHT = 3,
    PROP_X = 4,
    PROP_Y = 5,
    PROP_SCROLL_X = 6,
    PROP_SCROLL_Y = 7,
    PROP_ALPHA = 8
};

/**
 * A control of the head-up display: a geode with a background quad, a border line loop and
 * (in a Label) a text, placed in window pixels with the origin at the bottom left.
 *
 * Geometry is rewritten in place on every move, resize and fade (no allocation), so that the
 * animator can drive widgets every frame.
 */
class Widget : public osg::Geode, public IAnimatedWidget
{
public:
    /** Builds the drawables asked for by `flags` (WidgetFlags). */
    explicit Widget(int flags = 0);
    /** Takes every field of `other` but its alpha (1) and shares its geometries. */
    Widget(const Widget& other, const osg::CopyOp& copyop = osg::CopyOp::SHALLOW_COPY);

    osg::Object* cloneType() const override { return new Widget(0); }
    osg::Object* clone(const osg::CopyOp& copyop) const override { return new Widget(*this, copyop); }
    bool isSameKindAs(const osg::Object* obj) const override { return dynamic_cast<const Widget*>(obj) != nullptr; }
    const char* libraryName() const override { return "osgNewWidget"; }
    const char* className() const override { return "Widget"; }
    void accept(osg::NodeVisitor& nv) override;

    /** Moves the bottom-left corner (pixels, in the parent canvas). */
    virtual void setPosition(const osg::Vec2f& position);
    /** Resizes; the bottom-left corner stays. */
    virtual void setSize(const osg::Vec2f& size);
    /** The widget's own alpha, multiplied into the alpha of every colour it draws. */
    virtual void setAlpha(float alpha);
    /** Depth step: the background lies at z = n x 0.01, the border 0.01 in front of it. */
    virtual void setZOffset(int zOffset);
    /** The absolute position of the parent canvas plus its scroll offset; moves the geometry. */
    virtual void setParentOffset(const osg::Vec2f& offset);
    /** Makes the widget drawn and pickable again, with the overlay mask it is made with: world
        intersections still pass it by. */
    virtual void show();
    /** Takes the widget off the screen and out of picking without removing it. */
    virtual void hide();

    /** Background colour as given (the widget's alpha is applied on the next setAlpha). */
    void setBgColor(const osg::Vec4f& color);
    /** Border colour as given. */
    void setBorderColor(const osg::Vec4f& color);
    /** The border's colour with its base alpha; (0, 0, 0, 0) without a border. */
    osg::Vec4f getBorderColor() const;
    /** The background's colour with its base alpha; (0, 0, 0, 0) without a background. */
    osg::Vec4f getBgColor() const;
    /** A three-pixel border when on, one pixel otherwise. */
    void setBorderHighlight(bool on);
    bool getBorderHighlight() const { return _borderHighlight; }

    void setEventHandler(IWidgetEventHandler* handler) { _eventHandler = handler; }
    IWidgetEventHandler* getEventHandler() const { return _eventHandler; }

    /** Textures the background with `image` and takes the image's size. Null does nothing. */
    void setImage(osg::Image* image);
    /** Reads an image file found on the data path (case sensitive) and shows it; false when the
        file is missing or is not an image, and the widget stays as it was. */
    bool setImageFile(const std::string& path);

    const osg::Vec2f& getPosition() const { return _position; }
    const osg::Vec2f& getSize() const { return _size; }
    float getAlpha() const { return _alpha; }
    int getZOffset() const { return _zOffset; }
    const osg::Vec2f& getParentOffset() const { return _parentOffset; }
    float getBackgroundBaseAlpha() const { return _backgroundBaseAlpha; }
    float getBorderBaseAlpha() const { return _borderBaseAlpha; }

    AnchorHEdge getAnchorHEdge() const { return _anchorHEdge; }
    void setAnchorHEdge(AnchorHEdge edge) { _anchorHEdge = edge; }
    AnchorVEdge getAnchorVEdge() const { return _anchorVEdge; }
    void setAnchorVEdge(AnchorVEdge edge) { _anchorVEdge = edge; }
    const osg::Vec2f& getAnchorValue() const { return _anchorValue; }
    void setAnchorValue(const osg::Vec2f& value) { _anchorValue = value; }

    /** The canvas that adopted this widget, null when none. */
    Canvas* getParentCanvas() const { return _parent; }
    void setParentCanvas(Canvas* parent) { _parent = parent; }

    osg::Geometry* getBackgroundGeometry() { return _backgroundGeometry.get(); }
    osg::Geometry* getBorderGeometry() { return _borderGeometry.get(); }

    /** Stored form: the getters bring the widget to alpha 1 first, so that the stored colours
        carry their base alphas; the setters adopt a stored geometry and its colour's alpha. */
    const osg::Geometry* getStoredBgGeometry() const;
    void setStoredBgGeometry(osg::Geometry* geometry);
    const osg::Geometry* getStoredBorderGeometry() const;
    void setStoredBorderGeometry(osg::Geometry* geometry);

    float getAnimatedValue(int property) override;
    void setAnimatedValue(int property, float value) override;

    /** Whether everything this widget draws lies outside the scissor of its canvas. */
    bool outsideParentClip();
    /** Traverses the drawables, except that the display's cull leaves out a fully clear
        background or border (see leftOutOfCull). */
    void traverse(osg::NodeVisitor& nv) override;

protected:
    ~Widget() override = default;

    /** Whether the display's cull `nv` leaves out `child`: this widget's background or border
        with a fully clear colour and no texture. Its alpha test would drop every fragment of it,
        but a software renderer rasterises, shades and tests them all, and a bar's clear strips
        cover a good part of the window. Picking still meets it. */
    bool leftOutOfCull(const osg::Node& child, osg::NodeVisitor& nv) const;

    /** Rewrites every corner of the background and border from the position and size. */
    void writeCorners();
    /** Rewrites the right and top edges after a resize. */
    void writeFarEdges();

    osg::Vec2f _position;
    osg::Vec2f _size;
    float _backgroundBaseAlpha = 1.0f;
    float _borderBaseAlpha = 1.0f;
    float _alpha = 1.0f;
    osg::ref_ptr<osg::Geometry> _backgroundGeometry;
    osg::ref_ptr<osg::Geometry> _borderGeometry;
    IWidgetEventHandler* _eventHandler = nullptr;
    int _zOffset = 0;
    osg::Vec2f _parentOffset;
    AnchorHEdge _anchorHEdge = ANCHOR_L;
    AnchorVEdge _anchorVEdge = ANCHOR_B;
    osg::Vec2f _anchorValue;
    Canvas* _parent = nullptr;
    bool _borderHighlight = false;
};

} // namespace osgNewWidget
