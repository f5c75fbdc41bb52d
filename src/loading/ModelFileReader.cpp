#include "loading/ModelFileReader.h"

#include "common/FileNameHelpers.h"
#include "loading/BoundedAddressSpace.h"
#include "loading/BoundedInputIterator.h"
#include "loading/BoundedReadError.h"
#include "loading/BoundedSceneValidator.h"
#include "loading/BoundedStreamSerializers.h"
#include "loading/EmbeddedImageReader.h"
#include "loading/ImpossibleImageError.h"
#include "loading/LoadingDoor.h"
#include "loading/MissingFiles.h"
#include "loading/ProcessLimits.h"
#include "loading/ParticleStateCarrier.h"
#include "loading/ReadableFile.h"
#include "loading/SwitchNameCarrier.h"

#include <osg/Notify>
#include <osg/NodeVisitor>
#include <osg/PagedLOD>
#include <osg/ProxyNode>
#include <osg/Texture>
#include <osgDB/DataTypes>
#include <osgDB/FileNameUtils>
#include <osgDB/InputStream>
#include <osgDB/ObjectWrapper>
#include <osgDB/Options>
#include <osgDB/ReadFile>
#include <osgDB/Registry>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <chrono>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <new>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
std::string s_probeExecutable;
unsigned int s_probeSeconds = 0;
const unsigned int kDefaultProbeSeconds = 300;
// The rule of one read's limits (see probeSecondsFor and probeMemoryFor).
const double kProbeFloorSeconds = 5;
const double kProbeSecondsPerSquareMiB = 3;
const unsigned long long kProbeFloorMemory = 512ull << 20;
const unsigned long long kProbeMemoryPerInputByte = 64;
const char* const kReadingKey = "peram.reading";
// Where a probe writes the names of the files it could not find, and why a read failed.
const char* const kProbeNotesDescriptor = "3";
const char* const kProbeReasonDescriptor = "4";
// The most of the probe's reason that is taken: one sentence of the stream reader's.
const std::size_t kMaxReasonBytes = 1024;
thread_local unsigned long long t_lastAnswerBytes = 0;
// The answer's bound (see maxAnswerBytes): bytes of scene stream per byte of input, and a floor that
// the stream's fixed parts and the scenes of the smallest files stay under.
const unsigned long long kAnswerBytesPerInputByte = 64;
const unsigned long long kAnswerFloorBytes = 64ull << 20;

unsigned int swapped(unsigned int value)
{
    return ((value & 0xffu) << 24) | ((value & 0xff00u) << 8) | ((value & 0xff0000u) >> 8) |
           ((value & 0xff000000u) >> 24);
}

unsigned int uintAt(const std::string& data, std::size_t offset, bool swap)
{
    unsigned int value = 0;
    std::memcpy(&value, data.data() + offset, 4);
    return swap ? swapped(value) : value;
}

/** The rest of the decompression step of the library's reader, without its blind spots: the
    compressor named by the file must be one the library has built in (a name from a file would
    otherwise choose a plug-in library to load), the "null" compressor's size is checked, and a
    failure stops the read. */
void decompress(osgDB::InputStream& is, BoundedInputIterator& it, bool schemaData)
{
    std::string compressorName;
    is >> compressorName;
    if (compressorName != "0")
    {
        if (compressorName != "zlib" && compressorName != "null")
            throw BoundedReadError("the stream names an unknown compressor");
        osgDB::BaseCompressor* compressor =
            osgDB::Registry::instance()->getObjectWrapperManager()->findCompressor(compressorName);
        if (!compressor) throw BoundedReadError("the stream's compressor \"" + compressorName + "\" is not available");
        if (compressorName == "null" && it.peekUInt() > it.remaining() - 4)
            throw BoundedReadError("the stream's data is longer than the file");
        std::istringstream compressed(it.rest());
        std::string data;
        if (!compressor->decompress(compressed, data)) throw BoundedReadError("the stream cannot be decompressed");
        it.replaceData(std::move(data));
    }
    if (schemaData)
    {
        std::string schema;
        is >> schema;
        BoundedInputIterator::requireKnownSchemaClasses(schema);
        std::istringstream schemaStream(schema);
        is.readSchema(schemaStream);
    }
}

/** What the first bytes of a stream say: the byte order and the attributes. Throws when they are
    not the header of a binary scene stream. */
struct StreamHeader
{
    int byteSwap = 0;
    unsigned int attributes = 0;
};

