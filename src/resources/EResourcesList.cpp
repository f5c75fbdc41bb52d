/*
 * Keeps two vectors, resources and labels, in step: every method that adds or removes does so on
 * both at the same index, and the index lookups compare object identity, not contents. addResource
 * and editResource turn form values into resource fields through one assign helper, while erase
 * and clear also drop the selection and hover indices.
 */
#include "resources/EResourcesList.h"

// The vectors hold ref_ptrs, so their copies share the same resource and label objects whatever
// copyop says; copyop reaches only osg::Node.
EResourcesList::EResourcesList(const EResourcesList& other, const osg::CopyOp& copyop)
    : osg::Node(other, copyop), selectedIndex(other.selectedIndex), hoverIndex(other.hoverIndex), lock(other.lock),
      resources(other.resources), labels(other.labels)
{
}

EResourcesNode* EResourcesList::selectedResource() const
{
    // A selection of -1, or one past the end after the vectors shrank, gives null rather than
    // reading out of range.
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
    // std::vector may not insert a range taken from itself, so a list appended to itself appends a
    // copy; for example, two entries become four.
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
    // A null resource or label adds nothing, so both vectors keep the same length and hold only
    // real objects.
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

int EResourcesList::indexOfResource(const EResourcesNode* resource) const
{
    if (!resource) return -1;
    for (std::size_t i = 0; i < resources.size(); ++i)
        if (resources[i].get() == resource) return static_cast<int>(i);
    return -1;
}

namespace
{
// Copies every form field onto the resource except the view matrix; addResource sets the view
// separately and editResource leaves it as it was.
void assign(EResourcesNode& resource, const EResourceFormValues& values)
{
    resource.setResourceName(values.name);
    resource.setResourceType(values.typeString());
    resource.setResourcePath(values.path);
    resource.setResourceDiscription(values.description);
    resource.setAuthor(values.author);
    resource.setCopyRight(values.copyRight);
    resource.setCategory(values.category);
    resource.setGlobal(values.global);
    resource.setLocalRange(values.localRange);
    resource.setReposition(values.reposition);
    resource.setAutoLaunch(values.autoLaunch);
    resource.setErType(values.erType);
}
} // namespace

EResourcesNode* EResourcesList::addResource(const EResourceFormValues& values, const osg::Matrixd& view)
{
    osg::ref_ptr<EResourcesNode> resource = new EResourcesNode;
    assign(*resource, values);
    resource->setViewMatrix(view);
    // The new label shows the type string, the same text that editResource gives a label later.
    push(resource.get(),
         new PRLabel(values.typeString(), osgNewWidget::WIDGET_BACKGROUND | osgNewWidget::WIDGET_BORDER));
    return resource.get();
}

EResourcesNode* EResourcesList::editResource(const EResourceFormValues& values)
{
    EResourcesNode* resource = selectedResource();
    if (!resource) return nullptr;
    assign(*resource, values);
    // selectedResource already checked selectedIndex against resources, and labels has the same
    // length, so this index is in range.
    labels[selectedIndex]->setText(values.typeString());
    return resource;
}

void EResourcesList::erase(std::size_t index)
{
    // An index past the end is ignored, leaving both vectors and the indices unchanged.
    if (index >= resources.size()) return;
    resources.erase(resources.begin() + static_cast<std::ptrdiff_t>(index));
    labels.erase(labels.begin() + static_cast<std::ptrdiff_t>(index));
    // An index kept across the erase would name another resource.
    selectedIndex = -1;
    hoverIndex = -1;
}
