// Load time of models through the program's loading door against the library's own readers on the same
// files (median of five), on generated terrains of 1, 4 and 8 million triangles (peram-dense-mesh) and on
// the public models (PERAM_PUBLIC_DATA, by default ../shared/data/public):
//   Peram/Program/N          the ".peram" file through our bounded reader (as the program opens it)
//   Peram/ProgramPrepared/N  our read plus the preparation every model gets before its first frame
//                            (ModelPreparationVisitor: buffer objects and KdTrees)
//   Peram/Library/N          the same bytes as ".osgb" through osgDB::readNodeFile
//   Peram/LibraryStream/N    the same bytes through the "osgb" reader-writer on a binary file stream
//   Osgb|Ive/Program|ProgramPrepared|Library/N   a foreign format: through the program (the probe's
//                            read, then the read here), the same with the preparation, and through
//                            osgDB::readNodeFile
//   Public/<file>/Program|ProgramPrepared|Library   the same three on each public model
// The program's roads run in this process. Each library road of each model runs in a child process of its
// own that never touched the loading door: once the program has read a file here, its bounded serializers
// stand in for the library's and the registry is restricted, so a library read here would be the
// program's own. Every time is the load alone (the scene's destruction is no part of it).
//
// After the runs a table gives, for each model, the medians of the read, of the read with preparation and
// of the library's read, their ratios to the library's read (read/l, prep/l), and the peak resident memory
// in MB of each of the three loads, each measured once in a process of its own that has read nothing
// before (--peak).
//
// Peak memory, each load in a process of its own:
//   bench_ModelLoadBench --peak program|library|prepared|probe FILE
// prints the process's peak resident memory (VmHWM) in MB after one load and the load's time in ms, in
// a process that has read nothing before, as when the program opens its first model ("probe": only the
// peak of peram-probe reading the file, as the program runs it), and for a refused load why, on standard
// error after "refused: "; bench/load_memory.sh tabulates them, medians of five.

#include "loading/LoadingDoor.h"
#include "loading/ModelFileReader.h"
#include "scene/ModelPreparationVisitor.h"

#include <benchmark/benchmark.h>
#include <osgDB/FileNameUtils>
#include <osgDB/ReaderWriter>
#include <osgDB/Registry>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iostream>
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

const std::map<std::string, Road>& roadNames()
{
    static const std::map<std::string, Road> names = {
        {"program", PROGRAM}, {"prepared", PROGRAM_PREPARED}, {"library", LIBRARY}, {"stream", LIBRARY_STREAM}};
    return names;
}

/** Whether this process has installed the loading door (and with it the program's serializers); the door
    installs itself over the callback there was, so it is the registry's callback from then on. */
bool doorInstalled() { return dynamic_cast<LoadingDoor*>(osgDB::Registry::instance()->getReadFileCallback()); }

/** A load on a road; cached tells whether the library's reader answered from a cache of its own instead of
    reading (its OpenFlight reader keeps every file it read for the rest of the process). */
osg::ref_ptr<osg::Node> load(Road road, const std::string& path, std::string& error, bool& cached)
{
    cached = false;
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
    if (doorInstalled())
    {
        error = "the loading door was installed in the process of the library's read";
        return nullptr;
    }
    if (road == LIBRARY_STREAM)
    {
        osgDB::ReaderWriter* rw = osgDB::Registry::instance()->getReaderWriterForExtension("osgb");
        std::ifstream in(path.c_str(), std::ios::binary);
        osgDB::ReaderWriter::ReadResult rr = rw->readNode(in);
        if (!rr.validNode()) error = "the library read no node";
        return rr.getNode();
    }
    // What osgDB::readRefNodeFile does, with the result's status kept.
    osgDB::Registry* registry = osgDB::Registry::instance();
    osgDB::ReaderWriter::ReadResult rr = registry->readNode(path, registry->getOptions());
    cached = rr.loadedFromCache();
    if (!rr.validNode()) error = "the library read no node";
    return rr.getNode();
}

