/*
 * Rebuilds the type view's groups from a resource list, one group per distinct type string,
 * appended in order of first appearance.
 */
#include "resources/EResourcesTypeList.h"

#include "resources/EResourcesViews.h"

using eresourcesviews::buildGroups;
using eresourcesviews::makeButton;

void EResourcesTypeList::build(const EResourcesList* source)
{
    types.clear();
    buttons.clear();
    buildGroups(
        source, lists, [this](const EResourcesNode& resource) { return indexOf(resource.getResourceType()); },
        [this](const EResourcesNode& resource) {
            // The new group takes the last index, and buildGroups puts its list at that index, so
            // types, buttons and lists stay aligned.
            types.push_back(resource.getResourceType());
            buttons.push_back(makeButton(resource.getResourceType()));
            return types.size() - 1;
        });
}

int EResourcesTypeList::indexOf(const std::string& type) const
{
    for (std::size_t i = 0; i < types.size(); ++i)
        if (types[i] == type) return static_cast<int>(i);
    return -1;
}
