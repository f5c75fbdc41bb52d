#include "loading/BoundedInputIterator.h"

#include "loading/BoundedReadError.h"
#include "loading/PluginLibraryPolicy.h"
#include "loading/ReadableFile.h"

#include <osg/Image>
#include <osg/Texture>
#include <osg/Version>
#include <osgDB/DataTypes>
#include <osgDB/FileNameUtils>
#include <osgDB/XmlParser>
#include <osgDB/ObjectWrapper>
#include <osgDB/Registry>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <utility>

namespace
{
/** Deeper nesting than this is no scene anyone wrote: it only exhausts the stack of the recursive reader. */
const std::size_t kMaxBlockDepth = 8192;
/** The bytes read from a file at once; larger reads go straight into their target. */
const std::size_t kWindowBytes = std::size_t(1) << 20;
/** Larger than any texture a GL implementation accepts; keeps the size arithmetic far from overflow. */
const int kMaxImageExtent = 65536;

bool soundPacking(long long packing) { return packing == 1 || packing == 2 || packing == 4 || packing == 8; }

/** Bytes of one image level of rows of rowPixels pixels, each row padded to packing (one of 1, 2,
    4, 8), in 64 bits: the library's own arithmetic is 32-bit. */
unsigned long long levelBytes(int s, int t, int r, int rowPixels, GLenum format, GLenum type, unsigned int packing)
{
    const unsigned long long pixels = static_cast<unsigned long long>(s) * static_cast<unsigned long long>(t) * r;
    if (osg::Texture::isCompressedInternalFormat(static_cast<GLint>(format)))
    {
        // At most a byte a pixel, so the library's 32-bit arithmetic holds below this.
        if (pixels > (1ull << 30)) return BoundedInputIterator::kImpossibleImageBytes;
        return osg::Image::computeImageSizeInBytes(s, t, r, format, type, static_cast<int>(packing));
    }
    const unsigned long long rowBits =
        static_cast<unsigned long long>(osg::Image::computePixelSizeInBits(format, type)) * rowPixels;
    const unsigned long long packingBits = packing * 8ull;
    const unsigned long long rowBytes = (rowBits + packingBits - 1) / packingBits * packing;
    return rowBytes * static_cast<unsigned long long>(t) * static_cast<unsigned long long>(r);
}

/** The objects read so far, by id; the library keeps them to itself. */
struct StreamAccess : osgDB::InputStream
{
    static const IdentifierMap& objects(const osgDB::InputStream& is) { return is.*(&StreamAccess::_identifierMap); }
};

thread_local const osgDB::InputStream* t_activeStream = nullptr;
thread_local BoundedInputIterator* t_activeIterator = nullptr;

/** Bytes per element of the old-version arrays, by the stream's array type id; 0 when unknown. */
unsigned int legacyArrayElementBytes(int type)
{
    switch (type)
    {
    case osgDB::ID_BYTE_ARRAY:
    case osgDB::ID_UBYTE_ARRAY: return 1;
    case osgDB::ID_SHORT_ARRAY:
    case osgDB::ID_USHORT_ARRAY:
    case osgDB::ID_VEC2B_ARRAY:
    case osgDB::ID_VEC2UB_ARRAY: return 2;
    case osgDB::ID_VEC3B_ARRAY:
    case osgDB::ID_VEC3UB_ARRAY: return 3;
    case osgDB::ID_INT_ARRAY:
    case osgDB::ID_UINT_ARRAY:
    case osgDB::ID_FLOAT_ARRAY:
    case osgDB::ID_VEC4B_ARRAY:
    case osgDB::ID_VEC4UB_ARRAY:
    case osgDB::ID_VEC2S_ARRAY:
    case osgDB::ID_VEC2US_ARRAY: return 4;
    case osgDB::ID_VEC3S_ARRAY:
    case osgDB::ID_VEC3US_ARRAY: return 6;
    case osgDB::ID_DOUBLE_ARRAY:
    case osgDB::ID_VEC4S_ARRAY:
    case osgDB::ID_VEC4US_ARRAY:
    case osgDB::ID_VEC2_ARRAY:
    case osgDB::ID_VEC2I_ARRAY:
    case osgDB::ID_VEC2UI_ARRAY:
    case osgDB::ID_UINT64_ARRAY:
    case osgDB::ID_INT64_ARRAY: return 8;
    case osgDB::ID_VEC3_ARRAY:
    case osgDB::ID_VEC3I_ARRAY:
    case osgDB::ID_VEC3UI_ARRAY: return 12;
    case osgDB::ID_VEC4_ARRAY:
    case osgDB::ID_VEC4I_ARRAY:
    case osgDB::ID_VEC4UI_ARRAY:
    case osgDB::ID_VEC2D_ARRAY: return 16;
    case osgDB::ID_VEC3D_ARRAY: return 24;
    case osgDB::ID_VEC4D_ARRAY: return 32;
    default: return 0;
    }
}
}

