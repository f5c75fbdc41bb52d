/*
 * Gives the overlay editors a resize-corner hit test, an image picker that loads into a widget,
 * the styling of toolbar buttons and of new text items, and the starting box for new items.
 */
#include "overlays/OverlayItemEditing.h"

#include "common/GenericFileDialog.h"
#include "common/MessageDialog.h"
#include "widgets/Label.h"

#include <cmath>

namespace
{
const char* const kImageWildcard = "All files (*.*)|*.*|JPG (*.jpg)|*.jpg|PNG (*.png)|*.png|GIF (*.gif)|*.gif";
}

bool isInResizeCorner(const osgNewWidget::Widget* widget, const osg::Vec2f& point)
{
    if (!widget) return false;
    // The origin is the parent offset plus the widget's own position, so the test runs in window
    // pixels. For example, with the origin at (50, 40) and a width of 100, the point (140, 45) is
    // in the corner and (130, 45) is not.
    const osg::Vec2f origin = widget->getParentOffset() + widget->getPosition();
    return point.x() >= origin.x() + widget->getSize().x() - 12.f && point.y() <= origin.y() + 12.f;
}

bool chooseImageFile(osgNewWidget::Widget* widget)
{
    if (!widget) return false;
    GenericFileDialog dialog;
    dialog.create(kImageWildcard, FILE_DIALOG_LOAD);
    if (!dialog.show()) return false;
    // Failed loads are reported here, while a Cancel returns above without any message.
    if (widget->setImageFile(dialog.path)) return true;
    MessageDialog().show("Error loading file " + dialog.path, MESSAGE_OK);
    return false;
}

void styleButton(osgNewWidget::Label* button, const TextStyle& style)
{
    if (!button) return;
    button->setFont(style.fontFile);
    button->setTextColor(style.textColor);
    button->setBgColor(style.backgroundColor);
    // A shadow is only ever added here, so a button keeps the shadow of an earlier style.
    if (style.shadow) button->setShadow();
}

void styleTextItem(osgNewWidget::Label* label, const TextStyle& style)
{
    if (!label) return;
    label->setFontSize(style.size);
    label->setFont(style.fontFile);
    label->setTextColor(style.textColor);
    label->setBgColor(style.backgroundColor);
    label->setBorderColor(osg::Vec4f(0.f, 0.f, 0.f, 0.f));
    if (style.shadow) label->setShadow();
}

osg::Vec2f centredItemBox(const osgNewWidget::Widget* canvas)
{
    if (!canvas) return osg::Vec2f(0.f, 0.f);
    const osg::Vec2f size = canvas->getSize();
    // For example, a 1024 x 768 canvas gives (462, 359).
    return osg::Vec2f(std::floor((size.x() - 100.f) / 2.f), std::floor((size.y() - 50.f) / 2.f));
}
