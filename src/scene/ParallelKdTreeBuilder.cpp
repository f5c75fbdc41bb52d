#include "scene/ParallelKdTreeBuilder.h"

#include "common/HugePages.h"

#include <osg/TemplatePrimitiveIndexFunctor>

#include <algorithm>
#include <atomic>
#include <exception>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
using Indices = std::vector<unsigned int>;
using Nodes = osg::KdTree::KdNodeList;

/** Collects the primitives into the tree's index lists, as the library's builder does: degenerate
    lines and triangles are counted and left out; each primitive's centre is kept for the division. */
struct Collector
{
    osg::KdTree* tree = nullptr;
    const osg::Vec3Array* vertices = nullptr;
    Indices* order = nullptr;
    std::vector<osg::Vec3>* centres = nullptr;

    void add(const osg::BoundingBox& box)
    {
        order->push_back(static_cast<unsigned int>(centres->size()));
        centres->push_back(box.center());
    }
    const osg::Vec3& at(unsigned int i) const { return (*vertices)[i]; }

    void operator()(unsigned int p0)
    {
        osg::BoundingBox box;
        box.expandBy(at(p0));
        tree->addPoint(p0);
        add(box);
    }
    void operator()(unsigned int p0, unsigned int p1)
    {
        if (at(p0) == at(p1))
        {
            ++tree->_degenerateCount;
            return;
        }
        osg::BoundingBox box;
        box.expandBy(at(p0));
        box.expandBy(at(p1));
        tree->addLine(p0, p1);
        add(box);
    }
    void operator()(unsigned int p0, unsigned int p1, unsigned int p2)
    {
        const osg::Vec3 &v0 = at(p0), &v1 = at(p1), &v2 = at(p2);
        if (v0 == v1 || v1 == v2 || v2 == v0)
        {
            ++tree->_degenerateCount;
            return;
        }
        osg::BoundingBox box;
        box.expandBy(v0);
        box.expandBy(v1);
        box.expandBy(v2);
        tree->addTriangle(p0, p1, p2);
        add(box);
    }
    void operator()(unsigned int p0, unsigned int p1, unsigned int p2, unsigned int p3)
    {
        const osg::Vec3 &v0 = at(p0), &v1 = at(p1), &v2 = at(p2), &v3 = at(p3);
        if (v0 == v1 || v1 == v2 || v2 == v0 || v3 == v0 || v3 == v1 || v3 == v2)
        {
            ++tree->_degenerateCount;
            return;
        }
        osg::BoundingBox box;
        box.expandBy(v0);
        box.expandBy(v1);
        box.expandBy(v2);
        box.expandBy(v3);
        tree->addQuad(p0, p1, p2, p3);
        add(box);
    }
};

/** Entries of a KdTree's vertex index list for a primitive set: per primitive its first index, its
    size and its vertices; an upper bound where the set has runs of several lengths. */
std::size_t vertexIndexEntries(const osg::PrimitiveSet& set, std::size_t& primitives)
{
    const std::size_t n = set.getNumIndices();
    std::size_t count = 0, size = 0;
    switch (set.getMode())
    {
    case GL_POINTS: count = n, size = 1; break;
    case GL_LINES: count = n / 2, size = 2; break;
    case GL_LINE_STRIP: count = n > 0 ? n - 1 : 0, size = 2; break;
    case GL_LINE_LOOP: count = n, size = 2; break;
    case GL_TRIANGLES: count = n / 3, size = 3; break;
    case GL_TRIANGLE_STRIP:
    case GL_TRIANGLE_FAN:
    case GL_POLYGON: count = n > 2 ? n - 2 : 0, size = 3; break;
    case GL_QUADS: count = n / 4, size = 4; break;
    case GL_QUAD_STRIP: count = n > 2 ? (n - 2) / 2 : 0, size = 4; break;
    default: break;
    }
    primitives += count;
    return count * (size + 2);
}

template <typename T> void reserveList(std::vector<T>& list, std::size_t size)
{
    if (size == 0) return;
    list.reserve(size);
    if (size * sizeof(T) >= hugepages::kWorthBytes) hugepages::prefer(list.data(), size * sizeof(T));
}

/** The library's builder appends to the tree's two index lists one entry at a time without
    reserving them: on a large mesh most of its time went into growing them. */
void reserveIndexLists(osg::KdTree& tree, const osg::Geometry& geometry)
{
    std::size_t entries = 0, primitives = 0;
    for (unsigned int i = 0; i < geometry.getNumPrimitiveSets(); ++i)
        if (const osg::PrimitiveSet* set = geometry.getPrimitiveSet(i)) entries += vertexIndexEntries(*set, primitives);
    reserveList(tree.getVertexIndices(), entries);
    reserveList(tree.getPrimitiveIndices(), primitives);
}

