/*
 * Runs outside programs from an argument vector with posix_spawn, each child's standard input
 * opened on /dev/null. Because posix_spawn takes argv[0] as a path and does not search the PATH,
 * callers turn a bare name into an absolute executable path with findOnPath first. run then waits
 * for the child, polling with WNOHANG while a callback is given. start leaves the child running
 * and reaps earlier children at the next start, through a process-wide list of their ids.
 */
#include "common/ExternalProgram.h"

#include <OpenThreads/Thread>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The child gets this process's environment as it stands.
extern char** environ;

namespace
{
// A child whose standard input is /dev/null: the encoder waits on a terminal otherwise.
pid_t spawn(const std::vector<std::string>& arguments)
{
    // Without a program path there is nothing to spawn; -1 is the same failure value that a failed
    // posix_spawn gives.
    if (arguments.empty() || arguments[0].empty()) return -1;
    std::vector<char*> argv;
    // posix_spawn wants char* entries; the strings are not changed and outlive the call.
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}
} // namespace

std::string ExternalProgram::findOnPath(const std::string& name)
{
    if (name.empty() || name.find('/') != std::string::npos) return std::string();
    const char* path = std::getenv("PATH");
    const std::string folders = path ? path : "";
    std::size_t begin = 0;
    // Using <= lets an empty last entry be visited: "/usr/bin:" yields "/usr/bin" and "", and an
    // unset PATH yields one empty entry, which the absolute-folder test then skips.
    while (begin <= folders.size())
    {
        std::size_t end = folders.find(':', begin);
        if (end == std::string::npos) end = folders.size();
        const std::string folder = folders.substr(begin, end - begin);
        // Only absolute folders: a relative entry would find programs in whatever the working
        // directory holds.
        if (!folder.empty() && folder[0] == '/')
        {
            const std::string candidate = folder + "/" + name;
            struct stat info;
            if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                ::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        begin = end + 1;
    }
    return std::string();
}

int ExternalProgram::run(const std::vector<std::string>& arguments, const std::function<void()>& whileWaiting)
{
    const pid_t pid = spawn(arguments);
    if (pid < 0) return -1;
    int status = 0;
    for (;;)
    {
        // Blocks only when there is no callback; with one, waitpid returns 0 while the child runs
        // and the callback is called about every 5 ms.
        const pid_t done = ::waitpid(pid, &status, whileWaiting ? WNOHANG : 0);
        if (done == pid) break;
        // EINTR means a signal interrupted the wait, so it is retried.
        if (done < 0 && errno != EINTR) return -1;
        if (done == 0)
        {
            whileWaiting();
            OpenThreads::Thread::microSleep(5000);
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ExternalProgram::start(const std::vector<std::string>& arguments)
{
    // Children started earlier are collected here, without waiting: no thread, and a finished
    // one lingers only until the next start.
    static std::vector<pid_t>* started = new std::vector<pid_t>;
    // Walking backwards lets erase remove an entry without skipping the next one; a nonzero result
    // (finished, or no such child) drops the id.
    for (std::size_t i = started->size(); i-- > 0;)
    {
        int status = 0;
        if (::waitpid((*started)[i], &status, WNOHANG) != 0) started->erase(started->begin() + i);
    }
    const pid_t pid = spawn(arguments);
    if (pid < 0) return false;
    started->push_back(pid);
    return true;
}
