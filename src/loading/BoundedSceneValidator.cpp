/*
 * Checks a loaded scene graph against a table of the classes it may hold, before the program uses
 * it. SceneWalk::run walks the nodes depth first with an explicit stack and sends each new node
 * through checkClass, which builds the key from the object's library and class names and runs that
 * row's checks in order. Checks reach owned objects (state sets, callbacks, arrays, primitive
 * sets, textures, images, shapes) through walk.visit, which checks each distinct object at most
 * once. Every check returns an empty string when nothing is wrong and otherwise a message, and the
 * first message ends the whole walk. Meshes whose vertices are not finite are only queued with
 * walk.drop during the walk and are taken out of their parents after it, before the scene's bound
 * is checked.
 */
#include "loading/BoundedSceneValidator.h"

#include "loading/BoundedInputIterator.h"
#include "loading/SceneWalk.h"

#include <osg/AlphaFunc>
#include <osg/Billboard>
#include <osg/BlendFunc>
#include <osg/CullFace>
#include <osg/Depth>
#include <osg/Geometry>
#include <osg/Group>
#include <osg/Image>
#include <osg/LOD>
#include <osg/Notify>
#include <osg/PagedLOD>
#include <osg/PolygonMode>
#include <osg/PrimitiveSet>
#include <osg/ShapeDrawable>
#include <osg/StateSet>
#include <osg/Switch>
#include <osg/TexEnv>
#include <osg/Texture>
#include <osgSim/MultiSwitch>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace
{
/** A stored enumeration as the number stored: a damaged file can store any value in it, and reading
    it as the enumeration is then undefined. */
template <typename E> long long stored(const E& value)
{
    // stored() copies exactly an int's bytes, so an enumeration of any other size fails to compile
    // instead of being read partly.
    static_assert(sizeof(E) == sizeof(int), "stored as an int");
    int raw = 0;
    std::memcpy(&raw, &value, sizeof(raw));
    return raw;
}

// Derives from osg::Array only so it may name the protected _binding; the pointer to member is
// then applied to any osg::Array, and the raw stored number is read instead of going through the
// getter that returns it as the enumeration.
struct ArrayAccess : osg::Array
{
    static long long binding(const osg::Array& a) { return stored(a.*(&ArrayAccess::_binding)); }
};
struct TextureAccess : osg::Texture
{
    // The index picks the wrap field: 0 gives s, 1 gives t and any other value gives r;
    // checkTexture calls it with 0, 1 and 2.
    static long long wrap(const osg::Texture& t, int i)
    {
        return stored(i == 0   ? t.*(&TextureAccess::_wrap_s)
                      : i == 1 ? t.*(&TextureAccess::_wrap_t)
                               : t.*(&TextureAccess::_wrap_r));
    }
    static long long minFilter(const osg::Texture& t) { return stored(t.*(&TextureAccess::_min_filter)); }
    static long long magFilter(const osg::Texture& t) { return stored(t.*(&TextureAccess::_mag_filter)); }
    static long long formatMode(const osg::Texture& t) { return stored(t.*(&TextureAccess::_internalFormatMode)); }
    static long long format(const osg::Texture& t) { return t.*(&TextureAccess::_internalFormat); }
};
struct DepthAccess : osg::Depth
{
    static long long function(const osg::Depth& d) { return stored(d.*(&DepthAccess::_func)); }
};
struct AlphaFuncAccess : osg::AlphaFunc
{
    static long long function(const osg::AlphaFunc& a) { return stored(a.*(&AlphaFuncAccess::_comparisonFunc)); }
};
struct CullFaceAccess : osg::CullFace
{
    static long long mode(const osg::CullFace& c) { return stored(c.*(&CullFaceAccess::_mode)); }
};
struct PolygonModeAccess : osg::PolygonMode
{
    static long long front(const osg::PolygonMode& p) { return stored(p.*(&PolygonModeAccess::_modeFront)); }
    static long long back(const osg::PolygonMode& p) { return stored(p.*(&PolygonModeAccess::_modeBack)); }
};
struct TexEnvAccess : osg::TexEnv
{
    static long long mode(const osg::TexEnv& t) { return stored(t.*(&TexEnvAccess::_mode)); }
};

// A linear search, which is enough for the short literal lists it is given.
bool oneOf(long long value, std::initializer_list<long long> values)
{
    for (long long v : values)
        if (v == value) return true;
    return false;
}

// Both ends are included. The range checks below rely on the GL constants of a range being
// consecutive, as GL_NEVER through GL_ALWAYS are.
bool within(long long value, long long first, long long last) { return value >= first && value <= last; }

// The GL enumerations the first frame hands to GL, as the sets GL accepts.

bool glPrimitiveMode(long long mode) { return within(mode, GL_POINTS, GL_PATCHES); }

// The depth test and the alpha test both take one of the compare functions from GL_NEVER to
// GL_ALWAYS.
bool glCompareFunction(long long f) { return within(f, GL_NEVER, GL_ALWAYS); }

// GL_ZERO, GL_ONE and the dual-source factors lie outside the two consecutive runs of factors, so
// they are listed one by one.
bool glBlendFactor(long long f)
{
    return oneOf(f,
                 {GL_ZERO, GL_ONE, GL_SRC1_ALPHA, GL_SRC1_COLOR, GL_ONE_MINUS_SRC1_COLOR, GL_ONE_MINUS_SRC1_ALPHA}) ||
           within(f, GL_SRC_COLOR, GL_SRC_ALPHA_SATURATE) || within(f, GL_CONSTANT_COLOR, GL_ONE_MINUS_CONSTANT_ALPHA);
}

/** Capabilities glEnable takes in the compatibility profile the viewer draws with. */
bool glCapability(long long mode)
{
    // Clip planes and lights are accepted as runs of eight from their first constant on, so
    // GL_LIGHT0 + 7 passes and GL_LIGHT0 + 8 is refused.
    return oneOf(mode, {GL_ALPHA_TEST,
                        GL_BLEND,
                        GL_COLOR_LOGIC_OP,
                        GL_COLOR_MATERIAL,
                        GL_CULL_FACE,
                        GL_DEPTH_TEST,
                        GL_DITHER,
                        GL_FOG,
                        GL_LIGHTING,
                        GL_LINE_SMOOTH,
                        GL_LINE_STIPPLE,
                        GL_MULTISAMPLE,
                        GL_NORMALIZE,
                        GL_POINT_SMOOTH,
                        GL_POINT_SPRITE,
                        GL_POLYGON_OFFSET_FILL,
                        GL_POLYGON_OFFSET_LINE,
                        GL_POLYGON_OFFSET_POINT,
                        GL_POLYGON_SMOOTH,
                        GL_POLYGON_STIPPLE,
                        GL_RESCALE_NORMAL,
                        GL_SAMPLE_ALPHA_TO_COVERAGE,
                        GL_SAMPLE_ALPHA_TO_ONE,
                        GL_SAMPLE_COVERAGE,
                        GL_SCISSOR_TEST,
                        GL_STENCIL_TEST,
                        GL_VERTEX_PROGRAM_POINT_SIZE,
                        GL_TEXTURE_CUBE_MAP_SEAMLESS,
                        GL_DEPTH_CLAMP,
                        GL_FRAMEBUFFER_SRGB,
                        GL_PRIMITIVE_RESTART,
                        GL_TEXTURE_1D,
                        GL_TEXTURE_2D,
                        GL_TEXTURE_3D,
                        GL_TEXTURE_CUBE_MAP,
                        GL_TEXTURE_RECTANGLE,
                        GL_TEXTURE_GEN_S,
                        GL_TEXTURE_GEN_T,
                        GL_TEXTURE_GEN_R,
                        GL_TEXTURE_GEN_Q,
                        GL_MAP1_VERTEX_3,
                        GL_AUTO_NORMAL}) ||
           within(mode, GL_CLIP_PLANE0, GL_CLIP_PLANE0 + 7) || within(mode, GL_LIGHT0, GL_LIGHT0 + 7);
}

// Per-unit texture modes form a set of their own: GL_LIGHTING, for example, is refused here even
// though glCapability accepts it.
bool glTextureCapability(long long mode)
{
    return oneOf(mode, {GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_3D, GL_TEXTURE_CUBE_MAP, GL_TEXTURE_RECTANGLE,
                        GL_TEXTURE_2D_ARRAY, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q,
                        GL_POINT_SPRITE});
}

/** ON, OVERRIDE, PROTECTED and INHERIT are bits; anything else is not a mode value. */
bool modeValue(long long value)
{
    // The mask keeps every bit other than the four flags. OFF, which is zero, passes, ON |
    // OVERRIDE passes, and any value with one more bit set fails.
    return (value & ~static_cast<long long>(osg::StateAttribute::ON | osg::StateAttribute::OVERRIDE |
                                            osg::StateAttribute::PROTECTED | osg::StateAttribute::INHERIT)) == 0;
}

// Compressed internal formats are accepted as pixel formats too, since a compressed image states
// its compressed format as its pixel format.
bool glPixelFormat(long long f)
{
    return within(f, GL_COLOR_INDEX, GL_LUMINANCE_ALPHA) ||
           oneOf(f, {GL_BGR, GL_BGRA, GL_RG, GL_RG_INTEGER, GL_DEPTH_STENCIL}) ||
           within(f, GL_RED_INTEGER, GL_BGRA_INTEGER) ||
           osg::Texture::isCompressedInternalFormat(static_cast<GLint>(f));
}

bool glPixelType(long long t)
{
    return within(t, GL_BYTE, GL_HALF_FLOAT) ||
           oneOf(t, {GL_BITMAP, GL_UNSIGNED_INT_24_8, GL_UNSIGNED_INT_10F_11F_11F_REV, GL_UNSIGNED_INT_5_9_9_9_REV,
                     GL_FLOAT_32_UNSIGNED_INT_24_8_REV}) ||
           within(t, GL_UNSIGNED_BYTE_3_3_2, GL_UNSIGNED_INT_10_10_10_2) ||
           within(t, GL_UNSIGNED_BYTE_2_3_3_REV, GL_UNSIGNED_INT_2_10_10_10_REV);
}

// 1 to 4 are the old component counts that GL still takes as internal formats; any accepted pixel
// format counts as an internal format as well.
bool glInternalFormat(long long f)
{
    return within(f, 1, 4) || glPixelFormat(f) || within(f, GL_ALPHA4, GL_RGBA16) || within(f, GL_R8, GL_RG32UI) ||
           within(f, GL_RGBA32F_ARB, GL_LUMINANCE_ALPHA16F_ARB) ||
           within(f, GL_R11F_G11F_B10F, GL_COMPRESSED_SLUMINANCE_ALPHA) ||
           within(f, GL_RGBA32UI_EXT, GL_LUMINANCE_ALPHA8I_EXT) ||
           within(f, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT32) ||
           oneOf(f, {GL_DEPTH_COMPONENT32F, GL_DEPTH32F_STENCIL8, GL_DEPTH24_STENCIL8, GL_RGB565, GL_RGB10_A2UI}) ||
           within(f, GL_R8_SNORM, GL_RGBA16_SNORM);
}

bool finite(const osg::Vec3d& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }

}

