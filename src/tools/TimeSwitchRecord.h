#pragma once
#include <osg/Node>
#include <osg/observer_ptr>

/** One time-tagged group of the opened model: shown while the time lies in [begin, end]. */
struct TimeSwitchRecord
{
    int begin = 0;
    int end = 0;
    /** Observed, not owned: inlining external references frees the nodes a proxy held. */
    osg::observer_ptr<osg::Node> group;
};
