#include "loading/BoundedStreamSerializers.h"

#include "common/HugePages.h"
#include "common/PeramSerializers.h"

#include "loading/BoundedInputIterator.h"
#include "loading/BoundedReadError.h"
#include "loading/BuildBoundError.h"
#include "loading/ModelFileReader.h"
#include "loading/PluginLibraryPolicy.h"
#include "loading/UnknownEnumerationError.h"

#include <osg/Billboard>
#include <osg/AutoTransform>
#include <osg/Geometry>
#include <osg/Group>
#include <osg/PagedLOD>
#include <osg/PolygonMode>
#include <osg/Shape>
#include <osg/ShapeDrawable>
#include <osg/Texture>
#include <osg/Uniform>
#include <osgAnimation/RigGeometry>
#include <osgDB/InputStream>
#include <osgDB/OutputStream>
#include <osgDB/ObjectWrapper>
#include <osgDB/Registry>
#include <osgDB/Serializer>
#include <osgParticle/Emitter>
#include <osgParticle/Particle>
#include <osgParticle/ParticleSystem>
#include <osgText/Text>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

/** What the stored numbers of a stream may make the library build, and what they made so far. */
struct BuildBudget
{
    unsigned long long limit = 0;
    unsigned long long spent = 0;
};

namespace
{
using osgDB::BaseSerializer;

/** The library keeps a serializer's version range protected; the replacement must carry the same range,
    or the wrapper would read it for the wrong file versions. */
struct SerializerAccess : BaseSerializer
{
    static int& firstVersion(BaseSerializer& s) { return s.*(&SerializerAccess::_firstVersion); }
    static int& lastVersion(BaseSerializer& s) { return s.*(&SerializerAccess::_lastVersion); }
};

/** A schema read from a file swaps a wrapper's serializer list for a reordered one and keeps the
    original aside, to be put back later: replacements must be made in both. */
struct WrapperAccess : osgDB::ObjectWrapper
{
    static SerializerList& backups(osgDB::ObjectWrapper& w) { return w.*(&WrapperAccess::_backupSerializers); }
};

struct ElementFormat
{
    unsigned int streamBytes;    ///< the fewest bytes one element takes in the binary stream
    unsigned int componentBytes; ///< for byte swapping; 0 when the element is not plain numbers
};

ElementFormat formatOf(BaseSerializer::Type type)
{
    switch (type)
    {
    case BaseSerializer::RW_CHAR:
    case BaseSerializer::RW_UCHAR: return {1, 1};
    case BaseSerializer::RW_SHORT:
    case BaseSerializer::RW_USHORT: return {2, 2};
    case BaseSerializer::RW_INT:
    case BaseSerializer::RW_UINT:
    case BaseSerializer::RW_FLOAT: return {4, 4};
    case BaseSerializer::RW_DOUBLE: return {8, 8};
    case BaseSerializer::RW_VEC2B:
    case BaseSerializer::RW_VEC2UB: return {2, 1};
    case BaseSerializer::RW_VEC3B:
    case BaseSerializer::RW_VEC3UB: return {3, 1};
    case BaseSerializer::RW_VEC4B:
    case BaseSerializer::RW_VEC4UB: return {4, 1};
    case BaseSerializer::RW_VEC2S:
    case BaseSerializer::RW_VEC2US: return {4, 2};
    case BaseSerializer::RW_VEC3S:
    case BaseSerializer::RW_VEC3US: return {6, 2};
    case BaseSerializer::RW_VEC4S:
    case BaseSerializer::RW_VEC4US: return {8, 2};
    case BaseSerializer::RW_VEC2I:
    case BaseSerializer::RW_VEC2UI:
    case BaseSerializer::RW_VEC2F: return {8, 4};
    case BaseSerializer::RW_VEC3I:
    case BaseSerializer::RW_VEC3UI:
    case BaseSerializer::RW_VEC3F: return {12, 4};
    case BaseSerializer::RW_VEC4I:
    case BaseSerializer::RW_VEC4UI:
    case BaseSerializer::RW_VEC4F: return {16, 4};
    case BaseSerializer::RW_VEC2D: return {16, 8};
    case BaseSerializer::RW_VEC3D: return {24, 8};
    case BaseSerializer::RW_VEC4D: return {32, 8};
    // Not plain numbers: only a lower bound of their size.
    case BaseSerializer::RW_OBJECT:
    case BaseSerializer::RW_IMAGE:
    case BaseSerializer::RW_STRING:
    case BaseSerializer::RW_GLENUM:
    case BaseSerializer::RW_ENUM: return {4, 0};
    case BaseSerializer::RW_QUAT:
    case BaseSerializer::RW_PLANE: return {32, 0};
    case BaseSerializer::RW_MATRIXF:
    case BaseSerializer::RW_MATRIXD:
    case BaseSerializer::RW_MATRIX: return {128, 0};
    case BaseSerializer::RW_BOUNDINGBOXF: return {24, 0};
    case BaseSerializer::RW_BOUNDINGBOXD: return {48, 0};
    case BaseSerializer::RW_BOUNDINGSPHEREF: return {16, 0};
    case BaseSerializer::RW_BOUNDINGSPHERED: return {32, 0};
    default: return {1, 0};
    }
}

/** Whether a wrapper's "vector" property is the object itself: the library's arrays and index lists. */
bool isContainerWrapper(const std::string& name)
{
    if (name.compare(0, 5, "osg::") != 0) return false;
    const bool array = name.size() > 10 && name.compare(name.size() - 5, 5, "Array") == 0;
    return array || name.compare(0, 17, "osg::DrawElements") == 0 || name == "osg::DrawArrayLengths";
}

void checkCount(BoundedInputIterator& it, unsigned int count, unsigned int elementBytes)
{
    const std::size_t after = it.remaining() - 4; // peekUInt made sure the count itself is there
    if (static_cast<unsigned long long>(count) * elementBytes > after)
        throw BoundedReadError("a list of " + std::to_string(count) +
                               " elements is longer than the rest of the stream (at byte " +
                               std::to_string(it.position()) + ")");
}

/** Base of our replacements: keeps the original alive (another thread may still be in it) and
    answers everything but reading as the original does. */
class ForwardingVectorSerializer : public osgDB::VectorBaseSerializer
{
public:
    explicit ForwardingVectorSerializer(osgDB::VectorBaseSerializer* inner)
        : VectorBaseSerializer(inner->getElementType(), inner->getElementSize()), _inner(inner)
    {
        _firstVersion = SerializerAccess::firstVersion(*inner);
        _lastVersion = SerializerAccess::lastVersion(*inner);
        setUsage(inner->getUsage());
    }