BoundedInputIterator::BoundedInputIterator(std::string data, std::size_t start, int byteSwap)
    : _data(std::move(data)), _size(_data.size()), _pos(start < _size ? start : _size)
{
    _in = &_idleStream;
    setByteSwap(byteSwap);
}

BoundedInputIterator::BoundedInputIterator(int fd, std::size_t size, std::size_t start, int byteSwap)
    : _windowStart(start < size ? start : size), _size(size), _pos(_windowStart), _fd(fd)
{
    _in = &_idleStream;
    setByteSwap(byteSwap);
}

BoundedInputIterator* BoundedInputIterator::activeFor(const osgDB::InputStream& is)
{
    return t_activeStream == &is ? t_activeIterator : nullptr;
}

bool BoundedInputIterator::readingOnThisThread() { return t_activeIterator != nullptr; }

BoundedInputIterator::Activation::Activation(const osgDB::InputStream& is, BoundedInputIterator& iterator)
    : _previousStream(t_activeStream), _previousIterator(t_activeIterator)
{
    t_activeStream = &is;
    t_activeIterator = &iterator;
}

BoundedInputIterator::Activation::~Activation()
{
    t_activeStream = _previousStream;
    t_activeIterator = _previousIterator;
}

void BoundedInputIterator::fail(const std::string& what) const
{
    throw BoundedReadError(what + " (at byte " + std::to_string(_pos) + " of " + std::to_string(_size) +
                           " of the stream)");
}

void BoundedInputIterator::need(std::size_t size) const
{
    // The InputStream records its own errors without stopping; stop at the first one instead of
    // reading on with values that no longer mean anything.
    if (_inputStream && _inputStream->getException()) throw BoundedReadError(_inputStream->getException()->getError());
    if (size > _size - _pos) fail("the stream ends early");
}

void BoundedInputIterator::readFile(std::size_t position, char* target, std::size_t size) const
{
    if (!ReadableFile::readAt(_fd, position, target, size))
        fail(errno != 0 ? std::string("the file cannot be read: ") + std::strerror(errno)
                        : std::string("the file became shorter while it was read"));
}

const char* BoundedInputIterator::window(std::size_t size) const
{
    if (_fd < 0 || (_pos >= _windowStart && _pos + size <= _windowStart + _data.size()))
        return _data.data() + (_pos - _windowStart);
    _windowStart = _pos;
    _data.resize(std::min(std::max(size, kWindowBytes), _size - _pos));
    readFile(_pos, &_data[0], _data.size());
    return _data.data();
}

void BoundedInputIterator::take(void* target, std::size_t size)
{
    need(size);
    if (_fd >= 0 && size > kWindowBytes)
    {
        // What the window holds already, then the rest straight from the file.
        char* bytes = static_cast<char*>(target);
        std::size_t held = 0;
        if (_pos >= _windowStart && _pos < _windowStart + _data.size())
        {
            held = _windowStart + _data.size() - _pos;
            std::memcpy(bytes, _data.data() + (_pos - _windowStart), held);
        }
        readFile(_pos + held, bytes + held, size - held);
    }
    else if (size > 0)
        std::memcpy(target, window(size), size);
    _pos += size;
}

std::string BoundedInputIterator::rest()
{
    std::string bytes(remaining(), '\0');
    take(&bytes[0], bytes.size());
    return bytes;
}

unsigned int BoundedInputIterator::peekUInt(std::size_t ahead) const
{
    need(ahead + 4);
    unsigned int value;
    std::memcpy(&value, window(ahead + 4) + ahead, 4);
    if (_byteSwap) osg::swapBytes(reinterpret_cast<char*>(&value), 4);
    return value;
}

void BoundedInputIterator::skip(std::size_t size)
{
    need(size);
    _pos += size;
}

