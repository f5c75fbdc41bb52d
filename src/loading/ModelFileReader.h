#pragma once
#include <osg/Image>
#include <osg/Node>
#include <osg/ref_ptr>
#include <osgDB/Options>

#include <string>
#include <vector>

/** Reads model files without trusting them: a damaged or hostile file gives an error, never a crash,
    a hang, an exhausted memory or code run.

    Only regular files of the admitted formats are read (ReadableFile). The program's own format (the
    binary scene stream), and the library's ".osgb" files of the same stream, are read in the process
    by our own bounded stream reader (an ".osgb" it does not take goes to the probe). Every other format,
    and every image a stream names or embeds as a file, is read by the small "peram-probe" program
    under fixed memory and time limits, which hands the scene back as a binary scene stream with raw
    pixel data; that stream is read here by the same bounded reader. So no plug-in reader and no image
    decoder ever runs in this process on bytes from a file.

    The files being read (a file, the file that refers to it, and so on up) travel with the read in
    the options it passes on (readingOptions), so that a file referring back to one of them is refused
    and the depth of references is bounded, for references read at once (proxies) as for those read
    later by the database pager (pages). */
class ModelFileReader
{
public:
    enum Status
    {
        READ_OK,
        OPEN_FAILED, ///< a ".peram" file could not be opened for reading (missing, or not a regular file)
        READ_FAILED  ///< the file was opened but did not give a node
    };

    struct Result
    {
        Status status = READ_FAILED;
        osg::ref_ptr<osg::Node> node;
        std::string detail; ///< why the file was not read, a sentence for the user
    };

    struct ImageResult
    {
        osg::ref_ptr<osg::Image> image;
        std::string detail;
    };

    /** How deep references may be nested under the file that was opened. */
    static const unsigned int kMaxReferenceDepth = 16;

    /** Chooses by the file's extension. */
    static Result read(const std::string& path);
    /** Reads a file referred to from the files being read (outermost first). */
    static Result read(const std::string& path, const std::vector<std::string>& reading);
    /** Reads the program's own format: the binary scene stream. */
    static Result readPeram(const std::string& path);
    /** Reads the program's own format from bytes already in memory, as readPeram reads a file. */
    static Result readPeramBytes(std::string data);
    /** Reads a file that holds the library's ASCII scene stream whatever its name (resource files)
        through the probe, as a model is read; OPEN_FAILED when it is no readable regular file. */
    static Result readAsciiStreamFile(const std::string& path);
    /** Reads any other format through the probe. */
    static Result readWithPlugins(const std::string& path);
    /** Reads a texture image through the probe. */
    static ImageResult readImage(const std::string& path);
    /** Reads an image file held in memory (extension names its format) through the probe. */
    static ImageResult readImageBytes(const std::string& bytes, const std::string& extension);
    /** Whether the file is a regular file that can be opened for reading. */
    static bool canOpen(const std::string& path);

    /** Options that carry the files being read, for the reads of references they lead to. */
    static osg::ref_ptr<osgDB::Options> readingOptions(const std::vector<std::string>& reading,
                                                       const osgDB::Options* base = nullptr);
    /** The files being read that options carry (none for options not made by readingOptions). */
    static std::vector<std::string> readingOf(const osgDB::Options* options);

    /** The probe program; by default "peram-probe" next to the running executable. */
    static std::string probeExecutable();
    /** Uses another probe program ("" restores the default); for programs not installed beside it. */
    static void setProbeExecutable(const std::string& path);

    /** The probe's ceilings: wall-clock and processor seconds, and bytes of memory (half the machine's).
        No read gets more; what one read gets is scaled with what it reads (probeSecondsFor,
        probeMemoryFor). */
    static unsigned int probeSeconds();
    static unsigned long long probeMemory();
    /** Shortens the probe's time ceiling (0 restores the default); for tests of files that never end. */
    static void setProbeSeconds(unsigned int seconds);
    /** The processor seconds the probe may spend on inputBytes (the file, the bytes handed to it and
        the images it names, together), at most probeSeconds: 5 s and 3 s for each square MiB. The
        slowest reader of sound files, binary STL, grows with the square of the file (3.4 MB take
        about 22 s, half of it a quarter of that), so this keeps every sound model of that size
        reading while a damaged file of a few hundred kilobytes is stopped after about 5 s. */
    static unsigned int probeSecondsFor(unsigned long long inputBytes);
    /** The bytes of memory the probe may take for inputBytes beyond what it held when its job came,
        at most probeMemory: 512 MiB and 64 bytes for each byte (the answer's own bound per byte; a
        sound model needs a few bytes for each of its own, a compressed texture a few dozen). */
    static unsigned long long probeMemoryFor(unsigned long long inputBytes);
    /** The most bytes taken from the probe or from a ".peram" file. */
    static unsigned long long maxStreamBytes();
    /** The most bytes the probe may answer for what it read (and never more than maxStreamBytes):
        64 bytes for each of the inputBytes of the file (or of the bytes handed to it), the
        pixelBytes of the images it decoded, and 64 MiB. A scene stream holds each decoded pixel once
        and a few bytes at most for each byte of a model file (the public models and our fixtures
        give 5 at most, images aside), so a sound file stays far below this, while a reader that
        runs away on a damaged file is stopped long before the machine's memory is gone. */
    static unsigned long long maxAnswerBytes(unsigned long long inputBytes, unsigned long long pixelBytes);
    /** The size of the answer the probe wrote for the last read on this thread that asked it (what it
        read, or wrote before it failed), 0 when none was written; for tests and measurements of
        what a file costs. */
    static unsigned long long lastProbeAnswerBytes();
};