StreamHeader readHeader(const std::string& head)
{
    if (head.size() < 20) throw BoundedReadError("the file is too short to be a scene stream");
    const unsigned int low = uintAt(head, 0, false), high = uintAt(head, 4, false);
    StreamHeader header;
    if (low == OSG_HEADER_LOW && high == OSG_HEADER_HIGH)
        header.byteSwap = 0;
    else if (swapped(low) == OSG_HEADER_LOW && swapped(high) == OSG_HEADER_HIGH)
        header.byteSwap = 1;
    else
        throw BoundedReadError("the file is not a binary scene stream");
    header.attributes = uintAt(head, 16, header.byteSwap != 0);
    // The kind of stream is taken from the header here: the library hands it back as its enumeration
    // whatever number the file holds, and a number outside it is not a value that type may hold.
    const unsigned int kind = uintAt(head, 8, header.byteSwap != 0);
    if (kind != static_cast<unsigned int>(osgDB::InputStream::READ_SCENE) &&
        kind != static_cast<unsigned int>(osgDB::InputStream::READ_OBJECT))
        throw BoundedReadError("the stream holds no scene");
    return header;
}

/** Reads the scene of a stream of size bytes after its header; throws on damage. References in it
    are read with options. */
osg::ref_ptr<osg::Node> readStream(BoundedInputIterator* iterator, const StreamHeader& header, std::size_t size,
                                   osgDB::Options* options)
{
    osg::ref_ptr<BoundedInputIterator> held(iterator);
    // Counts the reader cannot see in advance allocate no more than this beyond what the data needs.
    BoundedAddressSpace cap(std::size_t(2) * 1024 * 1024 * 1024 + 8 * size);

    // With options the stream also resets any schema a previous file applied to the shared wrappers.
    osgDB::InputStream is(options);
    BoundedInputIterator::Activation activation(is, *iterator);
    BoundedStreamSerializers::BuildBound built(size);

    static_cast<void>(is.start(iterator));
    if (is.getException()) throw BoundedReadError(is.getException()->getError());
    decompress(is, *iterator, (header.attributes & 0x2) != 0);

    osg::ref_ptr<osg::Object> object = is.readObject();
    if (is.getException())
        throw BoundedReadError(is.getException()->getError() + " at " + is.getException()->getField());
    // The writer ends the stream with its root object: bytes after it are damage (the root's block
    // size changed, so that it ended early), not something to pass over.
    if (iterator->remaining() != 0) throw BoundedReadError("the stream goes on after its scene");
    osg::ref_ptr<osg::Node> node = dynamic_cast<osg::Node*>(object.get());
    if (!node.valid()) throw BoundedReadError("the stream holds no scene");
    // Before the check, which then checks the particle systems' state as that of any drawable.
    ParticleStateCarrier::restore(*node);
    const std::string problem = BoundedSceneValidator::checkAndDropNonFinite(*node);
    if (!problem.empty()) throw BoundedReadError(problem);
    SwitchNameCarrier::restore(*node);
    return node;
}

/** Reads the binary stream held in data; throws on damage. */
osg::ref_ptr<osg::Node> readStream(std::string data, osgDB::Options* options)
{
    const StreamHeader header = readHeader(data.substr(0, 20));
    const std::size_t size = data.size();
    return readStream(new BoundedInputIterator(std::move(data), 8, header.byteSwap), header, size, options);
}

/** Reads the binary stream of the first size bytes of an open file; throws on damage. */
osg::ref_ptr<osg::Node> readStreamFile(int fd, std::size_t size, osgDB::Options* options)
{
    std::string head(std::min<std::size_t>(size, 20), '\0');
    if (!ReadableFile::readAt(fd, 0, &head[0], head.size())) throw BoundedReadError("the file cannot be read");
    const StreamHeader header = readHeader(head);
    return readStream(new BoundedInputIterator(fd, size, 8, header.byteSwap), header, size, options);
}

/** Runs a read that may throw and turns every failure into a reason. */
template <typename Read> bool guardedRead(Read read, std::string& detail)
{
    try
    {
        read();
        return true;
    }
    catch (const BoundedReadError& e)
    {
        detail = e.what();
    }
    catch (const std::bad_alloc&)
    {
        detail = "the file asks for more memory than is available";
    }
    catch (const std::exception& e)
    {
        detail = e.what();
    }
    catch (...)
    {
        detail = "unknown error";
    }
    return false;
}

/** Reads the binary stream of the first size bytes of an open file into result.node; false, with
    the node cleared and a reason (`nothing` when the reader gave none), on any failure. */
bool readStreamInto(ModelFileReader::Result& result, int fd, std::size_t size, osgDB::Options* options,
                    const char* nothing)
{
    const bool read = guardedRead(
        [&] {
            BoundedStreamSerializers::install();
            result.node = readStreamFile(fd, size, options);
        },
        result.detail);
    if (read && result.node.valid()) return true;
    result.node = nullptr;
    if (result.detail.empty()) result.detail = nothing;
    return false;
}

std::string defaultProbeExecutable()
{
    std::vector<char> buffer(4096);
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) return std::string();
    std::string self(buffer.data(), static_cast<std::size_t>(length));
    const std::string::size_type slash = self.rfind('/');
    return (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + "/peram-probe";
}

