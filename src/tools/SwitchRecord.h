#pragma once
#include <osg/observer_ptr>
#include <osgSim/MultiSwitch>

#include <string>
#include <vector>

/** One multi-switch node of the opened model, as the switch window lists it. */
struct SwitchRecord
{
    /** The node's name, as UTF-8. */
    std::string name;
    /** Observed, not owned: inlining external references frees the nodes a proxy held. */
    osg::observer_ptr<osgSim::MultiSwitch> multiSwitch;
    /** The value name of each switch set, in order ("" where a set has none). */
    std::vector<std::string> valueNames;
    /** The node's active switch set when collected, then the last one chosen. */
    int activeSet = 0;
};