    bool write(osgDB::OutputStream& os, const osg::Object& obj) override { return _inner->write(os, obj); }
    const std::string& getName() const override { return _inner->getName(); }
    bool set(osg::Object& obj, void* value) override { return _inner->set(obj, value); }
    bool get(const osg::Object& obj, void* value) override { return _inner->get(obj, value); }
    osgDB::IntLookup* getIntLookup() override { return _inner->getIntLookup(); }
    unsigned int size(const osg::Object& obj) const override { return _inner->size(obj); }
    void resize(osg::Object& obj, unsigned int n) const override { _inner->resize(obj, n); }
    void reserve(osg::Object& obj, unsigned int n) const override { _inner->reserve(obj, n); }
    void clear(osg::Object& obj) const override { _inner->clear(obj); }
    void addElement(osg::Object& obj, void* ptr) const override { _inner->addElement(obj, ptr); }
    void insertElement(osg::Object& obj, unsigned int i, void* ptr) const override
    {
        _inner->insertElement(obj, i, ptr);
    }
    void setElement(osg::Object& obj, unsigned int i, void* ptr) const override { _inner->setElement(obj, i, ptr); }
    void* getElement(osg::Object& obj, unsigned int i) const override { return _inner->getElement(obj, i); }
    const void* getElement(const osg::Object& obj, unsigned int i) const override { return _inner->getElement(obj, i); }

protected:
    osg::ref_ptr<osgDB::VectorBaseSerializer> _inner;
};

/** A vector property whose count is checked before the library reserves it; arrays of plain numbers
    are copied in one piece. */
class BoundedVectorSerializer : public ForwardingVectorSerializer
{
public:
    BoundedVectorSerializer(osgDB::VectorBaseSerializer* inner, bool container)
        : ForwardingVectorSerializer(inner), _format(formatOf(inner->getElementType()))
    {
        _bulk = container && _format.componentBytes > 0 && _format.streamBytes == inner->getElementSize();
    }

    /** The library's binary form (the count, then each element) in one piece: the library writes
        it element by element through the stream, which is most of what the probe spends on a
        large model. */
    bool write(osgDB::OutputStream& os, const osg::Object& obj) override
    {
        if (!_bulk || !os.isBinary()) return _inner->write(os, obj);
        const unsigned int size = _inner->size(obj);
        os << size;
        if (size == 0) return true;
        const char* bytes = static_cast<const char*>(_inner->getElement(obj, 0));
        std::size_t left = static_cast<std::size_t>(size) * _format.streamBytes;
        for (const std::size_t piece = std::size_t(1) << 30; left > 0;)
        {
            const std::size_t now = std::min(left, piece);
            os.writeCharArray(bytes, static_cast<unsigned int>(now));
            bytes += now;
            left -= now;
        }
        return true;
    }

    bool read(osgDB::InputStream& is, osg::Object& obj) override
    {
        BoundedInputIterator* it = BoundedInputIterator::activeFor(is);
        if (!it) return _inner->read(is, obj);
        const unsigned int count = it->peekUInt();
        checkCount(*it, count, _format.streamBytes);
        if (!_bulk) return _inner->read(is, obj);

        // As the library's reader: the elements are appended to what the object already holds.
        it->skip(4);
        if (count == 0) return true;
        const unsigned int old = _inner->size(obj);
        const std::size_t bytes = static_cast<std::size_t>(count) * _format.streamBytes;
        if (old == 0 && bytes >= hugepages::kWorthBytes)
        {
            _inner->reserve(obj, count);
            _inner->resize(obj, 1);
            // Sized below, and so touched for the first time there.
            hugepages::prefer(_inner->getElement(obj, 0), bytes);
        }
        _inner->resize(obj, old + count);
        it->readComponents(_inner->getElement(obj, old), static_cast<std::size_t>(count) * _format.streamBytes,
                           _format.componentBytes);
        return true;
    }

private:
    ElementFormat _format;
    bool _bulk = false;
};

/** osg::Geometry's primitive sets: a damaged list holds null entries (an unknown class, a cut-off
    object), and Geometry::setPrimitiveSetList dereferences every entry. */
class PrimitiveSetListSerializer : public ForwardingVectorSerializer
{
public:
    using ForwardingVectorSerializer::ForwardingVectorSerializer;

