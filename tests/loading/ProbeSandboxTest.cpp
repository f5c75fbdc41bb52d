#include "loading/ProbeSandbox.h"

#include "support/SceneFixtures.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <osgDB/ReadFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace
{
bool exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

int waitFor(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return status;
}

/** What a child under the filter said and how it ended. */
struct ChildRun
{
    int status = 0;
    std::string report; ///< what the body wrote, through a pipe opened before the filter
    std::string errors; ///< its standard error
};

/** Runs body in a forked child that first enters the filter, as the probe does before it touches a file. */
ChildRun runSandboxed(const std::string& folder, const std::function<void(std::string& report)>& body)
{
    ChildRun run;
    const std::string errorsPath = folder + "/child-stderr.txt";
    int channel[2];
    if (::pipe(channel) != 0) return run;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::close(channel[0]);
        const int errors = ::open(errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (errors >= 0) ::dup2(errors, 2);
        std::string error, report;
        if (!ProbeSandbox::enter(error))
        {
            report = "enter failed: " + error;
            (void)!::write(channel[1], report.data(), report.size());
            ::_exit(3);
        }
        body(report);
        (void)!::write(channel[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    char buffer[4096];
    for (;;)
    {
        const ssize_t n = ::read(channel[0], buffer, sizeof buffer);
        if (n > 0)
            run.report.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(channel[0]);
    run.status = pid > 0 ? waitFor(pid) : -1;
    run.errors = fixtures::readFile(errorsPath);
    return run;
}

/** errno of a failed call, 0 when it succeeded. */
int outcome(int result) { return result < 0 ? errno : 0; }

class ProbeSandboxTest : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = testpaths::makeTempDir("sandbox");
        ASSERT_FALSE(folder.empty());
        fixtures::writeBytes(file("victim.txt"), "keep");
        ::chmod(file("victim.txt").c_str(), 0644);
    }

    std::string file(const std::string& name) const { return folder + "/" + name; }

    std::string folder;
};

// What a reader taken over by a file would do next: start a program, reach the network, leave or
// change files. Each is refused with an error, not a kill, and nothing of it is left on disk.
TEST_F(ProbeSandboxTest, RefusesProgramsSocketsAndFileChanges)
{
    const std::string victim = file("victim.txt"), created = file("created.txt");
    const std::vector<std::pair<const char*, std::function<int()>>> attempts = {
        {"execve /bin/true",
         [] {
             char* argv[] = {const_cast<char*>("/bin/true"), nullptr};
             return outcome(::execve(argv[0], argv, environ));
         }},
        {"fork",
         [] {
             const pid_t pid = ::fork();
             if (pid == 0) ::_exit(0);
             if (pid > 0) waitFor(pid);
             return outcome(pid);
         }},
        {"posix_spawn /bin/true",
         [] {
             pid_t pid = 0;
             char* argv[] = {const_cast<char*>("/bin/true"), nullptr};
             const int rc = ::posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ);
             if (rc == 0) waitFor(pid);
             return rc;
         }},
        {"TCP socket",
         [] {
             const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
             if (fd >= 0) ::close(fd);
             return outcome(fd);
         }},
        {"socketpair",
         [] {
             int fds[2];
             return outcome(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds));
         }},
        {"open to create", [&] { return outcome(::open(created.c_str(), O_WRONLY | O_CREAT, 0644)); }},
        {"fopen to write",
         [&] {
             std::FILE* f = std::fopen(created.c_str(), "w");
             if (f) std::fclose(f);
             return f ? 0 : errno;
         }},
        {"creat", [&] { return outcome(::creat(created.c_str(), 0644)); }},
        {"open to write", [&] { return outcome(::open(victim.c_str(), O_RDWR)); }},
        {"open to append", [&] { return outcome(::open(victim.c_str(), O_WRONLY | O_APPEND)); }},
        {"open read-only truncating", [&] { return outcome(::open(victim.c_str(), O_RDONLY | O_TRUNC)); }},
        {"rename", [&] { return outcome(::rename(victim.c_str(), file("renamed.txt").c_str())); }},
        {"unlink", [&] { return outcome(::unlink(victim.c_str())); }},
        {"mkdir", [&] { return outcome(::mkdir(file("folder").c_str(), 0755)); }},
        {"symlink", [&] { return outcome(::symlink(victim.c_str(), file("symlink").c_str())); }},
        {"link", [&] { return outcome(::link(victim.c_str(), file("hardlink").c_str())); }},
        {"chmod", [&] { return outcome(::chmod(victim.c_str(), 0777)); }},
        {"truncate", [&] { return outcome(::truncate(victim.c_str(), 0)); }},
        {"signal the parent", [] { return outcome(::kill(::getppid(), 0)); }},
        {"signal the process group", [] { return outcome(::kill(0, 0)); }},
    };

    const ChildRun run = runSandboxed(folder, [&](std::string& report) {
        for (const auto& attempt : attempts)
            report += std::string(attempt.first) + "=" + std::to_string(attempt.second()) + "\n";
    });
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0)
        << "status " << run.status << ": " << run.report << run.errors;

    for (const auto& attempt : attempts)
    {
        const std::string line = std::string(attempt.first) + "=" + std::to_string(EPERM) + "\n";
        EXPECT_NE(run.report.find(line), std::string::npos) << attempt.first << " was not refused:\n" << run.report;
    }
    EXPECT_EQ(fixtures::readFile(victim), "keep");
    struct stat st;
    ASSERT_EQ(::stat(victim.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    for (const char* left : {"created.txt", "renamed.txt", "folder", "symlink", "hardlink"})
        EXPECT_FALSE(exists(file(left))) << left;
}

// The reader's own work goes on: files and folders read, plug-ins load, threads start, and what is
// written goes to descriptors opened before the filter.
TEST_F(ProbeSandboxTest, ReadingThreadsAndOpenDescriptorsStillWork)
{
    fixtures::writeBytes(file("triangle.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    const ChildRun run = runSandboxed(folder, [&](std::string& report) {
        std::ifstream in(file("victim.txt").c_str());
        std::string text;
        in >> text;
        report += "read=" + text + "\n";

        DIR* dir = ::opendir(folder.c_str());
        int entries = 0;
        while (dir && ::readdir(dir)) ++entries;
        if (dir) ::closedir(dir);
        report += "listed=" + std::to_string(entries > 2) + "\n";

        osg::ref_ptr<osg::Node> node = osgDB::readRefNodeFile(file("triangle.obj"));
        report += "model=" + std::to_string(node.valid()) + "\n";

        bool ran = false;
        std::thread worker([&ran] { ran = true; });
        worker.join();
        report += "thread=" + std::to_string(ran) + "\n";

        std::fputs("still on stderr\n", stderr);
        std::fflush(stderr);
    });
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0)
        << "status " << run.status << ": " << run.report << run.errors;
    EXPECT_EQ(run.report, "read=keep\nlisted=1\nmodel=1\nthread=1\n");
    EXPECT_NE(run.errors.find("still on stderr"), std::string::npos) << run.errors;
}

#if defined(__SANITIZE_ADDRESS__)
// Test builds run the probe with the address sanitizer: a fault under the filter must still end in
// its report, not in a silent or different death.
TEST_F(ProbeSandboxTest, SanitizerReportsStillReachStandardError)
{
    const ChildRun run = runSandboxed(folder, [](std::string& report) {
        char* volatile freed = new char[4];
        delete[] freed;
        report += freed[0];
    });
    EXPECT_FALSE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.errors;
    EXPECT_NE(run.errors.find("AddressSanitizer: heap-use-after-free"), std::string::npos) << run.errors;
    // Symbolized frames: the sanitizer still reads the binary it reports on.
    EXPECT_NE(run.errors.find("ProbeSandboxTest.cpp:"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("SUMMARY"), std::string::npos) << run.errors;
}
#endif

/** Runs the built probe on one file from the given folder, as the program does; its exit status. */
int runProbe(const std::string& path, const std::string& workingFolder, std::string& errors)
{
    const std::string probe = testpaths::binaryDir() + "/bin/peram-probe";
    const std::string errorsPath = workingFolder + "/probe-stderr.txt";
    std::vector<std::string> args = {probe, "--memory", std::to_string(4ull << 30), "--cpu", "120", "--", path};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(&arg[0]);
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, probe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    const int status = waitFor(pid);
    errors = fixtures::readFile(errorsPath);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool probeBuilt() { return ::access((testpaths::binaryDir() + "/bin/peram-probe").c_str(), X_OK) == 0; }

// Real models with textures, external references and embedded images: every plug-in and every
// referenced file they need is loaded after the filter is in place.
TEST_F(ProbeSandboxTest, ProbeReadsRealModelsUnderTheFilter)
{
    if (!probeBuilt()) GTEST_SKIP() << "peram-probe is not built";
    int read = 0;
    for (const char* name : {"osg-data/cow.osgt", "derived/proxy_refs.osgt", "osgearth/tank.FLT", "osgearth/tree.ive",
                             "collada/duck.dae", "oblique-tile/test.osgb"})
    {
        const std::string path = testpaths::publicModel(name);
        if (path.empty()) continue;
        std::string errors;
        EXPECT_EQ(runProbe(path, folder, errors), 0) << name << "\n" << errors;
        ++read;
    }
    if (read == 0) GTEST_SKIP() << "the public models are absent";
}

// The library's archive reader hands the file name to a shell: a name that is a command runs it.
// Under the filter the probe starts nothing.
TEST_F(ProbeSandboxTest, ProbeStartsNoProgramThatAFileNames)
{
    if (!probeBuilt()) GTEST_SKIP() << "peram-probe is not built";
    const std::string archive = file("x;touch ran;.tgz");
    fixtures::writeBytes(archive, "not an archive");
    std::string errors;
    const int status = runProbe(archive, folder, errors);
    EXPECT_NE(status, 0) << errors;
    EXPECT_NE(status, 14) << "the probe could not enter the filter: " << errors;
    EXPECT_FALSE(exists(file("ran"))) << "the file name ran as a command";
}
}