// The count is elements times components per element, so a Vec3Array of 10 vertices gives 30
// floats, walked as one flat buffer. Only float and double data is looked at, because integer data
// is always finite; a null data pointer ends both loops at once, and the array counts as finite.
bool scenecheck::finiteArray(const osg::Array& array)
{
    const GLenum type = array.getDataType();
    const std::size_t count = static_cast<std::size_t>(array.getNumElements()) * array.getDataSize();
    if (type == GL_FLOAT)
    {
        const float* values = static_cast<const float*>(array.getDataPointer());
        for (std::size_t i = 0; values && i < count; ++i)
            if (!std::isfinite(values[i])) return false;
    }
    else if (type == GL_DOUBLE)
    {
        const double* values = static_cast<const double*>(array.getDataPointer());
        for (std::size_t i = 0; values && i < count; ++i)
            if (!std::isfinite(values[i])) return false;
    }
    return true;
}

namespace
{
using namespace scenecheck;

// Returns 0 for an empty list, which is why the caller tracks emptiness separately: 0 is also a
// real index.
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
    // Strips, fans, loops, points and polygons return 0 and are therefore never reported as
    // partial.
    switch (mode)
    {
    case GL_LINES: return 2;
    case GL_TRIANGLES: return 3;
    case GL_QUADS:
    case GL_LINES_ADJACENCY: return 4;
    case GL_TRIANGLES_ADJACENCY: return 6;
    default: return 0;
    }
}

