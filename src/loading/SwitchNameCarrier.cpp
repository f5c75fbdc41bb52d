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

/** Calls visit(node) once for every node under root, root included, without recursion (a stream
    may nest deeply). A node with one parent is met once per visit of that parent, so only shared
    nodes need to be remembered. */
template <typename Visit> void forEachNode(osg::Node& root, Visit visit)
{
    std::vector<osg::Node*> pending(1, &root);
    std::unordered_set<const osg::Node*> shared;
    while (!pending.empty())
    {
        osg::Node* node = pending.back();
        pending.pop_back();
        if (node->getNumParents() > 1 && !shared.insert(node).second) continue;
        visit(*node);
        if (osg::Group* group = node->asGroup())
            for (unsigned int i = group->getNumChildren(); i-- > 0;)
                if (osg::Node* child = group->getChild(i)) pending.push_back(child);
    }
}

bool emptyContainer(const osg::UserDataContainer& container)
{
    return !container.getUserData() && container.getNumUserObjects() == 0 && container.getNumDescriptions() == 0 &&
           container.getName().empty();
}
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
        const bool madeContainer = !multiSwitch->getUserDataContainer();
        multiSwitch->getOrCreateUserDataContainer()->addUserObject(carrier.get());
        _carried.push_back({multiSwitch, carrier.get(), madeContainer});
    });
}

SwitchNameCarrier::~SwitchNameCarrier()
{
    for (const Carried& carried : _carried)
    {
        osg::UserDataContainer* container = carried.node->getUserDataContainer();
        if (!container) continue;
        const unsigned int index = container->getUserObjectIndex(carried.carrier.get());
        if (index < container->getNumUserObjects()) container->removeUserObject(index);
        if (carried.madeContainer && emptyContainer(*container)) carried.node->setUserDataContainer(nullptr);
    }
}

std::size_t SwitchNameCarrier::restore(osg::Node& root)
{
    std::size_t named = 0;
    forEachNode(root, [&named](osg::Node& node) {
        osg::UserDataContainer* container = node.getUserDataContainer();
        if (!container) return;
        osg::ref_ptr<osg::UserDataContainer> carrier;
        std::vector<unsigned int> carriers;
        for (unsigned int i = 0; i < container->getNumUserObjects(); ++i)
        {
            osg::Object* object = container->getUserObject(i);
            if (!object || object->getName() != kCarrierName) continue;
            carriers.push_back(i);
            if (!carrier.valid()) carrier = dynamic_cast<osg::UserDataContainer*>(object);
        }
        if (carriers.empty()) return;
        for (auto i = carriers.rbegin(); i != carriers.rend(); ++i) container->removeUserObject(*i);
        if (emptyContainer(*container)) node.setUserDataContainer(nullptr);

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
