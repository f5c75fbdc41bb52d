/*
 * Colours a kit widget from the global settings once, at construction, per flag; later settings
 * changes and copies read nothing.
 */
#include "overlays/PRWidget.h"

#include "settings/GlobalSettings.h"

PRWidget::PRWidget(int flags) : osgNewWidget::Widget(flags)
{
    if (flags & osgNewWidget::WIDGET_BACKGROUND) setBgColor(GlobalSettings::instance->backgroundColor);
    if (flags & osgNewWidget::WIDGET_BORDER) setBorderColor(GlobalSettings::instance->borderColor);
}

PRWidget::PRWidget(const PRWidget& other, const osg::CopyOp& copyop) : osgNewWidget::Widget(other, copyop) {}
