#pragma once
#include "resources/EResourcesList.h"

#include <osg/ref_ptr>

#include <string>
#include <vector>

/** The resources grouped by their type string (case matters), in the order of first use. */
class EResourcesTypeList
{
public:
    virtual ~EResourcesTypeList() = default;

    void build(const EResourcesList* source);
    int indexOf(const std::string& type) const;
    bool isGroup(int group) const { return group >= 0 && static_cast<std::size_t>(group) < types.size(); }

    bool expanded = false;
    std::vector<std::string> types;
    std::vector<osg::ref_ptr<PRLabel>> buttons;
    std::vector<osg::ref_ptr<EResourcesList>> lists;
    int selectedGroup = -1;
    int hoveredGroup = -1;
};
