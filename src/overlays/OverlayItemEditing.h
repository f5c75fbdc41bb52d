#pragma once
// What the two overlay editors (branding and narrative-node overlays) share about their items.

#include "settings/TextStyle.h"

#include <osg/Vec2f>
#include <osg/ref_ptr>

#include <string>
#include <vector>

namespace osgNewWidget
{
class Label;
class Widget;
}
class PRLabel;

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

/** Gives an editing toolbar's first four buttons ("Head1", "Head2", "Body", "Label") the looks of
    the program's four text styles, as they stand now. */
void styleToolbarButtons(const std::vector<osg::ref_ptr<PRLabel>>& buttons);

/** The toolbar button that reads `text`, or null. */
PRLabel* toolbarButton(const std::vector<osg::ref_ptr<PRLabel>>& buttons, const std::string& text);
