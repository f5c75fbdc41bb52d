/*
 * Wraps the library's terrain manipulator as the object orbit mode. handle passes frame and resize
 * events on even when another handler took them, drops other handled events, and sends the rest to
 * the library's per-event handlers. Only the 'r' key is taken from the keyboard, and it returns
 * home. The home view is computed through HomePosition, so empty or degenerate bounds still give a
 * usable view.
 */
#include "navigation/ObjectManipulator.h"

#include "common/NodeMasks.h"
#include "navigation/HomePosition.h"
#include "widgets/WidgetManager.h"

ObjectManipulator::ObjectManipulator()
    // The model size follows the node and the wheel zooms; home comes from the bounding sphere.
    : osgGA::TerrainManipulator(UPDATE_MODEL_SIZE | PROCESS_MOUSE_WHEEL)
{
    // Orbit centres are found by intersection; the head-up display must not catch them.
    setIntersectTraversalMask(nodemasks::WORLD_INTERSECTION);
}

bool ObjectManipulator::handle(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa)
{
    typedef osgGA::GUIEventAdapter Event;
    switch (ea.getEventType())
    {
    // Frame and resize are dispatched before the handled check, so an event another handler took
    // still reaches the manipulator's per-frame work and its resize.
    case Event::FRAME: return handleFrame(ea, aa);
    case Event::RESIZE: return handleResize(ea, aa);
    default: break;
    }
    if (ea.getHandled()) return false;

    switch (ea.getEventType())
    {
    case Event::MOVE: return handleMouseMove(ea, aa);
    case Event::DRAG: return handleMouseDrag(ea, aa);
    case Event::PUSH: return handleMousePush(ea, aa);
    case Event::RELEASE: return handleMouseRelease(ea, aa);
    case Event::KEYDOWN: return handleKeyDown(ea, aa);
    case Event::KEYUP: return handleKeyUp(ea, aa);
    // The wheel zooms only while the flag given in the constructor is set.
    case Event::SCROLL: return (_flags & PROCESS_MOUSE_WHEEL) ? handleMouseWheel(ea, aa) : false;
    default: return false;
    }
}

bool ObjectManipulator::handleKeyDown(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa)
{
    // Every other key, Space included, returns false and so never reaches the library's own key
    // handling.
    if (ea.getKey() != 'r') return false;
    // The mouse history is cleared and the throw stopped first, so the orbit that the last drag
    // set spinning does not carry on from home.
    flushMouseEventStack();
    _thrown = false;
    home(ea, aa);
    return true;
}

void ObjectManipulator::init(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter&)
{
    if (ea.getEventType() == osgGA::GUIEventAdapter::KEYDOWN && ea.getKey() == '3')
        osgNewWidget::WidgetManager::instance()->showMessage("Object navigation", osgNewWidget::CORNER_TOP_RIGHT,
                                                             false);
}

void ObjectManipulator::computeHomePosition(const osg::Camera* camera, bool useBoundingBox)
{
    // The clearance is left at 0: this mode takes no part in collision.
    HomePosition::compute(*this, camera, useBoundingBox);
}