/** One load on a road, timed without the scene's destruction: whether it gave a node, and its time. */
bool timedLoad(Road road, const std::string& path, double& milliseconds, std::string& error, bool& cached)
{
    const auto begin = std::chrono::steady_clock::now();
    osg::ref_ptr<osg::Node> node = load(road, path, error, cached);
    milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    return node.valid();
}

/** The process in which the library's roads run: this program again (--library-process), which reads
    what it is asked on its standard input, one "road path" line at a time, and answers each with a line
    "ok milliseconds", "cached" or "error sentence". A read that the library answered from its cache is
    asked again of a new process; the reader for the file's extension is loaded before the read is timed,
    so that such a read costs no more than it would have in the process before. */
class LibraryProcess
{
public:
    static LibraryProcess& instance()
    {
        static LibraryProcess* process = new LibraryProcess; // kept to the end of the run
        return *process;
    }

    bool load(Road road, const std::string& path, double& milliseconds, std::string& error)
    {
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            const std::string answer = ask(road, path);
            if (answer.compare(0, 3, "ok ") == 0)
            {
                milliseconds = std::atof(answer.c_str() + 3);
                return true;
            }
            if (answer != "cached")
            {
                error = answer.compare(0, 6, "error ") == 0 ? answer.substr(6) : answer;
                return false;
            }
            stop();
        }
        error = "the library answered from its cache in a new process";
        return false;
    }

    /** Ends the process, so that the next read starts a new one: each library road of each model runs in a
        process of its own, as what one road read before changes the next road's time (memory the
        allocator kept, caches). */
    void renew() { stop(); }

    /** The child's loop. */
    static int serve()
    {
        std::string line;
        while (std::getline(std::cin, line))
        {
            const std::size_t space = line.find(' ');
            const auto road = roadNames().find(line.substr(0, space));
            std::string error = "no such road";
            double milliseconds = 0.0;
            bool cached = false;
            bool read = false;
            if (space != std::string::npos && road != roadNames().end() &&
                (road->second == LIBRARY || road->second == LIBRARY_STREAM))
            {
                const std::string path = line.substr(space + 1);
                osgDB::Registry::instance()->getReaderWriterForExtension(
                    road->second == LIBRARY_STREAM ? "osgb" : osgDB::getLowerCaseFileExtension(path));
                read = timedLoad(road->second, path, milliseconds, error, cached);
            }
            if (cached)
                std::printf("cached\n");
            else if (read)
                std::printf("ok %.3f\n", milliseconds);
            else
                std::printf("error %s\n", error.c_str());
            std::fflush(stdout);
        }
        return 0;
    }

    ~LibraryProcess() = delete;

private:
    LibraryProcess() = default;

    /** Asks the process for one read (starting it when there is none) and gives its answer. */
    std::string ask(Road road, const std::string& path)
    {
        if (!_toChild && !start()) return "error the library's process could not be started";
        const std::string name = road == LIBRARY_STREAM ? "stream" : "library";
        std::fprintf(_toChild, "%s %s\n", name.c_str(), path.c_str());
        std::fflush(_toChild);
        char line[4096];
        if (!std::fgets(line, sizeof line, _fromChild))
        {
            stop();
            return "error the library's process ended during the read";
        }
        std::string answer(line);
        if (!answer.empty() && answer.back() == '\n') answer.pop_back();
        return answer;
    }

    bool start()
    {
        int down[2], up[2];
        // Not inherited by the probes this process starts: the child sees the end of its input when this
        // process ends.
        if (::pipe2(down, O_CLOEXEC) != 0) return false;
        if (::pipe2(up, O_CLOEXEC) != 0)
        {
            ::close(down[0]);
            ::close(down[1]);
            return false;
        }
        const std::string self = selfFolder() + "/bench_ModelLoadBench";
        const pid_t pid = ::fork();
        if (pid == 0)
        {
            ::dup2(down[0], 0);
            ::dup2(up[1], 1);
            for (int fd : {down[0], down[1], up[0], up[1]}) ::close(fd);
            char* argv[] = {const_cast<char*>(self.c_str()), const_cast<char*>("--library-process"), nullptr};
            ::execv(argv[0], argv);
            ::_exit(127);
        }
        ::close(down[0]);
        ::close(up[1]);
        if (pid < 0)
        {
            ::close(down[1]);
            ::close(up[0]);
            return false;
        }
        _pid = pid;
        _toChild = ::fdopen(down[1], "w");
        _fromChild = ::fdopen(up[0], "r");
        return _toChild && _fromChild;
    }

    void stop()
    {
        if (_toChild) std::fclose(_toChild);
        if (_fromChild) std::fclose(_fromChild);
        _toChild = _fromChild = nullptr;
        int status = 0;
        if (_pid > 0)
            while (::waitpid(_pid, &status, 0) < 0 && errno == EINTR) {}
        _pid = -1;
    }

    pid_t _pid = -1;
    FILE* _toChild = nullptr;
    FILE* _fromChild = nullptr;
};

