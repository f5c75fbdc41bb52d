// Damaged copies of the real models in every format the program opens, each read through the one loading
// door in a child process of this test, so that a crash, a hang or a sanitizer report names its file
// instead of ending the run. The corpus is made by peram-corpus (data/DamagedFileCorpus.cpp) into the build
// folder; by default a sample of it is read, the first PERAM_CORPUS_COUNT files of every format (50), which
// are the first files of the full corpus of bench/corpus_run.sh.
#include "loading/ModelFileReader.h"

#include "scene/ModelPreparationVisitor.h"
#include "support/SceneFixtures.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <osg/ComputeBoundsVisitor>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
const char* const kFormats[] = {"peram", "osgb", "osgt", "osg", "ive", "flt", "dae", "obj", "ply", "stl"};

std::size_t sampleSize()
{
    const char* value = std::getenv("PERAM_CORPUS_COUNT");
    if (value && std::string(value) == "all") return static_cast<std::size_t>(-1);
    const long count = value ? std::atol(value) : 0;
    return count > 0 ? static_cast<std::size_t>(count) : 50;
}

/** Seconds a child may take for one file; the probe's own limit is 30 s of processor time. */
int timeLimit()
{
    const char* value = std::getenv("PERAM_CORPUS_SECONDS");
    const int seconds = value ? std::atoi(value) : 0;
    return seconds > 0 ? seconds : 120;
}