    bool read(osgDB::InputStream& is, osg::Object& obj) override
    {
        osg::Geometry& geometry = static_cast<osg::Geometry&>(obj);
        osg::Geometry::PrimitiveSetList list;
        unsigned int size = 0;
        if (is.isBinary())
        {
            if (BoundedInputIterator* it = BoundedInputIterator::activeFor(is)) checkCount(*it, it->peekUInt(), 4);
            is >> size;
            readEntries(is, size, list);
            if (size > 0) geometry.setPrimitiveSetList(list);
        }
        else if (is.matchString(getName()))
        {
            is >> size;
            if (size > 0) is >> is.BEGIN_BRACKET;
            readEntries(is, size, list);
            if (size > 0)
            {
                is >> is.END_BRACKET;
                geometry.setPrimitiveSetList(list);
            }
        }
        return true;
    }

private:
    static void readEntries(osgDB::InputStream& is, unsigned int size, osg::Geometry::PrimitiveSetList& list)
    {
        // The library's text reader goes on after a failed read; stop there rather than spin through
        // the rest of a count that came from a damaged file.
        for (unsigned int i = 0; i < size && !is.getException(); ++i)
        {
            osg::ref_ptr<osg::PrimitiveSet> primitiveSet;
            is >> primitiveSet;
            if (primitiveSet.valid()) list.push_back(primitiveSet);
        }
    }
};

/** osg::Billboard's positions: the library's reader sets them one by one into the list that adding
    the drawables sized, past its end when the file stores more positions than drawables. These are
    read into a list of their own (the scene check then demands one per drawable). */
bool hasPositions(const osg::Billboard& billboard) { return !billboard.getPositionList().empty(); }

bool readPositions(osgDB::InputStream& is, osg::Billboard& billboard)
{
    const unsigned int size = is.readSize();
    if (BoundedInputIterator* it = BoundedInputIterator::activeFor(is))
        if (static_cast<unsigned long long>(size) * 24u > it->remaining())
            throw BoundedReadError("a billboard has more positions than the rest of the stream holds");
    osg::Billboard::PositionList positions;
    is >> is.BEGIN_BRACKET;
    for (unsigned int i = 0; i < size && !is.getException(); ++i)
    {
        osg::Vec3d position;
        is >> position;
        positions.push_back(position);
    }
    is >> is.END_BRACKET;
    billboard.setPositionList(positions);
    return true;
}

bool writePositions(osgDB::OutputStream& os, const osg::Billboard& billboard)
{
    const osg::Billboard::PositionList& positions = billboard.getPositionList();
    os.writeSize(positions.size());
    os << os.BEGIN_BRACKET << std::endl;
    for (const osg::Vec3& position : positions) os << osg::Vec3d(position) << std::endl;
    os << os.END_BRACKET << std::endl;
    return true;
}

class BillboardPositionSerializer : public osgDB::UserSerializer<osg::Billboard>
{
public:
    explicit BillboardPositionSerializer(BaseSerializer& original)
        : UserSerializer<osg::Billboard>("PositionList", &hasPositions, &readPositions, &writePositions),
          _original(&original)
    {
        _firstVersion = SerializerAccess::firstVersion(original);
        _lastVersion = SerializerAccess::lastVersion(original);
        setUsage(original.getUsage());
    }

private:
    osg::ref_ptr<BaseSerializer> _original; // another thread may still be in it
};

/** A group's children: a stream names objects by number, so a file can make a group a child of
    itself or of one of its children. The library would add it, and then walk the cycle it made until the
    stack overflows (each addition tells every parent above it); such a child is refused here. */
bool isSelfOrAncestor(const osg::Node& candidate, const osg::Node& group)
{
    std::vector<const osg::Node*> pending = {&group};
    std::set<const osg::Node*> seen;
    while (!pending.empty())
    {
        const osg::Node* node = pending.back();
        pending.pop_back();
        if (node == &candidate) return true;
        if (!seen.insert(node).second) continue;
        for (unsigned int i = 0; i < node->getNumParents(); ++i) pending.push_back(node->getParent(i));
    }
    return false;
}

bool readChildren(osgDB::InputStream& is, osg::Group& group)
{
    unsigned int size = 0;
    is >> size >> is.BEGIN_BRACKET;
    for (unsigned int i = 0; i < size && !is.getException(); ++i)
    {
        osg::ref_ptr<osg::Node> child = is.readObjectOfType<osg::Node>();
        if (!child) continue;
        if (isSelfOrAncestor(*child, group))
        {
            // The stream's own failure, not a C++ exception: the library's readers call this too.
            is.throwException("a node of the scene is its own ancestor");
            return false;
        }
        group.addChild(child.get());
    }
    is >> is.END_BRACKET;
    return true;
}

// A paged group's wrapper stores only the children that are not paged in, and reads them as a group's.
template <class C> bool hasChildren(const C& node) { return node.getNumChildren() > 0; }
template <class C> bool readChildrenOf(osgDB::InputStream& is, C& node) { return readChildren(is, node); }
template <class C> bool unusedWrite(osgDB::OutputStream&, const C&) { return false; }

/** osg::Uniform's elements: the library's reader takes the array it reads as one of numbers, and a
    stream that stores no array there (or one that is not an array) is followed into a null pointer.
    Read here as the library does, with anything but an array of floats, ints or unsigned ints a
    failure of the stream. */
bool hasElements(const osg::Uniform& uniform) { return uniform.getNumElements() > 0; }

bool readElements(osgDB::InputStream& is, osg::Uniform& uniform)
{
    bool hasArray = false;
    is >> hasArray;
    if (!hasArray) return true;
    osg::ref_ptr<osg::Array> array = is.readArray();
    if (osg::FloatArray* floats = dynamic_cast<osg::FloatArray*>(array.get()))
        uniform.setArray(floats);
    else if (osg::IntArray* ints = dynamic_cast<osg::IntArray*>(array.get()))
        uniform.setArray(ints);
    else if (osg::UIntArray* uints = dynamic_cast<osg::UIntArray*>(array.get()))
        uniform.setArray(uints);
    else
    {
        is.throwException("a uniform's elements are not an array of numbers");
        return false;
    }
    return true;
}

/** osg::Uniform's number of elements: the library's setter makes the whole data array at once (the
    elements times their components), before a single element is read: a file of 15 kB asked for
    13 GB. The elements follow in the stream, so a number the rest of the stream cannot hold is
    refused before it is set. */
class UniformElementCountSerializer : public BaseSerializer
{
public:
    explicit UniformElementCountSerializer(BaseSerializer& original)
        : BaseSerializer(original.getUsage()), _original(&original)
    {
        _firstVersion = SerializerAccess::firstVersion(original);
        _lastVersion = SerializerAccess::lastVersion(original);
    }

