#include "resources/EResourcesTypeList.h"

#include "resources/EResourcesLabelStock.h"
#include "resources/EResourcesViews.h"

using eresourcesviews::labelText;
using eresourcesviews::makeButton;

void EResourcesTypeList::build(const EResourcesList* source)
{
    // A group list rebuilt takes its labels again: each resource keeps its item.
    EResourcesLabelStock stock;
    for (const osg::ref_ptr<EResourcesList>& list : lists) stock.keep(list.get());
    types.clear();
    buttons.clear();
    lists.clear();
    if (!source) return;
    for (std::size_t i = 0; i < source->resources.size(); ++i)
    {
        EResourcesNode* resource = source->resources[i].get();
        osg::ref_ptr<PRLabel> item = stock.take(resource, labelText(*source, i));
        const int group = indexOf(resource->getResourceType());
        if (group >= 0)
        {
            lists[group]->push(resource, item.get());
            continue;
        }
        osg::ref_ptr<EResourcesList> list = new EResourcesList;
        list->push(resource, item.get());
        types.push_back(resource->getResourceType());
        buttons.push_back(makeButton(resource->getResourceType()));
        lists.push_back(list);
    }
}

int EResourcesTypeList::indexOf(const std::string& type) const
{
    for (std::size_t i = 0; i < types.size(); ++i)
        if (types[i] == type) return static_cast<int>(i);
    return -1;
}
