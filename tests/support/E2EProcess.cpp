/*
 * Runs a helper program as a child process and tracks it to its end. start builds the argument and
 * environment arrays, points standard input at /dev/null and output and error at the given files,
 * and spawns the child as leader of a new process group. running polls with a non-blocking
 * waitpid, reaps the child once it has ended and records its status; waitForExit polls it, and
 * kill signals the whole group. Each object tracks one child, and the destructor kills whatever is
 * still running. run wraps all this around scratch files and returns the exit status and the
 * captured text.
 */
#include "support/E2EProcess.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{
void pause(double seconds) { std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(seconds * 1e6))); }

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }
}

std::string e2eReadFile(const std::string& path)
{
    std::ifstream in(path.c_str(), std::ios::in | std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Gives the child one second after SIGTERM before SIGKILL.
E2EProcess::~E2EProcess() { kill(1.0); }

bool E2EProcess::start(const std::vector<std::string>& argv, const std::string& stdoutPath,
                       const std::string& stderrPath, const std::map<std::string, std::string>& extra)
{
    if (argv.empty())
    {
        _error = "empty argument vector";
        return false;
    }
    // Entries whose name appears in `extra` are left out and the extra pairs are appended, so an
    // extra value replaces an inherited one: with PATH=/bin inherited and {"PATH": "/x"} given,
    // the child sees only PATH=/x.
    std::vector<std::string> environment;
    for (char** e = environ; e && *e; ++e)
    {
        const std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('='));
        if (extra.find(name) == extra.end()) environment.push_back(entry);
    }
    for (const auto& [name, value] : extra) environment.push_back(name + "=" + value);

    // These pointers point into the strings of `argv` and `environment`, so both must stay
    // unchanged until the spawn call returns.
    std::vector<char*> args, envs;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : environment) envs.push_back(const_cast<char*>(e.c_str()));
    envs.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A process group of 0 makes the child the leader of a new group whose id is its own pid,
    // which lets kill reach its descendants through -_pid.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);

    const int result = argv[0].find('/') == std::string::npos
                           ? posix_spawnp(&_pid, args[0], &actions, &attributes, args.data(), envs.data())
                           : posix_spawn(&_pid, args[0], &actions, &attributes, args.data(), envs.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (result != 0)
    {
        _pid = -1;
        // posix_spawn returns the error number itself instead of setting errno, hence
        // strerror(result).
        _error = "cannot start " + argv[0] + ": " + std::strerror(result);
        return false;
    }
    _exited = false;
    // -1000 marks "not yet ended" until running reaps the child.
    _status = -1000;
    return true;
}

bool E2EProcess::running()
{
    // A pid that was never started or is already reaped is not passed to waitpid again.
    if (_pid <= 0 || _exited) return false;
    int status = 0;
    const pid_t got = ::waitpid(_pid, &status, WNOHANG);
    if (got == 0) return true;
    // Any result other than 0 ends the tracking; only a reaped child updates _status, so a waitpid
    // error leaves -1000 there.
    _exited = true;
    // Exit code 3 gives 3, death by SIGTERM gives -15, and anything else gives -999.
    if (got == _pid) _status = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? -WTERMSIG(status) : -999;
    return false;
}

bool E2EProcess::waitForExit(double seconds)
{
    const double end = now() + seconds;
    while (running())
    {
        if (now() > end) return false;
        pause(0.02);
    }
    // False when no child was ever started.
    return _pid > 0;
}

void E2EProcess::kill(double grace)
{
    if (!running()) return;
    ::kill(-_pid, SIGTERM);
    if (waitForExit(grace)) return;
    ::kill(-_pid, SIGKILL);
    // After SIGKILL it still waits up to five seconds so the child gets reaped.
    waitForExit(5.0);
}

int E2EProcess::run(const std::vector<std::string>& argv, double timeoutSeconds, std::string* output,
                    const std::string& scratchDir, std::string* errorOutput)
{
    // mkstemp creates a unique, empty file that is closed at once; the child opens the path again
    // by name.
    const auto scratchFile = [&scratchDir]() {
        char pattern[4096];
        std::snprintf(pattern, sizeof pattern, "%s/e2e-run-XXXXXX", scratchDir.c_str());
        const int fd = ::mkstemp(pattern);
        if (fd < 0) return std::string();
        ::close(fd);
        return std::string(pattern);
    };
    const std::string outPath = scratchFile();
    if (outPath.empty()) return -1;
    // Without errorOutput the child's error stream goes to /dev/null and no second file is made.
    const std::string errPath = errorOutput ? scratchFile() : std::string("/dev/null");
    if (errPath.empty())
    {
        ::unlink(outPath.c_str());
        return -1;
    }
    int status = -1;
    {
        E2EProcess process;
        if (process.start(argv, outPath, errPath) && process.waitForExit(timeoutSeconds)) status = process.exitStatus();
    }
    if (output) *output = e2eReadFile(outPath);
    ::unlink(outPath.c_str());
    if (errorOutput)
    {
        *errorOutput = e2eReadFile(errPath);
        ::unlink(errPath.c_str());
    }
    return status;
}