    bool read(osgDB::InputStream& is, osg::Object& obj) override
    {
        if (BoundedInputIterator* it = BoundedInputIterator::activeFor(is))
        {
            const unsigned long long count = it->peekUInt();
            const int components = osg::Uniform::getTypeNumComponents(static_cast<osg::Uniform&>(obj).getType());
            if (count * static_cast<unsigned long long>(std::max(1, components)) * 4u > it->remaining() - 4)
                throw BoundedReadError("a uniform has more elements than the rest of the stream holds");
        }
        return _original->read(is, obj);
    }
    bool write(osgDB::OutputStream& os, const osg::Object& obj) override { return _original->write(os, obj); }
    const std::string& getName() const override { return _original->getName(); }

private:
    osg::ref_ptr<BaseSerializer> _original; // another thread may still be in it
};

/** osgAnimation::RigGeometry's vertex influences: for each bone the library reserves the number of
    influences the file gives (8 bytes each) before it reads one. Read here as the library does, with
    each number checked against the bytes that remain first. */
bool hasInfluences(const osgAnimation::RigGeometry& geometry)
{
    return geometry.getInfluenceMap() && !geometry.getInfluenceMap()->empty();
}

bool readInfluences(osgDB::InputStream& is, osgAnimation::RigGeometry& geometry)
{
    BoundedInputIterator* it = BoundedInputIterator::activeFor(is);
    osg::ref_ptr<osgAnimation::VertexInfluenceMap> map = new osgAnimation::VertexInfluenceMap;
    const unsigned int size = is.readSize();
    is >> is.BEGIN_BRACKET;
    for (unsigned int i = 0; i < size && !is.getException(); ++i)
    {
        std::string bone;
        is >> is.PROPERTY("VertexInfluence");
        is.readWrappedString(bone);
        const unsigned int count = is.readSize();
        if (it && static_cast<unsigned long long>(count) * 8u > it->remaining())
            throw BoundedReadError("a skinned mesh has more vertex influences than the rest of the stream holds");
        is >> is.BEGIN_BRACKET;
        osgAnimation::VertexInfluence influence;
        influence.setName(bone);
        influence.reserve(count);
        for (unsigned int j = 0; j < count && !is.getException(); ++j)
        {
            int index = 0;
            float weight = 0.f;
            is >> index >> weight;
            influence.push_back(osgAnimation::VertexIndexWeight(static_cast<unsigned int>(index), weight));
        }
        (*map)[bone] = influence;
        is >> is.END_BRACKET;
    }
    is >> is.END_BRACKET;
    if (!map->empty()) geometry.setInfluenceMap(map.get());
    return true;
}

/** The budget of the stream read on this thread (see BoundedStreamSerializers::BuildBound); null
    while none is bounded. */
thread_local BuildBudget* t_buildBudget = nullptr;

/** Counts bytes that stored numbers make the library build against the bound of the stream read
    on this thread; throws past it. */
void spendBuilt(double bytes, const char* what)
{
    if (!t_buildBudget) return;
    const double left =
        static_cast<double>(t_buildBudget->limit - std::min(t_buildBudget->limit, t_buildBudget->spent));
    if (!(bytes <= left)) throw BuildBoundError(what);
    t_buildBudget->spent += static_cast<unsigned long long>(bytes);
}

/** The steps the library's shape tessellation takes around or along a shape for a detail ratio (as
    BuildShapeGeometryVisitor counts them, in a type that cannot wrap). */
double tessellationSteps(float ratio, double base, double fewest)
{
    if (!(ratio > 0.0f) || ratio == 1.0f) return base;
    return std::max(std::floor(base * static_cast<double>(ratio)), fewest);
}

/** At least the vertices the library's tessellation of the shape makes with the hints (a shape that
    holds itself, through a damaged id, makes no end of them). */
double tessellatedVertices(const osg::Shape* shape, const osg::TessellationHints* hints, int depth = 0)
{
    if (!shape) return 0;
    if (depth > 64) return std::numeric_limits<double>::infinity();
    const float ratio = hints ? hints->getDetailRatio() : 1.0f;
    const double segments = tessellationSteps(ratio, 40, 5);
    if (dynamic_cast<const osg::Sphere*>(shape)) return 2 * (tessellationSteps(ratio, 20, 3) + 1) * (segments + 1);
    if (dynamic_cast<const osg::Cone*>(shape))
        return 2 * (tessellationSteps(ratio, 10, 3) + 1) * (segments + 1) + segments + 2;
    if (dynamic_cast<const osg::Capsule*>(shape))
        return 2 * (tessellationSteps(ratio, 20, 3) + 2) * (segments + 1) + 2 * (segments + 1);
    if (dynamic_cast<const osg::Cylinder*>(shape)) return 4 * (segments + 2);
    if (dynamic_cast<const osg::Box*>(shape)) return 24;
    if (const osg::HeightField* field = dynamic_cast<const osg::HeightField*>(shape))
    {
        const double columns = field->getNumColumns(), rows = field->getNumRows();
        return 2 * columns * rows + 4 * (columns + rows);
    }
    if (const osg::TriangleMesh* mesh = dynamic_cast<const osg::TriangleMesh*>(shape))
        return mesh->getIndices() ? mesh->getIndices()->getNumElements() : 0;
    if (const osg::CompositeShape* composite = dynamic_cast<const osg::CompositeShape*>(shape))
    {
        double vertices = 0;
        for (unsigned int i = 0; i < composite->getNumChildren(); ++i)
            vertices += tessellatedVertices(composite->getChild(i), hints, depth + 1);
        return vertices;
    }
    return 0;
}

/** A shape drawable's shape and tessellation hints: each setter tessellates the shape at once, in the
    middle of the read, from numbers the file stores (a detail ratio of 200 made 32 million vertices
    of a file of 284 bytes). The shape and the hints are read here as the library reads them, and
    what they would build is counted against the stream's bound before the setter is called. */
class ShapePartSerializer : public BaseSerializer
{
public:
    explicit ShapePartSerializer(BaseSerializer& original) : BaseSerializer(original.getUsage()), _original(&original)
    {
        _firstVersion = SerializerAccess::firstVersion(original);
        _lastVersion = SerializerAccess::lastVersion(original);
    }

