#pragma once
#include <osg/Geometry>
#include <osg/KdTree>
#include <osg/Node>
#include <osg/ref_ptr>

#include <utility>
#include <vector>

/** Keeps KdTrees out of a written file: takes them off every geometry of a graph while it
    lives and gives them back when destroyed. The stream writers would otherwise store them as
    the geometry's shape, which no reader knows. On restoring it also prepares geometry that
    arrived meanwhile (inlined external references), so that it gets its KdTree too. */
class KdTreeWriteGuard
{
public:
    explicit KdTreeWriteGuard(osg::Node& root);
    ~KdTreeWriteGuard();
    KdTreeWriteGuard(const KdTreeWriteGuard&) = delete;
    KdTreeWriteGuard& operator=(const KdTreeWriteGuard&) = delete;

    /** How many trees were taken off. */
    std::size_t getNumDetached() const { return _detached.size(); }

private:
    osg::ref_ptr<osg::Node> _root;
    std::vector<std::pair<osg::ref_ptr<osg::Geometry>, osg::ref_ptr<osg::KdTree>>> _detached;
};