std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str()))
    {
        while (dirent* entry = ::readdir(dir))
        {
            const std::string name = entry->d_name;
            struct stat st;
            if (name[0] != '.' && ::stat((folder + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
                names.push_back(folder + "/" + name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

/** Runs a program with an argument vector; its exit status, or -1. */
int run(const std::vector<std::string>& arguments)
{
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0)
    {
        std::vector<char*> argv;
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/** The sound files of the program's own classes that the build writes (data/ReaderSeedWriter.cpp). */
std::string seedFolder() { return testpaths::binaryDir() + "/data/seeds"; }

/** The corpus folder, made on first use; "" when neither the public models nor the seeds are there. */
std::string corpusFolder()
{
    static std::string folder;
    static bool made = false;
    if (made) return folder;
    made = true;
    const std::string models = testpaths::publicData();
    const bool seeds = ::access((seedFolder() + "/program-classes.peram").c_str(), R_OK) == 0;
    if (models.empty() && !seeds) return folder;
    const std::size_t count = sampleSize();
    const std::string wanted = count == static_cast<std::size_t>(-1) ? std::string("1000") : std::to_string(count);
    const std::string candidate = testpaths::binaryDir() + "/corpus-" + wanted;
    const std::string stamp = candidate + "/complete";
    // CTest runs every format's test in a process of its own, all at once: one of them makes the corpus
    // while the others wait on the lock, so that no reader sees a file another maker is still writing.
    // (It is made in its place: some writers store the absolute paths of the files they reference.)
    const int lock = ::open((candidate + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock < 0) return folder;
    while (::flock(lock, LOCK_EX) != 0 && errno == EINTR) {}
    // The stamp names what the corpus was made from: one made before the seeds were there is made again.
    const std::string madeFrom = wanted + (models.empty() ? "" : " models") + (seeds ? " seeds" : "") + "\n";
    if (fixtures::readFile(stamp) != madeFrom)
    {
        run({"/bin/rm", "-rf", candidate});
        if (run({testpaths::binaryDir() + "/bin/peram-corpus", "make", models, candidate, wanted,
                 seeds ? seedFolder() : std::string()}) == 0)
            std::ofstream(stamp.c_str()) << madeFrom;
    }
    if (::access(stamp.c_str(), F_OK) == 0) folder = candidate;
    ::close(lock);
    return folder;
}

enum Outcome
{
    OUTCOME_OK,        ///< read, with a node the program can prepare
    OUTCOME_MESSAGE,   ///< refused with a message
    OUTCOME_BROKEN,    ///< answered neither way: no node after success, or no message after failure
    OUTCOME_CRASH,     ///< the reading process died
    OUTCOME_SANITIZER, ///< the sanitizers reported a fault
    OUTCOME_HANG       ///< not answered within the time limit
};

const char* const kOutcomeNames[] = {"ok", "message", "broken", "crash", "sanitizer", "hang"};

struct Answer
{
    std::string path;
    Outcome outcome = OUTCOME_CRASH;
    std::string detail; ///< the message, or what went wrong
};

/** The child's side: reads the file as the program opens it and prepares the scene as the program does
    before the first frame. Exit 0: read; 10: refused with a message; 20: neither. */
[[noreturn]] void readInChild(const std::string& path, int messageFd, bool asStream)
{
    ModelFileReader::setProbeExecutable(testpaths::binaryDir() + "/bin/peram-probe");
    // The probe's own limit is minutes, for real models; a damaged file that never ends must be answered
    // within this test's limit, by the same road.
    ModelFileReader::setProbeSeconds(static_cast<unsigned int>(std::max(1, timeLimit() / 4)));
    ModelFileReader::Result result =
        asStream ? ModelFileReader::readPeramBytes(fixtures::readFile(path)) : ModelFileReader::read(path);
    int code = 20;
    if (result.status == ModelFileReader::READ_OK && result.node.valid())
    {
        result.node->getBound();
        osg::ComputeBoundsVisitor bounds;
        result.node->accept(bounds);
        ModelPreparationVisitor prepare;
        result.node->accept(prepare);
        code = 0;
    }
    else if (result.status != ModelFileReader::READ_OK && !result.detail.empty() && !result.node.valid())
        code = 10;
    const std::string detail = result.detail.empty() ? std::string("(no message)") : result.detail;
    if (::write(messageFd, detail.data(), detail.size()) < 0) {}
    ::_exit(code);
}

/** The first line a sanitizer wrote, or "". */
std::string sanitizerLine(const std::string& log)
{
    for (const char* marker : {"ERROR: AddressSanitizer", "runtime error:", "ERROR: LeakSanitizer", "SUMMARY: "})
    {
        const std::string::size_type at = log.find(marker);
        if (at == std::string::npos) continue;
        const std::string::size_type begin = log.rfind('\n', at);
        const std::string::size_type end = log.find('\n', at);
        return log.substr(begin == std::string::npos ? 0 : begin + 1,
                          end == std::string::npos ? std::string::npos : end - begin - 1);
    }
    return std::string();
}

struct Child
{
    pid_t pid = -1;
    int messageFd = -1;
    std::string log;
    std::chrono::steady_clock::time_point deadline;
    Answer answer;
};

Child start(const std::string& path, const std::string& logFolder, std::size_t index, bool asStream)
{
    Child child;
    child.answer.path = path;
    child.log = logFolder + "/" + std::to_string(index) + ".log";
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return child;
    std::fflush(nullptr);
    child.pid = ::fork();
    if (child.pid == 0)
    {
        ::close(pipeFds[0]);
        const int logFd = ::open(child.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (logFd >= 0)
        {
            ::dup2(logFd, 1);
            ::dup2(logFd, 2);
        }
        readInChild(path, pipeFds[1], asStream);
    }
    ::close(pipeFds[1]);
    child.messageFd = pipeFds[0];
    ::fcntl(child.messageFd, F_SETFL, O_NONBLOCK);
    child.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeLimit());
    return child;
}

/** Collects the child's answer when it has ended (or is past its time); false while it runs. */
bool finish(Child& child)
{
    int status = 0;
    pid_t done = ::waitpid(child.pid, &status, WNOHANG);
    if (done == 0)
    {
        if (std::chrono::steady_clock::now() < child.deadline) return false;
        ::kill(child.pid, SIGKILL);
        while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {}
        child.answer.outcome = OUTCOME_HANG;
        child.answer.detail = "no answer within " + std::to_string(timeLimit()) + " s";
    }
    std::string message;
    char buffer[4096];
    for (ssize_t n; (n = ::read(child.messageFd, buffer, sizeof buffer)) > 0;)
        message.append(buffer, static_cast<std::size_t>(n));
    ::close(child.messageFd);
    const std::string log = fixtures::readFile(child.log);
    const std::string report = sanitizerLine(log);
    if (child.answer.outcome == OUTCOME_HANG) {}
    else if (!report.empty())
    {
        child.answer.outcome = OUTCOME_SANITIZER;
        child.answer.detail = report;
    }
    else if (WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 10))
    {
        child.answer.outcome = WEXITSTATUS(status) == 0 ? OUTCOME_OK : OUTCOME_MESSAGE;
        child.answer.detail = message;
    }
    else if (WIFEXITED(status) && WEXITSTATUS(status) == 20)
    {
        child.answer.outcome = OUTCOME_BROKEN;
        child.answer.detail = "status and node disagree: " + message;
    }
    else
    {
        child.answer.outcome = OUTCOME_CRASH;
        child.answer.detail = WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                                  : "exit status " + std::to_string(WEXITSTATUS(status));
    }
    std::remove(child.log.c_str());
    return true;
}

/** Children at a time, PERAM_CORPUS_JOBS (2 by default: each child may start a probe of its own). */
std::size_t parallelChildren()
{
    const char* value = std::getenv("PERAM_CORPUS_JOBS");
    const long jobs = value ? std::atol(value) : 0;
    return jobs > 0 ? static_cast<std::size_t>(jobs) : 2;
}

/** Reads every file in a child process of its own. */
std::vector<Answer> readAllInChildren(const std::vector<std::string>& paths, bool asStream = false)
{
    const std::string logs = testpaths::makeTempDir("corpus");
    std::vector<Answer> answers;
    std::vector<Child> running;
    std::size_t next = 0;
    const std::size_t parallel = parallelChildren();
    while (next < paths.size() || !running.empty())
    {
        while (running.size() < parallel && next < paths.size())
        {
            running.push_back(start(paths[next], logs, next, asStream));
            ++next;
        }
        bool ended = false;
        for (std::size_t i = 0; i < running.size();)
        {
            if (running[i].pid > 0 && !finish(running[i]))
            {
                ++i;
                continue;
            }
            answers.push_back(running[i].answer);
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
            ended = true;
        }
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::rmdir(logs.c_str());
    std::sort(answers.begin(), answers.end(), [](const Answer& a, const Answer& b) { return a.path < b.path; });
    return answers;
}

/** Fails once for every file not answered by a node or a message; prints the counts of each outcome. */
void expectAllAnswered(const std::vector<Answer>& answers, const std::string& what)
{
    std::map<Outcome, std::size_t> counts;
    for (const Answer& answer : answers)
    {
        ++counts[answer.outcome];
        if (answer.outcome != OUTCOME_OK && answer.outcome != OUTCOME_MESSAGE)
            ADD_FAILURE() << kOutcomeNames[answer.outcome] << ": " << answer.path << " (" << answer.detail << ")";
    }
    std::ostringstream summary;
    summary << what << ": " << answers.size() << " files";
    for (int outcome = OUTCOME_OK; outcome <= OUTCOME_HANG; ++outcome)
        summary << ", " << kOutcomeNames[outcome] << " " << counts[static_cast<Outcome>(outcome)];
    std::printf("%s\n", summary.str().c_str());
}

class DamagedFileCorpusTest : public testing::TestWithParam<const char*>
{};

TEST_P(DamagedFileCorpusTest, EveryFileIsAnsweredByASceneOrAMessage)
{
    const std::string corpus = corpusFolder();
    if (corpus.empty()) GTEST_SKIP() << "neither the public models nor the seeds are there: no damaged-file corpus";
    const std::string format = GetParam();
    std::vector<std::string> files = filesIn(corpus + "/" + format);
    files.resize(std::min(files.size(), sampleSize()));
    // Without the public models the corpus is made from our own seeds, which are of our own format only.
    if (files.empty() && testpaths::publicData().empty())
        GTEST_SKIP() << "the public models are not there, and the seeds give no " << format << " files";
    ASSERT_FALSE(files.empty()) << "no damaged " << format << " files in " << corpus;
    expectAllAnswered(readAllInChildren(files), format);
}

INSTANTIATE_TEST_SUITE_P(Formats, DamagedFileCorpusTest, testing::ValuesIn(kFormats),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The sound files the damaged ones come from: our own format, written by the library's writer, must read
// back; in the other formats (read with the whole corpus only) the writers' output only has to be answered
// like any file.
TEST(DamagedFileCorpusSourcesTest, SoundFilesRead)
{
    const std::string corpus = corpusFolder();
    if (corpus.empty()) GTEST_SKIP() << "neither the public models nor the seeds are there: no damaged-file corpus";
    const bool everyFormat = sampleSize() == static_cast<std::size_t>(-1);
    std::vector<std::string> files;
    for (const char* format : kFormats)
    {
        if (!everyFormat && std::string(format) != "peram") continue;
        // Beside the models lie the textures and material files some writers put there.
        const std::string ending = std::string(".") + format;
        for (const std::string& path : filesIn(corpus + "/" + format + "/good"))
            if (path.size() > ending.size() && path.compare(path.size() - ending.size(), ending.size(), ending) == 0)
                files.push_back(path);
    }
    const std::vector<Answer> answers = readAllInChildren(files);
    expectAllAnswered(answers, "sound files");
    for (const Answer& answer : answers)
    {
        if (answer.path.size() > 6 && answer.path.compare(answer.path.size() - 6, 6, ".peram") == 0)
        {
            EXPECT_EQ(answer.outcome, OUTCOME_OK) << answer.path << ": " << answer.detail;
        }
    }
}

// Inputs the fuzzer found faults with, kept small; read as scene streams whatever their names.
TEST(DamagedFileRegressionTest, FuzzerFindingsAreAnswered)
{
    const std::vector<std::string> files = filesIn(testpaths::sourceDir() + "/tests/loading/regressions");
    ASSERT_FALSE(files.empty());
    expectAllAnswered(readAllInChildren(files, true), "regressions");
}
}
