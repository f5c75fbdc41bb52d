/*
 * Makes the labels and buttons the grouped views share and builds their groups. buildGroups hands
 * the labels of the old group lists to a stock, then walks the source in order, taking each
 * resource's label back. Group lookup and creation are left to the view's find and make callbacks,
 * so each view decides its keys and their order while lists stays aligned with them.
 */
#include "resources/EResourcesViews.h"

#include "resources/EResourcesLabelStock.h"

#include <algorithm>

namespace eresourcesviews
{
osg::ref_ptr<PRLabel> makeLabel(const std::string& text)
{
    return new PRLabel(text, osgNewWidget::WIDGET_BACKGROUND | osgNewWidget::WIDGET_BORDER);
}

osg::ref_ptr<PRLabel> makeButton(const std::string& text)
{
    osg::ref_ptr<PRLabel> button = makeLabel(text);
    button->setSize(osg::Vec2f(90, 90));
    button->setPosition(osg::Vec2f(0, 0));
    return button;
}

std::string labelText(const EResourcesList& source, std::size_t i)
{
    // An index past the labels and a null label both give "", so a source with fewer labels than
    // resources still builds.
    return i < source.labels.size() && source.labels[i].valid() ? source.labels[i]->getText() : std::string();
}

void buildGroups(const EResourcesList* source, std::vector<osg::ref_ptr<EResourcesList>>& lists,
                 const std::function<int(const EResourcesNode&)>& find,
                 const std::function<std::size_t(const EResourcesNode&)>& make)
{
    // A group list rebuilt takes its labels again: each resource keeps its item.
    EResourcesLabelStock stock;
    // The old lists go to the stock before clearing, so their labels can be taken again below.
    for (const osg::ref_ptr<EResourcesList>& list : lists) stock.keep(list.get());
    lists.clear();
    // A null source leaves the view with no groups.
    if (!source) return;
    for (std::size_t i = 0; i < source->resources.size(); ++i)
    {
        EResourcesNode* resource = source->resources[i].get();
        osg::ref_ptr<PRLabel> item = stock.take(resource, labelText(*source, i));
        const int group = find(*resource);
        if (group >= 0)
        {
            // find returns an index into lists, which make keeps aligned with the view's keys.
            lists[group]->push(resource, item.get());
            continue;
        }
        osg::ref_ptr<EResourcesList> list = new EResourcesList;
        list->push(resource, item.get());
        const std::size_t place = make(*resource);
        // The clamp keeps the insert in range: with 2 lists, a place of 5 appends at 2.
        lists.insert(lists.begin() + static_cast<std::ptrdiff_t>(std::min(place, lists.size())), list);
    }
}
} // namespace eresourcesviews
