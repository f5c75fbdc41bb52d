#pragma once
// What the two overlay editors (branding and narrative-node overlays) share about their items.

#include "settings/TextStyle.h"

#include <osg/Vec2f>

namespace osgNewWidget
{
class Label;
class Widget;
}

/** Whether `point` (window pixels) lies in the bottom-right 12 x 12 corner of `widget`, for a
    pointer already inside it. */
bool isInResizeCorner(const osgNewWidget::Widget* widget, const osg::Vec2f& point);

/** Asks for an image file and shows it in `widget`, which takes the image's size; a file that
    cannot be read is reported with "Error loading file " and its path. False when nothing was
    loaded (also for Cancel). */
bool chooseImageFile(osgNewWidget::Widget* widget);

/** A style button's look: font file, text and background colour, and a shadow once the style has
    one (never taken away); the size stays the button's. */
void styleButton(osgNewWidget::Label* button, const TextStyle& style);

/** A new text item's look: the style's size, font, colours and shadow, and no visible border. */
void styleTextItem(osgNewWidget::Label* label, const TextStyle& style);

/** Where a new item's 100 x 50 box stands centred on `canvas` (whole pixels). */
osg::Vec2f centredItemBox(const osgNewWidget::Widget* canvas);
