/*
 * Gives kit canvases the global settings' background and border colours when their flags request
 * them; a copy reads no settings.
 */
#include "overlays/PRCanvas.h"

#include "settings/GlobalSettings.h"

PRCanvas::PRCanvas(int flags) : osgNewWidget::Canvas(flags)
{
    if (flags & osgNewWidget::WIDGET_BACKGROUND) setBgColor(GlobalSettings::instance->backgroundColor);
    if (flags & osgNewWidget::WIDGET_BORDER) setBorderColor(GlobalSettings::instance->borderColor);
}

PRCanvas::PRCanvas(const PRCanvas& other, const osg::CopyOp& copyop) : osgNewWidget::Canvas(other, copyop) {}