/** Closes a descriptor when it goes. */
struct ClosedOnExit
{
    int fd;
    ~ClosedOnExit()
    {
        if (fd >= 0) ::close(fd);
    }
};

/** An anonymous in-memory file, closed when it goes. */
class AnonymousFile
{
public:
    explicit AnonymousFile(const char* name) : _fd(::memfd_create(name, MFD_CLOEXEC)) {}
    /** Takes over an open one. */
    static AnonymousFile adopt(int fd)
    {
        AnonymousFile file(nullptr, fd);
        return file;
    }
    AnonymousFile(AnonymousFile&& other) noexcept : _fd(other.release()) {}
    ~AnonymousFile()
    {
        if (_fd >= 0) ::close(_fd);
    }
    AnonymousFile(const AnonymousFile&) = delete;
    AnonymousFile& operator=(const AnonymousFile&) = delete;
    int fd() const { return _fd; }
    /** The descriptor, no longer closed here. */
    int release()
    {
        const int fd = _fd;
        _fd = -1;
        return fd;
    }

private:
    AnonymousFile(std::nullptr_t, int fd) : _fd(fd) {}
    int _fd;
};

/** The probe's environment: the program's, with the C library's allocator asked to give large
    blocks huge pages. Reading a large model is mostly first touches of fresh memory, and in pages of
    2 MB these cost a fraction of what they cost in pages of 4 kB. */
std::vector<std::string> probeEnvironment()
{
    const std::string key = "GLIBC_TUNABLES=", tunable = "glibc.malloc.hugetlb=1";
    std::vector<std::string> variables;
    bool tuned = false;
    for (char** variable = environ; variable && *variable; ++variable)
    {
        std::string entry(*variable);
        if (entry.compare(0, key.size(), key) == 0)
        {
            if (entry.find("glibc.malloc.hugetlb=") == std::string::npos)
                entry += (entry.size() > key.size() ? ":" : "") + tunable;
            tuned = true;
        }
        variables.push_back(entry);
    }
    if (!tuned) variables.push_back(key + tunable);
    return variables;
}

/** A probe started ahead of its job: it has loaded its libraries, set its limits and entered its
    system-call filter, and waits for the job on its standard input, our end of which is `job`. It
    writes its answer into `output`, an anonymous file. Starting a probe (the dynamic loader, the
    library's set-up) costs about as much as reading a small model, so one is kept waiting for the
    next read: the images a stream names are read one after another, pages one after another. */
struct WaitingProbe
{
    pid_t pid = -1;
    int job = -1;
    int output = -1;
    int notes = -1;                     ///< the names of the files it could not find, one a line
    int reason = -1;                    ///< why a read failed, in words, when the probe says
    std::vector<std::string> arguments; ///< the program and its limits, as it was started
};

void discardProbe(WaitingProbe& probe)
{
    if (probe.job >= 0) ::close(probe.job);
    if (probe.output >= 0) ::close(probe.output);
    if (probe.notes >= 0) ::close(probe.notes);
    if (probe.reason >= 0) ::close(probe.reason);
    if (probe.pid > 0)
    {
        ::kill(probe.pid, SIGKILL);
        while (::waitpid(probe.pid, nullptr, 0) < 0 && errno == EINTR) {}
    }
    probe = WaitingProbe();
}

