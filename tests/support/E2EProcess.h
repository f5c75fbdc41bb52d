#pragma once
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

/** A child process started from an argument vector (never through a shell), with its standard
    output and error in files and its standard input on /dev/null. It runs in a process group of
    its own, and whatever is still running when the object goes is killed: a test never leaves
    a window or a hung helper behind. */
class E2EProcess
{
public:
    E2EProcess() = default;
    ~E2EProcess();
    E2EProcess(const E2EProcess&) = delete;
    E2EProcess& operator=(const E2EProcess&) = delete;

    /** Starts argv[0] (looked up on PATH when it has no '/'); `extraEnvironment` is added to
        (or replaces in) this process's environment. False, with `error()` set, when it could
        not be started. */
    bool start(const std::vector<std::string>& argv, const std::string& stdoutPath, const std::string& stderrPath,
               const std::map<std::string, std::string>& extraEnvironment = {});

    /** Whether the process is still running (reaps it when it has ended). */
    bool running();
    /** Waits up to `seconds` for the process to end; true when it has ended. */
    bool waitForExit(double seconds);
    /** Ends the process: SIGTERM to its group, then SIGKILL after `graceSeconds`. */
    void kill(double graceSeconds = 2.0);

    /** Whether the process has ended and been reaped. */
    bool exited() const { return _exited; }
    /** Exit code when it exited normally, -signal when a signal ended it, -1000 while running. */
    int exitStatus() const { return _status; }
    pid_t pid() const { return _pid; }
    const std::string& error() const { return _error; }

    /** Runs a short helper command to its end, with a time limit, and returns its standard output
        in `output` (and its standard error in `errorOutput`); the result is its exit status, or -1
        when it could not start or timed out. */
    static int run(const std::vector<std::string>& argv, double timeoutSeconds, std::string* output = nullptr,
                   const std::string& scratchDir = "/tmp", std::string* errorOutput = nullptr);

private:
    pid_t _pid = -1;
    bool _exited = false;
    int _status = -1000;
    std::string _error;
};

/** The whole content of a file, or "" when it cannot be read. */
std::string e2eReadFile(const std::string& path);
