#pragma once
#include <osgDB/StreamOperator>

#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

/** Thrown when an ASCII scene stream ends (or cannot be read further) before its scene does. */
class AsciiStreamEnded : public std::runtime_error
{
public:
    AsciiStreamEnded() : std::runtime_error("the text stream ends before its scene does") {}
};

/** Thrown when an ASCII scene stream holds what its classes do not read: a property no class of the
    object has, a value that is not of its kind, a bracket out of place, a class that cannot be read. */
class AsciiStreamMismatch : public std::runtime_error
{
public:
    explicit AsciiStreamMismatch(const std::string& what) : std::runtime_error(what) {}
};

/** Thrown when an ASCII scene stream goes on after its scene. */
class AsciiStreamLeftOver : public std::runtime_error
{
public:
    AsciiStreamLeftOver() : std::runtime_error("the text stream goes on after its scene") {}
};

/** Reads the library's ASCII scene stream (".osgt", resource lists) as the library's own text
    reader does, except where the text is not what the stream's classes wrote.

    At the end of the text the library's reader goes on handing out empty words and repeating the
    last character, so the loops of a truncated file (a quoted string that never closes, a count of
    elements taken from the file) turn for ever, and every turn prints a notice. A sound stream never
    reads past its last closing bracket, so here every read that finds the text ended (or the stream
    failed) throws AsciiStreamEnded, which stops the whole read at once.

    In the middle of the text the library's reader takes what it finds: a property whose name no
    serializer of the object matches is passed over with everything after it up to the object's
    closing bracket, so one damaged byte after an object's id hands back the object with its defaults
    (a resource list read that way is empty and unlocked); a number that is no number reads as 0, a
    yes-or-no that is neither reads as no, a class it cannot read as no object. The text the
    library's writer makes holds none of these, so here each throws AsciiStreamMismatch: after an
    object's properties comes its closing bracket, a bracket or a fixed property name is what was
    written there, a number is a number throughout, a yes-or-no is "TRUE" or "FALSE", an object is of
    a class that is read. A stream written by a newer library than this one may hold properties this
    one does not know, which its reader passes over as the library's does. */
class AsciiStreamInputIterator : public osgDB::InputIterator
{
public:
    explicit AsciiStreamInputIterator(std::istream* stream) { _in = stream; }

    /** Whether the stream starts with the ASCII stream's header word, which it then has consumed. */
    static bool readHeader(std::istream& stream);

    bool isBinary() const override { return false; }

    void readBool(bool& b) override;
    void readChar(char& c) override;
    void readSChar(signed char& c) override;
    void readUChar(unsigned char& c) override;
    void readShort(short& s) override;
    void readUShort(unsigned short& s) override;
    void readInt(int& i) override;
    void readUInt(unsigned int& i) override;
    void readLong(long& l) override;
    void readULong(unsigned long& l) override;
    void readFloat(float& f) override;
    void readDouble(double& d) override;
    void readString(std::string& s) override;
    void readStream(std::istream& (*fn)(std::istream&)) override;
    void readBase(std::ios_base& (*fn)(std::ios_base&)) override;
    void readGLenum(osgDB::ObjectGLenum& value) override;
    void readProperty(osgDB::ObjectProperty& prop) override;
    void readMark(osgDB::ObjectMark& mark) override;
    void readCharArray(char* s, unsigned int size) override;
    void readWrappedString(std::string& str) override;
    bool matchString(const std::string& str) override;
    void advanceToCurrentEndBracket() override;

    /** Throws AsciiStreamLeftOver unless only white space follows what was read: for after the
        stream's root object, which a sound stream ends with. */
    void requireEnd();

private:
    /** The next word of the text; throws when there is none. */
    void readWord(std::string& word);
    /** The next character, after a word looked at in advance; throws at the end of the text. */
    char nextCharacter();
    /** The next word, which must be a whole integer as the library writes one; throws otherwise. */
    void readIntegerWord(std::string& word);
    /** Whether an enumeration's word is one of its names or a number (written for a value without one). */
    static bool knownEnumerationWord(const std::string& group, const std::string& word);
    /** Whether the stream is of this library's version or an older one, whose properties are all known. */
    bool knowsAllProperties() const;

    std::string _preReadString;
    /** Where the read stands in an object's opening "CLASS { UniqueID": after its class name's
        word, after that word and the bracket, or elsewhere. */
    enum ObjectStart
    {
        NO_OBJECT_START,
        AFTER_CLASS_WORD,
        AFTER_CLASS_BRACKET
    } _objectStart = NO_OBJECT_START;
    std::string _lastWord;
    /** The class names of the objects being read, outermost first. */
    std::vector<std::string> _objectClasses;
};