void BoundedInputIterator::readComponents(void* target, std::size_t size, unsigned int componentBytes)
{
    take(target, size);
    if (_byteSwap && componentBytes > 1)
    {
        char* bytes = static_cast<char*>(target);
        for (std::size_t i = 0; i + componentBytes <= size; i += componentBytes)
            osg::swapBytes(bytes + i, componentBytes);
    }
}

void BoundedInputIterator::replaceData(std::string data)
{
    _data = std::move(data);
    _fd = -1;
    _windowStart = 0;
    _size = _data.size();
    _pos = 0;
    _blockBegins.clear();
    _blockSizes.clear();
    _lastStringEnd = 0;
    _bracketAfterStringEnd = 0;
}

void BoundedInputIterator::readBool(bool& b)
{
    char c = 0;
    take(&c, 1);
    // The writer stores 1 or 0. Any other byte is damage, and it must not decide a lock or whether
    // an object or a list follows.
    if (c != 0 && c != 1) fail("a yes-or-no value is neither");
    b = c != 0;
}

void BoundedInputIterator::readInt(int& i)
{
    readScalar(i);
    if (_imageInts || _legacyArrayBytes) noteInt(i);
}

void BoundedInputIterator::readUInt(unsigned int& i)
{
    readScalar(i);
    if (_imageIdNow)
    {
        // The library casts whatever object has this id to an image without looking.
        _imageIdNow = false;
        if (_inputStream)
        {
            const osgDB::InputStream::IdentifierMap& objects = StreamAccess::objects(*_inputStream);
            auto found = objects.find(i);
            if (found != objects.end() && !dynamic_cast<osg::Image*>(found->second.get()))
                fail("an image refers to an object that is not an image");
        }
    }
    if (_imageInts || _legacyArrayBytes) noteInt(i);
}

void BoundedInputIterator::readLong(long& l)
{
    // Stored on 4 bytes whatever the size of long here.
    int value;
    readScalar(value);
    l = value;
}

void BoundedInputIterator::readULong(unsigned long& l)
{
    unsigned int value;
    readScalar(value);
    l = value;
}

void BoundedInputIterator::readGLenum(osgDB::ObjectGLenum& value)
{
    GLenum e = 0;
    readScalar(e);
    value.set(e);
}

void BoundedInputIterator::readString(std::string& s)
{
    int size = 0;
    readScalar(size);
    if (size < 0) fail("a string has a negative length");
    need(static_cast<std::size_t>(size));
    s.resize(static_cast<std::size_t>(size));
    if (size > 0) take(&s[0], s.size());
    _lastString = s;
    _lastStringEnd = _pos;
}

void BoundedInputIterator::requireKnownClass(const std::string& className)
{
    // The map itself, not findWrapper: that one loads libraries for the names it does not know.
    const osgDB::ObjectWrapperManager::WrapperMap& wrappers =
        osgDB::Registry::instance()->getObjectWrapperManager()->getWrapperMap();
    if (wrappers.find(className) == wrappers.end())
        throw BoundedReadError("the stream holds an object of a class that cannot be read (\"" + className + "\")");
}

void BoundedInputIterator::requireKnownSchemaClasses(const std::string& schema)
{
    std::istringstream lines(schema);
    std::string line;
    while (std::getline(lines, line))
    {
        if (line.empty() || line[0] == '#') continue;
        const std::string::size_type equals = line.find('=');
        if (equals == std::string::npos) continue;
        requireKnownClass(osgDB::trimEnclosingSpaces(line.substr(0, equals)));
    }
}

void BoundedInputIterator::readProperty(osgDB::ObjectProperty& prop)
{
    int value = 0;
    if (prop._mapProperty) readScalar(value);
    prop.set(value);

    // Property names are not stored in the binary stream, but the reader still names what it reads
    // next; two of those names announce an allocation from a count.
    if (prop._name == "UniqueID" && _lastStringEnd != 0 &&
        (_pos == _lastStringEnd || (_bracketAfterStringEnd != 0 && _pos == _bracketAfterStringEnd)))
        requireKnownClass(_lastString);

    if (prop._name == "ClassName")
        _imageIdNext = true; // only images name their class this way
    else if (_imageIdNext && prop._name == "UniqueID")
    {
        _imageIdNext = false;
        _imageIdNow = true;
    }
    else if (prop._name == "WriteHint")
    {
        _imageFileName = _lastString; // read just before, as the "FileName" property
        _imageInts = 1;
        _imageDataSize = 0;
        _mipmapLevelsLeft = 0;
        _imageDecision = -1;
    }
    else if (prop._mapProperty && prop._name == "ArrayType")
        _legacyArrayBytes = legacyArrayElementBytes(value);
}

