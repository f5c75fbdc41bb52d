/*
 * Toggles narrative playback through the manager when 'p' is pressed, and lets the event pass on
 * in every case.
 */
#include "narratives/NarrativePlayerEventHandler.h"

#include "narratives/NarrativeManager.h"

bool NarrativePlayerEventHandler::handle(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter&, osg::Object*,
                                         osg::NodeVisitor*)
{
    // Only the lower-case key: Shift+P is the statistics key.
    if (ea.getEventType() != osgGA::GUIEventAdapter::KEYDOWN || ea.getKey() != 'p') return false;
    NarrativeManager* manager = NarrativeManager::instance;
    // Before a manager exists, the key does nothing.
    if (!manager) return false;
    if (manager->isPlaying())
        manager->stop();
    else
        manager->play();
    return false;
}
