/*
 * Gives the type string for a resource kind: fixed words for links and notes, otherwise the path's
 * lower-case extension.
 */
#include "resources/EResourceFormValues.h"

#include "common/FileNameHelpers.h"
#include "resources/EResourcesNode.h"

std::string EResourceFormValues::typeString() const
{
    switch (erType)
    {
    case EResourcesNode::KIND_LINK: return "URL";
    case EResourcesNode::KIND_NOTE: return "NOTE";
    default: return getLowerCaseExtension(ensureExtension(path, "unknown"));
    }
}
