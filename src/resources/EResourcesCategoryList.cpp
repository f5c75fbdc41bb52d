/*
 * Groups resources by category name and lets the selected group be renamed and recoloured. build
 * empties categories and buttons and lets buildGroups fill lists. It hands buildGroups a lookup by
 * name and a maker that appends a category and its button together, so both vectors share indices.
 * selectedGroup indexes these vectors and is checked with isGroup before use, because a rebuild
 * can shrink them.
 */
#include "resources/EResourcesCategoryList.h"

#include "resources/EResourcesViews.h"

using eresourcesviews::buildGroups;
using eresourcesviews::makeButton;

namespace
{
/** A group button shows its category's colour, faint. */
osg::Vec4f buttonColour(const erCategory& category)
{
    return osg::Vec4f(category.red / 255.0f, category.green / 255.0f, category.blue / 255.0f, 0.3f);
}
} // namespace

void EResourcesCategoryList::build(const EResourcesList* source)
{
    categories.clear();
    buttons.clear();
    buildGroups(
        source, lists, [this](const EResourcesNode& resource) { return indexOf(resource.getCategory()); },
        [this](const EResourcesNode& resource) {
            const erCategory& category = resource.getCategory();
            osg::ref_ptr<PRLabel> button = makeButton(category.name);
            button->setBgColor(buttonColour(category));
            categories.push_back(category);
            buttons.push_back(button);
            // The new group's index is the slot just appended to both categories and buttons.
            return categories.size() - 1;
        });
}

int EResourcesCategoryList::indexOf(const erCategory& category) const
{
    for (std::size_t i = 0; i < categories.size(); ++i)
        if (categories[i].name == category.name) return static_cast<int>(i);
    return -1;
}

erCategory EResourcesCategoryList::currentCategory() const
{
    return isGroup(selectedGroup) ? categories[selectedGroup] : erCategory();
}

void EResourcesCategoryList::setCurrentCategory(const erCategory& category)
{
    if (!isGroup(selectedGroup)) return;
    categories[selectedGroup] = category;
    buttons[selectedGroup]->setBgColor(buttonColour(category));
    for (const osg::ref_ptr<EResourcesNode>& resource : lists[selectedGroup]->resources)
        resource->setCategory(category);
}

bool EResourcesCategoryList::editCurrentCategory(const std::function<bool(erCategory&)>& ask)
{
    if (!isGroup(selectedGroup) || !ask) return false;
    // Works on a copy, so a Cancel leaves the group unchanged.
    erCategory category = categories[selectedGroup];
    const int group = selectedGroup;
    if (!ask(category)) return false;
    // The dialog is modal, but frames run under it: act on the group that was asked about.
    if (!isGroup(group)) return false;
    // The selection may have moved while the dialog was up, so it is pointed back at the group
    // that was edited.
    selectedGroup = group;
    setCurrentCategory(category);
    return true;
}
