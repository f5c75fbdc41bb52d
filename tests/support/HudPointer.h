#pragma once
#include <osgGA/GUIEventAdapter>
#include <osgViewer/View>

/** Pointer events through the widget manager, as the viewer hands it one (left button). */
namespace hudpointer
{
/** Sends one event at window pixels (`x`, `y`, y upwards); true when the widget manager keeps it
    from the navigation mode. */
bool send(osgViewer::View& view, osgGA::GUIEventAdapter::EventType type, float x, float y);
}
