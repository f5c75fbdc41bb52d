#pragma once
#include "tools/SwitchRecord.h"

#include <osg/NodeVisitor>

#include <vector>

/** Appends a record for every multi-switch node it meets; a listed node is not descended into,
    so a multi-switch inside another one is not listed. */
class SwitchVisitor : public osg::NodeVisitor
{
public:
    explicit SwitchVisitor(std::vector<SwitchRecord>* records);

    void apply(osg::Group& group) override;

private:
    std::vector<SwitchRecord>* records;
};