// For example GL_TRIANGLES with 7 indices gives 7 % 3 = 1, which is partial; GL_TRIANGLES with 6
// gives 0; GL_TRIANGLE_STRIP with 7 has step 0 and passes.
bool partialPrimitive(GLenum mode, unsigned long long count)
{
    const unsigned int step = stepOf(mode);
    return step != 0 && count % step != 0;
}

// Returns an empty string when the set draws only vertices below the given count, in whole
// primitives, and a message otherwise. vertices is the length of the mesh's vertex array.
std::string checkPrimitiveSet(const osg::PrimitiveSet& set, unsigned long long vertices)
{
    const char* const partial = "a primitive set ends inside a primitive";
    const GLenum mode = set.getMode();
    if (!glPrimitiveMode(mode)) return "a primitive set has an unknown mode";
    if (const osg::DrawArrays* arrays = dynamic_cast<const osg::DrawArrays*>(&set))
    {
        // Both values are widened to unsigned long long before they are added, so a first of
        // 2,000,000,000 and a count of 2,000,000,000 cannot wrap around int and slip under the
        // vertex count.
        if (arrays->getFirst() < 0 || arrays->getCount() < 0 ||
            static_cast<unsigned long long>(arrays->getFirst()) + static_cast<unsigned long long>(arrays->getCount()) >
                vertices)
            return "a primitive set draws vertices the mesh does not have";
        if (partialPrimitive(mode, static_cast<unsigned long long>(arrays->getCount()))) return partial;
        return std::string();
    }
    if (const osg::DrawArrayLengths* lengths = dynamic_cast<const osg::DrawArrayLengths*>(&set))
    {
        // The lengths are consecutive runs starting at first, so the set ends at first plus the
        // sum of all lengths. Each run must also hold whole primitives on its own.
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
        // Starts and counts are paired by index, so lists of different lengths are refused before
        // the loop indexes into both.
        if (firsts.size() != counts.size()) return "a primitive set has as many starts as counts";
        for (std::size_t i = 0; i < firsts.size(); ++i)
            if (firsts[i] < 0 || counts[i] < 0 ||
                static_cast<unsigned long long>(firsts[i]) + static_cast<unsigned long long>(counts[i]) > vertices)
                return "a primitive set draws vertices the mesh does not have";
            else if (partialPrimitive(mode, static_cast<unsigned long long>(counts[i])))
                return partial;
        return std::string();
    }

    // The indexed kinds are tested one after another; any other PrimitiveSet subclass is refused,
    // because only these three are compared with the vertex count.
    unsigned long long largest = 0;
    bool empty = true;
    if (const osg::DrawElementsUInt* ui = dynamic_cast<const osg::DrawElementsUInt*>(&set))
        empty = ui->empty(), largest = largestIndex(*ui);
    else if (const osg::DrawElementsUShort* us = dynamic_cast<const osg::DrawElementsUShort*>(&set))
        empty = us->empty(), largest = largestIndex(*us);
    else if (const osg::DrawElementsUByte* ub = dynamic_cast<const osg::DrawElementsUByte*>(&set))
        empty = ub->empty(), largest = largestIndex(*ub);
    else
        return "a primitive set is of a kind that is not drawn here";
    // An empty set names no vertex, so it passes even when the mesh has no vertices at all, where
    // a largest index of 0 would otherwise fail.
    if (!empty && largest >= vertices) return "a primitive set names a vertex the mesh does not have";
    // Indexed sets are also held to whole primitives, by their index count.
    if (partialPrimitive(mode, set.getNumIndices())) return partial;
    return std::string();
}

}