/** Follows the integers of an inline image and of an old-version array, whose counts the library
    allocates from before it reads the elements. */
void BoundedInputIterator::noteInt(long long value)
{
    if (_legacyArrayBytes)
    {
        // The array's element count: resized at once, then read in one piece.
        const unsigned long long bytes = static_cast<unsigned long long>(_legacyArrayBytes);
        _legacyArrayBytes = 0;
        if (value < 0 || static_cast<unsigned long long>(value) * bytes > remaining())
            fail("an array is longer than the rest of the stream");
        return;
    }

    // Integers after "WriteHint": 1 write hint, 2 decision; inline data: 3..11 origin, s, t, r,
    // internal format, pixel format, data type, packing, allocation mode, 12 data size,
    // 13 mip-map level count; inline file: 3 file size.
    const int index = _imageInts++;
    if (index == 2)
    {
        _imageDecision = static_cast<int>(value);
        if (_imageDecision != osgDB::IMAGE_INLINE_DATA && _imageDecision != osgDB::IMAGE_INLINE_FILE) _imageInts = 0;
        return;
    }
    if (_imageDecision == osgDB::IMAGE_INLINE_FILE && index == 3)
    {
        _imageInts = 0;
        // The library picks the image reader by the stored file name's extension; while this
        // iterator reads, the reader it finds for an image format hands the bytes to the probe.
        const std::vector<std::string>& images = PluginLibraryPolicy::imageExtensions();
        if (std::find(images.begin(), images.end(), osgDB::getLowerCaseFileExtension(_imageFileName)) == images.end())
            fail("an embedded image file is of a format that cannot be read");
        if (static_cast<unsigned long long>(static_cast<unsigned int>(value)) > remaining())
            fail("an embedded image file is longer than the rest of the stream");
        return;
    }
    if (_imageDecision != osgDB::IMAGE_INLINE_DATA) return;
    if (index >= 3 && index <= 11)
    {
        _imageFields[index - 3] = static_cast<int>(value);
        return;
    }
    if (index == 12)
    {
        const unsigned long long size = static_cast<unsigned int>(value);
        _imageDataSize = size;
        if (size > remaining()) fail("image data is longer than the rest of the stream");
        if (size > 0)
        {
            // The image is drawn from this buffer with its stated size: it must hold that much.
            const int s = _imageFields[1], t = _imageFields[2], r = _imageFields[3];
            if (s <= 0 || t <= 0 || r <= 0 || s > kMaxImageExtent || t > kMaxImageExtent || r > kMaxImageExtent ||
                !soundPacking(_imageFields[7]))
                fail("an image has an impossible size");
            if (imageLevelBytes(0) > size) fail("an image has an impossible size");
        }
        return;
    }
    if (index == 13)
    {
        const unsigned long long levels = static_cast<unsigned int>(value);
        if (levels * 4u > remaining()) fail("an image has more mip-map levels than the rest of the stream holds");
        if (levels == 0 || _imageDataSize == 0)
        {
            _imageInts = 0;
            return;
        }
        if (levels > 32) fail("an image has more mip-map levels than any image can have");
        unsigned long long total = 0;
        for (unsigned int level = 0; level <= levels; ++level) total += imageLevelBytes(level);
        if (total > _imageDataSize) fail("image data is shorter than its mip-map levels");
        _mipmapLevelsLeft = static_cast<unsigned int>(levels);
        return;
    }
    // The mip-map levels' offsets into the data, each drawn with its own size.
    const unsigned int level = static_cast<unsigned int>(index - 13);
    const unsigned long long offset = static_cast<unsigned int>(value);
    if (offset > _imageDataSize || imageLevelBytes(level) > _imageDataSize - offset)
        fail("a mip-map level lies outside the image data");
    if (--_mipmapLevelsLeft == 0) _imageInts = 0;
}

unsigned long long BoundedInputIterator::imageLevelBytes(unsigned int level) const
{
    int s = _imageFields[1], t = _imageFields[2], r = _imageFields[3];
    for (unsigned int i = 0; i < level; ++i)
    {
        s = s > 1 ? s / 2 : 1;
        t = t > 1 ? t / 2 : 1;
        r = r > 1 ? r / 2 : 1;
    }
    const unsigned long long bytes =
        levelBytes(s, t, r, s, static_cast<GLenum>(_imageFields[5]), static_cast<GLenum>(_imageFields[6]),
                   static_cast<unsigned int>(_imageFields[7]));
    if (bytes == kImpossibleImageBytes) fail("an image has an impossible size");
    return bytes;
}