/** A model and the file each road reads of it (a ".peram" file's library read is its ".osgb" copy). */
struct Model
{
    std::string label;
    std::function<std::string()> programFile;
    std::function<std::string()> libraryFile;
};

/** The load times of each model's roads in this run, in milliseconds, for the table at the end. */
std::map<std::string, std::map<Road, std::vector<double>>>& times()
{
    static std::map<std::string, std::map<Road, std::vector<double>>> all;
    return all;
}

std::vector<Model>& models()
{
    static std::vector<Model> all;
    return all;
}

void measure(benchmark::State& state, const std::string& model, Road road, const std::string& path)
{
    if (path.empty())
    {
        state.SkipWithError("the model could not be made");
        return;
    }
    if (road == LIBRARY || road == LIBRARY_STREAM) LibraryProcess::instance().renew();
    for (auto _ : state)
    {
        std::string error;
        double milliseconds = 0.0;
        bool cached = false;
        const bool read = road == LIBRARY || road == LIBRARY_STREAM
                              ? LibraryProcess::instance().load(road, path, milliseconds, error)
                              : timedLoad(road, path, milliseconds, error, cached);
        if (!read)
        {
            state.SkipWithError(error.c_str());
            break;
        }
        state.SetIterationTime(milliseconds / 1000.0);
        times()[model][road].push_back(milliseconds);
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
    auto add = [](const std::string& model, const std::string& name, Road road, std::function<std::string()> file) {
        benchmark::RegisterBenchmark(
            name.c_str(), [model, road, file](benchmark::State& state) { measure(state, model, road, file()); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true)
            ->UseManualTime();
    };
    auto addModel = [&add](const std::string& label, const std::string& prefix, const std::string& suffix,
                           std::function<std::string()> programFile, std::function<std::string()> libraryFile) {
        models().push_back({label, programFile, libraryFile});
        add(label, prefix + "Program" + suffix, PROGRAM, programFile);
        add(label, prefix + "ProgramPrepared" + suffix, PROGRAM_PREPARED, programFile);
        add(label, prefix + "Library" + suffix, LIBRARY, libraryFile);
    };
    for (int millions : {1, 4, 8})
    {
        const std::string n = std::to_string(millions) + "M";
        auto peram = [millions] { return DenseFiles::instance().path(millions, "peram"); };
        addModel("dense-" + n + ".peram", "Peram/", "/" + n, peram,
                 [millions] { return DenseFiles::instance().path(millions, "osgb"); });
        add("dense-" + n + ".peram", "Peram/LibraryStream/" + n, LIBRARY_STREAM, peram);
        for (const char* format : {"osgb", "ive"})
        {
            std::string label = format;
            label[0] = static_cast<char>(std::toupper(label[0]));
            const std::string ext = format;
            auto file = [millions, ext] { return DenseFiles::instance().path(millions, ext); };
            addModel("dense-" + n + "." + ext, label + "/", "/" + n, file, file);
        }
    }
    const char* data = std::getenv("PERAM_PUBLIC_DATA");
    const std::string folder = data && *data ? data : selfFolder() + "/../../../shared/data/public";
    for (const char* file :
         {"collada/duck.dae", "derived/cow.ive", "osgearth/tree.ive", "derived/tank_switches.flt", "osgearth/tank.FLT",
          "derived/tank_switches.osgt", "osg-data/lz.osg", "oblique-tile/test.osgb", "scans/stanford-bunny.osgb"})
    {
        const std::string path = folder + "/" + file;
        if (!exists(path)) continue;
        auto same = [path] { return path; };
        addModel(file, std::string("Public/") + file + "/", "", same, same);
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
    const auto road = roadNames().find(mode);
    if (road == roadNames().end() || road->second == LIBRARY_STREAM) return 2;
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
    double milliseconds = 0.0;
    bool cached = false;
    const bool read = timedLoad(road->second, file, milliseconds, error, cached);
    std::printf("%.1f %.0f\n", peakKilobytes() / 1024.0, milliseconds);
    // Why a load was refused, for the scripts that show it.
    if (!read) std::fprintf(stderr, "refused: %s\n", error.c_str());
    if (copied) std::remove(file.c_str());
    return read ? 0 : 1;
}

/** The peak resident memory in MB of one load of the file on the road in a process of its own, or a
    negative number when the load failed. */
double peakOfFreshLoad(const std::string& road, const std::string& path)
{
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return -1.0;
    const std::string self = selfFolder() + "/bench_ModelLoadBench";
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        char* argv[] = {const_cast<char*>(self.c_str()), const_cast<char*>("--peak"), const_cast<char*>(road.c_str()),
                        const_cast<char*>(path.c_str()), nullptr};
        ::execv(argv[0], argv);
        ::_exit(127);
    }
    ::close(out[1]);
    if (pid < 0)
    {
        ::close(out[0]);
        return -1.0;
    }
    std::string answer;
    char buffer[256];
    ssize_t length;
    while ((length = ::read(out[0], buffer, sizeof buffer)) > 0 || (length < 0 && errno == EINTR))
        if (length > 0) answer.append(buffer, static_cast<std::size_t>(length));
    ::close(out[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
    return std::atof(answer.c_str());
}

double median(std::vector<double> values)
{
    if (values.empty()) return -1.0;
    std::sort(values.begin(), values.end());
    return values[(values.size() - 1) / 2];
}

std::string figure(double value, const char* format)
{
    if (value < 0.0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

/** The table of the models whose three roads ran: load times against the library's, and peak memory. */
void printTable()
{
    std::printf("\n%-34s %9s %9s %9s %7s %7s | %8s %8s %8s\n", "model (median ms of the runs above)", "read",
                "prepared", "library", "read/l", "prep/l", "MB read", "MB prep", "MB lib");
    for (const Model& model : models())
    {
        const auto found = times().find(model.label);
        if (found == times().end()) continue;
        std::map<Road, std::vector<double>>& roads = found->second;
        const double read = median(roads[PROGRAM]), prepared = median(roads[PROGRAM_PREPARED]),
                     library = median(roads[LIBRARY]);
        auto ratio = [library](double value) { return library > 0.0 && value >= 0.0 ? value / library : -1.0; };
        const std::string programFile = model.programFile(), libraryFile = model.libraryFile();
        std::printf("%-34s %9s %9s %9s %7s %7s | %8s %8s %8s\n", model.label.c_str(), figure(read, "%.1f").c_str(),
                    figure(prepared, "%.1f").c_str(), figure(library, "%.1f").c_str(),
                    figure(ratio(read), "%.2f").c_str(), figure(ratio(prepared), "%.2f").c_str(),
                    figure(peakOfFreshLoad("program", programFile), "%.1f").c_str(),
                    figure(peakOfFreshLoad("prepared", programFile), "%.1f").c_str(),
                    figure(peakOfFreshLoad("library", libraryFile), "%.1f").c_str());
    }
}
}

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--library-process") return LibraryProcess::serve();
    // A library process that ended gives a failed read, not the end of this one.
    std::signal(SIGPIPE, SIG_IGN);
    ModelFileReader::setProbeExecutable(tool("peram-probe"));
    if (argc == 4 && std::string(argv[1]) == "--peak") return peak(argv[2], argv[3]);
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printTable();
    return 0;
}
