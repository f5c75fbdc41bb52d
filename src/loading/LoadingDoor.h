#pragma once
#include <osgDB/Callbacks>
#include <osgDB/ReaderWriter>

#include <map>
#include <mutex>
#include <string>

/** The one way into the program for a model or an image file: the library's read-file callback, so
    that every read the library makes on our behalf (a proxy's file, a page the database pager asks
    for, a texture a stream names) goes through ModelFileReader as an opened file does. Fonts are left
    to the callback installed before (the font locator); scripts, archives, height fields and shaders
    from files are never read.

    A file that failed is remembered (by its path, size and time of change), so that the pager, which
    asks again every frame for a page it does not have, does not read a bad page again every frame. */
class LoadingDoor : public osgDB::ReadFileCallback
{
public:
    /** Installs the door once, over the callback installed so far, and restricts plug-ins. */
    static void install();
    /** Whether the font locator serves this request. */
    static bool isFontRequest(const std::string& filename);

    /** How many times a file was actually read (not answered from the remembered failures). */
    static unsigned int readsOf(const std::string& path);

    explicit LoadingDoor(osgDB::ReadFileCallback* previous);

    osgDB::ReaderWriter::ReadResult readNode(const std::string& filename, const osgDB::Options* options) override;
    osgDB::ReaderWriter::ReadResult readImage(const std::string& filename, const osgDB::Options* options) override;
    osgDB::ReaderWriter::ReadResult readObject(const std::string& filename, const osgDB::Options* options) override;
    osgDB::ReaderWriter::ReadResult readHeightField(const std::string& filename,
                                                    const osgDB::Options* options) override;
    osgDB::ReaderWriter::ReadResult readShader(const std::string& filename, const osgDB::Options* options) override;
    osgDB::ReaderWriter::ReadResult readScript(const std::string& filename, const osgDB::Options* options) override;
    osgDB::ReaderWriter::ReadResult openArchive(const std::string& filename, osgDB::ReaderWriter::ArchiveStatus status,
                                                unsigned int indexBlockSizeHint,
                                                const osgDB::Options* options) override;

protected:
    ~LoadingDoor() override = default;

private:
    /** The file a name stands for, or "" when there is none. */
    static std::string locate(const std::string& filename, const osgDB::Options* options);
    /** The key under which a failure of the file is remembered. */
    static std::string failureKey(const std::string& path, bool image);
    bool rememberedFailure(const std::string& key, std::string& detail);
    void rememberFailure(const std::string& key, const std::string& detail);

    osg::ref_ptr<osgDB::ReadFileCallback> _previous;
    std::mutex _mutex;
    std::map<std::string, std::string> _failures;
};
