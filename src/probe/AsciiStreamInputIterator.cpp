#include "AsciiStreamInputIterator.h"

#include <osg/Math>
#include <osg/Notify>
#include <osg/Version>
#include <osgDB/InputStream>
#include <osgDB/ObjectWrapper>
#include <osgDB/Registry>

#include <cerrno>
#include <cstdlib>

namespace
{
/** A word of the file as it may stand in a reason: printable characters only, and not too many. */
std::string shown(const std::string& word)
{
    std::string text;
    for (const char c : word.substr(0, 40)) text += c > ' ' && c < 127 ? c : '?';
    return text;
}

[[noreturn]] void mismatch(const std::string& what) { throw AsciiStreamMismatch(what); }
}

bool AsciiStreamInputIterator::readHeader(std::istream& stream)
{
    std::string header;
    stream >> header;
    return header == "#Ascii";
}

void AsciiStreamInputIterator::readWord(std::string& word)
{
    _objectStart = NO_OBJECT_START;
    if (!_preReadString.empty())
    {
        word.swap(_preReadString);
        _preReadString.clear();
        return;
    }
    *_in >> word;
    if (_in->fail()) throw AsciiStreamEnded();
}

char AsciiStreamInputIterator::nextCharacter()
{
    _objectStart = NO_OBJECT_START;
    if (!_preReadString.empty())
    {
        const char c = _preReadString[0];
        _preReadString.erase(_preReadString.begin());
        return c;
    }
    char c = 0;
    if (!_in->get(c)) throw AsciiStreamEnded();
    return c;
}

bool AsciiStreamInputIterator::knowsAllProperties() const
{
    return !_inputStream || _inputStream->getFileVersion() <= OPENSCENEGRAPH_SOVERSION;
}

void AsciiStreamInputIterator::readBool(bool& b)
{
    std::string word;
    readWord(word);
    if (word != "TRUE" && word != "FALSE") mismatch("a yes-or-no value is \"" + shown(word) + "\"");
    b = word == "TRUE";
}

void AsciiStreamInputIterator::readChar(char& c)
{
    short s = 0;
    readShort(s);
    c = static_cast<char>(s);
}

void AsciiStreamInputIterator::readSChar(signed char& c)
{
    short s = 0;
    readShort(s);
    c = static_cast<signed char>(s);
}

void AsciiStreamInputIterator::readUChar(unsigned char& c)
{
    short s = 0;
    readShort(s);
    c = static_cast<unsigned char>(s);
}

void AsciiStreamInputIterator::readIntegerWord(std::string& word)
{
    readWord(word);
    // The writer writes decimal, or hexadecimal after a switch to it (with "0x" or, for a few
    // classes, without).
    const bool hex = (_in->flags() & std::ios::basefield) == std::ios::hex;
    char* end = nullptr;
    errno = 0;
    std::strtoll(word.c_str(), &end, 0);
    if (end != word.c_str() && *end == '\0') return;
    if (hex)
    {
        std::strtoll(word.c_str(), &end, 16);
        if (end != word.c_str() && *end == '\0') return;
    }
    // An unsigned value past the signed range is still a number.
    std::strtoull(word.c_str(), &end, 0);
    if (end != word.c_str() && *end == '\0') return;
    mismatch("a whole number is \"" + shown(word) + "\"");
}

// Numbers are taken as the library's reader takes them (strtol with base 0: "0x1F" is hexadecimal),
// so that every file it reads reads the same here.
void AsciiStreamInputIterator::readShort(short& s)
{
    std::string word;
    readIntegerWord(word);
    s = static_cast<short>(std::strtol(word.c_str(), nullptr, 0));
}

void AsciiStreamInputIterator::readUShort(unsigned short& s)
{
    std::string word;
    readIntegerWord(word);
    s = static_cast<unsigned short>(std::strtoul(word.c_str(), nullptr, 0));
}

void AsciiStreamInputIterator::readInt(int& i)
{
    std::string word;
    readIntegerWord(word);
    i = static_cast<int>(std::strtol(word.c_str(), nullptr, 0));
}

void AsciiStreamInputIterator::readUInt(unsigned int& i)
{
    std::string word;
    readIntegerWord(word);
    i = static_cast<unsigned int>(std::strtoul(word.c_str(), nullptr, 0));
}

void AsciiStreamInputIterator::readLong(long& l)
{
    std::string word;
    readIntegerWord(word);
    l = std::strtol(word.c_str(), nullptr, 0);
}

void AsciiStreamInputIterator::readULong(unsigned long& l)
{
    std::string word;
    readIntegerWord(word);
    l = std::strtoul(word.c_str(), nullptr, 0);
}

namespace
{
/** Whether a word is a number as the writer writes one ("nan" and "inf" included). */
bool realNumberWord(const std::string& word)
{
    char* end = nullptr;
    std::strtod(word.c_str(), &end);
    return end != word.c_str() && *end == '\0';
}
}

void AsciiStreamInputIterator::readFloat(float& f)
{
    std::string word;
    readWord(word);
    if (!realNumberWord(word)) mismatch("a number is \"" + shown(word) + "\"");
    f = osg::asciiToFloat(word.c_str());
}

void AsciiStreamInputIterator::readDouble(double& d)
{
    std::string word;
    readWord(word);
    if (!realNumberWord(word)) mismatch("a number is \"" + shown(word) + "\"");
    d = osg::asciiToDouble(word.c_str());
}