/** A leaf still to be divided, with the box and level it is divided at. */
struct Pending
{
    int node;
    osg::BoundingBox box;
    unsigned int level;
};

/** The division of the library's builder, on one list of nodes. Leaves at splitLevel that still need
    dividing are left to the caller in pending (when it is not null). The centres move with the order
    (centres[i] is the centre of primitive order[i]), so that a division reads them one after the
    other instead of all over the list. */
class Divider
{
public:
    Divider(const osg::KdTree& tree, const Indices& axes, std::vector<osg::Vec3>& centres, Indices& order,
            unsigned int target)
        : _tree(tree), _axes(axes), _centres(centres), _order(order), _target(target)
    {
    }

    int divide(Nodes& nodes, osg::BoundingBox& box, int index, unsigned int level, unsigned int splitLevel,
               std::vector<Pending>* pending)
    {
        osg::KdTree::KdNode& node = nodes[index];
        const bool needed = level < _axes.size() && node.first < 0 && static_cast<unsigned int>(node.second) > _target;
        if (!needed)
        {
            if (node.first < 0) boundLeaf(node);
            return index;
        }
        if (pending && level == splitLevel)
        {
            pending->push_back({index, box, level});
            return index;
        }

        const int axis = static_cast<int>(_axes[level]);
        const int start = -node.first - 1, end = start + node.second - 1;
        const float mid = (box._min[axis] + box._max[axis]) * 0.5f;
        int left = start, right = end;
        while (left < right)
        {
            while (left < right && _centres[left][axis] <= mid) ++left;
            while (left < right && _centres[right][axis] > mid) --right;
            if (left < right)
            {
                std::swap(_centres[left], _centres[right]);
                std::swap(_order[left++], _order[right--]);
            }
        }
        if (left == right)
        {
            if (_centres[left][axis] <= mid)
                ++left;
            else
                --right;
        }
        const osg::KdTree::KdNode leftLeaf(-start - 1, right - start + 1), rightLeaf(-left - 1, end - left + 1);
        int leftChild = 0, rightChild = 0;
        bool inPlace = false;
        if (leftLeaf.second <= 0)
        {
            rightChild = index;
            inPlace = true;
        }
        else if (rightLeaf.second <= 0)
        {
            leftChild = index;
            inPlace = true;
        }
        else
        {
            leftChild = static_cast<int>(nodes.size());
            nodes.push_back(leftLeaf);
            rightChild = static_cast<int>(nodes.size());
            nodes.push_back(rightLeaf);
        }

        float restore = box._max[axis];
        box._max[axis] = mid;
        const int leftIndex = leftChild != 0 ? divide(nodes, box, leftChild, level + 1, splitLevel, pending) : 0;
        box._max[axis] = restore;
        restore = box._min[axis];
        box._min[axis] = mid;
        const int rightIndex = rightChild != 0 ? divide(nodes, box, rightChild, level + 1, splitLevel, pending) : 0;
        box._min[axis] = restore;

        if (!inPlace)
        {
            osg::KdTree::KdNode& divided = nodes[index]; // the list may have grown
            divided.first = leftIndex;
            divided.second = rightIndex;
            boundFromChildren(nodes, index);
        }
        return index;
    }

    /** A divided node's box from its children's (again once pending leaves are divided). */
    static void boundFromChildren(Nodes& nodes, int index)
    {
        osg::KdTree::KdNode& node = nodes[index];
        if (node.first < 0) return;
        node.bb.init();
        if (node.first != 0) node.bb.expandBy(nodes[node.first].bb);
        if (node.second != 0) node.bb.expandBy(nodes[node.second].bb);
    }

private:
    void boundLeaf(osg::KdTree::KdNode& node) const
    {
        const int start = -node.first - 1, end = start + node.second - 1;
        const Indices& entries = _tree.getVertexIndices();
        const Indices& primitives = _tree.getPrimitiveIndices();
        const osg::Vec3Array& vertices = *_tree.getVertices();
        node.bb.init();
        for (int i = start; i <= end; ++i)
        {
            unsigned int entry = primitives[_order[i]] + 1; // past the primitive's original index
            for (unsigned int points = entries[entry++]; points > 0; --points)
                node.bb.expandBy(vertices[entries[entry++]]);
        }
        if (node.bb.valid())
        {
            const float epsilon = 1e-6f;
            node.bb._min -= osg::Vec3(epsilon, epsilon, epsilon);
            node.bb._max += osg::Vec3(epsilon, epsilon, epsilon);
        }
    }