unsigned long long BoundedInputIterator::statedImageBytes(const osg::Image& image)
{
    int s = image.s(), t = image.t(), r = image.r();
    const int rowLength = image.getRowLength();
    if (s <= 0 || t <= 0 || r <= 0 || s > kMaxImageExtent || t > kMaxImageExtent || r > kMaxImageExtent ||
        !soundPacking(image.getPacking()) || rowLength < 0 || rowLength > kMaxImageExtent ||
        (rowLength > 0 && rowLength < s))
        return kImpossibleImageBytes;
    // The row length spaces the rows of the image itself; GL gets the levels below it without one.
    unsigned long long end = levelBytes(s, t, r, rowLength > 0 ? rowLength : s, image.getPixelFormat(),
                                        image.getDataType(), image.getPacking());
    for (unsigned int level = 1; level < image.getNumMipmapLevels() && end != kImpossibleImageBytes; ++level)
    {
        s = s > 1 ? s / 2 : 1;
        t = t > 1 ? t / 2 : 1;
        r = r > 1 ? r / 2 : 1;
        const unsigned long long bytes =
            levelBytes(s, t, r, s, image.getPixelFormat(), image.getDataType(), image.getPacking());
        if (bytes == kImpossibleImageBytes) return bytes;
        end = std::max(end, image.getMipmapOffset(level) + bytes);
    }
    return end;
}

void BoundedInputIterator::readMark(osgDB::ObjectMark& mark)
{
    if (!_supportBinaryBrackets || mark._name.size() != 1) return;
    if (mark._name[0] == '{')
    {
        const std::size_t begin = _pos;
        unsigned long long size = 0;
        // Since stream version 149 the block size takes 8 bytes.
        if (_inputStream && _inputStream->getFileVersion() > 148)
            readScalar(size);
        else
        {
            int small = 0;
            readScalar(small);
            if (small < 0) fail("a block has a negative size");
            size = static_cast<unsigned long long>(small);
        }
        if (size > _size - begin || begin + size < _pos) fail("a block does not fit the stream");
        _bracketAfterStringEnd = begin == _lastStringEnd ? _pos : 0;
        if (_blockBegins.size() >= kMaxBlockDepth) fail("blocks are nested too deeply");
        _blockBegins.push_back(begin);
        _blockSizes.push_back(size);
    }
    else if (mark._name[0] == '}' && !_blockBegins.empty())
    {
        const std::size_t end = _blockBegins.back() + static_cast<std::size_t>(_blockSizes.back());
        _blockBegins.pop_back();
        _blockSizes.pop_back();
        // A list read up to its closing mark holds exactly what was read from it: a count read short
        // would leave entries behind, and the reader would take them for the properties that follow.
        if (end < _pos) fail("a block ends before the data read from it");
        if (end > _pos && knowsAllProperties()) fail("a block holds more than was read from it");
    }
}

bool BoundedInputIterator::knowsAllProperties() const
{
    return !_inputStream || _inputStream->getFileVersion() <= OPENSCENEGRAPH_SOVERSION;
}

void BoundedInputIterator::advanceToCurrentEndBracket()
{
    if (!_supportBinaryBrackets || _blockBegins.empty()) return;
    const std::size_t end = _blockBegins.back() + static_cast<std::size_t>(_blockSizes.back());
    _blockBegins.pop_back();
    _blockSizes.pop_back();
    // Going back would read the same bytes again, for ever; in a sound stream the reader never
    // passes the end of the block it is in.
    if (end < _pos) fail("a block ends before the data read from it");
    if (end > _size) fail("a block ends after the stream");
    // The library passes over what an object's wrappers did not read, so that a stream of a newer
    // library, with properties this one does not know, still reads. In a stream of this version or
    // an older one every property is known: data left in an object is damage (a flag or a count
    // changed, so that a property was read short), and passing over it would hand the object on with
    // its defaults, an emptied and unlocked resource list among them.
    if (end > _pos && knowsAllProperties()) fail("an object holds data that its class does not read");
    _pos = end;
}

void BoundedInputIterator::readCharArray(char* s, unsigned int size)
{
    if (size > 0) take(s, size);
}
