#pragma once
#include "tools/TimeSwitchRecord.h"

#include <osg/NodeVisitor>

#include <string>
#include <vector>

/** Appends a record for every group named "T:" ... begin end. A tagged group is never
    descended into, whether its range could be read or not. */
class TimeSwitchVisitor : public osg::NodeVisitor
{
public:
    explicit TimeSwitchVisitor(std::vector<TimeSwitchRecord>* records);

    void apply(osg::Group& group) override;

    /** The last two space-separated numbers of `name`; false when the name has fewer than two
        space-separated parts after its first one. Each number is read as a sign and the
        digits that follow it (0 without digits), saturated to the int range. */
    static bool parseTimeRange(const std::string& name, int& begin, int& end);

private:
    std::vector<TimeSwitchRecord>* records;
};
