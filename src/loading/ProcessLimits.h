#pragma once

/** The resource limits of this process, as a session may have set them before the program started
    (`ulimit -v`, `ulimit -t`, a container's limits): a process can lower a hard limit, never raise it,
    so every ceiling the loading rule sets is taken within the hard limit in force. The program and the
    probe it starts (which inherits the program's limits) use the same ceilings. */
class ProcessLimits
{
public:
    /** The hard limit of the resource in force; ~0 when there is none. */
    static unsigned long long hard(int resource);

    /** The processor seconds a process may be given as its soft limit: asked for, within the hard
        limit and a second below it, so that the limit stops it with SIGXCPU, which tells that the
        time ran out, and not with the hard limit's SIGKILL; at least 1. */
    static unsigned long long cpuCeiling(unsigned long long asked);

    /** Sets both limits of the resource, the hard one no higher than in force and the soft one no
        higher than the hard one; false when the system refused them. */
    static bool set(int resource, unsigned long long soft, unsigned long long hard);
};