// The checks of the table.

std::string scenecheck::checkNodeParts(osg::Object& object, SceneWalk& walk)
{
    // The static_cast holds because the table only gives this check to node and drawable classes.
    osg::Node& node = static_cast<osg::Node&>(object);
    // The state set is visited first. Its result carries into the loops below, whose condition
    // stops at the first problem and returns it.
    std::string problem = walk.visit(node.getStateSet());
    for (osg::Callback* callback : {node.getUpdateCallback(), node.getEventCallback(), node.getCullCallback()})
    {
        // Nested callbacks form a chain as long as a file makes it: followed in a loop.
        for (std::size_t depth = 0; problem.empty() && callback; callback = callback->getNestedCallback(), ++depth)
        {
            // visit returns an empty string for an object it has already seen, so a chain that
            // loops back on itself would run forever without this cap; the 1026th callback of one
            // chain refuses the node.
            if (depth > 1024) return "a node has too many callbacks";
            problem = walk.visit(callback);
        }
    }
    return problem;
}

std::string scenecheck::checkGeometry(osg::Object& object, SceneWalk& walk)
{
    osg::Geometry& geometry = static_cast<osg::Geometry&>(object);
    // With no vertex array the mesh counts 0 vertices, so any per-vertex array passes the length
    // test and any primitive that draws something fails.
    const osg::Array* vertexArray = geometry.getVertexArray();
    const unsigned long long vertices = vertexArray ? vertexArray->getNumElements() : 0;

    // The vertex array itself is in the list, so its class and binding are checked like the
    // others; null entries are skipped below.
    std::vector<osg::Array*> arrays = {geometry.getVertexArray(), geometry.getNormalArray(), geometry.getColorArray(),
                                       geometry.getSecondaryColorArray(), geometry.getFogCoordArray()};
    for (const osg::ref_ptr<osg::Array>& a : geometry.getTexCoordArrayList()) arrays.push_back(a.get());
    for (const osg::ref_ptr<osg::Array>& a : geometry.getVertexAttribArrayList()) arrays.push_back(a.get());
    bool storedBuffers = false;
    for (osg::Array* a : arrays)
    {
        if (!a) continue;
        const std::string problem = walk.visit(a);
        if (!problem.empty()) return problem;
        // The binding is read as the stored number, so a damaged value is compared with the five
        // known bindings and never used as the enumeration.
        const long long binding = ArrayAccess::binding(*a);
        if (!oneOf(binding, {osg::Array::BIND_UNDEFINED, osg::Array::BIND_OFF, osg::Array::BIND_OVERALL,
                             osg::Array::BIND_PER_PRIMITIVE_SET, osg::Array::BIND_PER_VERTEX}))
            return "a mesh has an array with an unknown binding";
        // A per-vertex array must have at least one value for each vertex; extra values are
        // allowed.
        if (binding == osg::Array::BIND_PER_VERTEX && a->getNumElements() < vertices)
            return "a mesh has fewer values per vertex than vertices";
        // A buffer object from a file names its own GL target and usage; the drivers crash on some.
        if (a->getBufferObject()) a->setBufferObject(nullptr), storedBuffers = true;
    }

    // Each set is checked for its class through visit before its contents, and its buffer object
    // is cleared like those of the arrays.
    for (const osg::ref_ptr<osg::PrimitiveSet>& set : geometry.getPrimitiveSetList())
    {
        // A null entry in the list is refused outright, not skipped.
        if (!set.valid()) return "a mesh has an empty primitive set";
        std::string problem = walk.visit(set.get());
        if (problem.empty()) problem = checkPrimitiveSet(*set, vertices);
        if (!problem.empty()) return problem;
        if (set->getBufferObject()) set->setBufferObject(nullptr), storedBuffers = true;
    }
    // With the flag still set the program's preparation would make no buffer objects of its own;
    // the mesh's own setter would make new ones at once, whatever the flag.
    if (storedBuffers && geometry.getUseVertexBufferObjects()) geometry.osg::Drawable::setUseVertexBufferObjects(false);

    // A mesh with a non-finite vertex is not refused. It is queued so that run removes it after
    // the walk, and the walk goes on with an empty result.
    if (vertexArray && !finiteArray(*vertexArray)) walk.drop(geometry);
    return std::string();
}