    const osg::KdTree& _tree;
    const Indices& _axes;
    std::vector<osg::Vec3>& _centres;
    Indices& _order;
    unsigned int _target;
};

/** The order in which nodes are divided, in the boxes' halves: the longest side each time. */
Indices divisionAxes(const osg::BoundingBox& box, unsigned int levels)
{
    osg::Vec3 size(box.xMax() - box.xMin(), box.yMax() - box.yMin(), box.zMax() - box.zMin());
    Indices axes;
    axes.reserve(levels);
    for (unsigned int level = 0; level < levels; ++level)
    {
        unsigned int axis = 0;
        if (size[0] >= size[1])
            axis = size[0] >= size[2] ? 0 : 2;
        else
            axis = size[1] >= size[2] ? 1 : 2;
        axes.push_back(axis);
        size[axis] /= 2.0f;
    }
    return axes;
}

/** One list of triangles of a geometry: indices, 16- or 8-bit indices, or a run of vertices. */
struct TriangleList
{
    const GLuint* uints = nullptr;
    const GLushort* ushorts = nullptr;
    const GLubyte* ubytes = nullptr;
    unsigned int first = 0; // a run: vertices first, first + 1, ...
    std::size_t triangles = 0;

    unsigned int index(std::size_t i) const
    {
        if (uints) return uints[i];
        if (ushorts) return ushorts[i];
        if (ubytes) return ubytes[i];
        return first + static_cast<unsigned int>(i);
    }
};

/** The geometry's triangle lists, when every primitive set is a plain list of triangles (the form
    of nearly every large mesh); empty otherwise. */
std::vector<TriangleList> triangleLists(const osg::Geometry& geometry, std::size_t& triangles)
{
    std::vector<TriangleList> lists;
    triangles = 0;
    for (unsigned int i = 0; i < geometry.getNumPrimitiveSets(); ++i)
    {
        const osg::PrimitiveSet* set = geometry.getPrimitiveSet(i);
        if (!set || set->getMode() != GL_TRIANGLES) return {};
        TriangleList list;
        switch (set->getType())
        {
        case osg::PrimitiveSet::DrawArraysPrimitiveType:
        {
            const osg::DrawArrays* arrays = static_cast<const osg::DrawArrays*>(set);
            if (arrays->getFirst() < 0 || arrays->getCount() < 0) return {};
            list.first = static_cast<unsigned int>(arrays->getFirst());
            list.triangles = static_cast<std::size_t>(arrays->getCount()) / 3;
            break;
        }
        case osg::PrimitiveSet::DrawElementsUIntPrimitiveType:
        {
            const osg::DrawElementsUInt* e = static_cast<const osg::DrawElementsUInt*>(set);
            list.uints = e->empty() ? nullptr : &e->front();
            list.triangles = e->size() / 3;
            break;
        }
        case osg::PrimitiveSet::DrawElementsUShortPrimitiveType:
        {
            const osg::DrawElementsUShort* e = static_cast<const osg::DrawElementsUShort*>(set);
            list.ushorts = e->empty() ? nullptr : &e->front();
            list.triangles = e->size() / 3;
            break;
        }
        case osg::PrimitiveSet::DrawElementsUBytePrimitiveType:
        {
            const osg::DrawElementsUByte* e = static_cast<const osg::DrawElementsUByte*>(set);
            list.ubytes = e->empty() ? nullptr : &e->front();
            list.triangles = e->size() / 3;
            break;
        }
        default: return {};
        }
        if (list.triangles == 0) continue;
        triangles += list.triangles;
        lists.push_back(list);
    }
    return lists;
}

/** Sizes a list that threads then fill, its pages mapped on all of them: a first touch of fresh
    memory on one thread was most of what collecting a large mesh cost. */
template <typename T> void sizeForThreads(std::vector<T>& list, std::size_t size, unsigned int threads)
{
    reserveList(list, size);
    hugepages::prefault(list.data(), size * sizeof(T), threads);
    list.resize(size);
}

/** The triangles numbered [begin, end) over all lists, collected as the library's builder would,
    into the slots of those triangles: each kept triangle's entry (at 5 * its slot) starts with its
    number among every primitive seen before it. Kept triangles fill the slots from begin on; how
    many were kept is the answer. */
