#pragma once
#include <osg/Node>

/** Node mask bits that keep overlay geometry out of world intersections.

    The head-up display draws its widgets at window pixel coordinates, so without these bits
    a model near the origin would meet invisible walls and floors made of widgets. Nodes that
    carry one of these bits carry only that bit: a default mask (all ones) would still match
    the world traversal mask. */
namespace nodemasks
{
/** The head-up display camera and the branding canvas. */
const osg::Node::NodeMask OVERLAY = 0x40000000u;
/** The line geodes that show the collision probe in the debug view. */
const osg::Node::NodeMask DEBUG_RAYS = 0x20000000u;

/** Traversal mask of every world intersection: collision, ground following, orbiting. */
const osg::Node::NodeMask WORLD_INTERSECTION = ~(OVERLAY | DEBUG_RAYS);
/** Traversal mask of pointer picking, which looks at the head-up display only. */
const osg::Node::NodeMask HUD_PICKING = OVERLAY;
}
