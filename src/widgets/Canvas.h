#pragma once

#include "widgets/TextBatch.h"
#include "widgets/Widget.h"

#include <osg/Group>
#include <osg/Scissor>

#include <vector>

namespace osgNewWidget
{

/**
 * A widget that holds child widgets: it places them relative to itself, clips them to its
 * rectangle, scrolls them, lays them out again by their anchors when it is resized and stacks
 * them one depth step in front of itself.
 *
 * The children live in `group`, whose scissor is this canvas's rectangle. A child canvas puts
 * its geode and its own group side by side into this group, so its background is clipped by
 * this canvas and its children by itself.
 */
class Canvas : public Widget
{
public:
    explicit Canvas(int flags = 0);
    /** A copy with its own copy of the child group, no scroll and no clip. */
    Canvas(const Canvas& other, const osg::CopyOp& copyop = osg::CopyOp::SHALLOW_COPY);

    osg::Object* cloneType() const override { return new Canvas(0); }
    osg::Object* clone(const osg::CopyOp& copyop) const override { return new Canvas(*this, copyop); }
    bool isSameKindAs(const osg::Object* obj) const override { return dynamic_cast<const Canvas*>(obj) != nullptr; }
    const char* className() const override { return "Canvas"; }

    void setPosition(const osg::Vec2f& position) override;
    /** Resizes and lays out every anchored child. */
    void setSize(const osg::Vec2f& size) override;
    /** Fades this canvas and every child with it (children keep their base alphas). */
    void setAlpha(float alpha) override;
    /** Moves this canvas to depth `n`; the children keep their depth relative to it. */
    void setZOffset(int zOffset) override;
    void show() override;
    void hide() override;

    /** Adopts `child`: places it relative to this canvas, one depth step in front, clipped here. */
    virtual void addWidget(Widget* child);
    /** Lets go of `child`; false when it was not a child of this canvas. */
    virtual bool removeWidget(Widget* child);
    /** Scrolls every child by `offset` pixels. */
    virtual void setScrollOffset(const osg::Vec2f& offset);
    const osg::Vec2f& getScrollOffset() const { return _scrollOffset; }

    /** Anchors a child horizontally and captures its right margin as it stands now. */
    void setAnchorH(Widget* child, AnchorHEdge edge);
    /** Anchors a child vertically and captures its top margin as it stands now. */
    void setAnchorV(Widget* child, AnchorVEdge edge);

    /** Whether `child` is one of this canvas's widgets. */
    bool hasWidget(const Widget* child) const;
    /** The child widgets in the order they were added (child groups left out). */
    std::vector<Widget*> getWidgets() const;

    osg::Group* getGroup() { return _group.get(); }
    const osg::Group* getGroup() const { return _group.get(); }
    void setGroup(osg::Group* group) { _group = group; }

    const osg::Vec2f& getClipOrigin() const { return _clipOrigin; }
    const osg::Vec2f& getClipSize() const { return _clipSize; }
    /** The scissor that clips this canvas's children. */
    osg::Scissor* getScissor();

    /** Moves the scissor into the clip rectangle given by the parent and passes it on. */
    void updateClip();
    /** Gives every child this canvas's absolute position plus the scroll offset. */
    void updateChildOffsets();

    float getAnimatedValue(int property) override;
    void setAnimatedValue(int property, float value) override;

    /** Draws the texts of this canvas's labels as one batch (TextBatch) instead of one draw
        per label: for strips of many labels. Off by default, and not stored. */
    void setBatchLabelTexts(bool on);
    bool getBatchLabelTexts() const { return _textBatch.valid(); }
    const TextBatch* getTextBatch() const { return _textBatch.get(); }

    void traverse(osg::NodeVisitor& nv) override;
    void resizeGLObjectBuffers(unsigned int maxSize) override;
    void releaseGLObjects(osg::State* state = nullptr) const override;

protected:
    ~Canvas() override = default;

    /** Calls `f` on every child widget in order; moves and fades run every frame, so no list
        is built for them. */
    template <typename F> void forEachWidget(F f)
    {
        if (!_group) return;
        for (unsigned int i = 0; i < _group->getNumChildren(); ++i)
            if (Widget* w = dynamic_cast<Widget*>(_group->getChild(i))) f(w);
    }

    osg::ref_ptr<osg::Group> _group;
    osg::Vec2f _scrollOffset;
    osg::Vec2f _clipOrigin;
    osg::Vec2f _clipSize;
    osg::ref_ptr<TextBatch> _textBatch;
};

} // namespace osgNewWidget
