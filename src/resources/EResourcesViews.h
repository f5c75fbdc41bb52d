#pragma once
// What the three grouped views share: the labels they make.
#include "overlays/PRLabel.h"
#include "resources/EResourcesList.h"

#include <osg/ref_ptr>

#include <cstddef>
#include <string>

namespace eresourcesviews
{
/** A label with both widget flags, as every item and group button is made. */
osg::ref_ptr<PRLabel> makeLabel(const std::string& text);
/** A group button: 90 x 90 at (0, 0). */
osg::ref_ptr<PRLabel> makeButton(const std::string& text);
/** The text of the source's label of index i ("" when it has none). */
std::string labelText(const EResourcesList& source, std::size_t i);
} // namespace eresourcesviews