    bool read(osgDB::InputStream& is, osg::Object& obj) override
    {
        osg::ShapeDrawable* drawable = dynamic_cast<osg::ShapeDrawable*>(&obj);
        if (!t_buildBudget || !drawable) return _original->read(is, obj);
        const bool shape = getName() == "Shape";
        bool hasObject = false;
        if (!is.isBinary() && !is.matchString(getName())) return true;
        is >> hasObject;
        if (!hasObject) return true;
        if (!is.isBinary()) is >> is.BEGIN_BRACKET;
        osg::ref_ptr<osg::Object> part = is.readObject();
        if (!is.isBinary()) is >> is.END_BRACKET;
        if (is.getException()) return true;
        osg::Shape* newShape = shape ? dynamic_cast<osg::Shape*>(part.get()) : nullptr;
        osg::TessellationHints* newHints = shape ? nullptr : dynamic_cast<osg::TessellationHints*>(part.get());
        if (!newShape && !newHints) return true;
        const double vertices = shape ? tessellatedVertices(newShape, drawable->getTessellationHints())
                                      : tessellatedVertices(drawable->getShape(), newHints);
        // A vertex of the tessellation takes its position, its normal and its texture coordinates.
        spendBuilt(vertices * 32, "a shape would make more vertices than the size of its file allows");
        if (shape)
            drawable->setShape(newShape);
        else
            drawable->setTessellationHints(newHints);
        return true;
    }
    bool write(osgDB::OutputStream& os, const osg::Object& obj) override { return _original->write(os, obj); }
    const std::string& getName() const override { return _original->getName(); }

private:
    osg::ref_ptr<BaseSerializer> _original; // another thread may still be in it
};

/** osg::HeightField's size: the library makes the grid of heights from the two numbers before it reads
    one height. The heights follow in the stream, so a grid the rest of it cannot hold is refused
    first. */
bool hasArea(const osg::HeightField&) { return true; }

bool readArea(osgDB::InputStream& is, osg::HeightField& field)
{
    unsigned int columns = 0, rows = 0;
    is >> columns >> rows;
    if (is.getException()) return false;
    const unsigned long long heights = static_cast<unsigned long long>(columns) * rows;
    if (heights > std::numeric_limits<unsigned int>::max())
        throw BoundedReadError("a height field has more heights than it can hold");
    if (BoundedInputIterator* it = BoundedInputIterator::activeFor(is))
        if (heights * 4u > it->remaining())
            throw BoundedReadError("a height field has more heights than the rest of the stream holds");
    spendBuilt(static_cast<double>(heights) * 4, "a height field has more heights than the size of its file allows");
    field.allocate(columns, rows);
    return true;
}

/** One of the library's user serializers with a reader of ours in its place (a group's children,
    a uniform's elements); writing is left to the library's serializer. */
template <class C> class CheckedUserSerializer : public osgDB::UserSerializer<C>
{
public:
    CheckedUserSerializer(BaseSerializer& original, typename osgDB::UserSerializer<C>::Checker checker,
                          typename osgDB::UserSerializer<C>::Reader reader)
        : osgDB::UserSerializer<C>(original.getName().c_str(), checker, reader, &unusedWrite<C>), _original(&original)
    {
        this->_firstVersion = SerializerAccess::firstVersion(original);
        this->_lastVersion = SerializerAccess::lastVersion(original);
        this->setUsage(original.getUsage());
    }

    bool write(osgDB::OutputStream& os, const osg::Object& obj) override { return _original->write(os, obj); }

private:
    osg::ref_ptr<BaseSerializer> _original; // another thread may still be in it
};

/** What the library keeps out of reach in a stream's iterator: whether a binary stream stores the
    size of each block, and whether its numbers are swapped. */
struct IteratorAccess : osgDB::InputIterator
{
    static bool sizesBlocks(const osgDB::InputIterator& it) { return it.*(&IteratorAccess::_supportBinaryBrackets); }
    static bool swaps(const osgDB::InputIterator& it) { return it.*(&IteratorAccess::_byteSwap) != 0; }
};

struct InputStreamAccess : osgDB::InputStream
{
    static osgDB::InputIterator* iterator(osgDB::InputStream& is) { return (is.*(&InputStreamAccess::_in)).get(); }
};

/** The int stored @p ahead bytes after the read position of a binary stream, without consuming it:
    from our bounded iterator, or (in the file reader's process, where the library's own iterator
    reads a file) from the stream it reads; false where it cannot be looked at (a text stream). */
bool peekStoredInt(osgDB::InputStream& is, std::size_t ahead, int& value)
{
    if (BoundedInputIterator* it = BoundedInputIterator::activeFor(is))
    {
        value = static_cast<int>(it->peekUInt(ahead));
        return true;
    }
    osgDB::InputIterator* iterator = is.isBinary() ? InputStreamAccess::iterator(is) : nullptr;
    std::istream* in = iterator ? iterator->getStream() : nullptr;
    if (!in || !in->good()) return false;
    const std::istream::pos_type at = in->tellg();
    if (at == std::istream::pos_type(-1)) return false;
    std::string bytes(ahead + 4, '\0');
    in->read(&bytes[0], static_cast<std::streamsize>(bytes.size()));
    const bool read = in->gcount() == static_cast<std::streamsize>(bytes.size());
    in->clear();
    in->seekg(at);
    if (!read) return false;
    if (IteratorAccess::swaps(*iterator)) osg::swapBytes(&bytes[ahead], 4);
    std::memcpy(&value, &bytes[ahead], 4);
    return true;
}

[[noreturn]] void refuseEnumeration(const std::string& className, const std::string& property, int value)
{
    throw UnknownEnumerationError("a stored " + className + " has an unknown " + property + " (" +
                                  std::to_string(value) + ")");
}

/** The enumerators that the library's list of an enumeration's names leaves out at its ends, and
    that its writers store all the same (a text's getter of its backdrop implementation returns
    the one left out, whatever was set). */
struct LeftOutEnumerator
{
    const char* className;
    const char* property;
    int value;
};
const LeftOutEnumerator kLeftOutEnumerators[] = {
    {"osg::AutoTransform", "AutoRotateMode", osg::AutoTransform::ROTATE_TO_AXIS},
    {"osg::NodeVisitor", "VisitorType", osg::NodeVisitor::NODE_VISITOR},
    {"osgText::Text", "BackdropImplementation", osgText::Text::DELAYED_DEPTH_WRITES},
};

/** A property of one of the library's enumerations: its serializer casts the stored number into the
    enumeration and sets it, and an enumeration holding a number outside its values is undefined (in
    the kits' code that switches on it as much as in the scene check). The number is looked at as a
    number first and refused unless it lies between the lowest and the highest value of the
    enumeration: those the library names, and those its list leaves out (at the ends, see
    kLeftOutEnumerators; between them, osg::Texture's USE_ETC2_COMPRESSION and osg::Uniform's
    INT64). */
class CheckedEnumSerializer : public BaseSerializer
{
public:
    CheckedEnumSerializer(BaseSerializer& original, std::string className)
        : BaseSerializer(original.getUsage()), _original(&original), _className(std::move(className))
    {
        _firstVersion = SerializerAccess::firstVersion(original);
        _lastVersion = SerializerAccess::lastVersion(original);
        const osgDB::IntLookup::ValueToString& values = original.getIntLookup()->getValueToString();
        _lowest = values.begin()->first;
        _highest = values.rbegin()->first;
        for (const LeftOutEnumerator& left : kLeftOutEnumerators)
            if (_className == left.className && getName() == left.property)
            {
                _lowest = std::min(_lowest, left.value);
                _highest = std::max(_highest, left.value);
            }
    }

