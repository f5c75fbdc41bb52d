// peram-probe [--memory BYTES] [--cpu SECONDS] [--output BYTES] [--notes FD] [--reason FD] [--image] -- FILE
// peram-probe [--memory BYTES] [--cpu SECONDS] [--output BYTES] [--notes FD] [--reason FD] --image-bytes EXT
// peram-probe [--memory BYTES] [--cpu SECONDS] [--output BYTES] [--notes FD] [--reason FD] --job
//
// Reads FILE with the scene-graph library's plug-ins in a process of its own and writes what it read
// to standard output as a binary scene stream with every image as inline pixel data, so that the
// program never runs a plug-in reader or an image decoder on bytes from a file: it reads only that
// stream, with its bounded reader. With --image FILE is a texture image, handed back as the image of
// a texture on an otherwise empty group. With --image-bytes EXT the image file's bytes come on
// standard input instead (an image file embedded in a scene stream), EXT naming its format. With
// --output the stream may be at most BYTES long (the system stops a longer one with SIGXFSZ).
// With --notes FD the names of the files the model names and that are not there are written to the
// open descriptor FD, one a line, each once. With --reason FD a read that fails on what the file
// holds writes why to the open descriptor FD, in the words the program's own reader uses. The limits
// are ceilings within those the probe was started with: a hard limit can be lowered, never raised, so
// each is taken as the lower of the two. With --job the probe starts ahead of its job: once its
// limits are set and its filter is entered it reads the job from standard input, up to its end:
// "model", "image", "image-bytes" or "stream-bytes", a NUL, the file (or the extension), a NUL, and
// for the two byte jobs the bytes.
//
// Exits 0 when a scene was written, 10 when none was read, 11 when memory ran out (also inside an
// image the file names), 12 on any other exception, 13 when the file asks for a class or library that
// is not read, 14 when the system-call filter could not be entered, 15 when the file may not be read
// at all (not a regular file, or a format that is not admitted), 16 when a text stream ends before
// its scene does, 17 when an image's stated size cannot match any data, 18 when what the stored
// numbers of a scene stream would build is more than its size allows (a shape's tessellation), 19 when
// a text stream holds what its classes do not read (a property, a value, a bracket or a class out of
// place), 20 when a text stream goes on after its scene, 21 when a stored enumeration holds a value
// outside its set, 22 when a limit could not be set, and 2 on a wrong command line (1 is what a
// sanitizer's abort leaves). With 12, 18 and 21 the reason goes to the --reason descriptor.
//
// Standard output is the answer and nothing else: the descriptor is kept for the answer and standard
// output itself is pointed at standard error at once, so that the library's notices (and anything a
// plug-in prints) never land in the scene stream. The answer is at most
// ModelFileReader::maxAnswerBytes of what was read (the input's bytes and the pixels of the images
// decoded). Files the scene refers to (proxies, pages) are not read here: the program asks for each
// of them again, so that it sees the whole chain of references.

#include "AsciiStreamInputIterator.h"

#include "loading/BoundedAddressSpace.h"
#include "loading/BoundedInputIterator.h"
#include "loading/BoundedStreamSerializers.h"
#include "loading/BuildBoundError.h"
#include "loading/ImpossibleImageError.h"
#include "loading/LoadingDoor.h"
#include "loading/ModelFileReader.h"
#include "loading/ParticleStateCarrier.h"
#include "loading/PluginLibraryPolicy.h"
#include "loading/ProcessLimits.h"
#include "loading/ProbeSandbox.h"
#include "loading/ReadableFile.h"
#include "loading/SwitchNameCarrier.h"
#include "loading/UnknownEnumerationError.h"

