#include "resources/EResourcesCategoryList.h"

#include "resources/EResourcesLabelStock.h"
#include "resources/EResourcesViews.h"

using eresourcesviews::labelText;
using eresourcesviews::makeButton;

void EResourcesCategoryList::build(const EResourcesList* source)
{
    // A group list rebuilt takes its labels again: each resource keeps its item.
    EResourcesLabelStock stock;
    for (const osg::ref_ptr<EResourcesList>& list : lists) stock.keep(list.get());
    categories.clear();
    buttons.clear();
    lists.clear();
    if (!source) return;
    for (std::size_t i = 0; i < source->resources.size(); ++i)
    {
        EResourcesNode* resource = source->resources[i].get();
        osg::ref_ptr<PRLabel> item = stock.take(resource, labelText(*source, i));
        const int group = indexOf(resource->getCategory());
        if (group >= 0)
        {
            lists[group]->push(resource, item.get());
            continue;
        }
        const erCategory& category = resource->getCategory();
        osg::ref_ptr<PRLabel> button = makeButton(category.name);
        button->setBgColor(osg::Vec4f(category.red / 255.0f, category.green / 255.0f, category.blue / 255.0f, 0.3f));
        osg::ref_ptr<EResourcesList> list = new EResourcesList;
        list->push(resource, item.get());
        categories.push_back(category);
        buttons.push_back(button);
        lists.push_back(list);
    }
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
    buttons[selectedGroup]->setBgColor(
        osg::Vec4f(category.red / 255.0f, category.green / 255.0f, category.blue / 255.0f, 0.3f));
    for (const osg::ref_ptr<EResourcesNode>& resource : lists[selectedGroup]->resources)
        resource->setCategory(category);
}

bool EResourcesCategoryList::editCurrentCategory(const std::function<bool(erCategory&)>& ask)
{
    if (!isGroup(selectedGroup) || !ask) return false;
    erCategory category = categories[selectedGroup];
    const int group = selectedGroup;
    if (!ask(category)) return false;
    // The dialog is modal, but frames run under it: act on the group that was asked about.
    if (!isGroup(group)) return false;
    selectedGroup = group;
    setCurrentCategory(category);
    return true;
}