    bool read(osgDB::InputStream& is, osg::Object& obj) override
    {
        int value = 0;
        if (peekStoredInt(is, 0, value) && (value < _lowest || value > _highest))
            refuseEnumeration(_className, getName(), value);
        return _original->read(is, obj);
    }
    bool write(osgDB::OutputStream& os, const osg::Object& obj) override { return _original->write(os, obj); }
    const std::string& getName() const override { return _original->getName(); }
    osgDB::IntLookup* getIntLookup() override { return _original->getIntLookup(); }

private:
    osg::ref_ptr<BaseSerializer> _original; // another thread may still be in it
    std::string _className;
    int _lowest = 0;
    int _highest = 0;
};

/** Where a user serializer's data holds enumerations, and their values. */
struct StoredEnumerations
{
    std::string property;             ///< as the stream names it
    std::vector<std::size_t> offsets; ///< bytes after the serializer's flag (and the size of its block)
    bool inBlock;                     ///< the data opens a block
    std::vector<int> values;
};

/** One of the library's user serializers whose data holds enumerations at known places (a texture's
    wrap mode, a polygon mode's faces, a particle template's shape), which its reader casts as it
    reads them. They are looked at first and refused outside their values; the library's own reader
    then reads the data. */
class EnumeratedUserSerializer : public BaseSerializer
{
public:
    using DataReader = std::function<bool(osgDB::InputStream&, osg::Object&)>;

    EnumeratedUserSerializer(BaseSerializer& original, std::string className, StoredEnumerations stored,
                             DataReader readData)
        : BaseSerializer(original.getUsage()), _original(&original), _className(std::move(className)),
          _stored(std::move(stored)), _readData(std::move(readData))
    {
        _firstVersion = SerializerAccess::firstVersion(original);
        _lastVersion = SerializerAccess::lastVersion(original);
    }

