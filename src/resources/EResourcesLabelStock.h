#pragma once
#include "overlays/PRLabel.h"
#include "resources/EResourcesList.h"
#include "resources/EResourcesNode.h"

#include <osg/ref_ptr>

#include <string>
#include <unordered_map>

/** The labels a list held before it is rebuilt, for the rebuild to take again by resource.
    Making a label and dropping one are what a rebuild of a long list costs; a list rebuilt after
    one resource was added, edited or deleted so makes labels for that resource only. A label is
    taken again only for the resource it showed, and once. Its text and looks are those it was last
    drawn with: a strip sets both on each item it draws (the editor forgets the looks it drew
    whenever lists are rebuilt), so a label taken again draws as a new one would. */
class EResourcesLabelStock
{
public:
    /** Keeps every label of `list` (null: nothing). */
    void keep(const EResourcesList* list);
    /** A kept label of that resource, else a new label showing `text` with both widget flags. */
    osg::ref_ptr<PRLabel> take(const EResourcesNode* resource, const std::string& text);

private:
    struct Kept
    {
        osg::ref_ptr<const EResourcesNode> resource;
        osg::ref_ptr<PRLabel> label;
    };
    std::unordered_multimap<const EResourcesNode*, Kept> _kept;
};
