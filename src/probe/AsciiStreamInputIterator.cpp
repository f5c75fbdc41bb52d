#include "AsciiStreamInputIterator.h"

#include <osg/Math>
#include <osg/Notify>
#include <osgDB/ObjectWrapper>
#include <osgDB/Registry>

#include <cstdlib>

bool AsciiStreamInputIterator::readHeader(std::istream& stream)
{
    std::string header;
    stream >> header;
    return header == "#Ascii";
}

void AsciiStreamInputIterator::readWord(std::string& word)
{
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

void AsciiStreamInputIterator::readBool(bool& b)
{
    std::string word;
    readWord(word);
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

// Numbers are taken as the library's reader takes them (strtol with base 0: "0x1F" is hexadecimal),
// so that every file it reads reads the same here.
void AsciiStreamInputIterator::readShort(short& s)
{
    std::string word;
    readWord(word);
    s = static_cast<short>(std::strtol(word.c_str(), nullptr, 0));
}

void AsciiStreamInputIterator::readUShort(unsigned short& s)
{
    std::string word;
    readWord(word);
    s = static_cast<unsigned short>(std::strtoul(word.c_str(), nullptr, 0));
}

void AsciiStreamInputIterator::readInt(int& i)
{
    std::string word;
    readWord(word);
    i = static_cast<int>(std::strtol(word.c_str(), nullptr, 0));
}

void AsciiStreamInputIterator::readUInt(unsigned int& i)
{
    std::string word;
    readWord(word);
    i = static_cast<unsigned int>(std::strtoul(word.c_str(), nullptr, 0));
}

void AsciiStreamInputIterator::readLong(long& l)
{
    std::string word;
    readWord(word);
    l = std::strtol(word.c_str(), nullptr, 0);
}

void AsciiStreamInputIterator::readULong(unsigned long& l)
{
    std::string word;
    readWord(word);
    l = std::strtoul(word.c_str(), nullptr, 0);
}

void AsciiStreamInputIterator::readFloat(float& f)
{
    std::string word;
    readWord(word);
    f = osg::asciiToFloat(word.c_str());
}

void AsciiStreamInputIterator::readDouble(double& d)
{
    std::string word;
    readWord(word);
    d = osg::asciiToDouble(word.c_str());
}

void AsciiStreamInputIterator::readString(std::string& s) { readWord(s); }

void AsciiStreamInputIterator::readStream(std::istream& (*fn)(std::istream&)) { *_in >> fn; }

void AsciiStreamInputIterator::readBase(std::ios_base& (*fn)(std::ios_base&)) { *_in >> fn; }

void AsciiStreamInputIterator::readGLenum(osgDB::ObjectGLenum& value)
{
    std::string word;
    readWord(word);
    value.set(osgDB::Registry::instance()->getObjectWrapperManager()->getValue("GL", word));
}

void AsciiStreamInputIterator::readProperty(osgDB::ObjectProperty& prop)
{
    std::string word;
    readWord(word);
    int value = 0;
    if (prop._mapProperty)
        value = osgDB::Registry::instance()->getObjectWrapperManager()->getValue(prop._name, word);
    else
    {
        if (prop._name != word)
            OSG_WARN << "AsciiStreamInputIterator: unmatched property " << word << ", expecting " << prop._name
                     << std::endl;
        prop._name = word;
    }
    prop.set(value);
}

void AsciiStreamInputIterator::readMark(osgDB::ObjectMark&)
{
    std::string word;
    readWord(word);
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
    unsigned int blocks = 0;
    std::string word;
    for (;;)
    {
        word.clear();
        readWord(word);
        if (word == "}")
        {
            if (blocks == 0) return;
            --blocks;
        }
        else if (word == "{")
            ++blocks;
    }
}
