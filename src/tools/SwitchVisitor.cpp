#include "tools/SwitchVisitor.h"

#include "common/TextDecoding.h"

#include <climits>

namespace
{
// The library has no getter for the number of value names, and a copied node or a node read
// from a stream may hold fewer names than sets: reading `getValueName` past them is out of
// bounds. A pointer to the protected member, taken in a derived class, reads them safely.
struct ValueNameAccess : osgSim::MultiSwitch
{
    static const SwitchSetNameList& names(const osgSim::MultiSwitch& node)
    {
        return node.*(&ValueNameAccess::_valueNames);
    }
};
}

SwitchVisitor::SwitchVisitor(std::vector<SwitchRecord>* r) : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN), records(r) {}

void SwitchVisitor::apply(osg::Group& group)
{
    osgSim::MultiSwitch* node = dynamic_cast<osgSim::MultiSwitch*>(&group);
    if (!node)
    {
        traverse(group);
        return;
    }
    SwitchRecord record;
    record.name = textdecoding::toUtf8FromStored(node->getName());
    record.multiSwitch = node;
    const osgSim::MultiSwitch::SwitchSetNameList& names = ValueNameAccess::names(*node);
    const std::size_t sets = node->getSwitchSetList().size();
    record.valueNames.reserve(sets);
    for (std::size_t i = 0; i < sets; ++i)
        record.valueNames.push_back(i < names.size() ? textdecoding::toUtf8FromStored(names[i]) : std::string());
    const unsigned int active = node->getActiveSwitchSet();
    // A stored active set beyond the int range is beyond every set too: it selects no state.
    record.activeSet = active > static_cast<unsigned int>(INT_MAX) ? -1 : static_cast<int>(active);
    records->push_back(record);
}