std::size_t collectTriangles(const std::vector<TriangleList>& lists, const osg::Vec3Array& vertices, std::size_t begin,
                             std::size_t end, unsigned int* entries, osg::Vec3* centres)
{
    std::size_t kept = begin, number = 0;
    for (const TriangleList& list : lists)
    {
        const std::size_t from = std::max(begin, number), to = std::min(end, number + list.triangles);
        for (std::size_t t = from; t < to; ++t)
        {
            const std::size_t k = 3 * (t - number);
            const unsigned int p0 = list.index(k), p1 = list.index(k + 1), p2 = list.index(k + 2);
            const osg::Vec3 &v0 = vertices[p0], &v1 = vertices[p1], &v2 = vertices[p2];
            if (v0 == v1 || v1 == v2 || v2 == v0) continue;
            osg::BoundingBox box;
            box.expandBy(v0);
            box.expandBy(v1);
            box.expandBy(v2);
            unsigned int* entry = entries + 5 * kept;
            entry[0] = static_cast<unsigned int>(t);
            entry[1] = 3u;
            entry[2] = p0;
            entry[3] = p1;
            entry[4] = p2;
            centres[kept++] = box.center();
        }
        number += list.triangles;
    }
    return kept - begin;
}

/** Collects a large mesh of plain triangle lists on several threads, with the same lists as the
    serial collection (the tree's two index lists, the order and the centres); false, with nothing
    collected, for any other mesh. Each thread writes its triangles where they end up when no
    triangle is degenerate; the runs move together only where some were. */
bool collectInParallel(const osg::Geometry& geometry, osg::KdTree& tree, const osg::Vec3Array& vertices, Indices& order,
                       std::vector<osg::Vec3>& centres, unsigned int threads)
{
    const std::size_t kWorthThreads = 1u << 16;
    std::size_t triangles = 0;
    const std::vector<TriangleList> lists = triangleLists(geometry, triangles);
    if (threads < 2 || lists.empty() || triangles < kWorthThreads) return false;

    Indices& entries = tree.getVertexIndices();
    Indices& primitives = tree.getPrimitiveIndices();
    sizeForThreads(entries, 5 * triangles, threads);
    sizeForThreads(centres, triangles, threads);
    std::vector<std::future<std::size_t>> running;
    std::vector<std::size_t> begins;
    for (unsigned int p = 0; p < threads; ++p)
    {
        begins.push_back(triangles * p / threads);
        running.push_back(std::async(std::launch::async, collectTriangles, std::cref(lists), std::cref(vertices),
                                     begins.back(), triangles * (p + 1) / threads, entries.data(), centres.data()));
    }
    std::size_t kept = 0;
    for (unsigned int p = 0; p < threads; ++p)
    {
        const std::size_t part = running[p].get();
        if (begins[p] != kept)
        {
            std::copy(entries.begin() + 5 * begins[p], entries.begin() + 5 * (begins[p] + part),
                      entries.begin() + 5 * kept);
            std::copy(centres.begin() + begins[p], centres.begin() + begins[p] + part, centres.begin() + kept);
        }
        kept += part;
    }
    entries.resize(5 * kept);
    centres.resize(kept);
    tree._degenerateCount += static_cast<unsigned int>(triangles - kept);

    sizeForThreads(primitives, kept, threads);
    sizeForThreads(order, kept, threads);
    for (std::size_t i = 0; i < kept; ++i)
    {
        primitives[i] = static_cast<unsigned int>(5 * i);
        order[i] = static_cast<unsigned int>(i);
    }
    return true;
}

/** The divided nodes from a pending leaf on: its own node first, then the nodes below it. */
Nodes divideBelow(Divider& divider, const osg::KdTree::KdNode leaf, osg::BoundingBox box, unsigned int level,
                  unsigned int target)
{
    Nodes nodes;
    // As the tree's own list: about two nodes for each leaf's worth of primitives.
    nodes.reserve(2 * static_cast<std::size_t>(std::max(0, leaf.second)) / std::max(1u, target) + 1);
    nodes.push_back(leaf);
    divider.divide(nodes, box, 0, level, 0, nullptr);
    return nodes;
}

/** The divided nodes below and at index, children before their parents. */
void dividedNodesChildrenFirst(const Nodes& nodes, int index, std::vector<int>& divided)
{
    const osg::KdTree::KdNode& node = nodes[index];
    if (node.first < 0) return;
    if (node.first > 0) dividedNodesChildrenFirst(nodes, node.first, divided);
    if (node.second > 0) dividedNodesChildrenFirst(nodes, node.second, divided);
    divided.push_back(index);
}
}

