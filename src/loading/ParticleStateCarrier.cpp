#include "loading/ParticleStateCarrier.h"

#include <osg/Group>
#include <osg/Notify>
#include <osgParticle/Emitter>
#include <osgParticle/ParticleSystem>

#include <cstring>
#include <sstream>
#include <string>
#include <unordered_set>

const char* const ParticleStateCarrier::kCarrierName = "peram.particleState";

namespace
{
enum Kind
{
    OTHER,
    SYSTEM_WITHOUT_NODE_PART, ///< the stream's wrapper writes nothing of the node, state included
    SYSTEM,
    EMITTER
};

Kind kindOf(const osg::Node& node)
{
    if (std::strcmp(node.libraryName(), "osgParticle") != 0) return OTHER;
    const char* const name = node.className();
    if (std::strcmp(name, "ParticleSystem") == 0) return SYSTEM_WITHOUT_NODE_PART;
    if (std::strcmp(name, "ConnectedParticleSystem") == 0) return SYSTEM;
    if (std::strcmp(name, "ModularEmitter") == 0) return EMITTER;
    return OTHER;
}

// The class names above say what the node is; the casts below skip the sanitizer's check of the
// type, which would name the kit's type information and link the probe with the kit.

__attribute__((no_sanitize("vptr"))) osgParticle::Particle& templateOf(osg::Node& node, Kind kind)
{
    if (kind == EMITTER)
        return const_cast<osgParticle::Particle&>(static_cast<osgParticle::Emitter&>(node).getParticleTemplate());
    return static_cast<osgParticle::ParticleSystem&>(node).getDefaultParticleTemplate();
}

__attribute__((no_sanitize("vptr"))) std::string tilesOf(osg::Node& node, Kind kind)
{
    const osgParticle::Particle& particle = templateOf(node, kind);
    return std::to_string(particle.getStartTile()) + " " + std::to_string(particle.getEndTile());
}

/** Sets the template's tile range from "first last" when it lies within the template's tiles. */
__attribute__((no_sanitize("vptr"))) bool restoreTiles(osg::Node& node, Kind kind, const std::string& text)
{
    osgParticle::Particle& particle = templateOf(node, kind);
    std::istringstream in(text);
    long long first = -1, last = -1;
    std::string rest;
    in >> first >> last;
    const long long tiles = static_cast<long long>(particle.getTileS()) * particle.getTileT();
    if (in.fail() || (in >> rest) || first < 0 || last < first || last > tiles)
    {
        OSG_NOTICE << "A particle template's tile range \"" << text << "\" is not one of its " << tiles
                   << " tiles; it is kept as the stream has it" << std::endl;
        return false;
    }
    particle.setTextureTileRange(particle.getTileS(), particle.getTileT(), static_cast<int>(first),
                                 static_cast<int>(last));
    return true;
}

/** Calls visit(node) once for every node under root, root included, without recursion (a stream
    may nest deeply). A node with one parent is met once per visit of that parent, so only shared
    nodes and the root need to be remembered: a cycle passes through one of them. */
template <typename Visit> void forEachNode(osg::Node& root, Visit visit)
{
    std::vector<osg::Node*> pending(1, &root);
    std::unordered_set<const osg::Node*> met;
    while (!pending.empty())
    {
        osg::Node* node = pending.back();
        pending.pop_back();
        if ((node == &root || node->getNumParents() > 1) && !met.insert(node).second) continue;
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

ParticleStateCarrier::ParticleStateCarrier(osg::Node& root)
{
    forEachNode(root, [this](osg::Node& node) {
        const Kind kind = kindOf(node);
        if (kind == OTHER) return;
        osg::ref_ptr<osg::DefaultUserDataContainer> carrier = new osg::DefaultUserDataContainer;
        carrier->setName(kCarrierName);
        carrier->addDescription(tilesOf(node, kind));
        if (kind == SYSTEM_WITHOUT_NODE_PART && node.getStateSet()) carrier->addUserObject(node.getStateSet());
        const bool madeContainer = !node.getUserDataContainer();
        node.getOrCreateUserDataContainer()->addUserObject(carrier.get());
        _carried.push_back({&node, carrier.get(), madeContainer});
    });
}

ParticleStateCarrier::~ParticleStateCarrier()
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

std::size_t ParticleStateCarrier::restore(osg::Node& root)
{
    std::size_t restored = 0;
    forEachNode(root, [&restored](osg::Node& node) {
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

        const Kind kind = kindOf(node);
        if (kind == OTHER || !carrier.valid()) return;
        bool given = carrier->getNumDescriptions() > 0 && restoreTiles(node, kind, carrier->getDescriptions()[0]);
        osg::StateSet* state =
            carrier->getNumUserObjects() > 0 ? dynamic_cast<osg::StateSet*>(carrier->getUserObject(0)) : nullptr;
        if (kind == SYSTEM_WITHOUT_NODE_PART && state && !node.getStateSet())
        {
            node.setStateSet(state);
            given = true;
        }
        if (given) ++restored;
    });
    return restored;
}
