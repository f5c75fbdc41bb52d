#pragma once
#include <osg/NodeVisitor>

#include <cstddef>

/** Prepares a loaded model for drawing and navigation: every geometry is drawn from vertex
    buffer objects instead of display lists (several times faster on big meshes) and gets a
    KdTree, so that the line intersections of collision, ground following and picking cost
    microseconds instead of milliseconds on detailed models. A geometry that already has a
    shape keeps it; a skinned or morphing mesh, whose vertices change every frame, gets no tree. */
class ModelPreparationVisitor : public osg::NodeVisitor
{
public:
    explicit ModelPreparationVisitor(bool buildKdTrees = true);
    void apply(osg::Drawable& drawable) override;

    /** How many KdTrees this visitor built. */
    unsigned int getNumKdTreesBuilt() const { return _numKdTreesBuilt; }
    /** Bytes held by the KdTrees this visitor built (their nodes and index lists). */
    std::size_t getKdTreeBytes() const { return _kdTreeBytes; }

private:
    bool _buildKdTrees;
    unsigned int _numKdTreesBuilt = 0;
    std::size_t _kdTreeBytes = 0;
};