bool startProbe(const std::vector<std::string>& arguments, WaitingProbe& probe)
{
    probe = WaitingProbe();
    probe.arguments = arguments;
    int ends[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
    probe.job = ends[0];
    ClosedOnExit theirs{ends[1]};
    AnonymousFile output("peram-scene");
    AnonymousFile notes("peram-notes");
    AnonymousFile reason("peram-reason");
    if (output.fd() < 0 || notes.fd() < 0 || reason.fd() < 0)
    {
        discardProbe(probe);
        return false;
    }

    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(const_cast<char*>("--notes"));
    argv.push_back(const_cast<char*>(kProbeNotesDescriptor));
    argv.push_back(const_cast<char*>("--reason"));
    argv.push_back(const_cast<char*>(kProbeReasonDescriptor));
    argv.push_back(const_cast<char*>("--job"));
    argv.push_back(nullptr);
    const std::vector<std::string> environment = probeEnvironment();
    std::vector<char*> envp;
    for (const std::string& variable : environment) envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 0);
    posix_spawn_file_actions_adddup2(&actions, output.fd(), 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, notes.fd(), 3);
    posix_spawn_file_actions_adddup2(&actions, reason.fd(), 4);
    const int spawned = ::posix_spawn(&probe.pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
    {
        probe.pid = -1;
        discardProbe(probe);
        return false;
    }
    probe.output = output.release();
    probe.notes = notes.release();
    probe.reason = reason.release();
    return true;
}

std::mutex& waitingMutex()
{
    static std::mutex* mutex = new std::mutex; // kept to the end of the process
    return *mutex;
}

WaitingProbe& waitingProbe()
{
    static WaitingProbe* probe = new WaitingProbe; // kept to the end of the process
    return *probe;
}

/** Names the files the probe could not find (its notes: one name a line). */
void reportMissingFiles(int notes)
{
    struct stat written;
    if (::fstat(notes, &written) != 0 || written.st_size <= 0) return;
    // Only names of files a model refers to are written there; more than this is no list to show.
    std::string names(static_cast<std::size_t>(std::min<off_t>(written.st_size, 1 << 20)), '\0');
    if (!ReadableFile::readAt(notes, 0, &names[0], names.size())) return;
    std::string::size_type begin = 0, end;
    while ((end = names.find('\n', begin)) != std::string::npos)
    {
        MissingFiles::report(names.substr(begin, end - begin));
        begin = end + 1;
    }
}

/** What the probe wrote of why the read failed: its first line, "" when it wrote none. */
std::string probeReason(int reason)
{
    struct stat written;
    if (::fstat(reason, &written) != 0 || written.st_size <= 0) return std::string();
    std::string text(static_cast<std::size_t>(std::min<off_t>(written.st_size, kMaxReasonBytes)), '\0');
    if (!ReadableFile::readAt(reason, 0, &text[0], text.size())) return std::string();
    return text.substr(0, text.find_first_of(std::string("\n\0", 2)));
}

/** A probe for a job: the one waiting when it was started with these arguments, or a new one. */
bool takeProbe(const std::vector<std::string>& arguments, WaitingProbe& probe)
{
    {
        std::lock_guard<std::mutex> lock(waitingMutex());
        WaitingProbe& waiting = waitingProbe();
        if (waiting.pid > 0 && waiting.arguments != arguments) discardProbe(waiting);
        probe = waiting;
        waiting = WaitingProbe();
    }
    return probe.pid > 0 || startProbe(arguments, probe);
}

/** Starts a probe to wait for the next job, unless one waits already. */
void keepProbeWaiting(const std::vector<std::string>& arguments)
{
    std::lock_guard<std::mutex> lock(waitingMutex());
    WaitingProbe& waiting = waitingProbe();
    if (waiting.pid > 0) return;
    if (!startProbe(arguments, waiting)) waiting = WaitingProbe();
}

/** Hands the job to a probe and closes our end, so that the probe reads to its end; false when the
    probe was gone before it took a byte (a waiting probe can be killed from outside). A probe that
    ends while it takes the job (the bytes of an image too large for its memory) has taken it: its
    status tells why. */
bool sendJob(WaitingProbe& probe, const std::string& job, const std::string* bytes)
{
    std::size_t taken = 0;
    bool broken = false;
    for (const std::string* part : {&job, bytes})
        for (std::size_t sent = 0; part && !broken && sent < part->size();)
        {
            const ssize_t n = ::send(probe.job, part->data() + sent, part->size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0)
                broken = true;
            else
            {
                sent += static_cast<std::size_t>(n);
                taken += static_cast<std::size_t>(n);
            }
        }
    if (broken && taken == 0) return false;
    ::close(probe.job);
    probe.job = -1;
    return true;
}

/** Reads the file in the probe, under its memory and time limits. The probe writes its scene stream
    (at most maxStreamBytes) into an anonymous file, so that the stream is read from there as a file
    is, in windows, and never held twice; answer is then that file's descriptor (close it) and
    answerSize its length. With imageBytes, path is the image format's extension and the image file's
    bytes are handed to the probe with its job; `image` false then means that the bytes are an ASCII
    scene stream (path "osgt"). fileBytes is the size of the file at path (the bytes' own size counts
    for imageBytes); the probe's time and memory for the read are scaled with it. */
bool runProbe(const std::string& path, unsigned long long fileBytes, bool image, int& answer, std::size_t& answerSize,
              std::string& detail, const std::string* imageBytes = nullptr)
{
    answer = -1;
    answerSize = 0;
    t_lastAnswerBytes = 0;
    const unsigned long long inputBytes = imageBytes ? imageBytes->size() : fileBytes;
    // No reader makes a scene the program takes of a larger file: the binary formats make a stream
    // about as long as the file, which is then longer than any stream taken, and the text formats are
    // read at a few tens of megabytes a second at most, which reaches the time ceiling first. So such
    // a file (a sparse file of holes is one) is refused before the probe spends anything on it.
    if (inputBytes > ModelFileReader::maxStreamBytes())
    {
        detail = "the file is larger than " + std::to_string(ModelFileReader::maxStreamBytes() >> 20) + " MB";
        return false;
    }
    const std::string executable = ModelFileReader::probeExecutable();
    if (executable.empty() || ::access(executable.c_str(), X_OK) != 0)
    {
        detail = "the file reader peram-probe is missing";
        return false;
    }
    const unsigned int seconds = ModelFileReader::probeSeconds();
    const unsigned long long memory = ModelFileReader::probeMemory();
    const unsigned long long maxBytes = ModelFileReader::maxStreamBytes();
    const std::vector<std::string> arguments = {executable,
                                                "--memory",
                                                std::to_string(memory),
                                                "--cpu",
                                                std::to_string(seconds),
                                                "--output",
                                                std::to_string(maxBytes)};

    std::string job = imageBytes ? (image ? "image-bytes" : "stream-bytes") : (image ? "image" : "model");
    job += '\0';
    job += path;
    job += '\0';
    WaitingProbe probe;
    bool sent = false;
    // A probe that died while it waited gets one successor.
    for (int attempt = 0; attempt < 2 && !sent; ++attempt)
    {
        if (!takeProbe(arguments, probe))
        {
            detail = "the file reader cannot be started";
            return false;
        }
        sent = sendJob(probe, job, imageBytes);
        if (!sent) discardProbe(probe);
    }
    if (!sent)
    {
        detail = "the file reader cannot be started";
        return false;
    }
    const pid_t pid = probe.pid;
    AnonymousFile output = AnonymousFile::adopt(probe.output);
    AnonymousFile notes = AnonymousFile::adopt(probe.notes);
    AnonymousFile reason = AnonymousFile::adopt(probe.reason);
    keepProbeWaiting(arguments);

    // The probe scales its own limits with what it reads; this one, the ceiling, also stops a probe
    // that waits.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // The first read of a run loads the stream wrappers of every allowed domain, which takes about as
    // long as the probe's start: it is done while the probe reads, since the answer needs them.
    BoundedStreamSerializers::install();
    // The probe's end wakes the wait on its descriptor at once; without one the wait polls.
    const int exited = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    ClosedOnExit closeExited{exited};
    bool timedOut = false;
    int status = 0;
    for (auto pause = std::chrono::microseconds(200);;)
    {
        if (timedOut) ::kill(pid, SIGKILL);
        const pid_t done = ::waitpid(pid, &status, timedOut ? 0 : WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR)
        {
            detail = "the file reader was lost";
            return false;
        }
        if (done == 0)
        {
            const auto now = std::chrono::steady_clock::now();
            if (now >= deadline)
                timedOut = true;
            else if (exited >= 0)
            {
                struct pollfd end = {exited, POLLIN, 0};
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
                ::poll(&end, 1, static_cast<int>(std::min<long long>(left, INT_MAX)));
            }
            else
            {
                std::this_thread::sleep_for(pause);
                pause = std::min(pause * 2, std::chrono::microseconds(5000));
            }
        }
    }

    reportMissingFiles(notes.fd());
    struct stat answered;
    t_lastAnswerBytes = ::fstat(output.fd(), &answered) == 0 ? static_cast<unsigned long long>(answered.st_size) : 0;
    const std::string timeReason = "the file took more than " +
                                   std::to_string(timedOut ? seconds : ModelFileReader::probeSecondsFor(inputBytes)) +
                                   " s to read";
    const std::string memoryReason =
        "the file needs more than " + std::to_string(ModelFileReader::probeMemoryFor(inputBytes) >> 20) + " MB";
    const std::string outputReason = "the file gives a larger scene than its content can make";
    if (timedOut)
        detail = timeReason;
    else if (WIFEXITED(status))
    {
        switch (WEXITSTATUS(status))
        {
        case 0:
        {
            struct stat written;
            if (::fstat(output.fd(), &written) != 0 || written.st_size < 20)
            {
                detail = "the file reader gave no scene";
                return false;
            }
            if (static_cast<unsigned long long>(written.st_size) > maxBytes)
            {
                detail = outputReason;
                return false;
            }
            answerSize = static_cast<std::size_t>(written.st_size);
            answer = output.release();
            return true;
        }
        case 10:
            detail = image ? "no image could be read from the file" : "no model could be read from the file";
            break;
        case 11: detail = memoryReason; break;
        case 13: detail = "the file asks for a class or a library that is not read"; break;
        case 14: detail = "the file reader could not shut itself off from the system"; break;
        case 15: detail = "the file is not a regular file of a format that is read"; break;
        case 16: detail = "the text of the file ends before its scene does"; break;
        case 17: detail = ImpossibleImageError().what(); break;
        case 19: detail = "the text of the file does not match the classes it names"; break;
        case 20: detail = "the text of the file goes on after its scene"; break;
        // The stream reader's own words for what it refused, as this process's reader says them.
        case 12: detail = probeReason(reason.fd()); break;
        case 18:
            detail = probeReason(reason.fd());
            if (detail.empty()) detail = "a shape in the file would build more than the size of the file allows";
            break;
        case 21:
            detail = probeReason(reason.fd());
            if (detail.empty()) detail = "the file stores a setting with a value it cannot take";
            break;
        case 22: detail = "the file reader could not set the limits of its read"; break;
        // An end the probe does not give (a plug-in that exits, a sanitizer's abort) has no words of
        // its own; the user is never shown the number.
        default: detail.clear(); break;
        }
        if (detail.empty()) detail = "the file reader stopped on the file without reading it";
    }
    else if (WIFSIGNALED(status))
    {
        const int signal = WTERMSIG(status);
        detail = signal == SIGXCPU   ? timeReason
                 : signal == SIGXFSZ ? outputReason
                                     : "the file reader crashed on the file (signal " + std::to_string(signal) + ")";
    }
    else
        detail = "reading the file failed";
    return false;
}

/** The whole answer of the probe, for the small streams of images. */
bool readAnswer(int fd, std::size_t size, std::string& data, std::string& detail)
{
    data.assign(size, '\0');
    if (size > 0 && !ReadableFile::readAt(fd, 0, &data[0], size))
    {
        detail = "the file reader's answer cannot be read";
        return false;
    }
    return true;
}

/** Gives every page and deferred proxy the options of the file it came from, so that the pager's
    later read of it knows the files being read. */
class ReadingOptionsVisitor : public osg::NodeVisitor
{
public:
    explicit ReadingOptionsVisitor(osgDB::Options* options)
        : osg::NodeVisitor(osg::NodeVisitor::TRAVERSE_ALL_CHILDREN), _options(options)
    {
        setNodeMaskOverride(~0u);
    }
    void apply(osg::PagedLOD& node) override
    {
        node.setDatabaseOptions(_options.get());
        // A file stores the folder of tiles beside or below it relative to its own.
        const std::string& tiles = node.getDatabasePath();
        if (!tiles.empty() && !osgDB::isAbsolutePath(tiles) && !_options->getDatabasePathList().empty())
            node.setDatabasePath(osgDB::concatPaths(_options->getDatabasePathList().front(), tiles));
        traverse(node);
    }
    void apply(osg::ProxyNode& node) override
    {
        node.setDatabaseOptions(_options.get());
        traverse(node);
    }

private:
    osg::ref_ptr<osgDB::Options> _options;
};

std::string realPath(const std::string& path)
{
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return path;
    std::string result(resolved);
    std::free(resolved);
    return result;
}

/** A node read from a file: its pages and deferred proxies carry the options of that file. */
ModelFileReader::Result& finishedRead(ModelFileReader::Result& result, osgDB::Options* options)
{
    ReadingOptionsVisitor pages(options);
    result.node->accept(pages);
    result.status = ModelFileReader::READ_OK;
    return result;
}

/** Options for the stream of one file: its references are looked up beside it first. */
osg::ref_ptr<osgDB::Options> streamOptions(const std::vector<std::string>& reading, const std::string& path)
{
    osg::ref_ptr<osgDB::Options> options = ModelFileReader::readingOptions(reading);
    options->getDatabasePathList().clear();
    options->getDatabasePathList().push_back(osgDB::getFilePath(path));
    return options;
}
}