osg::ref_ptr<osg::KdTree> ParallelKdTreeBuilder::build(osg::Geometry& geometry,
                                                       const osg::KdTree::BuildOptions& options, unsigned int threads)
{
    osg::Vec3Array* vertices = dynamic_cast<osg::Vec3Array*>(geometry.getVertexArray());
    if (!vertices || vertices->size() <= options._targetNumTrianglesPerLeaf) return nullptr;

    osg::ref_ptr<osg::KdTree> tree = new osg::KdTree;
    const osg::BoundingBox bound = geometry.getBoundingBox();
    tree->setVertices(vertices);
    reserveIndexLists(*tree, geometry);
    const Indices axes = divisionAxes(bound, options._maxNumLevels);

    Indices order;
    std::vector<osg::Vec3> centres;
    if (!collectInParallel(geometry, *tree, *vertices, order, centres, threads))
    {
        order.reserve(vertices->size() * 2);
        centres.reserve(vertices->size() * 2);
        osg::TemplatePrimitiveIndexFunctor<Collector> collect;
        collect.tree = tree.get();
        collect.vertices = vertices;
        collect.order = &order;
        collect.centres = &centres;
        geometry.accept(collect);
    }

    Nodes& nodes = tree->getNodes();
    // As the library reserves them: about two nodes for each leaf's worth of primitives.
    nodes.reserve(2 * order.size() / std::max(1u, options._targetNumTrianglesPerLeaf) + 1);
    osg::KdTree::KdNode root(-1, static_cast<int>(order.size()));
    root.bb = bound;
    nodes.push_back(root);

    Divider divider(*tree, axes, centres, order, options._targetNumTrianglesPerLeaf);
    // Divide the upper levels here until there is work for every thread, then the rest in parallel.
    unsigned int splitLevel = 0;
    while ((1u << splitLevel) < 4 * std::max(1u, threads) && splitLevel < 16) ++splitLevel;
    std::vector<Pending> pending;
    osg::BoundingBox box = bound;
    divider.divide(nodes, box, 0, 0, threads > 1 ? splitLevel : ~0u, threads > 1 ? &pending : nullptr);

    if (!pending.empty())
    {
        // The pending leaves, largest first, go to the threads as each is free.
        std::vector<Nodes> parts(pending.size());
        std::vector<std::size_t> byWork(pending.size());
        for (std::size_t p = 0; p < pending.size(); ++p) byWork[p] = p;
        std::sort(byWork.begin(), byWork.end(), [&](std::size_t a, std::size_t b) {
            return nodes[pending[a].node].second > nodes[pending[b].node].second;
        });
        const unsigned int target = options._targetNumTrianglesPerLeaf;
        std::atomic<std::size_t> next(0);
        std::mutex failing;
        std::exception_ptr failure;
        auto work = [&] {
            try
            {
                for (std::size_t k; (k = next++) < byWork.size();)
                {
                    const Pending& leaf = pending[byWork[k]];
                    parts[byWork[k]] = divideBelow(divider, nodes[leaf.node], leaf.box, leaf.level, target);
                }
            }
            catch (...)
            {
                next = byWork.size();
                std::lock_guard<std::mutex> lock(failing);
                failure = std::current_exception();
            }
        };
        std::vector<std::thread> workers;
        for (unsigned int t = 1; t < std::min<std::size_t>(threads, pending.size()); ++t) workers.emplace_back(work);
        work();
        for (std::thread& worker : workers) worker.join();
        if (failure) std::rethrow_exception(failure);
        for (std::size_t p = 0; p < pending.size(); ++p)
        {
            Nodes& part = parts[p];
            // The part's own nodes after the first follow the tree's; its references move with them.
            const int offset = static_cast<int>(nodes.size()) - 1;
            for (std::size_t i = 0; i < part.size(); ++i)
            {
                osg::KdTree::KdNode& node = part[i];
                if (node.first > 0) node.first += offset;
                if (node.first >= 0 && node.second > 0) node.second += offset;
            }
            nodes[pending[p].node] = part[0];
            nodes.insert(nodes.end(), part.begin() + 1, part.end());
        }
        // The boxes of the upper levels were made before the pending leaves had theirs.
        std::vector<int> divided;
        dividedNodesChildrenFirst(nodes, 0, divided);
        for (int index : divided) Divider::boundFromChildren(nodes, index);
    }

    std::vector<osg::Vec3>().swap(centres);
    // Leaves list the primitives by their place in the tree's list of entries.
    const Indices& entries = tree->getPrimitiveIndices();
    for (unsigned int& i : order) i = entries[i];
    tree->getPrimitiveIndices().swap(order);
    return tree;
}
