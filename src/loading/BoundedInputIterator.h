#pragma once
#include <osg/Image>
#include <osgDB/InputStream>
#include <osgDB/StreamOperator>

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

/** Reads the binary scene stream and trusts nothing in it.

    The library's own binary iterator reads straight from a std::istream and carries on after a failed
    read with whatever the variables held; counts and string lengths are taken from the file as they
    stand. This one reads a stream of known length, from memory or from a file in windows of a
    megabyte (large arrays go straight from the file into their memory, so a load holds no copy of
    the file), so it always knows how many bytes remain: every read that would pass the end, every string or block longer than what remains and every
    block end behind the read position throws a BoundedReadError at once, and so does any read after
    the InputStream flagged an error of its own. Where the library's reader passes over what it did
    not read, or takes any byte for a yes-or-no, a stream of this library's version (or an older one)
    that the library's writer made holds nothing of the kind: an object or a list whose block holds
    more than was read from it, and a yes-or-no byte other than 0 or 1, throw too. It also watches the
    two places where the library allocates from a count before reading the elements (inline image
    data and mip-map levels, and arrays of the old stream versions) and checks the count first. */
class BoundedInputIterator : public osgDB::InputIterator
{
public:
    /** @param data the whole file; reading starts at @p start (after the 8 header bytes);
        @param byteSwap 1 when the file was written on the other endian. */
    BoundedInputIterator(std::string data, std::size_t start, int byteSwap);
    /** Reads the first @p size bytes of the open file @p fd (not closed here) from @p start on. */
    BoundedInputIterator(int fd, std::size_t size, std::size_t start, int byteSwap);

    bool isBinary() const override { return true; }

    void readBool(bool& b) override;
    void readChar(char& c) override { take(&c, 1); }
    void readSChar(signed char& c) override { take(&c, 1); }
    void readUChar(unsigned char& c) override { take(&c, 1); }
    void readShort(short& s) override { readScalar(s); }
    void readUShort(unsigned short& s) override { readScalar(s); }
    void readInt(int& i) override;
    void readUInt(unsigned int& i) override;
    void readLong(long& l) override;
    void readULong(unsigned long& l) override;
    void readFloat(float& f) override { readScalar(f); }
    void readDouble(double& d) override { readScalar(d); }
    void readString(std::string& s) override;
    void readStream(std::istream& (*)(std::istream&)) override {}
    void readBase(std::ios_base& (*)(std::ios_base&)) override {}

    void readGLenum(osgDB::ObjectGLenum& value) override;
    void readProperty(osgDB::ObjectProperty& prop) override;
    void readMark(osgDB::ObjectMark& mark) override;
    void readCharArray(char* s, unsigned int size) override;
    void readWrappedString(std::string& str) override { readString(str); }
    void advanceToCurrentEndBracket() override;

    /** Bytes not yet read. */
    std::size_t remaining() const { return _size - _pos; }
    std::size_t position() const { return _pos; }
    /** The 4-byte unsigned value @p ahead bytes after the read position, without consuming anything. */
    unsigned int peekUInt(std::size_t ahead = 0) const;
    /** Copies size bytes made of components of componentBytes each, swapping them when needed. */
    void readComponents(void* target, std::size_t size, unsigned int componentBytes);
    /** Skips bytes that were looked at with peekUInt. */
    void skip(std::size_t size);
    /** Reads all the bytes not yet read. */
    std::string rest();
    /** Continues with other data from here on (the decompressed stream). */
    void replaceData(std::string data);

    /** Throws unless a stored class of this name is registered: the library, asked for a class it does
        not have, loads shared libraries named after it. */
    static void requireKnownClass(const std::string& className);
    /** Checks the class names of a stream's schema (lines "class = properties") before the library
        looks them up. */
    static void requireKnownSchemaClasses(const std::string& schema);

    /** What no image's data can hold: the stated size of an impossible image. */
    static const unsigned long long kImpossibleImageBytes = ~0ull;
    /** The bytes an image with data is drawn from as its size, formats, packing, row length and
        mip-map levels state them (the end of its furthest level), or kImpossibleImageBytes when no
        data could agree with them: a packing outside 1, 2, 4, 8, a row length shorter than a row,
        an extent beyond any texture. */
    static unsigned long long statedImageBytes(const osg::Image& image);

    /** The iterator that reads for the given InputStream on this thread, or null when the stream is
        read by someone else (the library's own reader uses the same object wrappers). */
    static BoundedInputIterator* activeFor(const osgDB::InputStream& is);
    /** Whether a stream is being read by an iterator of this kind on this thread. */
    static bool readingOnThisThread();

    /** Makes an iterator the active one of an InputStream for as long as it lives. */
    class Activation
    {
    public:
        Activation(const osgDB::InputStream& is, BoundedInputIterator& iterator);
        ~Activation();
        Activation(const Activation&) = delete;
        Activation& operator=(const Activation&) = delete;

    private:
        const osgDB::InputStream* _previousStream;
        BoundedInputIterator* _previousIterator;
    };

private:
    void take(void* target, std::size_t size);
    void need(std::size_t size) const;
    /** The next size bytes (at most a window), after need(size). */
    const char* window(std::size_t size) const;
    /** Copies bytes of the file at a position into target; throws when the file ends early. */
    void readFile(std::size_t position, char* target, std::size_t size) const;
    [[noreturn]] void fail(const std::string& what) const;
    /** Whether the stream is of this library's version or an older one, whose properties are all known. */
    bool knowsAllProperties() const;
    template <typename T> void readScalar(T& value)
    {
        take(&value, sizeof(T));
        if (_byteSwap) osg::swapBytes(reinterpret_cast<char*>(&value), sizeof(T));
    }
    void noteInt(long long value);
    /** Bytes of one mip-map level of the inline image being read (0 = the image itself). */
    unsigned long long imageLevelBytes(unsigned int level) const;

    // The stream's bytes from _windowStart on (all of them when read from memory); positions are
    // offsets in the whole stream.
    mutable std::string _data;
    mutable std::size_t _windowStart = 0;
    std::size_t _size = 0;
    std::size_t _pos = 0;
    int _fd = -1; ///< the file read in windows, or -1 when the stream is in memory
    /** Never read: InputIterator::checkStream looks at a stream's state, and this one stays good. */
    std::istringstream _idleStream;
    std::vector<std::size_t> _blockBegins;
    std::vector<unsigned long long> _blockSizes;

    // Inline image: integers counted after the "WriteHint" property (0 = not in an image).
    int _imageInts = 0;
    int _imageDecision = 0;
    int _imageFields[9] = {};
    unsigned long long _imageDataSize = 0;
    unsigned int _mipmapLevelsLeft = 0;
    // Inline image: its id comes next, looked up by the library as an image whatever it names.
    bool _imageIdNext = false;
    bool _imageIdNow = false;
    std::string _imageFileName;
    // The last string read and where it ended: the class name of an object when the object's id
    // follows it, directly (images) or after the block size of the object's bracket.
    std::string _lastString;
    std::size_t _lastStringEnd = 0;
    std::size_t _bracketAfterStringEnd = 0;
    // Old-version array: bytes per element of the array whose size comes next (0 = none).
    unsigned int _legacyArrayBytes = 0;
};
