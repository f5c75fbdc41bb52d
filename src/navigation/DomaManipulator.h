#pragma once
#include "navigation/NavigationState.h"

#include <osgGA/FirstPersonManipulator>

/** Navigation mode placeholder until the mode's own movement rules exist. */
class DomaManipulator : public osgGA::FirstPersonManipulator
{
public:
    DomaManipulator() = default;
    /** Gives the mode the navigation state it shares with the other mode (not owned). */
    void setNavigationState(NavigationState* state) { _navigationState = state; }
    NavigationState* getNavigationState() const { return _navigationState; }

protected:
    NavigationState* _navigationState = nullptr;
};
