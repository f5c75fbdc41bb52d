#include "loading/ModelFileReader.h"

#include "common/FileNameHelpers.h"
#include "loading/BoundedAddressSpace.h"
#include "loading/BoundedInputIterator.h"
#include "loading/BoundedReadError.h"
#include "loading/BoundedSceneValidator.h"
#include "loading/BoundedStreamSerializers.h"

#include <osg/Notify>
#include <osgDB/DataTypes>
#include <osgDB/InputStream>
#include <osgDB/ObjectWrapper>
#include <osgDB/Options>
#include <osgDB/ReadFile>
#include <osgDB/Registry>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <fstream>
#include <new>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
std::string s_probeExecutable;

unsigned int swapped(unsigned int value)
{
    return ((value & 0xffu) << 24) | ((value & 0xff00u) << 8) | ((value & 0xff0000u) >> 8) | ((value & 0xff000000u) >> 24);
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

/** Reads the binary stream held in data; throws on damage. */
osg::ref_ptr<osg::Node> readStream(std::string data)
{
    if (data.size() < 20) throw BoundedReadError("the file is too short to be a scene stream");
    const unsigned int low = uintAt(data, 0, false), high = uintAt(data, 4, false);
    int byteSwap = 0;
    if (low == OSG_HEADER_LOW && high == OSG_HEADER_HIGH)
        byteSwap = 0;
    else if (swapped(low) == OSG_HEADER_LOW && swapped(high) == OSG_HEADER_HIGH)
        byteSwap = 1;
    else
        throw BoundedReadError("the file is not a binary scene stream");
    const unsigned int attributes = uintAt(data, 16, byteSwap != 0);
    // The kind of stream is taken from the header here: the library hands it back as its enumeration
    // whatever number the file holds, and a number outside it is not a value that type may hold.
    const unsigned int kind = uintAt(data, 8, byteSwap != 0);
    if (kind != static_cast<unsigned int>(osgDB::InputStream::READ_SCENE) &&
        kind != static_cast<unsigned int>(osgDB::InputStream::READ_OBJECT))
        throw BoundedReadError("the stream holds no scene");

    // Counts the reader cannot see in advance allocate no more than this beyond what the data needs.
    BoundedAddressSpace cap(std::size_t(2) * 1024 * 1024 * 1024 + 8 * data.size());

    osg::ref_ptr<BoundedInputIterator> iterator = new BoundedInputIterator(std::move(data), 8, byteSwap);
    // With options the stream also resets any schema a previous file applied to the shared wrappers;
    // empty options read like none.
    osg::ref_ptr<osgDB::Options> options = new osgDB::Options;
    osgDB::InputStream is(options.get());
    BoundedInputIterator::Activation activation(is, *iterator);

    static_cast<void>(is.start(iterator.get()));
    if (is.getException()) throw BoundedReadError(is.getException()->getError());
    decompress(is, *iterator, (attributes & 0x2) != 0);

    osg::ref_ptr<osg::Object> object = is.readObject();
    if (is.getException()) throw BoundedReadError(is.getException()->getError() + " at " + is.getException()->getField());
    osg::ref_ptr<osg::Node> node = dynamic_cast<osg::Node*>(object.get());
    if (!node.valid()) throw BoundedReadError("the stream holds no scene");
    const std::string problem = BoundedSceneValidator::checkAndDropNonFinite(*node);
    if (!problem.empty()) throw BoundedReadError(problem);
    return node;
}

enum ProbeVerdict
{
    PROBE_PASSED,
    PROBE_FAILED,
    PROBE_UNAVAILABLE
};

std::string defaultProbeExecutable()
{
    std::vector<char> buffer(4096);
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) return std::string();
    std::string self(buffer.data(), static_cast<std::size_t>(length));
    const std::string::size_type slash = self.rfind('/');
    return (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + "/peram-probe";
}

/** Reads the file in a child process under a memory and a time limit; the child exits 0 only when it
    read a node (see src/probe/ProbeMain.cpp for its other statuses). */
ProbeVerdict runProbe(const std::string& path, std::string& detail)
{
    const std::string probe = ModelFileReader::probeExecutable();
    if (probe.empty() || ::access(probe.c_str(), X_OK) != 0) return PROBE_UNAVAILABLE;

    struct stat st;
    const unsigned long long size = ::stat(path.c_str(), &st) == 0 ? static_cast<unsigned long long>(st.st_size) : 0;
    const unsigned long long seconds = 30 + size / (10ull * 1024 * 1024);
    const unsigned long long memory = std::max(4ull << 30, (1ull << 30) + 32 * size);

    const std::string memoryArg = std::to_string(memory), cpuArg = std::to_string(seconds);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(probe.c_str()));
    argv.push_back(const_cast<char*>("--memory"));
    argv.push_back(const_cast<char*>(memoryArg.c_str()));
    argv.push_back(const_cast<char*>("--cpu"));
    argv.push_back(const_cast<char*>(cpuArg.c_str()));
    argv.push_back(const_cast<char*>("--"));
    argv.push_back(const_cast<char*>(path.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, probe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return PROBE_UNAVAILABLE;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    auto pause = std::chrono::milliseconds(1);
    int status = 0;
    bool timedOut = false;
    for (;;)
    {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) return PROBE_UNAVAILABLE; // reaped by someone else: no verdict
        if (std::chrono::steady_clock::now() >= deadline)
        {
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
            {
            }
            timedOut = true;
            break;
        }
        std::this_thread::sleep_for(pause);
        if (pause < std::chrono::milliseconds(20)) pause *= 2;
    }

    if (timedOut)
    {
        detail = "reading the file took longer than " + std::to_string(seconds) + " s";
        return PROBE_FAILED;
    }
    if (WIFEXITED(status))
    {
        switch (WEXITSTATUS(status))
        {
        case 0: return PROBE_PASSED;
        case 10: detail = "no model could be read from the file"; break;
        case 11: detail = "reading the file needs more memory than it may take"; break;
        case 13: detail = "the file asks for a class or a library that is not read"; break;
        case 14: detail = "the file reader could not shut itself off from the system"; break;
        default: detail = "the file reader failed on the file (status " + std::to_string(WEXITSTATUS(status)) + ")"; break;
        }
        return PROBE_FAILED;
    }
    if (WIFSIGNALED(status))
    {
        const int signal = WTERMSIG(status);
        detail = signal == SIGXCPU ? "reading the file took too long"
                                   : "the file reader crashed on the file (signal " + std::to_string(signal) + ")";
        return PROBE_FAILED;
    }
    detail = "reading the file failed";
    return PROBE_FAILED;
}
}

