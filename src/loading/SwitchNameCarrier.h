#pragma once
#include "loading/StreamCarrier.h"

#include <osg/Node>
#include <osg/UserDataContainer>
#include <osg/ref_ptr>
#include <osgSim/MultiSwitch>

#include <vector>

/** Carries the names of multi-switch sets through the binary scene stream.

    The library's stream wrapper of osgSim::MultiSwitch stores the switch sets and the active set
    but not the sets' names, so every model that reaches the program as a stream (whatever the
    probe read, and the program's own files) would lose them. While a carrier lives, each
    multi-switch of the graph that has a named set holds, among its user objects, one
    osg::DefaultUserDataContainer named kCarrierName whose description list is the sets' names in
    order: a plain object of the library, which every reader of the stream reads. The destructor
    takes the carriers off again. After a stream is read, restore() puts the names back and takes
    the carriers out of the scene. */
class SwitchNameCarrier : public StreamCarrier
{
public:
    /** The name of the object that carries one node's names. */
    static const char* const kCarrierName;

    /** Puts a carrier on every multi-switch under root that has a named set. */
    explicit SwitchNameCarrier(osg::Node& root);

    /** Gives each multi-switch under root the names its carrier holds and takes every carrier out
        of the scene (one on a node of another kind carries nothing). A carrier holding more names
        than the node has sets gives the first ones only; one holding fewer leaves the rest empty.
        Returns how many nodes got names. */
    static std::size_t restore(osg::Node& root);
};
