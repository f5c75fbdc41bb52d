/*
 * Wraps a pointer event at the given window pixels and hands it to the widget manager singleton,
 * returning whether that manager took it.
 */
#include "support/HudPointer.h"

#include "widgets/WidgetManager.h"

namespace hudpointer
{
bool send(osgViewer::View& view, osgGA::GUIEventAdapter::EventType type, float x, float y)
{
    osg::ref_ptr<osgGA::GUIEventAdapter> event = new osgGA::GUIEventAdapter;
    event->setEventType(type);
    event->setX(x);
    event->setY(y);
    // The button is fixed to left, so presses, drags and releases from tests all use it.
    event->setButton(osgGA::GUIEventAdapter::LEFT_MOUSE_BUTTON);
    return osgNewWidget::WidgetManager::instance()->handle(*event, view);
}
} // namespace hudpointer
