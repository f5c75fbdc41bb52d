// Load time of models through the program's loading door against the library's own readers on the same
// files, side by side in one run (median of five), on generated terrains of 1, 4 and 8 million triangles
// (peram-dense-mesh) and on the public models (PERAM_PUBLIC_DATA, by default ../shared/data/public):
//   Peram/Program/N          the ".peram" file through our bounded reader (as the program opens it)
//   Peram/Library/N          the same bytes as ".osgb" through osgDB::readNodeFile
//   Peram/LibraryStream/N    the same bytes through the "osgb" reader-writer on a binary file stream
//   Peram/ProgramPrepared/N  our read plus the preparation every model gets before its first frame
//                            (ModelPreparationVisitor: buffer objects and KdTrees)
//   Osgb|Ive/Program/N       a foreign format through the program: the probe's read, then the read here
//   Osgb|Ive/Library/N       the same file through osgDB::readNodeFile
//   Public/<file>/Program, Public/<file>/Library   the same pair on each public model
//
// Peak memory, each load in a process of its own:
//   bench_ModelLoadBench --peak program|library|prepared|probe FILE
// prints the process's peak resident memory (VmHWM) in MB after one load and the load's time in ms, in
// a process that has read nothing before, as when the program opens its first model ("probe": only the
// peak of peram-probe reading the file, as the program runs it); bench/load_memory.sh tabulates them.

#include "loading/ModelFileReader.h"
#include "scene/ModelPreparationVisitor.h"

#include <benchmark/benchmark.h>
#include <osgDB/ReadFile>
#include <osgDB/ReaderWriter>
#include <osgDB/Registry>

#include <cctype>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
std::string selfFolder()
{
    std::vector<char> buffer(4096);
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    std::string self = length > 0 ? std::string(buffer.data(), static_cast<std::size_t>(length)) : std::string("./x");
    return self.substr(0, self.rfind('/'));
}

/** The build's programs (peram-probe, peram-dense-mesh, peram-corpus) are in bin/ beside bench/. */
std::string tool(const std::string& name) { return selfFolder() + "/../bin/" + name; }

bool exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

/** Runs a program with an argument vector, its output discarded; whether it exited 0. Its resource use
    (the peak memory of the probe) goes to usage when given. */