namespace
{
/** Runs a read that may throw (a damaged stream, an exhausted allocation, a plug-in's exception)
    and turns every failure into the reason for the user; true when it ran to the end. */
template <typename Read> bool guardedRead(Read read, std::string& detail)
{
    try
    {
        read();
        return true;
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
}

ModelFileReader::Result ModelFileReader::readPeram(const std::string& path)
{
    Result result;
    std::ifstream stream(path.c_str(), std::ios::in | std::ios::binary);
    if (!stream)
    {
        result.status = OPEN_FAILED;
        result.detail = "the file cannot be opened";
        return result;
    }
    std::string data;
    const bool read = guardedRead(
        [&] {
            stream.seekg(0, std::ios::end);
            const std::streamoff size = stream.tellg();
            stream.seekg(0, std::ios::beg);
            if (size > 0)
            {
                data.resize(static_cast<std::size_t>(size));
                stream.read(&data[0], size);
                if (stream.gcount() != size) throw BoundedReadError("the file cannot be read");
            }
            else if (size < 0)
                throw BoundedReadError("the file cannot be read");
            stream.close();
        },
        result.detail);
    return read ? readPeramBytes(std::move(data)) : result;
}

ModelFileReader::Result ModelFileReader::readPeramBytes(std::string data)
{
    Result result;
    const bool read = guardedRead(
        [&] {
            BoundedStreamSerializers::install();
            result.node = readStream(std::move(data));
        },
        result.detail);
    if (read) result.status = READ_OK;
    else result.node = nullptr;
    return result;
}

ModelFileReader::Result ModelFileReader::readWithPlugins(const std::string& path)
{
    Result result;
    std::string detail;
    const ProbeVerdict verdict = runProbe(path, detail);
    if (verdict == PROBE_FAILED)
    {
        result.detail = detail;
        return result;
    }
    if (verdict == PROBE_UNAVAILABLE)
        OSG_WARN << "peram-probe is not available; reading " << path << " without a test read first" << std::endl;
    guardedRead(
        [&] {
            BoundedStreamSerializers::install();
            result.node = osgDB::readRefNodeFile(path, osgDB::Registry::instance()->getOptions());
            if (!result.node.valid())
                result.detail = "no model could be read from the file";
            else
            {
                // What a plug-in read without complaint is checked like our own stream: its bounds,
                // KdTrees and first frame would otherwise read past its arrays or recurse for ever.
                const std::string problem = BoundedSceneValidator::checkAndDropNonFinite(*result.node);
                if (!problem.empty())
                {
                    result.node = nullptr;
                    result.detail = problem;
                }
            }
        },
        result.detail);
    result.status = result.node.valid() ? READ_OK : READ_FAILED;
    return result;
}

bool ModelFileReader::canOpen(const std::string& path)
{
    std::ifstream stream(path.c_str(), std::ios::in | std::ios::binary);
    return static_cast<bool>(stream);
}

ModelFileReader::Result ModelFileReader::read(const std::string& path)
{
    return getLowerCaseExtension(path) == "peram" ? readPeram(path) : readWithPlugins(path);
}

std::string ModelFileReader::probeExecutable()
{
    return s_probeExecutable.empty() ? defaultProbeExecutable() : s_probeExecutable;
}

void ModelFileReader::setProbeExecutable(const std::string& path)
{
    s_probeExecutable = path;
}