ModelFileReader::Result ModelFileReader::read(const std::string& path)
{
    return read(path, std::vector<std::string>());
}

ModelFileReader::Result ModelFileReader::read(const std::string& path, const std::vector<std::string>& reading)
{
    // The references of what is read here are read through the door, the images it embeds by the probe.
    LoadingDoor::install();
    EmbeddedImageReader::install();
    Result result;
    unsigned long long size = 0;
    std::string reason;
    if (!ReadableFile::check(path, ReadableFile::MODEL, size, reason))
    {
        // Only the program's own format is opened here; any other is handed on by name, and the file
        // that is not there is one that gave no model.
        const int fd = ReadableFile::openRegular(path, size, result.detail);
        if (fd >= 0) ::close(fd);
        result.status = fd < 0 && getLowerCaseExtension(path) == "peram" ? OPEN_FAILED : READ_FAILED;
        result.detail = reason;
        return result;
    }
    const std::string real = realPath(path);
    if (std::find(reading.begin(), reading.end(), real) != reading.end())
    {
        result.detail = "the file refers back to itself through its references";
        return result;
    }
    if (reading.size() >= kMaxReferenceDepth)
    {
        result.detail = "references are nested more than " + std::to_string(kMaxReferenceDepth) + " deep";
        return result;
    }
    std::vector<std::string> chain(reading);
    chain.push_back(real);

    // A ".peram" file is read where it lies, any other from the stream the probe made of it. An ".osgb"
    // file is the library's binary stream, the very format of ".peram": it is read where it lies too,
    // and handed to the probe only when the bounded reader does not take it (a stream of a kind or a
    // compressor it does not read, or damage), so that every such file the library reads still loads
    // and the one that does not gives the reason it gave before.
    osg::ref_ptr<osgDB::Options> options = streamOptions(chain, real);
    const std::string extension = getLowerCaseExtension(path);
    if (extension == "peram" || extension == "osgb")
    {
        unsigned long long fileSize = 0;
        const int fd = ReadableFile::openRegular(real, fileSize, result.detail);
        if (fd < 0) return result;
        ClosedOnExit closed{fd};
        const bool fits = fileSize <= maxStreamBytes();
        if (fits && readStreamInto(result, fd, static_cast<std::size_t>(fileSize), options.get(),
                                   "no model could be read from the file"))
            return finishedRead(result, options.get());
        if (extension == "peram")
        {
            if (!fits) result.detail = "the file is larger than " + std::to_string(maxStreamBytes() >> 20) + " MB";
            return result;
        }
        result.detail.clear();
    }

    int fd = -1;
    std::size_t streamSize = 0;
    if (!runProbe(real, size, false, fd, streamSize, result.detail)) return result;
    ClosedOnExit closed{fd};
    if (!readStreamInto(result, fd, streamSize, options.get(), "no model could be read from the file")) return result;
    return finishedRead(result, options.get());
}

