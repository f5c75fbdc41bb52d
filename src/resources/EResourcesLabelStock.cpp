/*
 * Maps each resource to the labels a list held for it, and take hands one back and removes it, or
 * makes a new label when none is kept. A resource listed twice leaves two entries in the multimap,
 * so each of its copies gets back one label.
 */
#include "resources/EResourcesLabelStock.h"

#include <algorithm>

void EResourcesLabelStock::keep(const EResourcesList* list)
{
    if (!list) return;
    const std::size_t count = std::min(list->resources.size(), list->labels.size());
    _kept.reserve(_kept.size() + count);
    for (std::size_t i = 0; i < count; ++i)
        if (list->resources[i].valid() && list->labels[i].valid())
            _kept.emplace(list->resources[i].get(), Kept{list->resources[i].get(), list->labels[i]});
}

osg::ref_ptr<PRLabel> EResourcesLabelStock::take(const EResourcesNode* resource, const std::string& text)
{
    const auto found = _kept.find(resource);
    if (found == _kept.end()) return new PRLabel(text, osgNewWidget::WIDGET_BACKGROUND | osgNewWidget::WIDGET_BORDER);
    osg::ref_ptr<PRLabel> label = found->second.label;
    _kept.erase(found);
    return label;
}
