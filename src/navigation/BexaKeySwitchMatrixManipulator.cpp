#include "navigation/BexaKeySwitchMatrixManipulator.h"

#include "navigation/BexaManipulator.h"
#include "navigation/DomaManipulator.h"
#include "scene/BexaViewer.h"

BexaKeySwitchMatrixManipulator::BexaKeySwitchMatrixManipulator(BexaViewer* v)
    : viewer(v), navigationState(new NavigationState)
{
}

BexaKeySwitchMatrixManipulator::~BexaKeySwitchMatrixManipulator() { delete navigationState; }

void BexaKeySwitchMatrixManipulator::addNavigationManipulator(int key, const std::string& name,
                                                              osgGA::CameraManipulator* mode, bool cursor)
{
    if (BexaManipulator* bexa = dynamic_cast<BexaManipulator*>(mode)) bexa->setNavigationState(navigationState);
    if (DomaManipulator* doma = dynamic_cast<DomaManipulator*>(mode)) doma->setNavigationState(navigationState);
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
    return osgGA::KeySwitchMatrixManipulator::handle(ea, aa);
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
