#include "navigation/BexaKeySwitchMatrixManipulator.h"

#include "navigation/BexaBaseManipulator.h"
#include "scene/BexaViewer.h"

BexaKeySwitchMatrixManipulator::BexaKeySwitchMatrixManipulator(BexaViewer* v)
    : viewer(v), navigationState(new NavigationState)
{
}

BexaKeySwitchMatrixManipulator::~BexaKeySwitchMatrixManipulator()
{
    // A mode held elsewhere must not keep pointing at the state deleted here.
    for (KeyManipMap::value_type& entry : getKeyManipMap())
        if (BexaBaseManipulator* own = dynamic_cast<BexaBaseManipulator*>(entry.second.second.get()))
            if (own->getNavigationState() == navigationState) own->setNavigationState(nullptr);
    delete navigationState;
}

void BexaKeySwitchMatrixManipulator::addNavigationManipulator(int key, const std::string& name,
                                                              osgGA::CameraManipulator* mode, bool cursor)
{
    if (!mode) return;
    // The first-person and the drive mode share one state, so switching between them keeps
    // speeds, ground mode and falling speed.
    if (BexaBaseManipulator* own = dynamic_cast<BexaBaseManipulator*>(mode)) own->setNavigationState(navigationState);
    addMatrixManipulator(key, name, mode);
    cursorFlags.insert(std::make_pair(key, cursor));
    modeKeys.push_back(key);
}

void BexaKeySwitchMatrixManipulator::selectManipulatorByIndex(unsigned int index)
{
    selectMatrixManipulator(index);
    if (index < modeKeys.size()) applyCursorFlag(modeKeys[index]);
}

void BexaKeySwitchMatrixManipulator::setGroundFollowSuspended(bool value)
{
    navigationState->groundFollowSuspended = value;
}

bool BexaKeySwitchMatrixManipulator::handle(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa)
{
    if (!inputEnabled) return false;
    if (ea.getEventType() == osgGA::GUIEventAdapter::KEYDOWN) applyCursorFlag(ea.getKey());
    osgGA::CameraManipulator* current = getCurrentMatrixManipulator();
    const bool handled = osgGA::KeySwitchMatrixManipulator::handle(ea, aa);
    // A key pressed in one mode may go up after the user switched to another; only the current
    // mode hears it, and the first one would walk on when it is selected again. Every mode
    // hears every release.
    if (ea.getEventType() == osgGA::GUIEventAdapter::KEYUP)
        for (KeyManipMap::value_type& entry : getKeyManipMap())
        {
            osgGA::CameraManipulator* mode = entry.second.second.get();
            if (mode && mode != current && mode != getCurrentMatrixManipulator()) mode->handle(ea, aa);
        }
    return handled;
}

void BexaKeySwitchMatrixManipulator::applyCursorFlag(int key)
{
    const std::map<int, bool>::const_iterator found = cursorFlags.find(key);
    if (found == cursorFlags.end() || !viewer) return;
    osgViewer::Viewer::Windows windows;
    viewer->getWindows(windows, true);
    for (osgViewer::GraphicsWindow* window : windows)
    {
        window->useCursor(found->second);
        if (found->second) window->setCursor(osgViewer::GraphicsWindow::LeftArrowCursor);
    }
}