bool run(const std::vector<std::string>& arguments, struct rusage* usage = nullptr)
{
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0)
    {
        std::freopen("/dev/null", "w", stdout);
        std::vector<char*> argv;
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage ignored;
    while (::wait4(pid, &status, 0, usage ? usage : &ignored) < 0 && errno == EINTR) {}
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool copyFile(const std::string& from, const std::string& to)
{
    std::ifstream in(from.c_str(), std::ios::binary);
    std::ofstream out(to.c_str(), std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
    return static_cast<bool>(out);
}

/** The generated terrains, made once per run into a temporary folder: dense-N.peram and the same bytes
    as dense-N.osgb, and dense-N.ive written by the library's writer. */
class DenseFiles
{
public:
    static DenseFiles& instance()
    {
        static DenseFiles* files = new DenseFiles; // kept to the end of the run
        return *files;
    }

    std::string path(int millions, const std::string& format)
    {
        const std::string file = _folder + "/dense-" + std::to_string(millions) + "." + format;
        if (exists(file)) return file;
        const std::string osgb = _folder + "/dense-" + std::to_string(millions) + ".osgb";
        if (!exists(osgb) && !run({tool("peram-dense-mesh"), osgb, std::to_string(millions * 1000000)})) return "";
        if (format == "osgb") return osgb;
        if (format == "peram") return copyFile(osgb, file) ? file : "";
        return run({tool("peram-corpus"), "convert", osgb, file}) ? file : "";
    }

    ~DenseFiles() = delete;

private:
    DenseFiles()
    {
        char pattern[] = "/tmp/peram-modelload-XXXXXX";
        const char* folder = ::mkdtemp(pattern);
        _folder = folder ? folder : "/tmp";
        std::atexit([] {
            const std::string folder = instance()._folder;
            for (int millions : {1, 4, 8})
                for (const char* format : {"peram", "osgb", "ive"})
                    std::remove((folder + "/dense-" + std::to_string(millions) + "." + format).c_str());
            ::rmdir(folder.c_str());
        });
    }
    std::string _folder;
};

void reportSize(benchmark::State& state, const std::string& path)
{
    std::ifstream in(path.c_str(), std::ios::binary | std::ios::ate);
    state.counters["MB"] = double(in.tellg()) / (1024.0 * 1024.0);
}

enum Road
{
    PROGRAM,          ///< ModelFileReader::read: the ".peram" reader, or the probe and the plug-ins
    PROGRAM_PREPARED, ///< the same, then ModelPreparationVisitor
    LIBRARY,          ///< osgDB::readNodeFile (a ".peram" file read as the ".osgb" copy of its bytes)
    LIBRARY_STREAM    ///< the "osgb" reader-writer on a binary file stream
};

osg::ref_ptr<osg::Node> load(Road road, const std::string& path, std::string& error)
{
    if (road == PROGRAM || road == PROGRAM_PREPARED)
    {
        ModelFileReader::Result result = ModelFileReader::read(path);
        if (result.status != ModelFileReader::READ_OK) error = result.detail;
        if (road == PROGRAM_PREPARED && result.node.valid())
        {
            ModelPreparationVisitor prepare;
            result.node->accept(prepare);
        }
        return result.node;
    }
    if (road == LIBRARY_STREAM)
    {
        osgDB::ReaderWriter* rw = osgDB::Registry::instance()->getReaderWriterForExtension("osgb");
        std::ifstream in(path.c_str(), std::ios::binary);
        osgDB::ReaderWriter::ReadResult rr = rw->readNode(in);
        if (!rr.validNode()) error = "the library read no node";
        return rr.getNode();
    }
    // The library as it stands: without the door that the program's first read installs.
    osgDB::Registry* registry = osgDB::Registry::instance();
    osg::ref_ptr<osgDB::ReadFileCallback> door = registry->getReadFileCallback();
    registry->setReadFileCallback(nullptr);
    osg::ref_ptr<osg::Node> node = osgDB::readRefNodeFile(path);
    registry->setReadFileCallback(door.get());
    if (!node.valid()) error = "the library read no node";
    return node;
}

void measure(benchmark::State& state, Road road, const std::string& path)
{
    if (path.empty())
    {
        state.SkipWithError("the model could not be made");
        return;
    }
    for (auto _ : state)
    {
        std::string error;
        osg::ref_ptr<osg::Node> node = load(road, path, error);
        if (!node.valid()) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(node.get());
        state.PauseTiming(); // the scene's destruction is no part of a load
        node = nullptr;
        state.ResumeTiming();
    }
    reportSize(state, path);
}

std::string sameBytesAsOsgb(const std::string& peram)
{
    const std::string osgb = peram.substr(0, peram.size() - 6) + ".osgb";
    return osgb;
}

void registerAll()
{
    auto add = [](const std::string& name, Road road, std::function<std::string()> file) {
        benchmark::RegisterBenchmark(name.c_str(),
                                     [road, file](benchmark::State& state) { measure(state, road, file()); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true)
            ->UseRealTime();
    };
    for (int millions : {1, 4, 8})
    {
        const std::string n = std::to_string(millions) + "M";
        add("Peram/Program/" + n, PROGRAM, [millions] { return DenseFiles::instance().path(millions, "peram"); });
        add("Peram/Library/" + n, LIBRARY, [millions] { return DenseFiles::instance().path(millions, "osgb"); });
        add("Peram/LibraryStream/" + n, LIBRARY_STREAM,
            [millions] { return DenseFiles::instance().path(millions, "peram"); });
        add("Peram/ProgramPrepared/" + n, PROGRAM_PREPARED,
            [millions] { return DenseFiles::instance().path(millions, "peram"); });
        for (const char* format : {"osgb", "ive"})
        {
            std::string label = format;
            label[0] = static_cast<char>(std::toupper(label[0]));
            const std::string ext = format;
            add(label + "/Program/" + n, PROGRAM,
                [millions, ext] { return DenseFiles::instance().path(millions, ext); });
            add(label + "/Library/" + n, LIBRARY,
                [millions, ext] { return DenseFiles::instance().path(millions, ext); });
        }
    }
    const char* data = std::getenv("PERAM_PUBLIC_DATA");
    const std::string models = data && *data ? data : selfFolder() + "/../../../shared/data/public";
    for (const char* file :
         {"collada/duck.dae", "derived/cow.ive", "osgearth/tree.ive", "derived/tank_switches.flt", "osgearth/tank.FLT",
          "derived/tank_switches.osgt", "osg-data/lz.osg", "oblique-tile/test.osgb", "scans/stanford-bunny.osgb"})
    {
        const std::string path = models + "/" + file;
        if (!exists(path)) continue;
        add(std::string("Public/") + file + "/Program", PROGRAM, [path] { return path; });
        add(std::string("Public/") + file + "/Library", LIBRARY, [path] { return path; });
    }
}

long peakKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "VmHWM:") == 0) return std::atol(line.c_str() + 6);
    return -1;
}

int peak(const std::string& mode, const std::string& path)
{
    if (mode == "probe")
    {
        struct rusage usage;
        std::memset(&usage, 0, sizeof usage);
        const bool read = run({ModelFileReader::probeExecutable(), "--", path}, &usage);
        std::printf("%.1f\n", usage.ru_maxrss / 1024.0);
        return read ? 0 : 1;
    }
    const std::map<std::string, Road> roads = {
        {"program", PROGRAM}, {"prepared", PROGRAM_PREPARED}, {"library", LIBRARY}};
    const auto road = roads.find(mode);
    if (road == roads.end()) return 2;
    std::string error;
    std::string file = path;
    bool copied = false;
    if (road->second == LIBRARY && file.size() > 6 && file.compare(file.size() - 6, 6, ".peram") == 0)
    {
        // The library chooses its reader by the extension: the same bytes under the name it knows.
        file = sameBytesAsOsgb(path);
        if (!exists(file))
        {
            if (!copyFile(path, file)) return 1;
            copied = true;
        }
    }
    const auto begin = std::chrono::steady_clock::now();
    osg::ref_ptr<osg::Node> node = load(road->second, file, error);
    const double milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    std::printf("%.1f %.0f\n", peakKilobytes() / 1024.0, milliseconds);
    if (copied) std::remove(file.c_str());
    return node.valid() ? 0 : 1;
}
}

int main(int argc, char** argv)
{
    ModelFileReader::setProbeExecutable(tool("peram-probe"));
    if (argc == 4 && std::string(argv[1]) == "--peak") return peak(argv[2], argv[3]);
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
