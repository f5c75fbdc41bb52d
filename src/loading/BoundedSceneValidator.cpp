#include "loading/BoundedSceneValidator.h"

#include <osg/Geometry>
#include <osg/Group>
#include <osg/PrimitiveSet>

#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
/** An array's binding as the number stored: a damaged file can store any value in the enum, and
    reading it as the enum is then undefined. */
struct ArrayAccess : osg::Array
{
    static int storedBinding(const osg::Array& array)
    {
        int value = 0;
        static_assert(sizeof(osg::Array::Binding) == sizeof(int), "binding stored as an int");
        std::memcpy(&value, &(array.*(&ArrayAccess::_binding)), sizeof(value));
        return value;
    }
};

bool knownBinding(int binding)
{
    return binding == osg::Array::BIND_UNDEFINED || binding == osg::Array::BIND_OFF || binding == osg::Array::BIND_OVERALL ||
           binding == osg::Array::BIND_PER_PRIMITIVE_SET || binding == osg::Array::BIND_PER_VERTEX;
}

template <typename Elements> unsigned long long largestIndex(const Elements& elements)
{
    unsigned long long largest = 0;
    for (auto index : elements)
        if (index > largest) largest = index;
    return largest;
}

/** How many vertices each primitive of a mode takes where the library's primitive functors step by
    whole primitives (they read a whole step past a partial one at the end); 0 for the other modes. */
unsigned int stepOf(GLenum mode)
{
    switch (mode)
    {
    case GL_LINES: return 2;
    case GL_TRIANGLES: return 3;
    case GL_QUADS: case GL_LINES_ADJACENCY: return 4;
    case GL_TRIANGLES_ADJACENCY: return 6;
    default: return 0;
    }
}

bool partialPrimitive(GLenum mode, unsigned long long count)
{
    const unsigned int step = stepOf(mode);
    return step != 0 && count % step != 0;
}

std::string checkPrimitiveSet(const osg::PrimitiveSet& set, unsigned long long vertices)
{
    const char* const partial = "a primitive set ends inside a primitive";
    const GLenum mode = set.getMode();
    if (const osg::DrawArrays* arrays = dynamic_cast<const osg::DrawArrays*>(&set))
    {
        if (arrays->getFirst() < 0 || arrays->getCount() < 0 ||
            static_cast<unsigned long long>(arrays->getFirst()) + static_cast<unsigned long long>(arrays->getCount()) > vertices)
            return "a primitive set draws vertices the mesh does not have";
        if (partialPrimitive(mode, static_cast<unsigned long long>(arrays->getCount()))) return partial;
        return std::string();
    }
    if (const osg::DrawArrayLengths* lengths = dynamic_cast<const osg::DrawArrayLengths*>(&set))
    {
        if (lengths->getFirst() < 0) return "a primitive set starts before the first vertex";
        unsigned long long end = static_cast<unsigned long long>(lengths->getFirst());
        for (int length : *lengths)
        {
            if (length < 0) return "a primitive set has a negative length";
            if (partialPrimitive(mode, static_cast<unsigned long long>(length))) return partial;
            end += static_cast<unsigned long long>(length);
        }
        if (end > vertices) return "a primitive set draws vertices the mesh does not have";
        return std::string();
    }
    if (const osg::MultiDrawArrays* multi = dynamic_cast<const osg::MultiDrawArrays*>(&set))
    {
        const osg::MultiDrawArrays::Firsts& firsts = multi->getFirsts();
        const osg::MultiDrawArrays::Counts& counts = multi->getCounts();
        if (firsts.size() != counts.size()) return "a primitive set has as many starts as counts";
        for (std::size_t i = 0; i < firsts.size(); ++i)
            if (firsts[i] < 0 || counts[i] < 0 ||
                static_cast<unsigned long long>(firsts[i]) + static_cast<unsigned long long>(counts[i]) > vertices)
                return "a primitive set draws vertices the mesh does not have";
            else if (partialPrimitive(mode, static_cast<unsigned long long>(counts[i])))
                return partial;
        return std::string();
    }

    unsigned long long largest = 0;
    bool empty = true;
    if (const osg::DrawElementsUInt* ui = dynamic_cast<const osg::DrawElementsUInt*>(&set))
        empty = ui->empty(), largest = largestIndex(*ui);
    else if (const osg::DrawElementsUShort* us = dynamic_cast<const osg::DrawElementsUShort*>(&set))
        empty = us->empty(), largest = largestIndex(*us);
    else if (const osg::DrawElementsUByte* ub = dynamic_cast<const osg::DrawElementsUByte*>(&set))
        empty = ub->empty(), largest = largestIndex(*ub);
    else
        return std::string(); // indirect draws: their commands are data for the GPU, not read here
    if (!empty && largest >= vertices) return "a primitive set names a vertex the mesh does not have";
    if (partialPrimitive(mode, set.getNumIndices())) return partial;
    return std::string();
}
}

