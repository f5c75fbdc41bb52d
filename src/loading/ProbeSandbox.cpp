#include "loading/ProbeSandbox.h"

#include <seccomp.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace
{
/** A call refused whatever its arguments, with the error it fails with. */
struct Refusal
{
    const char* name;
    int error;
};

// The filter allows by default and refuses what reaches outside the process: a list of what readers
// need (the library's plug-ins, their decoders, the sanitizers of test builds) would break on the
// first plug-in that uses a call nobody listed.
const Refusal s_refusals[] = {
    // Programs. fork and vfork have no thread form; clone is refused below unless it makes a thread.
    {"execve", EPERM},
    {"execveat", EPERM},
    {"fork", EPERM},
    {"vfork", EPERM},
    // clone3 takes its flags in memory the filter cannot read: ENOSYS makes the C library fall back
    // to clone, whose flags it can.
    {"clone3", ENOSYS},
    // Sockets.
    {"socket", EPERM},
    {"socketpair", EPERM},
    {"connect", EPERM},
    {"bind", EPERM},
    {"listen", EPERM},
    {"accept", EPERM},
    {"accept4", EPERM},
    // Files: creating, renaming, removing, linking, changing modes, owners, sizes, times and
    // attributes. open and openat are refused below when they would write.
    {"creat", EPERM},
    {"openat2", ENOSYS},
    {"open_by_handle_at", EPERM},
    {"rename", EPERM},
    {"renameat", EPERM},
    {"renameat2", EPERM},
    {"unlink", EPERM},
    {"unlinkat", EPERM},
    {"rmdir", EPERM},
    {"mkdir", EPERM},
    {"mkdirat", EPERM},
    {"mknod", EPERM},
    {"mknodat", EPERM},
    {"link", EPERM},
    {"linkat", EPERM},
    {"symlink", EPERM},
    {"symlinkat", EPERM},
    {"chmod", EPERM},
    {"fchmod", EPERM},
    {"fchmodat", EPERM},
    {"chown", EPERM},
    {"fchown", EPERM},
    {"lchown", EPERM},
    {"fchownat", EPERM},
    {"truncate", EPERM},
    {"ftruncate", EPERM},
    {"utime", EPERM},
    {"utimes", EPERM},
    {"utimensat", EPERM},
    {"futimesat", EPERM},
    {"setxattr", EPERM},
    {"lsetxattr", EPERM},
    {"fsetxattr", EPERM},
    {"removexattr", EPERM},
    {"lremovexattr", EPERM},
    {"fremovexattr", EPERM},
    // The operations of an io_uring are not system calls and pass no filter.
    {"io_uring_setup", EPERM},
    {"io_uring_enter", EPERM},
    {"io_uring_register", EPERM},
    // Other processes: their memory, their descriptors.
    {"ptrace", EPERM},
    {"process_vm_readv", EPERM},
    {"process_vm_writev", EPERM},
    {"pidfd_open", EPERM},
    {"pidfd_getfd", EPERM},
    {"pidfd_send_signal", EPERM},
    // The machine, where the probe runs with privileges.
    {"mount", EPERM},
    {"umount2", EPERM},
    {"pivot_root", EPERM},
    {"chroot", EPERM},
    {"fsopen", EPERM},
    {"fsmount", EPERM},
    {"move_mount", EPERM},
    {"open_tree", EPERM},
    {"swapon", EPERM},
    {"swapoff", EPERM},
    {"reboot", EPERM},
    {"kexec_load", EPERM},
    {"kexec_file_load", EPERM},
    {"init_module", EPERM},
    {"finit_module", EPERM},
    {"delete_module", EPERM},
    {"sethostname", EPERM},
    {"setdomainname", EPERM},
    {"settimeofday", EPERM},
    {"clock_settime", EPERM},
    {"adjtimex", EPERM},
    {"clock_adjtime", EPERM},
    {"acct", EPERM},
};

// Any one of these makes an open write or create. O_TMPFILE needs O_WRONLY or O_RDWR; O_RDONLY with
// O_TRUNC truncates on Linux.
const unsigned int s_writingOpenFlags[] = {O_WRONLY, O_RDWR, O_CREAT, O_TRUNC};

// Calls that send a signal, with the argument that names the target process.
const char* const s_signalCalls[] = {"kill", "tkill", "tgkill", "rt_sigqueueinfo", "rt_tgsigqueueinfo"};

class Filter
{
public:
    Filter() : _context(seccomp_init(SCMP_ACT_ALLOW)) {}
    ~Filter()
    {
        if (_context) seccomp_release(_context);
    }
    Filter(const Filter&) = delete;
    Filter& operator=(const Filter&) = delete;

    bool valid() const { return _context != nullptr; }

    /** Refuses the call named, when the conditions hold (all of them), with the given error. A call
        this architecture does not have is skipped. */
    bool refuse(const char* name, int error, unsigned int count = 0, const scmp_arg_cmp* conditions = nullptr)
    {
        const int number = seccomp_syscall_resolve_name(name);
        if (number == __NR_SCMP_ERROR) return true;
        const int rc = seccomp_rule_add_array(_context, SCMP_ACT_ERRNO(error), number, count, conditions);
        if (rc == 0) return true;
        _error = std::string("the rule for ") + name + " was refused: " + std::strerror(-rc);
        return false;
    }

    bool setAttribute(scmp_filter_attr attribute, uint32_t value, const char* what)
    {
        const int rc = seccomp_attr_set(_context, attribute, value);
        if (rc == 0) return true;
        _error = std::string(what) + ": " + std::strerror(-rc);
        return false;
    }

    bool load()
    {
        const int rc = seccomp_load(_context);
        if (rc == 0) return true;
        _error = std::string("the kernel refused the system-call filter: ") + std::strerror(-rc);
        return false;
    }

    const std::string& error() const { return _error; }

private:
    scmp_filter_ctx _context;
    std::string _error;
};

bool addRules(Filter& filter)
{
    for (const Refusal& refusal : s_refusals)
        if (!filter.refuse(refusal.name, refusal.error)) return false;

    // Threads stay: the plug-ins and the library start them.
    const scmp_arg_cmp noThread = {0, SCMP_CMP_MASKED_EQ, CLONE_THREAD, 0};
    if (!filter.refuse("clone", EPERM, 1, &noThread)) return false;

    for (unsigned int flag : s_writingOpenFlags)
    {
        const scmp_arg_cmp openFlag = {1, SCMP_CMP_MASKED_EQ, flag, flag};
        const scmp_arg_cmp openatFlag = {2, SCMP_CMP_MASKED_EQ, flag, flag};
        if (!filter.refuse("open", EPERM, 1, &openFlag) || !filter.refuse("openat", EPERM, 1, &openatFlag))
            return false;
    }

    // A signal to the probe itself stays (abort, the sanitizers' reports); one to the program that
    // started it, to its process group or to everyone does not. The probe starts no process after
    // this, so its number stays its own.
    const scmp_arg_cmp notSelf = {0, SCMP_CMP_NE, static_cast<scmp_datum_t>(::getpid()), 0};
    for (const char* call : s_signalCalls)
        if (!filter.refuse(call, EPERM, 1, &notSelf)) return false;
    return true;
}
}

bool ProbeSandbox::enter(std::string& error)
{
    Filter filter;
    if (!filter.valid())
    {
        error = "the system-call filter could not be set up";
        return false;
    }
    // A thread started before the filter must not stay outside it; no_new_privs is what lets an
    // unprivileged process load a filter at all.
    const bool ready = filter.setAttribute(SCMP_FLTATR_CTL_TSYNC, 1, "the filter cannot cover every thread") &&
                       filter.setAttribute(SCMP_FLTATR_CTL_NNP, 1, "new privileges cannot be ruled out") &&
                       addRules(filter) && filter.load();
    if (!ready) error = filter.error();
    return ready;
}
