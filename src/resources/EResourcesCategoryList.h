#pragma once
#include "resources/EResourcesList.h"
#include "resources/erCategory.h"

#include <osg/ref_ptr>

#include <functional>
#include <vector>

/** The resources grouped by category name, groups in the order of their first resource; a group
    keeps the colour of its first resource's category. */
class EResourcesCategoryList
{
public:
    virtual ~EResourcesCategoryList() = default;

    /** Rebuilds the groups from `source`; expanded, selectedGroup and hoveredGroup stay. */
    void build(const EResourcesList* source);
    /** The first group of that name, -1 when none. */
    int indexOf(const erCategory& category) const;
    /** Whether `group` is the index of a group (an index kept across rebuilds may not be). */
    bool isGroup(int group) const { return group >= 0 && static_cast<std::size_t>(group) < categories.size(); }
    /** The category of selectedGroup; the default category when no valid group is selected. */
    erCategory currentCategory() const;
    /** Renames and recolours the selected group and every resource in it; nothing when no valid
        group is selected. */
    void setCurrentCategory(const erCategory& category);
    /** Asks for the current category's new name and colour (`ask` gets it filled and returns
        false on Cancel) and sets it; false, and nothing asked, when no valid group is selected. */
    bool editCurrentCategory(const std::function<bool(erCategory&)>& ask);

    bool expanded = false;
    std::vector<erCategory> categories;
    std::vector<osg::ref_ptr<PRLabel>> buttons;
    std::vector<osg::ref_ptr<EResourcesList>> lists;
    int selectedGroup = -1;
    int hoveredGroup = -1;
};