ModelFileReader::Result ModelFileReader::readPeram(const std::string& path) { return read(path); }

ModelFileReader::Result ModelFileReader::readPeramBytes(std::string data)
{
    LoadingDoor::install();
    EmbeddedImageReader::install();
    Result result;
    if (data.size() > maxStreamBytes())
    {
        result.detail = "the file is larger than " + std::to_string(maxStreamBytes() >> 20) + " MB";
        return result;
    }
    osg::ref_ptr<osgDB::Options> options = readingOptions(std::vector<std::string>());
    const bool read = guardedRead(
        [&] {
            BoundedStreamSerializers::install();
            result.node = readStream(std::move(data), options.get());
        },
        result.detail);
    if (read && result.node.valid())
    {
        ReadingOptionsVisitor pages(options.get());
        result.node->accept(pages);
        result.status = READ_OK;
    }
    else
        result.node = nullptr;
    return result;
}

ModelFileReader::Result ModelFileReader::readWithPlugins(const std::string& path) { return read(path); }

ModelFileReader::Result ModelFileReader::readAsciiStreamFile(const std::string& path)
{
    LoadingDoor::install();
    EmbeddedImageReader::install();
    Result result;
    unsigned long long size = 0;
    const int check = ReadableFile::openRegular(path, size, result.detail);
    if (check < 0)
    {
        result.status = OPEN_FAILED;
        return result;
    }
    ::close(check);
    std::string bytes;
    if (!ReadableFile::readAll(path, maxStreamBytes(), bytes, result.detail)) return result;
    // The library's ASCII reader is not safe on damaged text: it runs in the probe, which hands
    // back the binary stream that the bounded reader and the scene check take as for any model.
    int fd = -1;
    std::size_t streamSize = 0;
    if (!runProbe("osgt", 0, false, fd, streamSize, result.detail, &bytes)) return result;
    ClosedOnExit closed{fd};
    osg::ref_ptr<osgDB::Options> options = readingOptions(std::vector<std::string>{realPath(path)});
    if (!readStreamInto(result, fd, streamSize, options.get(), "nothing could be read from the file")) return result;
    result.status = READ_OK;
    return result;
}