    bool read(osgDB::InputStream& is, osg::Object& obj) override
    {
        if (!is.isBinary()) return _original->read(is, obj);
        bool hasData = false;
        is >> hasData;
        if (!hasData) return true;
        // Since stream version 149 the size of a block takes 8 bytes.
        const std::size_t start = _stored.inBlock && IteratorAccess::sizesBlocks(*InputStreamAccess::iterator(is))
                                      ? (is.getFileVersion() > 148 ? 8 : 4)
                                      : 0;
        for (std::size_t offset : _stored.offsets)
        {
            int value = 0;
            if (peekStoredInt(is, start + offset, value) &&
                std::find(_stored.values.begin(), _stored.values.end(), value) == _stored.values.end())
                refuseEnumeration(_className, _stored.property, value);
        }
        return _readData(is, obj);
    }
    bool write(osgDB::OutputStream& os, const osg::Object& obj) override { return _original->write(os, obj); }
    const std::string& getName() const override { return _original->getName(); }

private:
    osg::ref_ptr<BaseSerializer> _original; // another thread may still be in it
    std::string _className;
    StoredEnumerations _stored;
    DataReader _readData;
};

/** The reader of a library's user serializer of class C, which reads the data after the flag. */
template <class C> EnumeratedUserSerializer::DataReader dataReaderOf(BaseSerializer& original)
{
    const typename osgDB::UserSerializer<C>::Reader reader = static_cast<osgDB::UserSerializer<C>&>(original)._reader;
    return [reader](osgDB::InputStream& is, osg::Object& obj) { return (*reader)(is, static_cast<C&>(obj)); };
}

/** Our reader in place of a library's user serializer whose data holds enumerations, or null. */
osg::ref_ptr<BaseSerializer> enumeratedReplacement(const std::string& name, BaseSerializer& original)
{
    const std::string& property = original.getName();
    if (name == "osg::Texture" && (property == "WRAP_S" || property == "WRAP_T" || property == "WRAP_R"))
        return new EnumeratedUserSerializer(
            original, name,
            {property,
             {0},
             false,
             {osg::Texture::CLAMP, osg::Texture::CLAMP_TO_EDGE, osg::Texture::CLAMP_TO_BORDER, osg::Texture::REPEAT,
              osg::Texture::MIRROR}},
            dataReaderOf<osg::Texture>(original));
    if (name == "osg::Texture" && (property == "MIN_FILTER" || property == "MAG_FILTER"))
        return new EnumeratedUserSerializer(
            original, name,
            {property,
             {0},
             false,
             {osg::Texture::LINEAR, osg::Texture::LINEAR_MIPMAP_LINEAR, osg::Texture::LINEAR_MIPMAP_NEAREST,
              osg::Texture::NEAREST, osg::Texture::NEAREST_MIPMAP_LINEAR, osg::Texture::NEAREST_MIPMAP_NEAREST}},
            dataReaderOf<osg::Texture>(original));
    // After the flag: whether one mode is for both faces (a byte), the front's mode, the back's.
    if (name == "osg::PolygonMode" && property == "Mode")
        return new EnumeratedUserSerializer(
            original, name,
            {"Mode", {1, 5}, false, {osg::PolygonMode::POINT, osg::PolygonMode::LINE, osg::PolygonMode::FILL}},
            dataReaderOf<osg::PolygonMode>(original));
    // A particle template is a block that opens with the particles' shape.
    const bool systemTemplate = name == "osgParticle::ParticleSystem" && property == "DefaultParticleTemplate";
    if (systemTemplate || (name == "osgParticle::Emitter" && property == "ParticleTemplate"))
        return new EnumeratedUserSerializer(
            original, name,
            {"Shape",
             {0},
             true,
             {osgParticle::Particle::POINT, osgParticle::Particle::QUAD, osgParticle::Particle::QUAD_TRIANGLESTRIP,
              osgParticle::Particle::HEXAGON, osgParticle::Particle::LINE, osgParticle::Particle::USER}},
            systemTemplate ? dataReaderOf<osgParticle::ParticleSystem>(original)
                           : dataReaderOf<osgParticle::Emitter>(original));
    return nullptr;
}

bool isOurs(BaseSerializer* s)
{
    return dynamic_cast<ForwardingVectorSerializer*>(s) != nullptr ||
           dynamic_cast<BillboardPositionSerializer*>(s) != nullptr ||
           dynamic_cast<CheckedUserSerializer<osg::Group>*>(s) != nullptr ||
           dynamic_cast<CheckedUserSerializer<osg::PagedLOD>*>(s) != nullptr ||
           dynamic_cast<CheckedUserSerializer<osg::Uniform>*>(s) != nullptr ||
           dynamic_cast<CheckedUserSerializer<osgAnimation::RigGeometry>*>(s) != nullptr ||
           dynamic_cast<CheckedUserSerializer<osg::HeightField>*>(s) != nullptr ||
           dynamic_cast<ShapePartSerializer*>(s) != nullptr ||
           dynamic_cast<UniformElementCountSerializer*>(s) != nullptr ||
           dynamic_cast<CheckedEnumSerializer*>(s) != nullptr || dynamic_cast<EnumeratedUserSerializer*>(s) != nullptr;
}

void replaceSerializers(const std::string& name, osgDB::ObjectWrapper& wrapper)
{
    osgDB::ObjectWrapper::SerializerList& serializers = wrapper.getSerializerList();
    const osgDB::ObjectWrapper::TypeList& types = wrapper.getTypeList();
    std::map<BaseSerializer*, osg::ref_ptr<BaseSerializer>> replaced;
    for (std::size_t i = 0; i < serializers.size() && i < types.size(); ++i)
    {
        if (isOurs(serializers[i].get())) continue;
        if (name == "osg::Billboard" && types[i] == BaseSerializer::RW_USER &&
            serializers[i]->getName() == "PositionList")
        {
            osg::ref_ptr<BaseSerializer> replacement = new BillboardPositionSerializer(*serializers[i]);
            replaced[serializers[i].get()] = replacement;
            serializers[i] = replacement;
            continue;
        }
        if ((name == "osg::Group" || name == "osg::PagedLOD") && types[i] == BaseSerializer::RW_USER &&
            serializers[i]->getName() == "Children")
        {
            osg::ref_ptr<BaseSerializer> replacement;
            if (name == "osg::Group")
                replacement = new CheckedUserSerializer<osg::Group>(*serializers[i], &hasChildren<osg::Group>,
                                                                    &readChildrenOf<osg::Group>);
            else
                replacement = new CheckedUserSerializer<osg::PagedLOD>(*serializers[i], &hasChildren<osg::PagedLOD>,
                                                                       &readChildrenOf<osg::PagedLOD>);
            replaced[serializers[i].get()] = replacement;
            serializers[i] = replacement;
            continue;
        }
        if (name == "osg::Uniform" && types[i] == BaseSerializer::RW_USER && serializers[i]->getName() == "Elements")
        {
            osg::ref_ptr<BaseSerializer> replacement =
                new CheckedUserSerializer<osg::Uniform>(*serializers[i], &hasElements, &readElements);
            replaced[serializers[i].get()] = replacement;
            serializers[i] = replacement;
            continue;
        }
        if (name == "osgAnimation::RigGeometry" && types[i] == BaseSerializer::RW_USER &&
            serializers[i]->getName() == "InfluenceMap")
        {
            osg::ref_ptr<BaseSerializer> replacement =
                new CheckedUserSerializer<osgAnimation::RigGeometry>(*serializers[i], &hasInfluences, &readInfluences);
            replaced[serializers[i].get()] = replacement;
            serializers[i] = replacement;
            continue;
        }
        if (name == "osg::HeightField" && types[i] == BaseSerializer::RW_USER && serializers[i]->getName() == "Area")
        {
            osg::ref_ptr<BaseSerializer> replacement =
                new CheckedUserSerializer<osg::HeightField>(*serializers[i], &hasArea, &readArea);
            replaced[serializers[i].get()] = replacement;
            serializers[i] = replacement;
            continue;
        }
        if (((name == "osg::Drawable" && serializers[i]->getName() == "Shape") ||
             (name == "osg::ShapeDrawable" && serializers[i]->getName() == "TessellationHints")) &&
            types[i] == BaseSerializer::RW_OBJECT)
        {
            osg::ref_ptr<BaseSerializer> replacement = new ShapePartSerializer(*serializers[i]);
            replaced[serializers[i].get()] = replacement;
            serializers[i] = replacement;
            continue;
        }
        if (name == "osg::Uniform" && serializers[i]->getName() == "NumElements")
        {
            osg::ref_ptr<BaseSerializer> replacement = new UniformElementCountSerializer(*serializers[i]);
            replaced[serializers[i].get()] = replacement;
            serializers[i] = replacement;
            continue;
        }
        if (types[i] == BaseSerializer::RW_USER)
            if (osg::ref_ptr<BaseSerializer> replacement = enumeratedReplacement(name, *serializers[i]))
            {
                replaced[serializers[i].get()] = replacement;
                serializers[i] = replacement;
                continue;
            }
        // The program's own enumerations set only the values they name already.
        osgDB::IntLookup* lookup = serializers[i]->getIntLookup();
        if (types[i] == BaseSerializer::RW_ENUM && lookup && !lookup->getValueToString().empty() &&
            !dynamic_cast<peram::detail::KnownValuesOnly*>(serializers[i].get()))
        {
            osg::ref_ptr<BaseSerializer> replacement = new CheckedEnumSerializer(*serializers[i], name);
            replaced[serializers[i].get()] = replacement;
            serializers[i] = replacement;
            continue;
        }
        if (types[i] != BaseSerializer::RW_VECTOR) continue;
        osgDB::VectorBaseSerializer* vector = dynamic_cast<osgDB::VectorBaseSerializer*>(serializers[i].get());
        if (!vector) continue;
        osg::ref_ptr<BaseSerializer> replacement;
        if (name == "osg::Geometry" && vector->getName() == "PrimitiveSetList")
            replacement = new PrimitiveSetListSerializer(vector);
        else
            replacement =
                new BoundedVectorSerializer(vector, isContainerWrapper(name) && vector->getName() == "vector");
        replaced[vector] = replacement;
        serializers[i] = replacement;
    }
    if (replaced.empty()) return;
    for (osg::ref_ptr<BaseSerializer>& backup : WrapperAccess::backups(wrapper))
    {
        auto found = replaced.find(backup.get());
        if (found != replaced.end()) backup = found->second;
    }
}
}

