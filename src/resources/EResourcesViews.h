#pragma once
// What the three grouped views share: the labels they make and the making of their groups.
#include "overlays/PRLabel.h"
#include "resources/EResourcesList.h"

#include <osg/ref_ptr>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace eresourcesviews
{
/** A label with both widget flags, as every item and group button is made. */
osg::ref_ptr<PRLabel> makeLabel(const std::string& text);
/** A group button: 90 x 90 at (0, 0). */
osg::ref_ptr<PRLabel> makeButton(const std::string& text);
/** The text of the source's label of index i ("" when it has none). */
std::string labelText(const EResourcesList& source, std::size_t i);
/** Rebuilds a view's group `lists` from `source` (the view has emptied its keys and buttons): each
    resource, with its item label taken again (a new one showing the source label's text for a new
    resource), joins the group that `find` gives it, or, for -1, a group that `make` starts: `make`
    puts the group's key and button where they belong and returns that index, where the group's
    list goes too. Within a group resources keep the source order. */
void buildGroups(const EResourcesList* source, std::vector<osg::ref_ptr<EResourcesList>>& lists,
                 const std::function<int(const EResourcesNode&)>& find,
                 const std::function<std::size_t(const EResourcesNode&)>& make);
} // namespace eresourcesviews
