/*
 * Puts named carrier containers among nodes' user objects and takes them off again. attach()
 * records each node, its carrier, and whether the node had no container before. The destructor
 * undoes every record. take() strips carriers from a node after a stream read. emptyContainer()
 * decides when a container can go.
 */
#include "loading/StreamCarrier.h"

namespace
{
bool emptyContainer(const osg::UserDataContainer& container)
{
    // Empty means no user data, no user objects, no descriptions and no name; a container holding
    // any of these is kept.
    return !container.getUserData() && container.getNumUserObjects() == 0 && container.getNumDescriptions() == 0 &&
           container.getName().empty();
}
}

StreamCarrier::~StreamCarrier()
{
    for (const Carried& carried : _carried)
    {
        osg::UserDataContainer* container = carried.node->getUserDataContainer();
        if (!container) continue;
        // Found again by pointer, since the node's other user objects may have changed since
        // attach(). An index of at least the count means it is gone.
        const unsigned int index = container->getUserObjectIndex(carried.carrier.get());
        if (index < container->getNumUserObjects()) container->removeUserObject(index);
        // Only a container the carrier itself caused to be made is removed, so a node that already
        // had an empty container keeps it.
        if (carried.madeContainer && emptyContainer(*container)) carried.node->setUserDataContainer(nullptr);
    }
}

void StreamCarrier::attach(osg::Node& node, osg::UserDataContainer& carrier)
{
    const bool madeContainer = !node.getUserDataContainer();
    node.getOrCreateUserDataContainer()->addUserObject(&carrier);
    _carried.push_back({&node, &carrier, madeContainer});
}

osg::ref_ptr<osg::UserDataContainer> StreamCarrier::take(osg::Node& node, const char* name)
{
    osg::UserDataContainer* container = node.getUserDataContainer();
    if (!container) return nullptr;
    osg::ref_ptr<osg::UserDataContainer> carrier;
    std::vector<unsigned int> carriers;
    for (unsigned int i = 0; i < container->getNumUserObjects(); ++i)
    {
        osg::Object* object = container->getUserObject(i);
        if (!object || object->getName() != name) continue;
        carriers.push_back(i);
        // Every object of that name is removed, but only the first that is a container is
        // returned.
        if (!carrier.valid()) carrier = dynamic_cast<osg::UserDataContainer*>(object);
    }
    if (carriers.empty()) return nullptr;
    // Removed from the highest index down so the lower indices stay valid: with matches at 1 and
    // 3, 3 goes first.
    for (auto i = carriers.rbegin(); i != carriers.rend(); ++i) container->removeUserObject(*i);
    if (emptyContainer(*container)) node.setUserDataContainer(nullptr);
    return carrier;
}
