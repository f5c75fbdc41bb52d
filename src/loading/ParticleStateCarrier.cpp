/*
 * Puts a named user-data container on each particle-kit node, holding its template's tile range as
 * text and, for a plain particle system, its state set, and after a stream read gives those back.
 * kindOf sorts nodes by library and class name, templateOf reaches the particle template of an
 * emitter or a system, tilesOf writes that template's range as "first last", and restoreTiles
 * parses and checks it. The constructor and restore both walk the graph with forEachNode. restore
 * takes the carrier off each node it visits before it looks at the node's kind.
 */
#include "loading/ParticleStateCarrier.h"

#include <osg/Notify>
#include <osgParticle/Emitter>
#include <osgParticle/ParticleSystem>

#include <cstring>
#include <sstream>
#include <string>

const char* const ParticleStateCarrier::kCarrierName = "peram.particleState";

namespace
{
// All kinds but OTHER get their tile range carried; only SYSTEM_WITHOUT_NODE_PART also gets its
// state set carried.
enum Kind
{
    OTHER,
    SYSTEM_WITHOUT_NODE_PART, ///< the stream's wrapper writes nothing of the node, state included
    SYSTEM,
    EMITTER
};

// Matches exact class names, so a class deriving from these under another name counts as OTHER.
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
    // If reading fails, the stream's fail flag rejects the text, so these starting values are
    // never used as a range.
    long long first = -1, last = -1;
    std::string rest;
    in >> first >> last;
    // Computed in long long, so the product of the two counts does not overflow int; a 4 by 2
    // template has 8 tiles, so "0 8" passes and "0 9" fails.
    const long long tiles = static_cast<long long>(particle.getTileS()) * particle.getTileT();
    // Rejects text that does not parse, trailing words, a negative first tile and a reversed
    // range.
    if (in.fail() || (in >> rest) || first < 0 || last < first || last > tiles)
    {
        OSG_NOTICE << "A particle template's tile range \"" << text << "\" is not one of its " << tiles
                   << " tiles; it is kept as the stream has it" << std::endl;
        return false;
    }
    // Passes the template's own tile counts back unchanged, so only the range moves.
    particle.setTextureTileRange(particle.getTileS(), particle.getTileT(), static_cast<int>(first),
                                 static_cast<int>(last));
    return true;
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
        // A system without a state set gets a carrier with no user object, which restore reads as
        // nothing to give.
        if (kind == SYSTEM_WITHOUT_NODE_PART && node.getStateSet()) carrier->addUserObject(node.getStateSet());
        attach(node, *carrier);
    });
}

std::size_t ParticleStateCarrier::restore(osg::Node& root)
{
    std::size_t restored = 0;
    forEachNode(root, [&restored](osg::Node& node) {
        // Taken before the kind check, so a carrier on a node of any kind leaves the scene.
        const osg::ref_ptr<osg::UserDataContainer> carrier = take(node, kCarrierName);

        const Kind kind = kindOf(node);
        if (kind == OTHER || !carrier.valid()) return;
        // Description 0 is the tile range the constructor wrote.
        bool given = carrier->getNumDescriptions() > 0 && restoreTiles(node, kind, carrier->getDescriptions()[0]);
        osg::StateSet* state =
            carrier->getNumUserObjects() > 0 ? dynamic_cast<osg::StateSet*>(carrier->getUserObject(0)) : nullptr;
        // A state set the stream did read is kept.
        if (kind == SYSTEM_WITHOUT_NODE_PART && state && !node.getStateSet())
        {
            node.setStateSet(state);
            given = true;
        }
        // A node counts once even when both its tile range and its state come back.
        if (given) ++restored;
    });
    return restored;
}