namespace
{
using namespace scenecheck;

// A null shape passes, since visit returns an empty string for null.
std::string checkShape(osg::Object& object, SceneWalk& walk)
{
    return walk.visit(static_cast<osg::ShapeDrawable&>(object).getShape());
}

/** The library's tessellation reads a height for every cell of the grid. */
std::string checkHeightField(osg::Object& object, SceneWalk&)
{
    const osg::HeightField& field = static_cast<osg::HeightField&>(object);
    const osg::FloatArray* heights = field.getFloatArray();
    // The product is taken in unsigned long long so two large counts cannot wrap: a grid of 100 by
    // 100 needs 10,000 heights. An empty grid needs no array at all.
    const unsigned long long cells = static_cast<unsigned long long>(field.getNumColumns()) * field.getNumRows();
    if (cells > 0 && (!heights || heights->size() < cells)) return "a height field has fewer heights than its grid";
    return std::string();
}

std::string checkBillboard(osg::Object& object, SceneWalk&)
{
    const osg::Billboard& billboard = static_cast<osg::Billboard&>(object);
    // A billboard needs exactly one position per drawable.
    if (billboard.getPositionList().size() != billboard.getNumDrawables())
        return "a billboard has not one position for each drawable";
    return std::string();
}

std::string checkLod(osg::Object& object, SceneWalk&)
{
    const osg::LOD& lod = static_cast<osg::LOD&>(object);
    // Exactly one range per child. osgSim::Impostor uses this check too.
    if (lod.getNumRanges() != lod.getNumChildren()) return "a level of detail has not one range for each child";
    return std::string();
}

std::string checkPagedLod(osg::Object& object, SceneWalk&)
{
    // Children are loaded later, one range after the other; each range needs its file entry.
    const osg::PagedLOD& lod = static_cast<osg::PagedLOD&>(object);
    // File names must match ranges one for one, while there may be fewer children than ranges,
    // because the rest have not been loaded yet.
    if (lod.getNumFileNames() != lod.getNumRanges() || lod.getNumChildren() > lod.getNumRanges())
        return "a paged level of detail has not one range for each file and child";
    return std::string();
}

std::string checkSwitch(osg::Object& object, SceneWalk&)
{
    const osg::Switch& node = static_cast<osg::Switch&>(object);
    // The value list must have exactly one entry per child.
    if (node.getValueList().size() != node.getNumChildren()) return "a switch has not one value for each child";
    return std::string();
}

std::string checkMultiSwitch(osg::Object& object, SceneWalk&)
{
    const osgSim::MultiSwitch& node = static_cast<osgSim::MultiSwitch&>(object);
    // Every switch set, not only the active one, must have one value per child.
    for (const osgSim::MultiSwitch::ValueList& values : node.getSwitchSetList())
        if (values.size() != node.getNumChildren()) return "a multi-switch has a set without one value for each child";
    return std::string();
}

/** An attribute or a uniform of a state and the callbacks that the update and event traversals run
    on it (the animation kit's material and uniform updaters). */
template <class T> std::string visitWithCallbacks(T* object, SceneWalk& walk)
{
    // The object itself is checked first; a null object ends here with visit's empty result,
    // before any callback getter is called.
    std::string problem = walk.visit(object);
    if (!object) return problem;
    for (osg::Callback* callback : {static_cast<osg::Callback*>(object->getUpdateCallback()),
                                    static_cast<osg::Callback*>(object->getEventCallback())})
        for (std::size_t depth = 0; problem.empty() && callback; callback = callback->getNestedCallback(), ++depth)
        {
            // Same cap as in checkNodeParts, and for the same reason: seen callbacks return empty,
            // so a looping chain needs a depth limit.
            if (depth > 1024) return "a state has too many callbacks";
            problem = walk.visit(callback);
        }
    return problem;
}

// Each list of the state is checked in turn: modes, attributes, texture modes and texture
// attributes per unit, then uniforms. The first problem is returned.
std::string checkStateSet(osg::Object& object, SceneWalk& walk)
{
    osg::StateSet& stateSet = static_cast<osg::StateSet&>(object);
    // Each mode entry pairs a GL capability with its value, and both must be known.
    for (const auto& mode : stateSet.getModeList())
        if (!glCapability(mode.first) || !modeValue(mode.second)) return "a state has a mode GL does not know";
    for (const auto& attribute : stateSet.getAttributeList())
    {
        // An attribute entry holds the attribute and its override value; the value obeys the same
        // bit rule as modes.
        if (!modeValue(attribute.second.second)) return "a state has a mode GL does not know";
        const std::string problem = visitWithCallbacks(attribute.second.first.get(), walk);
        if (!problem.empty()) return problem;
    }
    for (const osg::StateSet::ModeList& modes : stateSet.getTextureModeList())
        for (const auto& mode : modes)
            if (!glTextureCapability(mode.first) || !modeValue(mode.second))
                return "a state has a texture mode GL does not know";
    for (const osg::StateSet::AttributeList& attributes : stateSet.getTextureAttributeList())
        for (const auto& attribute : attributes)
        {
            if (!modeValue(attribute.second.second)) return "a state has a mode GL does not know";
            const std::string problem = visitWithCallbacks(attribute.second.first.get(), walk);
            if (!problem.empty()) return problem;
        }
    // Uniforms have no mode value, so only their classes and callbacks are checked.
    for (const auto& uniform : stateSet.getUniformList())
    {
        const std::string problem = visitWithCallbacks(uniform.second.first.get(), walk);
        if (!problem.empty()) return problem;
    }
    return std::string();
}

std::string checkTexture(osg::Object& object, SceneWalk& walk)
{
    osg::Texture& texture = static_cast<osg::Texture&>(object);
    // All three wrap fields are checked, even for textures that use fewer dimensions.
    for (int i = 0; i < 3; ++i)
        if (!oneOf(TextureAccess::wrap(texture, i),
                   {GL_CLAMP, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_BORDER, GL_REPEAT, GL_MIRRORED_REPEAT}))
            return "a texture has a wrap mode GL does not know";
    // The minifying filter may be one of the four mipmapped filters or NEAREST or LINEAR;
    // magnification takes only the last two.
    if (!within(TextureAccess::minFilter(texture), GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR) &&
        !oneOf(TextureAccess::minFilter(texture), {GL_NEAREST, GL_LINEAR}))
        return "a texture has a filter GL does not know";
    if (!oneOf(TextureAccess::magFilter(texture), {GL_NEAREST, GL_LINEAR}))
        return "a texture has a filter GL does not know";
    // The format modes are checked as one range from USE_IMAGE_DATA_FORMAT to
    // USE_RGTC2_COMPRESSION, relying on the enumeration's order.
    if (!within(TextureAccess::formatMode(texture), osg::Texture::USE_IMAGE_DATA_FORMAT,
                osg::Texture::USE_RGTC2_COMPRESSION))
        return "a texture has an unknown format mode";
    // The stored internal format matters only in user-defined mode; in the other modes it is not
    // checked here.
    if (TextureAccess::formatMode(texture) == osg::Texture::USE_USER_DEFINED_FORMAT &&
        !glInternalFormat(TextureAccess::format(texture)))
        return "a texture has a format GL does not know";
    // The library would free the images once the texture is drawn, and a later export would write
    // textures without pixels: a model keeps what it shows while it is open (and stores it so).
    texture.setUnRefImageDataAfterApply(false);
    // Each image goes through visit, so the same image shared by several textures is checked once.
    for (unsigned int i = 0; i < texture.getNumImages(); ++i)
    {
        const std::string problem = walk.visit(texture.getImage(i));
        if (!problem.empty()) return problem;
    }
    return std::string();
}

std::string checkImage(osg::Object& object, SceneWalk&)
{
    osg::Image& image = static_cast<osg::Image&>(object);
    // The buffer object is cleared before the data test, so an image without data loses it too.
    if (image.getBufferObject()) image.setBufferObject(nullptr);
    // An image with no pixel data has nothing whose format or size could be wrong, and passes.
    if (!image.data()) return std::string();
    if (!glPixelFormat(image.getPixelFormat()) || !glPixelType(image.getDataType()) ||
        !glInternalFormat(image.getInternalTextureFormat()))
        return "an image has a format GL does not know";
    // Every dimension must be at least 1, the pixel format and type together must give a non-zero
    // pixel size, and the stated layout must be possible by statedImageBytes.
    if (image.s() <= 0 || image.t() <= 0 || image.r() <= 0 ||
        osg::Image::computePixelSizeInBits(image.getPixelFormat(), image.getDataType()) == 0 ||
        BoundedInputIterator::statedImageBytes(image) == BoundedInputIterator::kImpossibleImageBytes)
        return "an image has an impossible size";
    return std::string();
}

std::string checkBlendFunc(osg::Object& object, SceneWalk&)
{
    // All four factors are checked, the alpha pair as well as the colour pair.
    const osg::BlendFunc& f = static_cast<osg::BlendFunc&>(object);
    if (!glBlendFactor(f.getSource()) || !glBlendFactor(f.getDestination()) || !glBlendFactor(f.getSourceAlpha()) ||
        !glBlendFactor(f.getDestinationAlpha()))
        return "a blend function GL does not know";
    return std::string();
}

std::string checkDepth(osg::Object& object, SceneWalk&)
{
    if (!glCompareFunction(DepthAccess::function(static_cast<osg::Depth&>(object))))
        return "a depth test GL does not know";
    return std::string();
}

std::string checkAlphaFunc(osg::Object& object, SceneWalk&)
{
    if (!glCompareFunction(AlphaFuncAccess::function(static_cast<osg::AlphaFunc&>(object))))
        return "an alpha test GL does not know";
    return std::string();
}

std::string checkCullFace(osg::Object& object, SceneWalk&)
{
    if (!oneOf(CullFaceAccess::mode(static_cast<osg::CullFace&>(object)), {GL_FRONT, GL_BACK, GL_FRONT_AND_BACK}))
        return "a face culling mode GL does not know";
    return std::string();
}

std::string checkPolygonMode(osg::Object& object, SceneWalk&)
{
    const osg::PolygonMode& mode = static_cast<osg::PolygonMode&>(object);
    for (long long value : {PolygonModeAccess::front(mode), PolygonModeAccess::back(mode)})
        if (!oneOf(value, {GL_POINT, GL_LINE, GL_FILL})) return "a polygon mode GL does not know";
    return std::string();
}

std::string checkTexEnv(osg::Object& object, SceneWalk&)
{
    if (!oneOf(TexEnvAccess::mode(static_cast<osg::TexEnv&>(object)),
               {GL_DECAL, GL_MODULATE, GL_BLEND, GL_REPLACE, GL_ADD}))
        return "a texture environment GL does not know";
    return std::string();
}

/** What each class a scene may hold must satisfy. An object of a class not named here is refused:
    what the program does not know, it cannot check. */
const std::unordered_map<std::string, std::vector<Check>>& classTable()
{
    // The lambda runs once, at the first call, and later calls return the same table.
    static const std::unordered_map<std::string, std::vector<Check>> table = [] {
        std::unordered_map<std::string, std::vector<Check>> rows = {
            // Nodes
            {"osg::Node", {checkNodeParts}},
            {"osg::Group", {checkNodeParts}},
            {"osg::Geode", {checkNodeParts}},
            {"osg::Billboard", {checkNodeParts, checkBillboard}},
            {"osg::LOD", {checkNodeParts, checkLod}},
            {"osg::PagedLOD", {checkNodeParts, checkPagedLod}},
            {"osg::ProxyNode", {checkNodeParts}},
            {"osg::Switch", {checkNodeParts, checkSwitch}},
            {"osg::Sequence", {checkNodeParts}},
            {"osg::MatrixTransform", {checkNodeParts}},
            {"osg::PositionAttitudeTransform", {checkNodeParts}},
            {"osg::AutoTransform", {checkNodeParts}},
            {"osg::CoordinateSystemNode", {checkNodeParts}},
            {"osg::LightSource", {checkNodeParts}},
            {"osg::ClipNode", {checkNodeParts}},
            {"osg::OccluderNode", {checkNodeParts}},
            {"osg::TexGenNode", {checkNodeParts}},
            {"osg::CameraView", {checkNodeParts}},
            {"osgSim::MultiSwitch", {checkNodeParts, checkMultiSwitch}},
            {"osgSim::DOFTransform", {checkNodeParts}},
            {"osgSim::LightPointNode", {checkNodeParts}},
            {"osgSim::VisibilityGroup", {checkNodeParts}},
            {"osgSim::Impostor", {checkNodeParts, checkLod}},
            // Drawables
            {"osg::Geometry", {checkNodeParts, checkGeometry}},
            {"osg::ShapeDrawable", {checkNodeParts, checkShape}},
            {"osgText::Text", {checkNodeParts}},
            {"osgText::Text3D", {checkNodeParts}},
            {"osgText::FadeText", {checkNodeParts}},
            // The program's own objects under the model root
            {"::PRCanvas", {checkNodeParts}},
            {"::PRLabel", {checkNodeParts}},
            {"::PRWidget", {checkNodeParts}},
            {"::ModelInformation", {checkNodeParts}},
            {"::EResourcesList", {checkNodeParts}},
            {"::EResourcesNode", {checkNodeParts}},
            {"::Narrative", {checkNodeParts}},
            {"::NarrativeNode", {checkNodeParts}},
            {"::NarrativeTransition", {checkNodeParts}},
            {"::NarrativeReference", {checkNodeParts}},
            {"osgNewWidget::Widget", {checkNodeParts}},
            {"osgNewWidget::Canvas", {checkNodeParts}},
            {"osgNewWidget::Label", {checkNodeParts}},
            // Callbacks
            {"osg::AnimationPathCallback", {}},
            // Shapes
            {"osg::Box", {}},
            {"osg::Sphere", {}},
            {"osg::Cone", {}},
            {"osg::Cylinder", {}},
            {"osg::Capsule", {}},
            {"osg::HeightField", {checkHeightField}},
            // State
            {"osg::StateSet", {checkStateSet}},
            {"osg::Texture1D", {checkTexture}},
            {"osg::Texture2D", {checkTexture}},
            {"osg::Texture3D", {checkTexture}},
            {"osg::TextureRectangle", {checkTexture}},
            {"osg::TextureCubeMap", {checkTexture}},
            {"osg::Texture2DArray", {checkTexture}},
            {"osg::Image", {checkImage}},
            {"osg::BlendFunc", {checkBlendFunc}},
            {"osg::Depth", {checkDepth}},
            {"osg::AlphaFunc", {checkAlphaFunc}},
            {"osg::CullFace", {checkCullFace}},
            {"osg::PolygonMode", {checkPolygonMode}},
            {"osg::TexEnv", {checkTexEnv}},
            {"osg::Material", {}},
            {"osg::TexEnvCombine", {}},
            {"osg::TexGen", {}},
            {"osg::TexMat", {}},
            {"osg::BlendColor", {}},
            {"osg::BlendEquation", {}},
            {"osg::FrontFace", {}},
            {"osg::PolygonOffset", {}},
            {"osg::LineWidth", {}},
            {"osg::LineStipple", {}},
            {"osg::Point", {}},
            {"osg::PointSprite", {}},
            {"osg::ShadeModel", {}},
            {"osg::LightModel", {}},
            {"osg::Light", {}},
            {"osg::Fog", {}},
            {"osg::ColorMask", {}},
            {"osg::ClipPlane", {}},
            {"osg::Program", {}},
            {"osg::Shader", {}},
            {"osg::Uniform", {}},
            // Primitive sets (their contents are checked with their mesh)
            {"osg::DrawArrays", {}},
            {"osg::DrawArrayLengths", {}},
            {"osg::MultiDrawArrays", {}},
            {"osg::DrawElementsUByte", {}},
            {"osg::DrawElementsUShort", {}},
            {"osg::DrawElementsUInt", {}},
            // Arrays (their lengths are checked with their mesh)
            {"osg::ByteArray", {}},
            {"osg::ShortArray", {}},
            {"osg::IntArray", {}},
            {"osg::UByteArray", {}},
            {"osg::UShortArray", {}},
            {"osg::UIntArray", {}},
            {"osg::FloatArray", {}},
            {"osg::DoubleArray", {}},
            {"osg::Vec2bArray", {}},
            {"osg::Vec3bArray", {}},
            {"osg::Vec4bArray", {}},
            {"osg::Vec2ubArray", {}},
            {"osg::Vec3ubArray", {}},
            {"osg::Vec4ubArray", {}},
            {"osg::Vec2sArray", {}},
            {"osg::Vec3sArray", {}},
            {"osg::Vec4sArray", {}},
            {"osg::Vec2usArray", {}},
            {"osg::Vec3usArray", {}},
            {"osg::Vec4usArray", {}},
            {"osg::Vec2iArray", {}},
            {"osg::Vec3iArray", {}},
            {"osg::Vec4iArray", {}},
            {"osg::Vec2uiArray", {}},
            {"osg::Vec3uiArray", {}},
            {"osg::Vec4uiArray", {}},
            {"osg::Vec2Array", {}},
            {"osg::Vec3Array", {}},
            {"osg::Vec4Array", {}},
            {"osg::Vec2dArray", {}},
            {"osg::Vec3dArray", {}},
            {"osg::Vec4dArray", {}},
        };
        // insert does not overwrite existing keys, so a node-kit row whose name is already listed
        // above leaves the row above in place.
        for (const auto& row : nodeKitRows()) rows.insert(row);
        return rows;
    }();
    return table;
}

}

