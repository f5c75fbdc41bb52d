#pragma once
#include "overlays/PRLabel.h"
#include "resources/EResourceFormValues.h"
#include "resources/EResourcesNode.h"

#include <osg/Node>
#include <osg/ref_ptr>

#include <vector>

/** An ordered list of resources, each with the button label that shows it in the resource bar.
    Entry i of `resources` and of `labels` belong to the same resource; both always hold real
    objects. Lists derived from another share its resources by reference count. */
class EResourcesList : public osg::Node
{
public:
    typedef std::vector<osg::ref_ptr<EResourcesNode>> Resources;
    typedef std::vector<osg::ref_ptr<PRLabel>> Labels;

    EResourcesList() = default;
    /** Takes the indices and the lock and shares the source's resources and labels. */
    EResourcesList(const EResourcesList& other, const osg::CopyOp& copyop = osg::CopyOp::SHALLOW_COPY);

    osg::Object* cloneType() const override { return new EResourcesList; }
    osg::Object* clone(const osg::CopyOp& copyop) const override { return new EResourcesList(*this, copyop); }
    bool isSameKindAs(const osg::Object* obj) const override
    {
        return dynamic_cast<const EResourcesList*>(obj) != nullptr;
    }
    /** Empty, so the stored class name is "::EResourcesList". */
    const char* libraryName() const override { return ""; }
    const char* className() const override { return "EResourcesList"; }

    bool getLock() const { return lock; }
    void setLock(bool value) { lock = value; }

    /** The resource at selectedIndex, or null when none (or no valid one) is selected. */
    EResourcesNode* selectedResource() const;
    /** Empties both vectors and drops the selection and hover; the lock stays. */
    void clear();
    /** Appends the other list's resources and labels, shared, in order. */
    void append(const EResourcesList& other);
    /** Adds one resource with its label (both must be real objects). */
    void push(EResourcesNode* resource, PRLabel* label);
    std::size_t size() const { return resources.size(); }
    bool empty() const { return resources.empty(); }
    /** The index of a label of this list, or -1. */
    int indexOfLabel(const osgNewWidget::Widget* widget) const;
    /** The index of that very resource object, or -1. */
    int indexOfResource(const EResourcesNode* resource) const;

    /** Appends a resource made from the form's values, with `view` as its desired view and a label
        showing its type string. */
    EResourcesNode* addResource(const EResourceFormValues& values, const osg::Matrixd& view);
    /** The resource at selectedIndex takes the form's values and its label the type string; null
        (and nothing changed) when selectedIndex names no entry. */
    EResourcesNode* editResource(const EResourceFormValues& values);
    /** Erases entry i with its label; the other entries keep their order. */
    void erase(std::size_t index);

    int selectedIndex = -1;
    int hoverIndex = -1;
    bool lock = false;
    Resources resources;
    Labels labels;

protected:
    ~EResourcesList() override = default;
};