namespace
{
/** The image of the texture on the scene the probe gives for an image job. */
ModelFileReader::ImageResult imageFromProbe(std::string data)
{
    ModelFileReader::ImageResult result;
    osg::ref_ptr<osg::Node> node;
    // No options: an image may be read in the middle of another stream, whose schema must stay.
    if (!guardedRead(
            [&] {
                BoundedStreamSerializers::install();
                node = readStream(std::move(data), nullptr);
            },
            result.detail))
        return result;
    const osg::StateSet* state = node->getStateSet();
    const osg::Texture* texture =
        state ? dynamic_cast<const osg::Texture*>(state->getTextureAttribute(0, osg::StateAttribute::TEXTURE))
              : nullptr;
    if (texture && texture->getNumImages() == 1 && texture->getImage(0) && texture->getImage(0)->data())
        result.image = const_cast<osg::Image*>(texture->getImage(0));
    else
        result.detail = "no image could be read from the file";
    return result;
}
}

ModelFileReader::ImageResult ModelFileReader::readImage(const std::string& path)
{
    ImageResult result;
    unsigned long long size = 0;
    if (!ReadableFile::check(path, ReadableFile::IMAGE, size, result.detail)) return result;
    std::string data;
    int fd = -1;
    std::size_t answerSize = 0;
    if (!runProbe(realPath(path), size, true, fd, answerSize, result.detail)) return result;
    ClosedOnExit closed{fd};
    if (!readAnswer(fd, answerSize, data, result.detail)) return result;
    result = imageFromProbe(std::move(data));
    if (result.image.valid()) result.image->setFileName(path);
    return result;
}

