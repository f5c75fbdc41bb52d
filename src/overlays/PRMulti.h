#pragma once

#include "overlays/PRCanvas.h"
#include "overlays/PRLabel.h"
#include "widgets/IWidgetEventHandler.h"

#include <osg/ref_ptr>

#include <cstddef>
#include <vector>

/**
 * A horizontal strip of items between a "<" and a ">" arrow that scroll it.
 *
 * Items go into an inner canvas (`strip`) left to right with a gap of `spacing`, centred
 * vertically; each arrow press scrolls by `scrollStep` pixels with a short eased slide. A copy
 * or a stored strip is a plain PRCanvas.
 */
class PRMulti : public PRCanvas, public osgNewWidget::IWidgetEventHandler
{
public:
    /** A strip of `size` (width x height) with its arrows and its empty inner canvas. */
    explicit PRMulti(const osg::Vec2f& size);

    /** Resizes; the inner canvas widens with it, ">" follows the right edge and both arrows
        stay centred vertically. */
    void setSize(const osg::Vec2f& size) override;
    /** Appends an item to the right of the last one, centred vertically in the strip. */
    void addWidget(osgNewWidget::Widget* item) override;
    /** Takes an item out of the strip and closes the gap; false when it was not an item. */
    bool removeWidget(osgNewWidget::Widget* item) override;
    /** Removes every item at once; the scroll offset stays (callers restore the one they want). */
    void clear();
    /** Places `badge` on the last item (relative to it, one depth step in front) and appends an
        invisible spacer of the item's size, so the next item continues after the badged one. The
        spacers are made once and serve again after each `clear`. */
    void addToLastItem(osgNewWidget::Widget* badge);

    /** Scrolls on a press of either arrow. */
    void handleEvent(osgNewWidget::Widget* widget, const osgNewWidget::WidgetEvent& event) override;

    PRCanvas* getStrip() { return _strip.get(); }
    PRLabel* getLeftArrow() { return _leftArrow.get(); }
    PRLabel* getRightArrow() { return _rightArrow.get(); }
    float getSpacing() const { return _spacing; }
    /** Pixels scrolled by one arrow press. */
    void setScrollStep(float step) { _scrollStep = step; }
    float getScrollStep() const { return _scrollStep; }

    /** Seconds of one arrow scroll. */
    static constexpr float kScrollDuration = 0.33f;

protected:
    ~PRMulti() override = default;

private:
    /** The strip's last item, null when it is empty. */
    osgNewWidget::Widget* lastItem() const;
    /** Where the next item starts: `spacing` after the last one. */
    float nextItemX() const;
    void centreArrows();

    osg::ref_ptr<PRCanvas> _strip;
    osg::ref_ptr<PRLabel> _leftArrow;
    osg::ref_ptr<PRLabel> _rightArrow;
    /** Spacers made so far; the first `_spacersInUse` stand in the strip. A strip redrawn on every
        pointer move would otherwise make and drop a label for each badge each time. */
    std::vector<osg::ref_ptr<PRLabel>> _spacers;
    std::size_t _spacersInUse = 0;
    float _spacing = 10.0f;
    float _scrollStep = 42.0f;
};
