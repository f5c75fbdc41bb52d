#include "resources/EResourcesList.h"

EResourcesList::EResourcesList(const EResourcesList& other, const osg::CopyOp& copyop)
    : osg::Node(other, copyop), selectedIndex(other.selectedIndex), hoverIndex(other.hoverIndex), lock(other.lock),
      resources(other.resources), labels(other.labels)
{
}

EResourcesNode* EResourcesList::selectedResource() const
{
    if (selectedIndex < 0 || static_cast<std::size_t>(selectedIndex) >= resources.size()) return nullptr;
    return resources[selectedIndex].get();
}

void EResourcesList::clear()
{
    resources.clear();
    labels.clear();
    selectedIndex = -1;
    hoverIndex = -1;
}

void EResourcesList::append(const EResourcesList& other)
{
    if (&other == this)
    {
        const EResourcesList copy(other);
        append(copy);
        return;
    }
    resources.insert(resources.end(), other.resources.begin(), other.resources.end());
    labels.insert(labels.end(), other.labels.begin(), other.labels.end());
}

void EResourcesList::push(EResourcesNode* resource, PRLabel* label)
{
    if (!resource || !label) return;
    resources.push_back(resource);
    labels.push_back(label);
}

int EResourcesList::indexOfLabel(const osgNewWidget::Widget* widget) const
{
    if (!widget) return -1;
    for (std::size_t i = 0; i < labels.size(); ++i)
        if (labels[i].get() == widget) return static_cast<int>(i);
    return -1;
}