// The key is the library name, "::" and the class name: "osg" and "Geometry" give "osg::Geometry".
// A class with an empty library name gives a key that starts with "::", as the program's own rows
// do.
std::string scenecheck::SceneWalk::checkClass(osg::Object& object)
{
    const std::string name = std::string(object.libraryName()) + "::" + object.className();
    const auto& table = classTable();
    auto found = table.find(name);
    if (found == table.end()) return "the model holds an object of a kind that is not read (\"" + name + "\")";
    // Checks run in the row's order, and the first message is returned without running the rest.
    for (Check check : found->second)
    {
        const std::string problem = check(object, *this);
        if (!problem.empty()) return problem;
    }
    return std::string();
}

// Null objects and objects seen before return empty, so a shared object is checked once and a
// cycle through these links ends.
std::string scenecheck::SceneWalk::visit(osg::Object* object)
{
    if (!object || !_seen.insert(object).second) return std::string();
    return checkClass(*object);
}

// Returns the first problem, or an empty string once every node has passed, the queued meshes are
// removed and the bound is finite.
std::string scenecheck::SceneWalk::run(osg::Node& root)
{
    // Depth first without recursion (a damaged file may nest deeply): a node met again while it is
    // still on the path is its own ancestor; a node already finished is a shared subtree, not a cycle.
    enum State
    {
        ON_PATH,
        FINISHED
    };
    std::unordered_map<const osg::Node*, State> state;
    std::vector<std::pair<osg::Node*, unsigned int>> path;
    // Each path entry pairs a node with the index of the next child to look at. The root is
    // checked before the loop, like every child before it is pushed.
    path.emplace_back(&root, 0u);
    state[&root] = ON_PATH;
    std::string problem = checkClass(root);
    if (!problem.empty()) return problem;
    while (!path.empty())
    {
        osg::Group* group = path.back().first->asGroup();
        // The post-increment moves this entry's index past the child taken now, so the next pass
        // of the loop takes the one after it.
        const unsigned int next = path.back().second++;
        // A node that is not a group, or a group whose children are used up, is marked finished
        // and popped.
        if (!group || next >= group->getNumChildren())
        {
            state[path.back().first] = FINISHED;
            path.pop_back();
            continue;
        }
        osg::Node* child = group->getChild(next);
        // Null children are skipped; the index has already moved on.
        if (!child) continue;
        auto found = state.find(child);
        if (found != state.end())
        {
            // ON_PATH means the child is an ancestor of the current node, which would make a
            // cycle. FINISHED means it is shared and already checked, so it is skipped.
            if (found->second == ON_PATH) return "a node contains itself";
            continue;
        }
        // A child is checked before it is pushed, so no node's children are walked unless the node
        // itself passed.
        problem = checkClass(*child);
        if (!problem.empty()) return problem;
        state[child] = ON_PATH;
        path.emplace_back(child, 0u);
    }
    // The node-kit links are checked only after every node has passed its class checks.
    problem = checkNodeKitLinks(*this);
    if (!problem.empty()) return problem;

    if (!_dropped.empty())
    {
        for (const osg::ref_ptr<osg::Node>& drawable : _dropped)
        {
            // Removing the root would leave no model, so a root queued for removal refuses the
            // whole load.
            if (drawable.get() == &root) return "the model's vertices are not finite numbers";
            // The parent list is copied because removeChild changes the drawable's parents while
            // the loop runs.
            const osg::Node::ParentList parents = drawable->getParents();
            for (osg::Group* parent : parents) parent->removeChild(drawable.get());
        }
        OSG_WARN << "Left out " << _dropped.size() << (_dropped.size() == 1 ? " mesh" : " meshes")
                 << " whose vertices are not finite numbers" << std::endl;
    }
    // What remains may still be out of all bounds (a transform or a shape of infinite size): the
    // camera is placed from the bound.
    const osg::BoundingSphere& bound = root.getBound();
    // An invalid bounding sphere has a negative radius and counts as empty; a NaN radius fails the
    // comparison, counts as not empty and is then caught by the isfinite test.
    const bool empty = bound.radius() < 0.f; // a radius that is not a number is not empty
    if (!empty && (!finite(osg::Vec3d(bound.center())) || !std::isfinite(bound.radius())))
        return "the model's size is not a finite number";
    return std::string();
}

// A fresh walk for each call, so seen objects and queued meshes never carry over from one scene to
// the next.
std::string BoundedSceneValidator::checkAndDropNonFinite(osg::Node& root)
{
    SceneWalk walk;
    return walk.run(root);
}