void AsciiStreamInputIterator::readString(std::string& s)
{
    readWord(s);
    // Perhaps the class name of an object, if its opening bracket and id come next.
    _lastWord = s;
    _objectStart = AFTER_CLASS_WORD;
}

void AsciiStreamInputIterator::readStream(std::istream& (*fn)(std::istream&)) { *_in >> fn; }

void AsciiStreamInputIterator::readBase(std::ios_base& (*fn)(std::ios_base&)) { *_in >> fn; }

bool AsciiStreamInputIterator::knownEnumerationWord(const std::string& group, const std::string& word)
{
    osgDB::ObjectWrapperManager::IntLookupMap& lookups =
        osgDB::Registry::instance()->getObjectWrapperManager()->getLookupMap();
    // The library looks a group it does not have up among the GL names.
    auto lookup = lookups.find(group);
    if (lookup == lookups.end()) lookup = lookups.find("GL");
    if (lookup != lookups.end() && lookup->second.getStringToValue().count(word)) return true;
    char* end = nullptr;
    std::strtol(word.c_str(), &end, 10);
    return end != word.c_str() && *end == '\0';
}

void AsciiStreamInputIterator::readGLenum(osgDB::ObjectGLenum& value)
{
    std::string word;
    readWord(word);
    if (!knownEnumerationWord("GL", word)) mismatch("\"" + shown(word) + "\" names no GL value");
    value.set(osgDB::Registry::instance()->getObjectWrapperManager()->getValue("GL", word));
}

void AsciiStreamInputIterator::readProperty(osgDB::ObjectProperty& prop)
{
    const bool objectId = _objectStart == AFTER_CLASS_BRACKET && prop._name == "UniqueID";
    std::string word;
    readWord(word);
    int value = 0;
    if (prop._mapProperty)
    {
        if (!knownEnumerationWord(prop._name, word))
            mismatch("\"" + shown(word) + "\" is not a value of " + prop._name);
        value = osgDB::Registry::instance()->getObjectWrapperManager()->getValue(prop._name, word);
    }
    else
    {
        // These names stand where the stream's structure puts them, not where a serializer chose to
        // write something: another word here is damage.
        if (prop._name != word) mismatch("\"" + shown(word) + "\" stands where " + prop._name + " belongs");
        prop._name = word;
    }
    // An object begins "CLASS { UniqueID": its properties end at its closing bracket.
    if (objectId) _objectClasses.push_back(_lastWord);
    prop.set(value);
}

void AsciiStreamInputIterator::readMark(osgDB::ObjectMark& mark)
{
    const bool afterClass = _objectStart == AFTER_CLASS_WORD;
    std::string word;
    readWord(word);
    if (word != mark._name) mismatch("\"" + shown(word) + "\" stands where \"" + mark._name + "\" belongs");
    if (afterClass && word == "{") _objectStart = AFTER_CLASS_BRACKET;
}

void AsciiStreamInputIterator::readCharArray(char*, unsigned int) {}

void AsciiStreamInputIterator::readWrappedString(std::string& str)
{
    char c = nextCharacter();
    while (c == ' ' || c == '\n' || c == '\r') c = nextCharacter();
    if (c == '"')
    {
        // A quoted string: a backslash takes the character after it as it stands.
        for (c = nextCharacter(); c != '"'; c = nextCharacter())
        {
            if (c == '\\') c = nextCharacter();
            str += c;
        }
        return;
    }
    // An unquoted word ends at a space or a line's end; the text may end right after it.
    while (c != ' ' && c != 0 && c != '\n')
    {
        str += c;
        if (!_preReadString.empty())
            c = nextCharacter();
        else if (!_in->get(c))
        {
            // Reading on from here finds the end and stops the read.
            _in->clear(_in->rdstate() & ~std::ios::failbit);
            return;
        }
    }
}

bool AsciiStreamInputIterator::matchString(const std::string& str)
{
    if (_preReadString.empty()) readWord(_preReadString);
    if (_preReadString != str) return false;
    _preReadString.clear();
    return true;
}

void AsciiStreamInputIterator::advanceToCurrentEndBracket()
{
    // The library calls this once an object's properties are read (or its id named one read before).
    std::string className;
    if (!_objectClasses.empty())
    {
        className = _objectClasses.back();
        _objectClasses.pop_back();
    }
    // Asked for a class it does not have, the library reads no object and passes over its text; the
    // wrapper is looked up by then, and the domain's wrappers loaded when the file may name them.
    const osgDB::ObjectWrapperManager::WrapperMap& wrappers =
        osgDB::Registry::instance()->getObjectWrapperManager()->getWrapperMap();
    if (!className.empty() && wrappers.find(className) == wrappers.end())
        mismatch("the file names a class that is not read (\"" + shown(className) + "\")");

    unsigned int blocks = 0;
    std::string word;
    for (bool first = true;; first = false)
    {
        word.clear();
        readWord(word);
        if (word == "}")
        {
            if (blocks == 0) return;
            --blocks;
        }
        else if (first && knowsAllProperties())
            mismatch("\"" + shown(word) + "\" is no property of " + (className.empty() ? "its object" : className));
        else if (word == "{")
            ++blocks;
    }
}

void AsciiStreamInputIterator::requireEnd()
{
    std::string word;
    if (_preReadString.empty() && !(*_in >> word)) return;
    throw AsciiStreamLeftOver();
}