std::string BoundedSceneValidator::checkGeometry(const osg::Geometry& geometry)
{
    const osg::Array* vertexArray = geometry.getVertexArray();
    const unsigned long long vertices = vertexArray ? vertexArray->getNumElements() : 0;

    std::vector<const osg::Array*> arrays = {vertexArray, geometry.getNormalArray(), geometry.getColorArray(),
                                             geometry.getSecondaryColorArray(), geometry.getFogCoordArray()};
    for (const osg::ref_ptr<osg::Array>& a : geometry.getTexCoordArrayList()) arrays.push_back(a.get());
    for (const osg::ref_ptr<osg::Array>& a : geometry.getVertexAttribArrayList()) arrays.push_back(a.get());
    for (const osg::Array* a : arrays)
    {
        if (!a) continue;
        const int binding = ArrayAccess::storedBinding(*a);
        if (!knownBinding(binding)) return "a mesh has an array with an unknown binding";
        if (binding == osg::Array::BIND_PER_VERTEX && a->getNumElements() < vertices)
            return "a mesh has fewer values per vertex than vertices";
    }

    for (const osg::ref_ptr<osg::PrimitiveSet>& set : geometry.getPrimitiveSetList())
    {
        if (!set.valid()) return "a mesh has an empty primitive set";
        const std::string problem = checkPrimitiveSet(*set, vertices);
        if (!problem.empty()) return problem;
    }
    return std::string();
}

std::string BoundedSceneValidator::check(const osg::Node& root)
{
    // Depth first without recursion (a damaged file may nest deeply): a node met again while it is
    // still on the path is its own ancestor; a node already finished is a shared subtree, not a cycle.
    enum State { ON_PATH, FINISHED };
    std::unordered_map<const osg::Node*, State> state;
    std::vector<std::pair<const osg::Node*, unsigned int>> path;
    path.emplace_back(&root, 0u);
    state[&root] = ON_PATH;
    if (const osg::Geometry* geometry = root.asGeometry())
    {
        const std::string problem = checkGeometry(*geometry);
        if (!problem.empty()) return problem;
    }
    while (!path.empty())
    {
        const osg::Group* group = path.back().first->asGroup();
        const unsigned int next = path.back().second++;
        if (!group || next >= group->getNumChildren())
        {
            state[path.back().first] = FINISHED;
            path.pop_back();
            continue;
        }
        const osg::Node* child = group->getChild(next);
        if (!child) continue;
        auto found = state.find(child);
        if (found != state.end())
        {
            if (found->second == ON_PATH) return "a node contains itself";
            continue;
        }
        if (const osg::Geometry* geometry = child->asGeometry())
        {
            const std::string problem = checkGeometry(*geometry);
            if (!problem.empty()) return problem;
        }
        state[child] = ON_PATH;
        path.emplace_back(child, 0u);
    }
    return std::string();
}