ModelFileReader::ImageResult ModelFileReader::readImageBytes(const std::string& bytes, const std::string& extension)
{
    ImageResult result;
    if (!ReadableFile::admitsExtension(osgDB::convertToLowerCase(extension), ReadableFile::IMAGE))
    {
        result.detail = "the image is of a format that is not read";
        return result;
    }
    std::string data;
    int fd = -1;
    std::size_t size = 0;
    if (!runProbe(extension, 0, true, fd, size, result.detail, &bytes)) return result;
    ClosedOnExit closed{fd};
    if (!readAnswer(fd, size, data, result.detail)) return result;
    return imageFromProbe(std::move(data));
}

bool ModelFileReader::canOpen(const std::string& path)
{
    unsigned long long size = 0;
    std::string reason;
    const int fd = ReadableFile::openRegular(path, size, reason);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

osg::ref_ptr<osgDB::Options> ModelFileReader::readingOptions(const std::vector<std::string>& reading,
                                                             const osgDB::Options* base)
{
    osg::ref_ptr<osgDB::Options> options = base ? base->cloneOptions() : new osgDB::Options;
    std::string joined;
    for (const std::string& path : reading) joined += path + '\n';
    options->setPluginStringData(kReadingKey, joined);
    return options;
}

std::vector<std::string> ModelFileReader::readingOf(const osgDB::Options* options)
{
    std::vector<std::string> reading;
    if (!options) return reading;
    const std::string joined = options->getPluginStringData(kReadingKey);
    std::string::size_type begin = 0, end;
    while ((end = joined.find('\n', begin)) != std::string::npos)
    {
        reading.push_back(joined.substr(begin, end - begin));
        begin = end + 1;
    }
    return reading;
}

std::string ModelFileReader::probeExecutable()
{
    return s_probeExecutable.empty() ? defaultProbeExecutable() : s_probeExecutable;
}

void ModelFileReader::setProbeExecutable(const std::string& path) { s_probeExecutable = path; }

unsigned int ModelFileReader::probeSeconds()
{
    // Within the session's own hard limit, which the probe inherits: the read must end by our limit.
    const unsigned long long asked = s_probeSeconds ? s_probeSeconds : kDefaultProbeSeconds;
    return static_cast<unsigned int>(ProcessLimits::cpuCeiling(asked));
}

void ModelFileReader::setProbeSeconds(unsigned int seconds) { s_probeSeconds = seconds; }

unsigned long long ModelFileReader::probeMemory()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGE_SIZE);
    const unsigned long long half = pages <= 0 || pageSize <= 0 ? 2ull << 30
                                                                : static_cast<unsigned long long>(pages) *
                                                                      static_cast<unsigned long long>(pageSize) / 2;
    // Within the session's own hard limit of address space, which the probe inherits.
    return std::min(half, ProcessLimits::hard(RLIMIT_AS));
}

unsigned int ModelFileReader::probeSecondsFor(unsigned long long inputBytes)
{
    const unsigned int ceiling = probeSeconds();
    const double mib = static_cast<double>(inputBytes) / static_cast<double>(1u << 20);
    const double seconds = kProbeFloorSeconds + kProbeSecondsPerSquareMiB * mib * mib;
    return seconds >= ceiling ? ceiling : static_cast<unsigned int>(std::lround(seconds));
}

unsigned long long ModelFileReader::probeMemoryFor(unsigned long long inputBytes)
{
    const unsigned long long ceiling = probeMemory();
    if (ceiling <= kProbeFloorMemory || inputBytes >= (ceiling - kProbeFloorMemory) / kProbeMemoryPerInputByte)
        return ceiling;
    return kProbeFloorMemory + inputBytes * kProbeMemoryPerInputByte;
}

unsigned long long ModelFileReader::maxAnswerBytes(unsigned long long inputBytes, unsigned long long pixelBytes)
{
    // Saturating: no figure read from a file can wrap the bound round to a small one.
    const unsigned long long most = ~0ull;
    if (inputBytes > (most - kAnswerFloorBytes) / kAnswerBytesPerInputByte) return most;
    const unsigned long long bound = inputBytes * kAnswerBytesPerInputByte + kAnswerFloorBytes;
    return pixelBytes > most - bound ? most : bound + pixelBytes;
}

unsigned long long ModelFileReader::lastProbeAnswerBytes() { return t_lastAnswerBytes; }

unsigned long long ModelFileReader::maxStreamBytes()
{
    // No scene the probe may hold is larger than its memory; the stream of it is not either.
    return std::min(probeMemory(), 4ull << 30);
}
