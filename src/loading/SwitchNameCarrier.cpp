#include "loading/SwitchNameCarrier.h"

#include <osg/Group>
#include <osg/Notify>

#include <string>
#include <unordered_set>

const char* const SwitchNameCarrier::kCarrierName = "peram.switchSetNames";

namespace
{
// The library has no getter for the number of names, and its setter grows the switch sets to
// the index it is given: the names are read and written as the member they are.
struct ValueNameAccess : osgSim::MultiSwitch
{
    static SwitchSetNameList& names(osgSim::MultiSwitch& node) { return node.*(&ValueNameAccess::_valueNames); }
};

}

SwitchNameCarrier::SwitchNameCarrier(osg::Node& root)
{
    forEachNode(root, [this](osg::Node& node) {
        osgSim::MultiSwitch* multiSwitch = dynamic_cast<osgSim::MultiSwitch*>(&node);
        if (!multiSwitch) return;
        const osgSim::MultiSwitch::SwitchSetNameList& names = ValueNameAccess::names(*multiSwitch);
        const std::size_t sets = multiSwitch->getSwitchSetList().size();
        osg::UserDataContainer::DescriptionList carried(sets);
        bool named = false;
        for (std::size_t i = 0; i < sets && i < names.size(); ++i)
        {
            carried[i] = names[i];
            named = named || !names[i].empty();
        }
        // Nodes without names are written as they always were.
        if (!named) return;
        osg::ref_ptr<osg::DefaultUserDataContainer> carrier = new osg::DefaultUserDataContainer;
        carrier->setName(kCarrierName);
        carrier->setDescriptions(carried);
        attach(*multiSwitch, *carrier);
    });
}

std::size_t SwitchNameCarrier::restore(osg::Node& root)
{
    std::size_t named = 0;
    forEachNode(root, [&named](osg::Node& node) {
        const osg::ref_ptr<osg::UserDataContainer> carrier = take(node, kCarrierName);

        osgSim::MultiSwitch* multiSwitch = dynamic_cast<osgSim::MultiSwitch*>(&node);
        if (!multiSwitch || !carrier.valid()) return;
        osgSim::MultiSwitch::SwitchSetNameList names = carrier->getDescriptions();
        const std::size_t sets = multiSwitch->getSwitchSetList().size();
        if (names.size() != sets)
            OSG_NOTICE << "A multi-switch has " << sets << (sets == 1 ? " switch set" : " switch sets") << " and "
                       << names.size() << (names.size() == 1 ? " name" : " names") << " for them; "
                       << (names.size() > sets ? "the names beyond its sets are left out" : "the other sets have none")
                       << std::endl;
        // One name for each set, never a set more.
        names.resize(sets);
        ValueNameAccess::names(*multiSwitch).swap(names);
        ++named;
    });
    return named;
}