#include <osg/Group>
#include <osg/NodeVisitor>
#include <osg/Texture>
#include <osg/Texture2D>
#include <osgDB/FileNameUtils>
#include <osgDB/FileUtils>
#include <osgDB/ReadFile>
#include <osgDB/Registry>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ext/stdio_filebuf.h>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <new>
#include <set>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
std::atomic<bool> s_memoryRanOut(false);
thread_local int t_depth = 0;
/** Where the answer goes: standard output as the probe was started with it. */
int s_answer = 1;
/** Where the names of the files the model names and that are not there go (--notes), or -1. */
int s_notes = -1;
/** Where the reason of a failed read goes (--reason), or -1. */
int s_reason = -1;
const int kTextEndedStatus = 16;
const int kImpossibleImageStatus = 17;
const int kLargerThanItsSizeStatus = 18;
const int kTextMismatchStatus = 19;
const int kTextLeftOverStatus = 20;
const int kUnknownEnumerationStatus = 21;
const int kFailedStatus = 12;
const int kLimitsStatus = 22;

bool parseNumber(const char* text, unsigned long long& value)
{
    char* end = nullptr;
    value = std::strtoull(text, &end, 10);
    return end && end != text && *end == '\0';
}

/** Writes all of bytes to the open descriptor; false when it takes no more. */
bool writeAllTo(int fd, const std::string& bytes)
{
    std::size_t written = 0;
    while (written < bytes.size())
    {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

/** Tells the program why the read failed, once: the first reason is the one the reader met. */
void tellReason(const std::string& reason)
{
    if (s_reason < 0 || reason.empty()) return;
    writeAllTo(s_reason, reason + '\n');
    s_reason = -1;
}

/** What the read may spend: the limits of ModelFileReader's rule for the bytes read so far (the job's
    file or bytes, and every image it names), beyond the processor time and memory the probe had
    taken when its job came (its start, the libraries it loaded while it waited), within the
    ceilings the probe was started with. Only the soft limits follow the rule, so that an image read
    later can still raise them; the hard limits stay at the ceilings. */
class ReadBudget
{
public:
    void begin(unsigned long long cpuCeiling, unsigned long long memoryCeiling)
    {
        _cpuCeiling = ProcessLimits::cpuCeiling(cpuCeiling ? cpuCeiling : ModelFileReader::probeSeconds());
        _memoryCeiling =
            std::min(memoryCeiling ? memoryCeiling : ModelFileReader::probeMemory(), ProcessLimits::hard(RLIMIT_AS));
        struct rusage usage;
        if (::getrusage(RUSAGE_SELF, &usage) == 0)
            _baseSeconds = static_cast<unsigned long long>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + 1;
        std::ifstream statm("/proc/self/statm");
        unsigned long long pages = 0;
        if (statm >> pages) _baseMemory = pages * static_cast<unsigned long long>(::sysconf(_SC_PAGE_SIZE));
        _begun = true;
        apply();
    }

    void add(unsigned long long bytes)
    {
        _bytes += bytes;
        if (_begun) apply();
    }

private:
    void apply()
    {
        const unsigned long long seconds =
            std::min(_cpuCeiling, _baseSeconds + ModelFileReader::probeSecondsFor(_bytes));
        // A read whose limits are not in force is not begun (or not gone on with).
        if (!ProcessLimits::set(RLIMIT_CPU, seconds, _cpuCeiling + 1)) ::_exit(kLimitsStatus);
        // Sanitizer builds map terabytes of shadow memory: an address-space cap would stop them at once.
        if (!BoundedAddressSpace::supported()) return;
        const unsigned long long memory =
            std::min(_memoryCeiling, _baseMemory + ModelFileReader::probeMemoryFor(_bytes));
        if (!ProcessLimits::set(RLIMIT_AS, memory, _memoryCeiling)) ::_exit(kLimitsStatus);
    }

    bool _begun = false;
    unsigned long long _cpuCeiling = 0, _memoryCeiling = 0;
    unsigned long long _baseSeconds = 0, _baseMemory = 0;
    unsigned long long _bytes = 0;
};

ReadBudget s_budget;

// A plug-in that catches the exception still leaves this mark: a file that ran out of memory
// anywhere is a failure, whatever part of it was read.
void onOutOfMemory()
{
    s_memoryRanOut = true;
    std::set_new_handler(nullptr);
    throw std::bad_alloc();
}

/** Reads the one file and the images it names; refuses every other file. */
class ProbeReadFileCallback : public osgDB::ReadFileCallback
{
public:
    explicit ProbeReadFileCallback(osgDB::ReadFileCallback* previous) : _previous(previous) {}

    osgDB::ReaderWriter::ReadResult readNode(const std::string& filename, const osgDB::Options* options) override
    {
        if (t_depth > 0) return osgDB::ReaderWriter::ReadResult("references are read by the program");
        return guarded(filename, options, ReadableFile::MODEL);
    }

    osgDB::ReaderWriter::ReadResult readImage(const std::string& filename, const osgDB::Options* options) override
    {
        return guarded(filename, options, ReadableFile::IMAGE);
    }

    osgDB::ReaderWriter::ReadResult readObject(const std::string& filename, const osgDB::Options* options) override
    {
        // Fonts are found and read by the program's font locator.
        if (_previous && LoadingDoor::isFontRequest(filename)) return _previous->readObject(filename, options);
        // An OpenFlight model keeps the settings of each texture (wrapping, filters) in an ".attr"
        // file beside the image, read by the same plug-in as the model.
        if (osgDB::getLowerCaseFileExtension(filename) == "attr")
        {
            const std::string found = osgDB::findDataFile(filename, options);
            if (found.empty()) return osgDB::ReaderWriter::ReadResult::FILE_NOT_FOUND;
            unsigned long long size = 0;
            std::string reason;
            const int fd = ReadableFile::openRegular(found, size, reason);
            if (fd < 0) return osgDB::ReaderWriter::ReadResult(reason);
            ::close(fd);
            return osgDB::Registry::instance()->readObjectImplementation(found, options);
        }
        return osgDB::ReaderWriter::ReadResult("only models and images are read");
    }
    osgDB::ReaderWriter::ReadResult readHeightField(const std::string&, const osgDB::Options*) override
    {
        return osgDB::ReaderWriter::ReadResult("only models and images are read");
    }
    osgDB::ReaderWriter::ReadResult readShader(const std::string&, const osgDB::Options*) override
    {
        return osgDB::ReaderWriter::ReadResult("only models and images are read");
    }
    osgDB::ReaderWriter::ReadResult readScript(const std::string&, const osgDB::Options*) override
    {
        return osgDB::ReaderWriter::ReadResult("scripts are never read");
    }
    osgDB::ReaderWriter::ReadResult openArchive(const std::string&, osgDB::ReaderWriter::ArchiveStatus, unsigned int,
                                                const osgDB::Options*) override
    {
        return osgDB::ReaderWriter::ReadResult("archives are not read");
    }

private:
    osgDB::ReaderWriter::ReadResult guarded(const std::string& filename, const osgDB::Options* options,
                                            ReadableFile::Kind kind)
    {
        const std::string found = osgDB::findDataFile(filename, options);
        if (found.empty())
        {
            noteMissing(filename);
            return osgDB::ReaderWriter::ReadResult::FILE_NOT_FOUND;
        }
        unsigned long long size = 0;
        std::string reason;
        if (!ReadableFile::check(found, kind, size, reason)) return osgDB::ReaderWriter::ReadResult(reason);
        // The images a model names are read here, on its budget: what each costs is scaled with its size.
        if (_counted.insert(found).second && t_depth > 0) s_budget.add(size);
        ++t_depth;
        struct Leave
        {
            ~Leave() { --t_depth; }
        } leave;
        osgDB::Registry* registry = osgDB::Registry::instance();
        return kind == ReadableFile::MODEL ? registry->readNodeImplementation(found, options)
                                           : registry->readImageImplementation(found, options);
    }

    /** Tells the program, once, of a file the model names that is not there: it names it to the user. */
    void noteMissing(const std::string& filename)
    {
        if (s_notes < 0 || filename.empty() || !_missing.insert(filename).second) return;
        writeAllTo(s_notes, filename + '\n');
    }

    osg::ref_ptr<osgDB::ReadFileCallback> _previous;
    std::set<std::string> _counted;
    std::set<std::string> _missing;
};

osg::ref_ptr<osg::Node> imageAsScene(osg::ref_ptr<osg::Image> image)
{
    if (!image.valid() || !image->data()) return nullptr;
    osg::ref_ptr<osg::Group> group = new osg::Group;
    group->getOrCreateStateSet()->setTextureAttribute(0, new osg::Texture2D(image.get()));
    return group;
}

osg::ref_ptr<osg::Node> readImageAsScene(const std::string& path)
{
    return imageAsScene(osgDB::readRefImageFile(path, osgDB::Registry::instance()->getOptions()));
}

/** The bytes of a job that came on standard input with it. */
std::string* s_jobBytes = nullptr;

std::string readAllOfStandardInput()
{
    std::string bytes;
    char buffer[1 << 16];
    for (;;)
    {
        const ssize_t got = ::read(0, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

/** The bytes a byte job reads: those that came with the job, or else standard input, read once. */
const std::string& readStandardInput()
{
    if (!s_jobBytes)
    {
        s_jobBytes = new std::string(readAllOfStandardInput()); // kept to the end
        s_budget.add(s_jobBytes->size());
    }
    return *s_jobBytes;
}

/** Reads an ASCII scene stream with the reader that stops at the end of the text (a truncated file
    throws AsciiStreamEnded); references and images it names are looked up in `folder` first. */
osg::ref_ptr<osg::Node> readAsciiStream(std::istream& stream, const std::string& folder)
{
    if (!AsciiStreamInputIterator::readHeader(stream)) return nullptr;
    osg::ref_ptr<osgDB::Options> options = osgDB::Registry::instance()->getOptions()
                                               ? osgDB::Registry::instance()->getOptions()->cloneOptions()
                                               : new osgDB::Options;
    options->setPluginStringData("fileType", "Ascii");
    if (!folder.empty()) options->getDatabasePathList().push_front(folder);
    osg::ref_ptr<AsciiStreamInputIterator> iterator = new AsciiStreamInputIterator(&stream);
    osgDB::InputStream is(options.get());
    // Files it names are the program's to read, as for any model read here.
    ++t_depth;
    struct Leave
    {
        ~Leave() { --t_depth; }
    } leave;
    const osgDB::InputStream::ReadType type = is.start(iterator.get());
    if (is.getException() || (type != osgDB::InputStream::READ_SCENE && type != osgDB::InputStream::READ_OBJECT))
        return nullptr;
    is.decompress();
    if (is.getException()) return nullptr;
    osg::ref_ptr<osg::Object> object = is.readObject();
    if (is.getException()) return nullptr;
    iterator->requireEnd();
    return dynamic_cast<osg::Node*>(object.get());
}

/** Reads the ASCII scene stream whose bytes come on standard input. */
osg::ref_ptr<osg::Node> readAsciiStreamAsScene()
{
    std::istringstream stream(readStandardInput());
    return readAsciiStream(stream, std::string());
}

/** Reads a model file; the ASCII scene stream with our reader, every other format with its plug-in.
    The library's plug-in of the binary stream reads an ".osgb" file that holds the ASCII stream with
    its own text reader: such a file is read here as an ".osgt" one. */
osg::ref_ptr<osg::Node> readModelFile(const std::string& path)
{
    const std::string extension = osgDB::getLowerCaseFileExtension(path);
    if (extension != "osgt" && extension != "osgb")
        return osgDB::readRefNodeFile(path, osgDB::Registry::instance()->getOptions());
    std::ifstream stream(path.c_str(), std::ios::in | std::ios::binary);
    if (!stream) return nullptr;
    if (extension == "osgb")
    {
        if (!AsciiStreamInputIterator::readHeader(stream))
            return osgDB::readRefNodeFile(path, osgDB::Registry::instance()->getOptions());
        stream.clear();
        stream.seekg(0);
    }
    return readAsciiStream(stream, osgDB::getFilePath(path));
}

/** Decodes the image file whose bytes come on standard input with the plug-in of its format. */
osg::ref_ptr<osg::Node> readImageBytesAsScene(const std::string& extension)
{
    const std::string& bytes = readStandardInput();
    osgDB::ReaderWriter* reader = osgDB::Registry::instance()->getReaderWriterForExtension(extension);
    if (!reader) return nullptr;
    std::istringstream stream(bytes);
    osgDB::ReaderWriter::ReadResult result = reader->readImage(stream, osgDB::Registry::instance()->getOptions());
    return result.validImage() ? imageAsScene(result.takeImage()) : nullptr;
}

/** The bytes of pixel data (mip-maps included) of every image the scene's textures hold, each once. */
class ImageBytesVisitor : public osg::NodeVisitor
{
public:
    ImageBytesVisitor() : osg::NodeVisitor(osg::NodeVisitor::TRAVERSE_ALL_CHILDREN) { setNodeMaskOverride(~0u); }

    void apply(osg::Node& node) override
    {
        if (const osg::StateSet* state = node.getStateSet()) add(*state);
        traverse(node);
    }

    unsigned long long bytes = 0;

private:
    void add(const osg::StateSet& state)
    {
        if (!_states.insert(&state).second) return;
        for (const osg::StateSet::AttributeList& unit : state.getTextureAttributeList())
            for (const auto& attribute : unit)
            {
                const osg::Texture* texture = dynamic_cast<const osg::Texture*>(attribute.second.first.get());
                if (!texture) continue;
                for (unsigned int i = 0; i < texture->getNumImages(); ++i)
                {
                    const osg::Image* image = texture->getImage(i);
                    if (!image || !_images.insert(image).second) continue;
                    // The answer is written from the image's stated size: it must be one data can have.
                    if (image->data() &&
                        BoundedInputIterator::statedImageBytes(*image) == BoundedInputIterator::kImpossibleImageBytes)
                        throw ImpossibleImageError();
                    bytes += image->getTotalSizeInBytesIncludingMipmaps();
                }
            }
    }

    std::set<const osg::StateSet*> _states;
    std::set<const osg::Image*> _images;
};

bool writeScene(const osg::Node& node)
{
    osgDB::ReaderWriter* writer = osgDB::Registry::instance()->getReaderWriterForExtension("osgb");
    if (!writer) return false;
    osg::ref_ptr<osgDB::Options> options = new osgDB::Options("WriteImageHint=IncludeData");
    // The binary writer seeks back to fill in block sizes. The program hands us a file, which we
    // write in place; a pipe cannot seek, so for one the stream is made in memory and written whole.
    if (::lseek(s_answer, 0, SEEK_CUR) >= 0)
    {
        __gnu_cxx::stdio_filebuf<char> file(s_answer, std::ios::out | std::ios::binary, std::size_t(1) << 20);
        std::ostream stream(&file);
        const osgDB::ReaderWriter::WriteResult result = writer->writeNode(node, stream, options.get());
        stream.flush();
        return result.success() && stream.good();
    }
    std::ostringstream stream(std::ios::out | std::ios::binary);
    const osgDB::ReaderWriter::WriteResult result = writer->writeNode(node, stream, options.get());
    return result.success() && stream.good() && writeAllTo(s_answer, stream.str());
}
}

int main(int argc, char** argv)
{
    // Before anything can print: the answer keeps standard output, everything else goes to standard error.
    s_answer = ::fcntl(1, F_DUPFD_CLOEXEC, 3);
    if (s_answer < 0 || ::dup2(2, 1) < 0) return 2;

    unsigned long long memory = 0, cpu = 0, output = 0, value = 0;
    bool image = false, job = false;
    const char* path = nullptr;
    const char* imageBytes = nullptr;
    const char* streamBytes = nullptr;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--memory") == 0 && i + 1 < argc && parseNumber(argv[i + 1], memory))
            ++i;
        else if (std::strcmp(argv[i], "--cpu") == 0 && i + 1 < argc && parseNumber(argv[i + 1], cpu))
            ++i;
        else if (std::strcmp(argv[i], "--output") == 0 && i + 1 < argc && parseNumber(argv[i + 1], output))
            ++i;
        else if (std::strcmp(argv[i], "--image") == 0)
            image = true;
        else if (std::strcmp(argv[i], "--image-bytes") == 0 && i + 1 < argc)
            imageBytes = argv[++i];
        else if (std::strcmp(argv[i], "--stream-bytes") == 0 && i + 1 < argc)
            streamBytes = argv[++i];
        else if (std::strcmp(argv[i], "--notes") == 0 && i + 1 < argc && parseNumber(argv[i + 1], value) && value > 2 &&
                 value < 1024)
        {
            s_notes = static_cast<int>(value);
            ++i;
        }
        else if (std::strcmp(argv[i], "--reason") == 0 && i + 1 < argc && parseNumber(argv[i + 1], value) &&
                 value > 2 && value < 1024)
        {
            s_reason = static_cast<int>(value);
            ++i;
        }
        else if (std::strcmp(argv[i], "--job") == 0)
            job = true;
        else if (std::strcmp(argv[i], "--") == 0 && i + 1 < argc)
        {
            path = argv[i + 1];
            break;
        }
        else
            return 2;
    }
    if (!path && !imageBytes && !streamBytes && !job) return 2;

    // Sanitizer builds map terabytes of shadow memory: an address-space cap would stop them at once.
    // These are the ceilings, within those the probe was started with (a session's own hard limits);
    // once the job is known, the read's budget lowers the soft limits. A ceiling that could not be set
    // refuses the job, once it has been taken, so that the program learns why.
    if (cpu > 0) cpu = ProcessLimits::cpuCeiling(cpu);
    if (memory > 0) memory = std::min(memory, ProcessLimits::hard(RLIMIT_AS));
    if (output > 0) output = std::min(output, ProcessLimits::hard(RLIMIT_FSIZE));
    bool limited = true;
    if (memory > 0 && BoundedAddressSpace::supported())
        limited = ProcessLimits::set(RLIMIT_AS, memory, memory) && limited;
    if (cpu > 0) limited = ProcessLimits::set(RLIMIT_CPU, cpu, cpu + 1) && limited;
    if (output > 0) limited = ProcessLimits::set(RLIMIT_FSIZE, output, output) && limited;
    PluginLibraryPolicy::restrictRegistry();
    osgDB::Registry* registry = osgDB::Registry::instance();
    registry->setReadFileCallback(new ProbeReadFileCallback(registry->getReadFileCallback()));
    if (std::string error; !ProbeSandbox::enter(error))
    {
        std::fprintf(stderr, "peram-probe: %s\n", error.c_str());
        return 14;
    }

    // The command line is parsed and the limits are set; nothing of the file has been touched yet.

    std::string jobText;
    if (job)
    {
        // Every answer is written with the binary stream's writer and the core classes' wrappers:
        // they are loaded while the probe waits, not after the job has come.
        registry->getReaderWriterForExtension("osgb");
        registry->getObjectWrapperManager()->findWrapper("osg::Group");
        try
        {
            jobText = readAllOfStandardInput();
        }
        catch (const std::bad_alloc&)
        {
            ::_exit(11);
        }
        const std::string::size_type kindEnd = jobText.find('\0');
        const std::string::size_type argumentEnd =
            kindEnd == std::string::npos ? std::string::npos : jobText.find('\0', kindEnd + 1);
        if (argumentEnd == std::string::npos) ::_exit(2);
        s_jobBytes = new (std::nothrow) std::string; // kept to the end
        if (!s_jobBytes) ::_exit(11);
        try
        {
            s_jobBytes->assign(jobText, argumentEnd + 1, std::string::npos);
        }
        catch (const std::bad_alloc&)
        {
            ::_exit(11);
        }
        jobText.resize(argumentEnd);
        jobText.shrink_to_fit();
        const std::string kind = jobText.substr(0, kindEnd);
        const char* argument = jobText.c_str() + kindEnd + 1;
        if (kind == "model" || kind == "image")
        {
            path = argument;
            image = kind == "image";
        }
        else if (kind == "image-bytes")
            imageBytes = argument;
        else if (kind == "stream-bytes")
            streamBytes = argument;
        else
            ::_exit(2);
    }

    if (!limited) ::_exit(kLimitsStatus);

    unsigned long long size = 0;
    std::string reason;
    // Streams come on standard input only as the ASCII scene stream, read by its own reader.
    if (streamBytes  ? std::strcmp(streamBytes, "osgt") != 0
        : imageBytes ? !ReadableFile::admitsExtension(osgDB::convertToLowerCase(imageBytes), ReadableFile::IMAGE)
                     : !ReadableFile::check(path, image ? ReadableFile::IMAGE : ReadableFile::MODEL, size, reason))
        ::_exit(15);
    // The bytes the read is bounded by: the file's, or those that came with the job (standard
    // input's, outside a job, once they have been read).
    const auto inputBytes = [&]() -> unsigned long long {
        return streamBytes || imageBytes ? (s_jobBytes ? s_jobBytes->size() : 0) : size;
    };
    s_budget.add(inputBytes());
    s_budget.begin(cpu, memory);

    std::set_new_handler(onOutOfMemory);
    int status = 10;
    try
    {
        // Only the domains loaded so far: the registry lookup loads the others the file names.
        BoundedStreamSerializers::installLoaded();
        // What the stored numbers of a scene stream make is bounded by the bytes read, as in the program.
        BoundedStreamSerializers::BuildBound bound(inputBytes());
        osg::ref_ptr<osg::Node> node = streamBytes  ? readAsciiStreamAsScene()
                                       : imageBytes ? readImageBytesAsScene(osgDB::convertToLowerCase(imageBytes))
                                       : image      ? readImageAsScene(path)
                                                    : readModelFile(path);
        if (s_memoryRanOut)
            status = 11;
        else if (node.valid())
        {
            // The answer is bounded by what was read; the system stops a longer one (SIGXFSZ).
            ImageBytesVisitor images;
            node->accept(images);
            const unsigned long long bound = ModelFileReader::maxAnswerBytes(inputBytes(), images.bytes);
            if ((output == 0 || bound < output) && !ProcessLimits::set(RLIMIT_FSIZE, bound, bound))
                ::_exit(kLimitsStatus);
            // The stream keeps no names of multi-switch sets: they travel in carriers that the
            // program's reader takes off again.
            SwitchNameCarrier switchNames(*node);
            // Nor the particle systems' state and their templates' tiles.
            ParticleStateCarrier particleState(*node);
            status = writeScene(*node) ? 0 : kFailedStatus;
            if (status != 0) tellReason("the scene read from the file could not be handed to the program");
        }
    }
    catch (const AsciiStreamEnded&)
    {
        status = kTextEndedStatus;
    }
    catch (const AsciiStreamMismatch& e)
    {
        std::fprintf(stderr, "peram-probe: %s\n", e.what());
        status = kTextMismatchStatus;
    }
    catch (const AsciiStreamLeftOver&)
    {
        status = kTextLeftOverStatus;
    }
    catch (const ImpossibleImageError&)
    {
        status = kImpossibleImageStatus;
    }
    catch (const BuildBoundError& e)
    {
        std::fprintf(stderr, "peram-probe: %s\n", e.what());
        tellReason(e.what());
        status = kLargerThanItsSizeStatus;
    }
    catch (const UnknownEnumerationError& e)
    {
        std::fprintf(stderr, "peram-probe: %s\n", e.what());
        tellReason(e.what());
        status = kUnknownEnumerationStatus;
    }
    catch (const std::bad_alloc&)
    {
        status = 11;
    }
    catch (const std::exception& e)
    {
        // Any other bound of the stream readers, or a reader's own error: the program tells it as its
        // own reader tells the same error.
        std::fprintf(stderr, "peram-probe: %s\n", e.what());
        tellReason(e.what());
        status = kFailedStatus;
    }
    catch (...)
    {
        tellReason("unknown error");
        status = kFailedStatus;
    }
    if (s_memoryRanOut) status = 11;
    // The verdict is all that is wanted: skip the teardown of the library's singletons.
    ::_exit(status);
}
