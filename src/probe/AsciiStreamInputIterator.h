#pragma once
#include <osgDB/StreamOperator>

#include <istream>
#include <stdexcept>
#include <string>

/** Thrown when an ASCII scene stream ends (or cannot be read further) before its scene does. */
class AsciiStreamEnded : public std::runtime_error
{
public:
    AsciiStreamEnded() : std::runtime_error("the text stream ends before its scene does") {}
};

/** Reads the library's ASCII scene stream (".osgt", resource lists) as the library's own text
    reader does, except at the end of the text: there the library's reader goes on handing out empty
    words and repeating the last character, so the loops of a truncated file (a quoted string that
    never closes, a count of elements taken from the file) turn for ever, and every turn prints a
    notice. A sound stream never reads past its last closing bracket, so here every read that finds
    the text ended (or the stream failed) throws AsciiStreamEnded, which stops the whole read at once. */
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

private:
    /** The next word of the text; throws when there is none. */
    void readWord(std::string& word);
    /** The next character, after a word looked at in advance; throws at the end of the text. */
    char nextCharacter();

    std::string _preReadString;
};