namespace
{
/** Recursive: in the probe a wrapper library loaded on demand comes back here for its wrappers. A
    function's own, since the probe's lookup may run before this file's objects are made. */
std::recursive_mutex& installMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

void replaceInLoadedWrappers()
{
    static std::set<const osgDB::ObjectWrapper*> done;
    osgDB::ObjectWrapperManager::WrapperMap& wrappers =
        osgDB::Registry::instance()->getObjectWrapperManager()->getWrapperMap();
    for (auto& entry : wrappers)
    {
        if (!entry.second.valid() || !done.insert(entry.second.get()).second) continue;
        replaceSerializers(entry.first, *entry.second);
    }
}
}

void BoundedStreamSerializers::install()
{
    static bool pluginsLoaded = false;
    std::lock_guard<std::recursive_mutex> lock(installMutex());

    if (!pluginsLoaded)
    {
        PluginLibraryPolicy::restrictRegistry();
        // The library loads a domain's wrappers only when a stream first names one of its classes,
        // that is in the middle of a read; load them now so that they are replaced before any read.
        osgDB::Registry* registry = osgDB::Registry::instance();
        static const char* const domains[] = {"osg",         "osgtext",   "osgsim",     "osgfx",     "osganimation",
                                              "osgparticle", "osgshadow", "osgterrain", "osgvolume", "osgmanipulator",
                                              "osgga",       "osgui",     "osgutil",    "osgviewer"};
        for (const char* domain : domains)
            registry->loadLibrary(registry->createLibraryNameForExtension(std::string("serializers_") + domain));
        pluginsLoaded = true;
    }
    replaceInLoadedWrappers();
}

BoundedStreamSerializers::BuildBound::BuildBound(unsigned long long streamBytes)
    : _budget(new BuildBudget), _previous(t_buildBudget)
{
    _budget->limit = ModelFileReader::maxAnswerBytes(streamBytes, 0);
    t_buildBudget = _budget;
}

BoundedStreamSerializers::BuildBound::~BuildBound()
{
    t_buildBudget = _previous;
    delete _budget;
}

void BoundedStreamSerializers::installLoaded()
{
    std::lock_guard<std::recursive_mutex> lock(installMutex());
    replaceInLoadedWrappers();
}
