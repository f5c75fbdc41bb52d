#pragma once
#include "loading/StreamCarrier.h"

#include <osg/Node>
#include <osg/StateSet>
#include <osg/UserDataContainer>
#include <osg/ref_ptr>

/** Carries what the binary scene stream loses of the particle kit's objects.

    The library's stream wrapper of osgParticle::ParticleSystem writes none of what a node holds, so
    a particle system's state (its texture, blending, lighting off) does not reach a reader of the
    stream; and the stream's reader of a particle template takes the number of texture tiles it
    stored for the last tile, one past it, so that every particle shows a tile beyond its texture in
    the second half of its life. While a carrier lives, each particle system and each emitter of the
    graph holds, among its user objects, one osg::DefaultUserDataContainer named kCarrierName: its
    description is the template's first and last tile ("0 1"), and for a particle system its one user
    object is the system's state set. The destructor takes the carriers off again. After a stream is
    read, restore() gives them back and takes the carriers out of the scene.

    The probe is built without the particle kit: the kit's classes are known here by their names,
    and only their inline members are used. */
class ParticleStateCarrier : public StreamCarrier
{
public:
    /** The name of the object that carries one node's state. */
    static const char* const kCarrierName;

    /** Puts a carrier on every particle system and every emitter under root. */
    explicit ParticleStateCarrier(osg::Node& root);

    /** Gives each particle system and emitter under root what its carrier holds and takes every
        carrier out of the scene (one on a node of another kind carries nothing). A tile range outside
        the template's tiles is left as the stream read it; a state set is given only to a system that
        has none. Meant to run before the scene check, which then checks the state given back, so
        it stops at nodes it has met (a damaged scene may hold cycles). Returns how many nodes got
        something back. */
    static std::size_t restore(osg::Node& root);
};
