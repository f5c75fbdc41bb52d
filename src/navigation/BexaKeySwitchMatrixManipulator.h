#pragma once
#include "navigation/NavigationState.h"

#include <osgGA/KeySwitchMatrixManipulator>

#include <map>
#include <vector>

class BexaViewer;

/** The view's camera manipulator: the navigation modes, each on a key, with one navigation
    state shared by the first-person and drive modes, a cursor flag per mode key and a switch
    that keeps every event from the modes until a model's settings allow input. */
class BexaKeySwitchMatrixManipulator : public osgGA::KeySwitchMatrixManipulator
{
public:
    explicit BexaKeySwitchMatrixManipulator(BexaViewer* viewer);

    /** Adds a mode under a key; first-person and drive modes get the shared state. */
    void addNavigationManipulator(int key, const std::string& name, osgGA::CameraManipulator* mode, bool cursor);
    /** Makes the mode at the index current (modes counted in ascending key order). */
    void selectManipulatorByIndex(unsigned int index);
    /** Suspends ground following and falling until the user moves or presses 'g'. */
    void setGroundFollowSuspended(bool value);

    bool handle(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa) override;

    NavigationState* getNavigationState() { return navigationState; }
    const std::vector<int>& getModeKeys() const { return modeKeys; }

    /** While false, no event reaches any mode. */
    bool inputEnabled = false;

protected:
    ~BexaKeySwitchMatrixManipulator() override;

    /** Shows or hides the cursor in the viewer's windows as the mode key asks. */
    void applyCursorFlag(int key);

    std::map<int, bool> cursorFlags;
    std::vector<int> modeKeys;
    BexaViewer* viewer;
    NavigationState* navigationState;
};
